#pragma once

#include "common/FinalSimK.h"

#include <string>

// The texts of a sim-K panel from FinalSimK: radius "##0.00", p and e "#0.000", each with
// " @ ", its axis "##0" and the degree sign (the steep axis is the flat axis + 90, less 180
// above 180); an e whose valid flag is clear shows "-----". The tilt is "##0.0" and the
// degree sign, or "-" when tiltDash is set (a typed-keratometry exam on the exam page).
struct SimKLabelTexts
{
    std::string FlatR, SteepR, FlatP, SteepP, FlatE, SteepE, Tilt;
};

SimKLabelTexts SimKTexts(const FinalSimKRecord& simK, bool tiltDash);

// The panel after a failed analysis: "-" in every value, so no zero passes for a reading.
SimKLabelTexts NoSimKTexts();

// The steep axis of a flat axis (degrees): 90 gives 180, 95 gives 5.
double SteepAxisOf(double flatAxis);
