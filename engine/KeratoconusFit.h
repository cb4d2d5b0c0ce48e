#pragma once

#include "common/CorneaRecord.h"
#include "common/LensRecord.h"

// First lens of "Velora Keratoconus" (code 406): four spherical zones to 8.5 mm whose base
// curve lies two thirds of the way from the steep to the flat apical radius (to 0.05 mm);
// bvp = ocularSphere (D) to 0.25 D, front optic zone 7.0 mm, edge 0.14. False on an
// arithmetic error, is_lens_ok cleared and earlier writes kept.
bool FitVeloraKera(LensRecord& lens, const CorneaRecord& cornea, double ocularSphere);
