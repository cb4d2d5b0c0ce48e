/*
 * Exposes a C interface to one shared polar spline fit. getPolar filters the points into the
 * shared state, runs the smoothing fit, and on a positive error code retries as a least-squares
 * spline on the knots just found. evalPolar and simKPolar read the same state and return 0 unless
 * the last getPolar set FitUsable.
 */
#include "ferrix/ferrix.h"

#include "ferrix/EvaluatePolarSpline.h"
#include "ferrix/PolarFitState.h"
#include "ferrix/SimKPolar.h"
#include "ferrix/SmoothPolarFit.h"

#include <cmath>

namespace ferrix {

PolarFitState& CurrentPolarFit()
{
    // A function-local static, so all three entry points see the same fit.
    static PolarFitState state{};
    return state;
}

namespace {

constexpr std::int32_t InputRefused = 10;

int Fit(PolarFitState& st, double s, double& fp)
{
    return SmoothPolarFit(st.iopt, st.m, st.x, st.y, st.z, st.w, st.R, s, KnotLimit, KnotLimit, RankThreshold,
                          st.nu, st.tu, st.nv, st.tv, st.u, st.v, st.c, fp, st.wrk1, MainWorkSize, st.wrk2,
                          RankWorkSize, st.iwrk, PanelWorkSize);
}

// Keeps the points with a positive weight inside the disc, in input order.
void KeepPoints(PolarFitState& st, std::int32_t m, const double* points, const double* weights)
{
    st.m = 0;
    if (points == nullptr || weights == nullptr)
        return;
    const double r2 = st.R * st.R;
    for (std::int32_t i = 0; i < m; ++i) {
        const double x = points[3 * i];
        const double y = points[3 * i + 1];
        const double w = weights[i];
        // The negated comparisons also skip NaN weights and coordinates, since every comparison
        // with NaN is false.
        if (!(w > 0.0) || !(x * x + y * y <= r2))
            continue;
        if (st.m < MaxStoredPoints) {
            st.x[st.m] = x;
            st.y[st.m] = y;
            st.z[st.m] = points[3 * i + 2];
            st.w[st.m] = w;
        }
        ++st.m;   // counted even when the store is full, so the fit refuses
    }
}

} // namespace
} // namespace ferrix

using namespace ferrix;

extern "C" std::int32_t getPolar(std::int32_t* m, double* points, double* weights, double* R, double* s, double* fp,
                                 std::int32_t* ier)
{
    PolarFitState& st = CurrentPolarFit();
    try {
        st.FitUsable = 0;
        if (m == nullptr || R == nullptr || s == nullptr || fp == nullptr || ier == nullptr)
            return 0;
        st.R = *R;
        KeepPoints(st, *m, points, weights);
        st.iopt[0] = 0;
        st.iopt[1] = 2;
        st.iopt[2] = 0;
        // Seeding fit with the caller's value means refused input (code 10) hands *fp back
        // unchanged.
        double fit = *fp;
        int code = Fit(st, *s, fit);
        if (code > 0) {
            // a failed smoothing fit gives way to the least-squares spline on its knots
            st.iopt[0] = -1;
            const int refit = Fit(st, *s, fit);
            st.iopt[0] = 0;
            // Only a negative refit code gives a non-positive result: refit 0 gives 1, refit -2
            // gives -2999, and refit 10 gives 9001.
            code = 1000 * refit - 999;
        }
        *fp = fit;
        *ier = code;
        st.FitUsable = code <= 0 ? 1 : 0;
        return st.FitUsable;
    } catch (...) {
        st.FitUsable = 0;
        st.iopt[0] = 0;
        if (ier != nullptr)
            *ier = 1000 * InputRefused - 999;
        return 0;
    }
}

extern "C" std::int32_t evalPolar(double* x, double* y, double* value)
{
    const PolarFitState& st = CurrentPolarFit();
    if (st.FitUsable == 0 || x == nullptr || y == nullptr || value == nullptr)
        return 0;
    // a point that is not a number has no value
    if (std::isnan(*x) || std::isnan(*y))
        return 0;
    *value = EvaluatePolarSpline(st, *x, *y);
    return 1;
}

// The zone argument is ignored, so the result depends only on the stored fit and the axis inputs.
extern "C" std::int32_t simKPolar(double /*zone*/, double* axisCos, double* axisSin, double* radiusAcross,
                                  double* radiusAlong, double* pAcross, double* pAlong)
{
    const PolarFitState& st = CurrentPolarFit();
    if (st.FitUsable == 0 || axisCos == nullptr || axisSin == nullptr || radiusAcross == nullptr ||
        radiusAlong == nullptr || pAcross == nullptr || pAlong == nullptr)
        return 0;
    PrincipalMeridians(st, *axisCos, *axisSin, *radiusAcross, *radiusAlong, *pAcross, *pAlong);
    return 1;
}
