#pragma once

#include "common/FixedText.h"
#include "common/OneBasedArray.h"

#include <cstdint>
#include <type_traits>

// The back surface of a lens: a table of at most 10 zones (1-based) with the extra values
// of progressive-eccentricity, edge-band and edge-rounding surfaces. Lengths in mm.
// Members marked memory only are never stored.
struct BackSurface
{
    int32_t back_design_id = 0;
    FixedText<50> back_design;
    int32_t n = 0;                  // zone count, 1..10
    List10 r;                       // zone radii; r(1) is the BOZR
    List10 p;                       // zone shape factors p = 1 - e^2
    List10 d;                       // zone outer diameters; d(n) is the total diameter
    List10 r_steep;                 // zone radii along the steep meridian
    bool prog_ecc = false;
    double prog_ecc_angle_sph = 0;
    double prog_ecc_central_ecc = 0;
    double prog_ecc_nom_td = 0;
    double prog_ecc_etd = 0;        // eccentricity reached at the total diameter
    bool is_ski_bevel = false;
    double ski_bevel_width = 0;
    double ski_bevel_sag_reduction = 0;
    double ski_bevel_radius = 0;
    double ski_bevel_x = 0;         // band circle centre: sag coordinate
    double ski_bevel_y = 0;         // band circle centre: semi-chord coordinate
    double edge_round_rad = 0;      // memory only
    bool edge_round = false;        // memory only
    double edge_round_sag = 0;      // memory only
    double edge_round_centre_z = 0; // memory only
    double edge_round_centre_y = 0; // memory only
    List10 z;                       // axial lift at each zone's outer diameter
    List10 c;                       // per-zone clearance values
    List10 coeff;                   // design coefficients
    bool bs_ok = false;
};

static_assert(std::is_trivially_copyable_v<BackSurface>);
