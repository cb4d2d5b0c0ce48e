#include "analysis/AnalysisApi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double Degree = std::numbers::pi / 180;

double SphereHeight(double radius, double x, double y)
{
    return std::sqrt(radius * radius - x * x - y * y) - radius;
}

// A point and its eight neighbours on a square grid, in the order the
// readers pass them: centre, right, up, left, down, then the corners.
std::vector<AnalysisPoint> SquareStencil(double radius, double x0, double y0, double h)
{
    const int du[] = {0, 1, 0, -1, 0, 1, 1, -1, -1};
    const int dv[] = {0, 0, 1, 0, -1, 1, -1, 1, -1};
    std::vector<AnalysisPoint> points;
    for (int k = 0; k < 9; ++k) {
        const double x = x0 + du[k] * h, y = y0 + dv[k] * h;
        points.push_back({x, y, SphereHeight(radius, x, y)});
    }
    return points;
}

// A ring point with the neighbouring meridians and rings, as a ring reader
// picks them: (i, j), (m+, j), (i, j+1), (m-, j), (i, j-1), (m+, j+1),
// (m+, j-1), (m-, j+1), (m-, j-1).
std::vector<AnalysisPoint> RingStencil(double radius, double d, double ringStep, double meridian,
                                       double meridianStep)
{
    const int dm[] = {0, 1, 0, -1, 0, 1, 1, -1, -1};
    const int dr[] = {0, 0, 1, 0, -1, 1, -1, 1, -1};
    std::vector<AnalysisPoint> points;
    for (int k = 0; k < 9; ++k) {
        const double r = d + dr[k] * ringStep, a = meridian + dm[k] * meridianStep;
        const double x = r * std::cos(a), y = r * std::sin(a);
        points.push_back({x, y, SphereHeight(radius, x, y)});
    }
    return points;
}

TEST(Gausscurv, SpheresLocalRadiusIsItsRadius)
{
    // A sphere's Gaussian curvature is 1 / R^2 everywhere on it. Nine points
    // fix a quadratic patch only, so the answer nears R as the spacing shrinks:
    // within 5 um at the readers' spacing, within 0.2 um at a tenth of it.
    struct Spacing {
        double Grid, Ring, Meridian, Tolerance;
    } spacings[] = {{0.1, 0.17, 2 * Degree, 5e-3}, {0.01, 0.017, 0.2 * Degree, 2e-4}};
    for (const Spacing& s : spacings)
        for (double radius : {6.5, 7.8, 9.2}) {
            std::vector<AnalysisPoint> apex = SquareStencil(radius, 0, 0, s.Grid);
            EXPECT_NEAR(gausscurv(apex.data(), 9), radius, s.Tolerance);
            std::vector<AnalysisPoint> offAxis = SquareStencil(radius, 2.0, -1.5, s.Grid);
            EXPECT_NEAR(gausscurv(offAxis.data(), 9), radius, s.Tolerance);
            std::vector<AnalysisPoint> ring = RingStencil(radius, 4.0, s.Ring, 30 * Degree, s.Meridian);
            EXPECT_NEAR(gausscurv(ring.data(), 9), radius, s.Tolerance);
        }
}

TEST(Gausscurv, CentreWithEightPointsOnTheFirstRing)
{
    const double radius = 7.8, d = 0.2;
    std::vector<AnalysisPoint> points = {{0, 0, 0}};
    for (int k = 0; k < 8; ++k) {
        const double a = k * 45 * Degree;
        const double x = d * std::cos(a), y = d * std::sin(a);
        points.push_back({x, y, SphereHeight(radius, x, y)});
    }
    EXPECT_NEAR(gausscurv(points.data(), 9), radius, 5e-3);
}

TEST(Gausscurv, SaddleGivesRadiusOfItsCurvatureMagnitude)
{
    // z = (x^2 - y^2) / 16 at the origin: zxx = 1/8, zyy = -1/8, K = -1/64.
    std::vector<AnalysisPoint> points;
    const int du[] = {0, 1, 0, -1, 0, 1, 1, -1, -1};
    const int dv[] = {0, 0, 1, 0, -1, 1, -1, 1, -1};
    for (int k = 0; k < 9; ++k) {
        const double x = 0.1 * du[k], y = 0.1 * dv[k];
        points.push_back({x, y, (x * x - y * y) / 16});
    }
    EXPECT_NEAR(gausscurv(points.data(), 9), 8.0, 1e-9);
}

TEST(Gausscurv, NoRadiusWhereThereIsNone)
{
    std::vector<AnalysisPoint> plane = SquareStencil(7.8, 0, 0, 0.1);
    for (AnalysisPoint& p : plane) p.z = 0.2 * p.x - 0.1 * p.y;
    EXPECT_EQ(gausscurv(plane.data(), 9), 0.0);

    std::vector<AnalysisPoint> cylinder = SquareStencil(7.8, 0, 0, 0.1);
    for (AnalysisPoint& p : cylinder) p.z = -p.x * p.x / 16;
    EXPECT_EQ(gausscurv(cylinder.data(), 9), 0.0);

    std::vector<AnalysisPoint> missing = SquareStencil(7.8, 0, 0, 0.1);
    missing[4].z = -5e20;
    EXPECT_EQ(gausscurv(missing.data(), 9), 0.0);

    std::vector<AnalysisPoint> samePlace(9, AnalysisPoint{1, 1, -0.1});
    EXPECT_EQ(gausscurv(samePlace.data(), 9), 0.0);

    std::vector<AnalysisPoint> sphere = SquareStencil(7.8, 0, 0, 0.1);
    EXPECT_EQ(gausscurv(sphere.data(), 5), 0.0);
    EXPECT_EQ(gausscurv(nullptr, 9), 0.0);
}

}  // namespace
