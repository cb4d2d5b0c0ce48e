#pragma once

#include "common/LensRecord.h"

#include <string>

// The lens page's summary of a lens, apart from its labels. Radii and diameters
// "##0.00 ", powers " +#0.00 ; -#0.00 ; #0 ".
struct LensSummaryTexts
{
    std::string Material, Design, BOZR, TD, BVP;
};

// Trimmed rigid material name, " / ", trimmed tint.
std::string LensMaterialText(const LensRecord& lens);

// By design code: toric backs (72, 403, 404, 411) show both first-zone radii and both
// powers (the steep one to 0.25 D); the varifocals (410, 411) add "Add" and the first
// reading addition + 0.5; every other code r(1), d(n) and F. A zone count outside 1..10
// shows no diameter.
LensSummaryTexts LensSummary(const LensRecord& lens);
