#pragma once

#include "common/FixedText.h"
#include "common/OneBasedArray.h"

#include <cstdint>
#include <type_traits>

// The front surface of a lens: a table of at most 10 zones (1-based). Lengths in mm.
// Members marked memory only are never stored.
struct FrontSurface
{
    int32_t front_design_id = 0;    // 9 marks a front-surface toric lens
    FixedText<50> front_design;
    int32_t nf = 0;                 // front zone count, 1..10
    List10 ra;                      // front zone radii; ra(1) is the front optic zone radius
    List10 ra_steep;                // memory only: radii along the steep meridian
    List10 pa;                      // front zone shape factors
    List10 da;                      // front zone outer diameters; da(nf) = d(n) of the back
    List10 ta;                      // axial thickness at each front zone's outer diameter
    List10 ta_steep;                // memory only: the same along the steep meridian
    List10 ca;
    bool blended_junction = false;
    double blend_rad = 0;
    double blend_out_x = 0;
    double blend_out_y = 0;
    double blend_in_x = 0;
    double blend_in_y = 0;
    bool fs_ok = false;
};

static_assert(std::is_trivially_copyable_v<FrontSurface>);
