#pragma once

#include "common/LensRecord.h"
#include "engine/FreeformLens.h"

#include <string>

// The quadrant back-surface panel's rules, apart from its fields: zones entered per
// half-meridian with their diameters, checked, and the lens's front worked out again.

// The first failing rule of the zones, in hundredths as the fields show them: a radius
// outside 2.5..35 mm ("Radius out of range", kind "rad" for 0 degrees, "srad" otherwise),
// the first diameter outside 0.5..25 or a diameter not 0.05 above the one before or above
// 25 ("Diameter out of range", kind "diam"). Ok when every zone passes.
struct QuadSymCheck
{
    bool Ok = true;
    std::string Message;
    std::string Kind;
    int Row = 0;    // 0-based
};
QuadSymCheck CheckQuadSymDiameters(int n, const QuadrantZone* zones);

// The panel's Apply on a copy of the lens: zones laid out, checked, junction sag steps,
// bvp the ocular sphere, tc and front optic zone from the orthokeratology table, edge 0.12 at
// d(n), the front surface. The lens is replaced only when every step worked; otherwise the
// check's failure (shown with a beep, titled "Range Check") or "Error setting tc" is told
// and false returned.
bool ApplyQuadSymPanel(LensRecord& lens, int n, const QuadrantZone* zones, double ocularSphere);

// The freeform window's Apply on a copy of the lens: zones laid out and checked as above,
// then the freeform front for power F. The lens is replaced only when it all worked.
bool ApplyFreeformZones(LensRecord& lens, int n, const QuadrantZone* zones, double F);
