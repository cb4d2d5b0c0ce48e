#pragma once

#include "common/BackSurface.h"
#include "common/LensRecord.h"

// The laboratory's CC design: a spherical optic zone and a periphery whose eccentricity
// grows from 0 to the value that lifts the edge E mm off the base-curve sphere. Code 202
// "Kilbarra CC", or 214 "Kilbarra CC FST" for a lens whose front_design_id is 9.

// Lens of base curve R, total diameter TD (optic zone TD - 1.5), edge lift E (mm), back
// vertex power F (D); cylinder and axis are kept on a 214 lens only. "Error setting CC
// design." (title "Fatal Error") and false when the periphery cannot reach that lift;
// false on an arithmetic error. On failure is_lens_ok is cleared, earlier writes kept.
bool SetKilbarraCC(LensRecord& lens, double R, double TD, double E, double F, double cylinder, double axis);

// Two-zone progressive-eccentricity back (r(1) = R, d = OZD, TD, lift E). False when the
// edge eccentricity has no solution (E of 0 depth, or E < 0), the geometry already written.
bool SetCCBackSurface(BackSurface& bs, double R, double OZD, double TD, double E);

// The same thickness table as GetCentreThickness. Always true.
bool GetCCCentreThickness(double F, double& tc, double& da1);

// CalcFrontSurface on the progressive-eccentricity back. Raises ArithError to the caller.
void CalcCCFrontSurface(LensRecord& lens);
