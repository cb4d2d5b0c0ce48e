#pragma once

#include "common/BackSurface.h"
#include "common/LensRecord.h"

// The freeform (quadrant) back surface of code 76: each zone has its own radius along the
// 0, 90, 180 and 270 degree half-meridians. Lengths mm, powers D.

inline constexpr int MaxQuadrantZones = 5;

struct QuadrantZone
{
    double R0 = 0, R90 = 0, R180 = 0, R270 = 0;
    double D = 0;            // outer diameter
};

// Clears the zone lists (r, r_steep, d to 0, p to 1) and lays zones 1..n out as the sags
// read them: r(i) at 0, r_steep(i) at 90, r(i + 5) at 180, r_steep(i + 5) at 270, d(i).
// False, nothing changed, for n outside 1..5.
bool SetQuadrantZones(BackSurface& bs, int n, const QuadrantZone* zones);

// Zone i (1..5) of a quadrant back surface.
QuadrantZone QuadrantZoneOf(const BackSurface& bs, int i);

// Number of base curves of the diagnostic list: 4.80 to 7.60 mm in 0.1 steps.
inline constexpr int FreeformBaseCurveCount = 29;

// The three-zone freeform diagnostic lens for base-curve index i (1 = 4.80 mm ... 29 = 7.60)
// and power F: the same radii along every half-meridian, the centre thickness of the
// orthokeratology table, the front surface from the lens's rigid material. False for an
// index outside 1..29 or on an arithmetic error (what was written stays).
bool SetFreeformDiagnosticLens(LensRecord& lens, int i, double F);

// The front of a freeform lens of power F over its back: tc from the orthokeratology table,
// front optic zone d(1), edge 0.15 at d(n), two spherical front zones. Raises ArithError.
void SetFreeformFront(LensRecord& lens, double F);
