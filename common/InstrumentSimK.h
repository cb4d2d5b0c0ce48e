#pragma once

#include <type_traits>

// The instrument's own simulated K of the current exam; members it does not report are 0.
struct InstrumentSimKRecord
{
    double FlatR0 = 0;              // mm
    double SteepR0 = 0;             // mm
    double FlatAxis = 0;            // degrees
    double SteepE = 0;
    double FlatE = 0;
    double SteepP = 0;
    double FlatP = 0;
};

static_assert(std::is_trivially_copyable_v<InstrumentSimKRecord>);
