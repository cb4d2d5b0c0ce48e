/*
 * Fits a least-squares line with running sums and uses it to derive a meridian's apical radius and
 * shape factor from the axial powers of rings 5 to 12.
 */
#include "topography/MeridianConic.h"

#include "common/CheckedMath.h"
#include "common/NumberFormat.h"

bool FitStraightLine(const double* x, const double* y, int n, double& slope, double& intercept, double& r2)
{
    if (n <= 0)
        return false;
    try {
        // Running means with centred sums: w = (k - 1) / k. For points (1, 2) and (3, 6) this
        // gives sxx = 2, sxy = 4 and syy = 8, so the slope is 2, the intercept 0 and r2 1.
        double meanX = x[1], meanY = y[1];
        double sxx = 0, syy = 0, sxy = 0;
        for (int k = 2; k <= n; ++k) {
            double w = 1.0 - 1.0 / k;
            double dx = x[k] - meanX;
            double dy = y[k] - meanY;
            sxx += w * dx * dx;
            syy += w * dy * dy;
            sxy += w * dx * dy;
            meanX += dx / k;
            meanY += dy / k;
        }
        // n == 1 is checked after the loop, which then does nothing.
        if (n == 1 || !(sxx > 0) || !(syy > 0))
            return false;
        double s = CheckedDiv(sxy, sxx);
        double b = Checked(meanY - s * meanX);
        double r = CheckedDiv(sxy * s, syy);
        slope = s;
        intercept = b;
        r2 = r;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool FitMeridianConic(int m, const Grid<float>& P, const Grid<float>& D, double& r0, double& p, int count)
{
    try {
        // The meridian half a turn away: count 32 and m 3 give m2 = 19.
        int m2 = CheckedRoundToInt(count / 2.0 + m);
        std::array<double, 9> x{}, y{};
        for (int k = 1; k <= 8; ++k) {
            int c = k + 4;
            // Each power is turned into a radius as 337.5 / P, and the two meridians' radii are
            // averaged. A zero power raises ArithError, which gives false.
            double r = (CheckedDiv(337.5, P(m2, c)) + CheckedDiv(337.5, P(m, c))) / 2;
            y[k] = Checked(r * r);
            double d = (D(m, c) + D(m2, c)) / 2.0;
            x[k] = Checked(d * d);
        }
        double slope = 0, intercept = 0, r2 = 0;
        if (!FitStraightLine(x.data(), y.data(), 8, slope, intercept, r2) || !(intercept > 0))
            return false;
        r0 = CheckedSqrt(intercept);
        // The slope of r^2 against d^2 equals 1 - p.
        p = 1 - slope;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}
