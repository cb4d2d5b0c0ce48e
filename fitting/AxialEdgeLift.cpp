/*
 * Checks, tabulates and solves spherical multi-curve back surfaces for the edge lift calculator.
 * CheckSagRows validates radii and diameters as the boxes round them. SagTable, EdgeLift and
 * ChartLift measure a surface against its base sphere r(1) through MultiCurveSag. StandardZones
 * and SolveTargetLiftRadii work the other way, from target lifts to radii. Each sag computation
 * catches ArithError and turns it into false or 0.
 */
#include "fitting/AxialEdgeLift.h"

#include "common/CheckedMath.h"
#include "engine/LensGeometry.h"
#include "engine/SagPrimitives.h"

#include <cmath>

namespace {

// A box's value in hundredths, as it shows it.
long Hundredths(double v)
{
    // std::lround rounds to the nearest integer, so 7.8 mm gives 780 whatever its binary error;
    // every limit in CheckSagRows is compared on these integers.
    return std::lround(v * 100);
}

SagRowCheck Fail(const char* text, int row, bool isRadius)
{
    return {false, text, row, isRadius};
}

// Base-curve sag at semi-chord y, 0 where y passes the radius.
double BaseSag(double R, double y)
{
    // A negative q means the chord is wider than the sphere, which then has no sag; returning 0
    // avoids taking sqrt of a negative.
    const double q = R * R - y * y;
    return q < 0 ? 0.0 : R - std::sqrt(q);
}

} // namespace

SagRowCheck CheckSagRows(const LiftSurface& s)
{
    if (s.n < 1 || s.n > MaxLiftZones)
        return Fail("Number of radii out of range", 0, true);
    for (int i = 1; i <= s.n; ++i) {
        const long r = Hundredths(s.r(i));
        const long d = Hundredths(s.d(i));
        if (i == 1 && (r < 250 || r > 3500))
            return Fail("Base Curve out of range", 0, true);
        // A later radius must be at least 5 hundredths above the one before it, so after 7.80 the
        // next needs 7.85 or more. Row is i - 1 because box rows are 0-based.
        if (i > 1 && (r < Hundredths(s.r(i - 1)) + 5 || r > 3500))
            return Fail("Radius out of range", i - 1, true);
        if (i == 1 && (d < 50 || d > 2500))
            return Fail("Diameter out of range", 0, false);
        if (i > 1 && (d < Hundredths(s.d(i - 1)) + 5 || d > 2500))
            return Fail("Diameter out of range", i - 1, false);
        // A sphere spans chords only up to its diameter: r 5.00 with d 11.00 gives 1000 < 1100 and
        // fails.
        if (2 * r < d)
            return Fail("Radius out of range", i - 1, true);
    }
    return {};
}

bool SagTable(const LiftSurface& s, List10& sag, List10& lift)
{
    try {
        for (int i = 1; i <= s.n; ++i) {
            sag(i) = MultiCurveSag(s.d(i), s.n, s.r, s.d);
            // Zone 1 is the base sphere itself, so its lift is 0.
            lift(i) = i == 1 ? 0.0 : SphereSag(s.r(1), s.d(i)) - sag(i);
        }
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool StandardZones(int n, double D, double zn, List10& d, List10& z)
{
    struct Row { double steps[5]; double lifts[4]; };
    static const Row rows[5] = {
        {{1.4}, {}},
        {{1.6, 0.5}, {0.35}},
        {{2.2, 1.2, 0.4}, {0.16, 0.55}},
        {{2.0, 1.5, 1.0, 0.5}, {0.0920467, 0.2837196, 0.583495}},
        {{2.5, 2.0, 1.5, 1.0, 0.5}, {0.06024, 0.1807, 0.3735, 0.645}},
    };
    if (n < 2 || n > MaxLiftZones)
        return false;
    // The rows start at n = 2, and only n - 1 steps and n - 2 lifts are read. For n = 4, D = 10
    // and zn = 0.1 this gives d = 7.8, 8.8, 9.6, 10 and z = 0, 0.016, 0.055, 0.1.
    const Row& row = rows[n - 2];
    z(1) = 0;
    for (int i = 1; i <= n - 1; ++i)
        d(i) = D - row.steps[i - 1];
    for (int i = 2; i <= n - 1; ++i)
        z(i) = row.lifts[i - 2] * zn;
    d(n) = D;
    z(n) = zn;
    return true;
}

bool SolveTargetLiftRadii(int n, double r1, const List10& d, const List10& z, List10& r)
{
    if (n < 2 || n > MaxLiftZones)
        return false;
    try {
        // Radii are built in a local array and copied to r only after every zone solves.
        List10 R;
        R(1) = r1;
        for (int j = 2; j <= n; ++j) {
            // S is the surface sag that the target lift asks for at d(j). P adds up the zones
            // already chosen to give the surface sag at the inner junction d(j - 1), so h is the
            // rise zone j must add; the j == 2 branch is the same sum with one term.
            const double S = SphereSag(r1, d(j)) - z(j);
            double P;
            if (j == 2) {
                P = SphereSag(r1, d(1));
            } else {
                P = 0;
                for (int k = 1; k <= j - 1; ++k)
                    P += SphereSag(R(k), d(k));
                for (int k = 1; k <= j - 2; ++k)
                    P -= SphereSag(R(k + 1), d(k));
            }
            const double h = Checked(S - P);
            if (!(h > 0))
                return false;
            R(j) = SphereThroughJunctions(d(j - 1) / 2, d(j) / 2, h);
        }
        for (int j = 1; j <= n; ++j)
            r(j) = R(j);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

LiftChartScale ChartScale(double edgeLift)
{
    LiftChartScale s;
    const long microns = static_cast<long>(std::floor(1000 * edgeLift));
    // Integer division truncates. An edge lift of 0.1375 mm gives 137 microns and 6 × 20 + 20 =
    // 140, which is below 150, so margin 20 and grid 50 stay. An edge lift of 0.1625 mm gives 180
    // and switches to 40 and 100.
    s.Top = static_cast<int>((microns / 20) * 20 + 20);
    if (s.Top < 100)
        s.Top = 100;
    if (s.Top >= 150) {
        s.Margin = 40;
        s.Grid = 100;
    }
    return s;
}

double EdgeLift(const LiftSurface& s)
{
    const double D = s.d(s.n);
    try {
        return BaseSag(s.r(1), D / 2) - MultiCurveSag(D, s.n, s.r, s.d);
    } catch (const ArithError&) {
        return 0;
    }
}

double ChartLift(const LiftSurface& s, double c)
{
    double lift = 0;
    try {
        lift = BaseSag(s.r(1), c / 2) - MultiCurveSag(c, s.n, s.r, s.d);
    } catch (const ArithError&) {
        lift = 0;
    }
    // The 0.002 floor also covers an arithmetic error and chords where the surface lies above the
    // base sphere.
    return lift < 0.002 ? 0.002 : lift;
}
