#pragma once

#include <type_traits>

// A spectacle prescription; powers D, axis degrees, BVD mm (0 once it describes the eye).
struct SpecRx
{
    bool IsSet = false;
    double Sph = 0;
    double Cyl = 0;                 // either sign, as entered
    double Axis = 0;
    double BVD = 0;
};

static_assert(std::is_trivially_copyable_v<SpecRx>);
