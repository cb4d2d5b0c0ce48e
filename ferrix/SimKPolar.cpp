/*
 * Analyses a fitted polar spline as a height map. PrincipalMeridians looks for the diameter with
 * the largest height sum, and MeridianConic then fits a conic along it and across it, using
 * SolveLeastSquares on heights averaged over both sides of the centre.
 */
#include "ferrix/SimKPolar.h"

#include "ferrix/EvaluatePolarSpline.h"
#include "ferrix/PolarFitState.h"

#include <cmath>

namespace ferrix {

// Accepts at most 8 columns; for any other size it returns rank 0 and leaves a and b unchanged.
int SolveLeastSquares(double* a, int m, int n, double* b)
{
    constexpr int MaxColumns = 8;
    if (n <= 0 || n > MaxColumns || m <= 0)
        return 0;
    int pivot[MaxColumns];
    int rank = 0;
    for (int j = 0; j < n; ++j) {
        if (rank >= m)
            continue;
        double* col = a + j * m;
        double q = 0.0;
        for (int i = rank; i < m; ++i)
            q += col[i] * col[i];
        if (!(q > 0.0))
            continue;
        const double sigma = std::sqrt(q);
        // The leading entry takes sigma with its own sign, which avoids cancellation. beta is half
        // the reflector's squared length, so each y loses 2 (v'y / v'v) v.
        const double lead = col[rank] > 0.0 ? col[rank] + sigma : col[rank] - sigma;
        col[rank] = lead;
        const double beta = sigma * std::abs(lead);
        auto reflect = [&](double* y) {
            double dot = 0.0;
            for (int i = rank; i < m; ++i)
                dot += col[i] * y[i];
            const double f = dot / beta;
            for (int i = rank; i < m; ++i)
                y[i] -= f * col[i];
        };
        for (int k = j + 1; k < n; ++k)
            reflect(a + k * m);
        reflect(b);
        col[rank] = lead >= 0.0 ? -sigma : sigma;
        for (int i = rank + 1; i < m; ++i)
            col[i] = 0.0;
        pivot[rank] = j;
        ++rank;
    }
    double x[MaxColumns];
    // Row k pairs with column pivot[k]. The solution is then scattered back, so skipped columns
    // read 0.
    for (int k = rank - 1; k >= 0; --k) {
        double sum = b[k];
        for (int l = k + 1; l < rank; ++l)
            sum -= a[pivot[l] * m + k] * x[l];
        x[k] = sum / a[pivot[k] * m + k];
    }
    for (int j = 0; j < n; ++j)
        b[j] = 0.0;
    for (int k = 0; k < rank; ++k)
        b[pivot[k]] = x[k];
    return rank;
}

namespace {

// Apical radius and p of the conic through the mean heights at 2/3 .. 10/3 mm
// on both sides of the centre along (dx, dy).
void MeridianConic(const PolarFitState& state, double dx, double dy, double& radius, double& p)
{
    double a[10];
    double b[5];
    for (int i = 1; i <= 5; ++i) {
        // The heights are taken at t = 2/3, 4/3, 2, 8/3, 10/3. The solution x gives t^2 = x0 h +
        // x1 h^2.
        const double t = 2.0 * i / 3.0;
        const double h = (EvaluatePolarSpline(state, -t * dx, -t * dy) + EvaluatePolarSpline(state, t * dx, t * dy)) / 2.0;
        a[i - 1] = h;
        a[i + 4] = h * h;
        b[i - 1] = t * t;
    }
    SolveLeastSquares(a, 5, 2, b);
    // a meridian without heights has no conic; report zeros rather than -0
    radius = -b[0] / 2.0 + 0.0;
    p = -b[1] + 0.0;
}

} // namespace

void PrincipalMeridians(const PolarFitState& state, double& axisCos, double& axisSin, double& radiusAcross,
                        double& radiusAlong, double& pAcross, double& pAlong)
{
    // Each step turns the direction by about 0.01 radian, and the loop stops once sin is negative.
    // That gives about 315 directions over half a turn, which is enough because each diameter
    // covers both sides.
    const double stepCos = std::sqrt(0.9999);
    const double stepSin = 0.01;
    double c = 1.0;
    double s = 0.0;
    double bestScore = -5E+20;
    double bestCos = 1.0;
    double bestSin = 0.0;
    do {
        double score = 0.0;
        for (int k = -50; k <= 50; ++k)
            score += EvaluatePolarSpline(state, k * c / 15.0, k * s / 15.0);
        if (score > bestScore) {
            bestScore = score;
            bestCos = c;
            bestSin = s;
        }
        const double nc = c * stepCos - s * stepSin;
        const double ns = s * stepCos + c * stepSin;
        c = nc;
        s = ns;
    } while (s >= 0.0);
    axisCos = bestCos;
    axisSin = bestSin;
    MeridianConic(state, bestCos, bestSin, radiusAlong, pAlong);
    // (sin, -cos) is at right angles to the chosen axis.
    MeridianConic(state, bestSin, -bestCos, radiusAcross, pAcross);
}

} // namespace ferrix
