#pragma once

#include "common/FixedText.h"

#include <type_traits>

// The simulated K of the last analysis that the rest of the system works with.
// Radii mm, axis and tilt degrees; e is 0 and its flag false where p is above 1.
struct FinalSimKRecord
{
    double FlatR0 = 0;
    double FlatP = 0;
    double FlatE = 0;
    bool FlatEValid = false;
    double SteepR0 = 0;
    double SteepP = 0;
    double SteepE = 0;
    bool SteepEValid = false;
    double FlatAxis = 0;
    double TiltDegrees = 0;
    FixedText<20> Topographer;      // compare trimmed
};

static_assert(std::is_trivially_copyable_v<FinalSimKRecord>);
