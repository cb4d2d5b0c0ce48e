#pragma once

#include "common/Date.h"
#include "common/FixedText.h"
#include "common/OneBasedArray.h"

#include <cstdint>
#include <type_traits>

// One row of table soft_mat, member for member; embedded whole in every lens.
struct SoftMat
{
    int32_t mat_id = 0;
    FixedText<50> mat_name;
    FixedText<50> supplier;
    double water_content = 0;    // percent
    double wet_ref_index = 0;    // refractive index of the hydrated material
    double dry_ref_index = 0;
    double linear_exp = 0;
    double radial_exp = 0;
    double dk = 0;
    double light_trans = 0;
    double tensile_strength = 0;
    FixedText<50> elongation;
    bool uv_block = false;
    FixedText<50> bsi_class;
    FixedText<50> iso_class;
    FixedText<25> lot_num;
    Date lot_start_date;
    double min_tks = 0;          // mm
    FixedText<255> comments;
};

static_assert(std::is_trivially_copyable_v<SoftMat>);

// The short soft entry of the material list.
struct SoftMatSimple
{
    int32_t mat_id = 0;
    FixedText<50> mat_name;
    double wet_ref_index = 0;
    double dk = 0;
};

static_assert(std::is_trivially_copyable_v<SoftMatSimple>);

using SoftMatListType = OneBasedList<SoftMatSimple>;
