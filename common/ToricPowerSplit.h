#pragma once

#include <type_traits>

// How the corneal, ocular and induced cylinders of a back-toric rigid lens add up (D).
struct ToricPowerSplit
{
    bool IsSet = false;
    double OcularCyl = 0;
    double CornealCyl = 0;
    double CornealLessOcularCyl = 0;
    double InducedCyl = 0;
    double TotalCyl = 0;
};

static_assert(std::is_trivially_copyable_v<ToricPowerSplit>);
