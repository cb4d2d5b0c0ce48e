#pragma once

#include <cmath>

// One point of a topography grid: x and y in mm in the instrument plane (x to the right,
// y upwards), z the grid's quantity (height mm, radius mm, power D or thickness mm).
// Three packed doubles, the layout the numeric libraries take.
struct SurfacePoint
{
    double x = 0;
    double y = 0;
    double z = 0;
};

static_assert(sizeof(SurfacePoint) == 3 * sizeof(double));

// z of a height point without data.
inline constexpr double MissingHeight = -5E+20;

// True for a height or sag that marks no data or a point off the lens, whatever its sign
// (the lens evaluators give -5E+20, and LensSagAt turns it into +5E+20).
inline bool IsMissingValue(double v)
{
    return !std::isfinite(v) || std::fabs(v) >= 1E+20;
}

// Keratometric power (D) of a radius (mm), 337.5 / r; 0 (no data) for a radius of 0 or a
// result that is not finite. The same rule turns a power into a radius.
inline double PowerOfRadius(double r)
{
    if (r == 0)
        return 0;
    double p = 337.5 / r;
    return std::isfinite(p) ? p : 0;
}
