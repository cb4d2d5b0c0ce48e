#pragma once

#include "common/CorneaRecord.h"
#include "common/LensRecord.h"
#include "common/OneBasedArray.h"

#include <functional>

// Orthokeratology lenses: a base curve flatter than the cornea by target + allowance (D),
// then zones solved so that the lens sag at each zone diameter d(j) is the corneal sag
// there plus the common clearance offsets(11) less the zone's own offsets(j) (mm). The
// setters trap their arithmetic errors and return false, keeping what was written.

// Twelve clearance terms, 1-based: 2..n per zone, 11 common, 12 stored only.
using OrthoKOffsets = OneBasedArray<double, 12>;

// Mean measured corneal sag (mm, positive) at distance d (mm) from the apex on both sides
// along the flat meridian. The topography analysis registers its MeanSagAlongFlatMeridian
// at start-up; until then (or after an empty function is set) every call raises
// ArithError, so the fits that need it fail.
void SetMeanSagAlongFlatMeridianSource(std::function<double(double)> source);
double MeasuredFlatMeridianSag(double d);

// Reference lens of code 220 "Orthokeratology" on the conic cornea (K, p): the caller sets
// n (at most 5), d(1..n) and coeff(1), whose negative is the power. Shows "Fatal Error:
// Unable to calculate Classic Vesperine" and returns false when the zones cannot be solved.
bool SetClassicVesperine(LensRecord& lens, double K, double p, double target, double allowance,
                         const OrthoKOffsets& offsets);
// The same, with "Fatal Error: Unable to calculate Ortho-k lens".
bool SetOrthoKLens(LensRecord& lens, double K, double p, double target, double allowance,
                   const OrthoKOffsets& offsets);

// Back zones r(1..n) on the measured cornea (base curve from the cornea's R0Flat); sets
// p(i) = 1, z(2..n), bs_ok and is_rigid_lens. False when the measured sag is not available
// or the zones cannot be solved.
bool FitOrthoKZones(const CorneaRecord& cornea, LensRecord& lens, double target, double allowance,
                    const OrthoKOffsets& offsets);

// First fit of code 407 "Velora OK": five zones to 10.6 mm on the measured cornea with
// the target rounded to 0.25 D, radii above 15.0 capped at 15.0, power -allowance. False
// with no lens stamp when the zone fit fails or arithmetic fails. Shows no message.
bool FitVeloraOK(LensRecord& lens, const CorneaRecord& cornea, double target, double allowance);
