/*
 * Lays out and reads back the quadrant back surface, where each zone stores four half-meridian
 * radii in the r and r_steep lists at offsets 0 and 5. On that surface it builds the three-zone
 * diagnostic lens. SetFreeformDiagnosticLens fills the zones first. SetFreeformFront then takes tc
 * from the orthokeratology table and solves the front over that back.
 */
#include "engine/FreeformLens.h"

#include "common/CheckedMath.h"
#include "engine/LensGeometry.h"

bool SetQuadrantZones(BackSurface& bs, int n, const QuadrantZone* zones)
{
    if (n < 1 || n > MaxQuadrantZones)
        return false;
    // All ten slots are cleared because the 180 and 270 degree radii live in slots 6 to 10.
    for (int i = 1; i <= 10; ++i) {
        bs.r(i) = 0;
        bs.r_steep(i) = 0;
        bs.d(i) = 0;
        bs.p(i) = 1.0;
    }
    bs.n = n;
    for (int i = 1; i <= n; ++i) {
        const QuadrantZone& z = zones[i - 1];
        bs.r(i) = z.R0;
        bs.r_steep(i) = z.R90;
        // Offset 5 stays within the ten slots because n is at most 5.
        bs.r(i + 5) = z.R180;
        bs.r_steep(i + 5) = z.R270;
        bs.d(i) = z.D;
    }
    return true;
}

QuadrantZone QuadrantZoneOf(const BackSurface& bs, int i)
{
    return {bs.r(i), bs.r_steep(i), bs.r(i + 5), bs.r_steep(i + 5), bs.d(i)};
}

void SetFreeformFront(LensRecord& lens, double F)
{
    BackSurface& bs = lens.back_surface;
    FrontSurface& fs = lens.front_surface;
    double tc = 0, ozd = 0;
    // ozd is not used; the front optic zone is the back optic zone's diameter.
    GetOrthoKCentreThickness(F, tc, ozd);
    lens.tc = tc;
    fs.da(1) = bs.d(1);
    lens.bvp = F;
    fs.ta(2) = 0.15;
    lens.ptc_ok = true;
    fs.nf = 2;
    fs.pa(1) = 1.0;
    fs.pa(2) = 1.0;
    fs.da(2) = bs.d(CheckedIndex(bs.n, 1, MaxQuadrantZones));
    CalcFrontSurface(lens);
}

bool SetFreeformDiagnosticLens(LensRecord& lens, int i, double F)
{
    if (i < 1 || i > FreeformBaseCurveCount)
        return false;
    try {
        BackSurface& bs = lens.back_surface;
        // Example: i = 10 gives radii of 5.70, 6.60 and 7.90, with d1 = 5.5 and d3 = 8.7, so the
        // diameters are 5.5, 7.5 and 8.7.
        const double r1 = 4.8 + 0.1 * (i - 1);
        const double d3 = i <= 4 ? 8.5 : (i <= 23 ? 8.7 : 9.0);
        const double d1 = i <= 4 ? 5.0 : (i <= 12 ? 5.5 : (i <= 22 ? 6.0 : 6.5));
        const double radii[3] = {r1, r1 + 0.9, r1 + 0.9 + 1.3};
        const double diameters[3] = {d1, d3 - 1.2, d3};
        QuadrantZone zones[3];
        for (int k = 0; k < 3; ++k)
            zones[k] = {radii[k], radii[k], radii[k], radii[k], diameters[k]};
        lens.is_rigid_lens = true;
        // The return value is ignored because n = 3 is always accepted.
        SetQuadrantZones(bs, 3, zones);
        bs.bs_ok = true;
        SetFreeformFront(lens, F);
        lens.comments = "Freeform Quadrant";
        lens.cl_type = "Rigid";
        lens.is_lens_ok = true;
        lens.design = "QuadSym";
        lens.design_id = 76;
        return true;
    } catch (const ArithError&) {
        // FailLens is not called here, so is_lens_ok is left as it was.
        return false;
    }
}
