#include "TopographyTestSupport.h"
#include "topography/MeridianConic.h"

#include <cmath>

namespace {

// Ring arrays of `count` meridians and 13 rings 0.3 mm apart; meridian m carries a conic
// (r0, p) from `shape`.
template <class Shape>
void MakeRings(Grid<float>& P, Grid<float>& D, int count, Shape shape)
{
    P.Redim(count - 1, 12);
    D.Redim(count - 1, 12);
    for (int m = 0; m < count; ++m)
        for (int c = 0; c <= 12; ++c) {
            double r0 = 0, p = 0;
            shape(m, r0, p);
            double d = 0.3 * c;
            D(m, c) = static_cast<float>(d);
            P(m, c) = static_cast<float>(337.5 / std::sqrt(r0 * r0 + (1 - p) * d * d));
        }
}

} // namespace

TEST(FitStraightLine, PointsOnALineFitExactly)
{
    // y = 60.84 + 0.25 x: r0 = 7.8, p = 0.75.
    double x[9] = {}, y[9] = {};
    for (int k = 1; k <= 8; ++k) {
        x[k] = k * 1.5;
        y[k] = 60.84 + 0.25 * x[k];
    }
    double slope = 0, intercept = 0, r2 = 0;
    ASSERT_TRUE(FitStraightLine(x, y, 8, slope, intercept, r2));
    EXPECT_NEAR(slope, 0.25, 1e-12);
    EXPECT_NEAR(intercept, 60.84, 1e-12);
    EXPECT_NEAR(r2, 1.0, 1e-12);
}

TEST(FitStraightLine, RefusesWhatGivesNoLineAndLeavesOutputs)
{
    double x[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8}, flat[9] = {0, 5, 5, 5, 5, 5, 5, 5, 5};
    double sameX[9] = {0, 2, 2, 2, 2, 2, 2, 2, 2}, y[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    double slope = -1, intercept = -1, r2 = -1;
    EXPECT_FALSE(FitStraightLine(x, y, 0, slope, intercept, r2));
    EXPECT_FALSE(FitStraightLine(x, y, 1, slope, intercept, r2));
    EXPECT_FALSE(FitStraightLine(x, flat, 8, slope, intercept, r2));   // Syy = 0
    EXPECT_FALSE(FitStraightLine(sameX, y, 8, slope, intercept, r2));  // Sxx = 0
    EXPECT_EQ(slope, -1);
    EXPECT_EQ(intercept, -1);
    EXPECT_EQ(r2, -1);
}

TEST(FitMeridianConic, RecoversTheConicOfAGeneratedMeridian)
{
    Grid<float> P, D;
    MakeRings(P, D, 100, [](int, double& r0, double& p) { r0 = 7.8; p = 0.75; });
    double r0 = 0, p = 0;
    ASSERT_TRUE(FitMeridianConic(10, P, D, r0, p, 100));
    // Single-precision powers: exact to float rounding.
    EXPECT_NEAR(r0, 7.8, 1e-5);
    EXPECT_NEAR(p, 0.75, 1e-4);
}

TEST(FitMeridianConic, AveragesWithTheMeridianHalfATurnAway)
{
    // With 256 meridians meridian 10 is paired with 138: give only those two other radii
    // whose mean squared radius is a conic r0^2 = 7.6^2, 1 - p = 0.3.
    Grid<float> P, D;
    MakeRings(P, D, 256, [](int, double& r0, double& p) { r0 = 9.0; p = 1.0; });
    for (int c = 0; c <= 12; ++c) {
        double d = 0.3 * c;
        double mean = std::sqrt(7.6 * 7.6 + 0.3 * d * d);
        // Radii mean +- 0.1 average to `mean`.
        P(10, c) = static_cast<float>(337.5 / (mean + 0.1));
        P(138, c) = static_cast<float>(337.5 / (mean - 0.1));
    }
    double r0 = 0, p = 0;
    ASSERT_TRUE(FitMeridianConic(10, P, D, r0, p, 256));
    EXPECT_NEAR(r0, 7.6, 1e-4);
    EXPECT_NEAR(p, 0.7, 1e-3);
}

TEST(FitMeridianConic, FailsWithoutTouchingItsOutputs)
{
    Grid<float> P, D;
    double r0 = -1, p = -1;
    // A sphere: the same radius on every ring.
    MakeRings(P, D, 100, [](int, double& r, double& q) { r = 7.8; q = 1.0; });
    EXPECT_FALSE(FitMeridianConic(3, P, D, r0, p, 100));
    // A line with a negative intercept: r_axial^2 = -5 + 8 d^2 on rings 5 to 12.
    for (int m = 0; m < 100; ++m)
        for (int c = 5; c <= 12; ++c)
            P(m, c) = static_cast<float>(337.5 / std::sqrt(-5.0 + 8 * D(m, c) * D(m, c)));
    EXPECT_FALSE(FitMeridianConic(3, P, D, r0, p, 100));
    // A power of 0 on ring 7, and a partner meridian beyond the arrays.
    MakeRings(P, D, 100, [](int, double& r, double& q) { r = 7.8; q = 0.75; });
    P(53, 7) = 0;
    EXPECT_FALSE(FitMeridianConic(3, P, D, r0, p, 100));
    EXPECT_FALSE(FitMeridianConic(60, P, D, r0, p, 100));
    EXPECT_EQ(r0, -1);
    EXPECT_EQ(p, -1);
}
