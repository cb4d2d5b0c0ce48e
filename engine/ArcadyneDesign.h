#pragma once

#include "common/BackSurface.h"
#include "common/CorneaRecord.h"
#include "common/LensRecord.h"
#include "engine/DesignSags.h"

#include <cstdint>

// The aspheric design "Arcadyne A" (208; 215 with a front toric): a spherical optic zone
// then a periphery whose eccentricity grows linearly with the chord to the value that
// lifts the edge by z(1) off the base sphere, optionally ended by an edge band. n holds
// the peripheral mode: 0 conic to the edge, 1 band circle tangent to the periphery, 2
// band sphere centred on the axis. Lengths mm. Every Boolean operation traps its own
// arithmetic errors and returns false.
//
// ArcadyneBackSag and SetArcadyneBackSurface are declared in DesignSags.h:
//   ArcadyneBackSag(bs, D, sag): false (sag untouched) for D > TD + 0.00001; a mode
//     outside 0..2 leaves sag untouched beyond the optic zone and returns true.
//   SetArcadyneBackSurface(bs, BOZR, OZD, TD, lift, mode, band width, band lift,
//     rounding flag, edge radius): the whole back surface; true unless arithmetic fails.

// Band circle of mode 1 from the surface's own values: tangent to the periphery at the
// band start TD/2 - w, through the edge point lifted by the band lift. Stores its radius
// and centre. False at once, nothing written, when is_ski_bevel is clear.
bool SetBandTangentCircle(BackSurface& bs);

// Band sphere of mode 2, centred on the axis, through the periphery at the band start and
// the lifted edge point; coeff(1), coeff(2) take the band-start sag and semi-chord.
bool SetBandThroughEdge(BackSurface& bs);

// Whole lens: back surface, front surface from BVP (D), centre thickness tc, front optic
// zone fozd and edge thickness te, optional edge rounding, then the lens stamp. False on
// an arithmetic error or a back surface that cannot be built, keeping what was written.
bool SetArcadyneLens(LensRecord& lens, double BOZR, double OZD, double lift, double TD, int32_t mode,
                     double bandWidth, double bandLift, bool rounding, double edgeRadius, double BVP, double tc,
                     double fozd, double te, double cyl, double axis);

// Front optic radius ra(1), thickness ta(1) at da(1) and, for nf = 2, the peripheral sphere
// ra(2) leaving ta(2) at the edge; sets fs_ok and is_lens_ok. Raises ArithError, also when
// the back sag is refused at da(1) or d(2).
void CalcArcadyneFrontSurface(LensRecord& lens);

// Edge rounding of radius rho on the surface of the lens's mode: the semi-chord g where a
// circle of radius rho tangent to it on the lens side just reaches TD/2. Stores
// edge_round_sag, edge_round_centre_z, edge_round_centre_y, coeff(5) = g, edge_round_rad,
// edge_round and bs_ok. False on an arithmetic error or a mode outside 0..2.
bool RoundArcadyneEdge(BackSurface& bs, double rho);
bool RoundEdgeOnConic(BackSurface& bs, double rho);
bool RoundEdgeOnBandCircle(BackSurface& bs, double rho);
bool RoundEdgeOnBandSphere(BackSurface& bs, double rho);

// The chord (0 to TD, step 0.02) where the conic flat meridian of the cornea lies furthest
// below the back surface; 0 when it never does. Both outs get it.
bool ArcadyneLowSpot(const BackSurface& bs, const CorneaRecord& cornea, double& chord1, double& chord2);

// Apical clearance at the low spot (at least 0) and edge clearance at TD, mm.
bool ArcadyneClearance(const BackSurface& bs, const CorneaRecord& cornea, double& apical, double& edge);

// Nearest 0.1 (halves up) plus 0.00001; negative values move toward zero (-1.27 ->
// -1.19999). Raises ArithError when 100 v leaves the 16-bit range.
double RoundToStep01(double v);

// |337.5/r1 - 337.5/r2| dioptres; false (out untouched) for a zero radius.
bool CornealToricity(double r1, double r2, double& toricity);
