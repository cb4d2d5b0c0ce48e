/*
 * Evaluates the fitted bicubic spline at a Cartesian point. The point is converted to u = r / R
 * and angle v, both are clamped into the knot range, the knot intervals are found, and the 4 x 4
 * nonzero B-spline values are combined with the matching block of coefficients.
 */
#include "ferrix/EvaluatePolarSpline.h"

#include "ferrix/PolarFitState.h"
#include "ferrix/PolarSplineSteps.h"

#include <cmath>

namespace ferrix {
namespace {

// Knot interval l (1-based) with t(l) <= arg < t(l+1), the last one at the right end.
int KnotInterval(const double* t, int n, double arg)
{
    // t is 0-based here, so t[l] is knot t(l+1). With no interior knots (n = 8) the result is 4.
    int l = 4;
    while (l < n - 4 && !(arg < t[l]))
        ++l;
    return l;
}

} // namespace

double EvaluatePolarSpline(const PolarFitState& state, double x, double y)
{
    double u = 0.0;
    double v = 0.0;
    // The origin keeps u = v = 0.
    const double dist = x * x + y * y;
    if (dist > 0.0) {
        v = std::atan2(y, x);
        if (state.R > 0.0) {
            u = std::sqrt(dist) / state.R;
            if (u > 1.0)
                u = 1.0;
        }
    }
    const int nu = state.nu;
    const int nv = state.nv;
    const double* tu = state.tu;
    const double* tv = state.tv;
    if (u < tu[3])
        u = tu[3];
    if (u > tu[nu - 4])
        u = tu[nu - 4];
    if (v < tv[3])
        v = tv[3];
    if (v > tv[nv - 4])
        v = tv[nv - 4];
    const int lu = KnotInterval(tu, nu, u);
    const int lv = KnotInterval(tv, nv, v);
    double hu[4];
    double hv[4];
    CubicBsplineValues(Knots{tu}, lu, u, hu);
    CubicBsplineValues(Knots{tv}, lv, v, hv);
    const int nv4 = nv - 4;
    // The table is stored by u row, with nv - 4 entries per row.
    const double* cp = state.c + (lu - 4) * nv4 + (lv - 4);
    double value = 0.0;
    for (int i = 0; i < 4; ++i) {
        value += hu[i] * (cp[0] * hv[0] + cp[1] * hv[1] + cp[2] * hv[2] + cp[3] * hv[3]);
        cp += nv4;
    }
    return value;
}

} // namespace ferrix
