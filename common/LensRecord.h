#pragma once

#include "common/BackSurface.h"
#include "common/Date.h"
#include "common/FixedText.h"
#include "common/FrontSurface.h"
#include "common/RigidMat.h"
#include "common/SoftMat.h"

#include <cstdint>
#include <type_traits>

// The integer on every lens (column design_id) that selects its setter, sag evaluators,
// half-diameter rule, editor, order block and reference lens.
using LensDesignCode = int32_t;

// One contact lens: a plain value of fixed size, copied whole on assignment. Each stored
// member is one column of table Lens; members marked memory only are never stored.
// Lengths mm, powers D, angles degrees. A default-made lens is empty: numbers 0, texts
// empty, flags false.
struct LensRecord
{
    int32_t id = 0;                 // 0 for a lens never stored
    int32_t ExamID = 0;
    FixedText<10> cl_type;          // "Rigid" for every rigid lens
    bool is_rigid_lens = false;
    Date date_fitted;
    FixedText<50> design;
    LensDesignCode design_id = 0;
    FixedText<50> range_name;
    FixedText<50> supplier;
    FixedText<50> blend_descript;
    FixedText<10> engrave;
    double edge_rad = 0;
    bool edge_rad_set = false;      // memory only
    bool general_ok = false;
    double bvp = 0;                 // back vertex power (flat meridian of a toric back)
    double bvp_steep = 0;
    bool include_prism = false;     // monovision flag
    double cyl_power = 0;
    double cyl_axis = 0;
    int32_t toric_type = 0;
    double read_add1 = 0;
    double read_add2 = 0;
    double read_add3 = 0;
    double read_add4 = 0;
    double read_add5 = 0;
    double add_at = 0;              // induced cylinder of a toric back
    bool cd = false;                // add_at has been computed
    double tc = 0;                  // centre thickness
    bool ptc_ok = false;
    BackSurface back_surface;
    FrontSurface front_surface;
    int32_t mat_id = 0;
    RigidMat rigid_material;
    SoftMat soft_material;
    int32_t pair_no = 0;
    FixedText<1> LeftRight;
    bool is_lens_ok = false;
    FixedText<25> tint;
    FixedText<255> comments;
};

static_assert(std::is_trivially_copyable_v<LensRecord>);
