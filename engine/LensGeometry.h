#pragma once

#include "common/LensRecord.h"
#include "common/OneBasedArray.h"

#include <cstdint>
#include <functional>

// Working table of one surface's zones (1-based): radii, shape factors, outer diameters.
struct ZoneTable
{
    int16_t count = 0;
    List10 r;
    List10 p;
    List10 d;
};

// Coaxial conic zones at chord c, each joined to the one inside it; a zone whose conic is
// undefined at a chord adds 0. Raises ArithError for a chord beyond the last zone.
double ConicMultiCurveSag(double c, const ZoneTable& table);

// Front zone radii ra(1..nf) and ta(1) from the back zones, bvp, tc, nf, pa, da and
// ta(2..nf), so the front meets the back at the edge with thickness ta(nf); sets fs_ok and
// is_lens_ok. The index is the rigid material's ref_index, or the soft material's
// wet_ref_index for a lens that is not rigid. Raises ArithError (the calling setter traps
// it), keeping what was written before.
void CalcFrontSurface(LensRecord& lens);

// CalcFrontSurface with every back sag it needs taken from backSag (chord diameter in mm,
// sag in mm) instead of the conic zone table; backSag raises ArithError where it fails.
void CalcFrontSurfaceOver(LensRecord& lens, const std::function<double(double)>& backSag);

// Front optic zone radius (mm) over a back optic zone of radius r (mm) for back vertex
// power F (D) at the lens's tc and index n: a / (a / r + F) + tc / 3, a = 1000 (n - 1).
// Raises ArithError.
double FrontOpticZoneRadius(const LensRecord& lens, double r, double F);

// Clears ra(1..5) and ca(1..5), then sets ra(1) over r(1) for bvp. Raises ArithError
// with the zones already cleared.
void StartFrontSurface(LensRecord& lens);

// Two spherical front zones for a front worked out next: centre thickness tc (mm), front
// optic zone da(1) = da1, edge thickness ta(2) = edge at da(2) = the back's d(n); sets
// ptc_ok. bvp and the back surface are left to the caller.
void LayTwoZoneFront(LensRecord& lens, double tc, double da1, double edge);

// Back radii r(1..n) (and p(i) = 1) that give the lifts z(2..n) over the sphere r(1) at
// d(2..n); sets is_rigid_lens and bs_ok. False with the lens unchanged for n > 5 or on an
// arithmetic error.
bool CalcBackRadiiFromSags(LensRecord& lens);

// The laboratory's centre thickness (mm) and front optic zone diameter (mm) by back vertex
// power F for the orthokeratology and freeform designs. Always true.
bool GetOrthoKCentreThickness(double F, double& tc, double& ozd);

// Power F (D) moved by vertex distance v (mm): 1000 / (1000 / F - v); a power of exactly 0
// is taken as 0.001. False (out untouched) when 1000 / F = v. F is read only.
bool VertexPower(double F, double v, double& out);

// Spectacle sphere S and cylinder C moved to the cornea over vertex distance v (mm): out
// sphere S', out cylinder |S' - T'| (T = S + C) signed like C (0 counts as positive).
// False (outs untouched) when a meridian's power is 1000 / v, which cannot be vertexed.
// The caller's S is never changed.
bool VertexCorrectRx(double S, double C, double v, double& outS, double& outC);

// The refractive index the front-surface calculations use for a lens.
double LensRefractiveIndex(const LensRecord& lens);

// Radius of the sphere centred on the axis through (y1, s) and (y2, s + h): the zone that
// joins two junction points h apart in sag. Raises ArithError for h = 0.
double SphereThroughJunctions(double y1, double y2, double h);
