#pragma once

#include "topography/Grid.h"

#include <array>

// Least-squares line through the points (x(k), y(k)), k = 1..n of 1-based lists (index 0
// unused). False, outputs untouched, when n < 2, or the x or the y values do not vary.
// r2 is the coefficient of determination.
bool FitStraightLine(const double* x, const double* y, int n, double& slope, double& intercept, double& r2);

// Apical radius r0 (mm) and shape factor p of meridian m from the axial powers P (D) and
// distances D (mm) of rings 5 to 12, averaged with meridian round(count / 2 + m): the line
// r_axial^2 = r0^2 + (1 - p) d^2. Arrays indexed (meridian, ring). False, r0 and p
// untouched, when the line fit fails, its intercept is not above 0, a power there is 0 or
// the second meridian lies outside the arrays.
bool FitMeridianConic(int m, const Grid<float>& P, const Grid<float>& D, double& r0, double& p, int count);
