#pragma once

#include <type_traits>

// One eye's prescription at the eye in minus-cylinder form, with its reading addition.
struct OcularEyeRx
{
    double Sph = 0;
    double Cyl = 0;
    double Axis = 0;
    double ReadingAdd = 0;
};

// The working-state OcularRx: the right eye's record, then the left eye's.
struct OcularRxPair
{
    OcularEyeRx Right;
    OcularEyeRx Left;
};

static_assert(std::is_trivially_copyable_v<OcularEyeRx>);
static_assert(std::is_trivially_copyable_v<OcularRxPair>);
