#pragma once

#include "common/FixedText.h"

#include <type_traits>

// Summary of the measured cornea that every first fit and editor receives; built by
// SetCornea from FinalSimK and never stored. Radii mm, axis degrees.
struct CorneaRecord
{
    double R0Flat = 0;
    double FlatAxis = 0;
    double R0Steep = 0;
    double PFlat = 0;
    double PSteep = 0;
    double EFlat = 0;
    double ESteep = 0;
    FixedText<20> Topographer;      // instrument name, e.g. "Medmont"; compare trimmed
    bool FlatEValid = false;
    bool IsSet = false;
};

static_assert(std::is_trivially_copyable_v<CorneaRecord>);
