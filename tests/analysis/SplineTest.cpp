/*
 * Tests the spline store: setSpline fits a surface to height points in one of slots 1 to 3,
 * skipping points whose height equals the given missing value, and evalSpline reads a slot at (x,
 * y). Empty or unknown slots read as 0, and points outside the data take the nearest edge value.
 * The fits are checked against a known quadratic.
 */
#include "analysis/AnalysisApi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Marker for a missing height; some calls use 0 as the marker instead.
constexpr double MissingHeight = -5e20;

double Quadratic(double x, double y) { return 1.5 + 0.3 * x - 0.2 * y - 0.06 * x * x + 0.01 * x * y - 0.05 * y * y; }

// A 30 x 30 grid over +-5 mm holding the quadratic, with every seventh point
// marked missing.
std::vector<AnalysisPoint> Grid(double missing)
{
    std::vector<AnalysisPoint> grid;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) {
            // 30 points over 10 mm leave 29 gaps, so points are 10 / 29, about 0.345 mm, apart,
            // and both edges at +-5 are included.
            const double x = -5 + 10.0 * i / 29, y = -5 + 10.0 * j / 29;
            // Flat indices i * 30 + j leaving remainder 3 mod 7 (3, 10, 17 and so on) hold the
            // missing value.
            grid.push_back({x, y, (i * 30 + j) % 7 == 3 ? missing : Quadratic(x, y)});
        }
    return grid;
}

void Empty(int32_t slot, double missing)
{
    AnalysisPoint zero{0, 0, 0};
    // A count of zero leaves the slot with no data.
    setSpline(&zero, 0, 3, 4, 6.0, slot, missing);
}

TEST(Spline, EmptySlotEvaluatesToZero)
{
    Empty(1, 0);
    Empty(2, MissingHeight);
    Empty(3, 0);
    for (int32_t slot : {1, 2, 3}) EXPECT_EQ(evalSpline(1.0, -2.0, slot), 0.0);
}

TEST(Spline, MissingValuesAreIgnored)
{
    struct Case {
        int32_t Slot;
        double Missing;
    } cases[] = {{1, 0.0}, {2, MissingHeight}, {3, 0.0}};
    for (const Case& c : cases) {
        std::vector<AnalysisPoint> grid = Grid(c.Missing);
        setSpline(grid.data(), static_cast<int32_t>(grid.size()), 3, 4, 6.0, c.Slot, c.Missing);
        for (double x : {-4.0, -1.3, 0.0, 2.2, 4.9})
            for (double y : {-3.7, 0.0, 1.1, 4.4})
                EXPECT_NEAR(evalSpline(x, y, c.Slot), Quadratic(x, y), 1e-6)
                    << "slot " << c.Slot << " at " << x << ", " << y;
    }
}

TEST(Spline, SlotsAreIndependentAndReplacedWhole)
{
    std::vector<AnalysisPoint> heights = Grid(MissingHeight);
    setSpline(heights.data(), static_cast<int32_t>(heights.size()), 3, 4, 6.0, 2, MissingHeight);
    std::vector<AnalysisPoint> flat = Grid(0);
    for (AnalysisPoint& p : flat)
        if (p.z != 0) p.z = 7.8;
    setSpline(flat.data(), static_cast<int32_t>(flat.size()), 3, 4, 6.0, 1, 0);
    EXPECT_NEAR(evalSpline(1, 1, 1), 7.8, 1e-9);
    EXPECT_NEAR(evalSpline(1, 1, 2), Quadratic(1, 1), 1e-6);

    // A fit with nothing left empties the slot; the others stay.
    std::vector<AnalysisPoint> allMissing(10, AnalysisPoint{1, 2, 0});
    setSpline(allMissing.data(), 10, 3, 4, 6.0, 1, 0);
    EXPECT_EQ(evalSpline(1, 1, 1), 0.0);
    EXPECT_NEAR(evalSpline(1, 1, 2), Quadratic(1, 1), 1e-6);
}

TEST(Spline, OtherSlotNumbersChangeNothingAndGiveZero)
{
    std::vector<AnalysisPoint> heights = Grid(MissingHeight);
    setSpline(heights.data(), static_cast<int32_t>(heights.size()), 3, 4, 6.0, 2, MissingHeight);
    std::vector<AnalysisPoint> other(4, AnalysisPoint{0, 0, 99});
    // Slots 0, 4 and -1 lie outside 1 to 3.
    for (int32_t slot : {0, 4, -1}) {
        setSpline(other.data(), 4, 3, 4, 6.0, slot, 0);
        EXPECT_EQ(evalSpline(0, 0, slot), 0.0);
    }
    EXPECT_NEAR(evalSpline(0, 0, 2), Quadratic(0, 0), 1e-6);
}

TEST(Spline, OutsideThePointsTheNearestEdgeValue)
{
    std::vector<AnalysisPoint> heights = Grid(MissingHeight);
    setSpline(heights.data(), static_cast<int32_t>(heights.size()), 3, 4, 6.0, 2, MissingHeight);
    // Clamped to the data's edge: (50, 2) reads as (5, 2) and (-1e300, -1e300) as the corner (-5,
    // -5); a NaN coordinate gives 0.
    EXPECT_NEAR(evalSpline(50, 2, 2), Quadratic(5, 2), 1e-6);
    EXPECT_NEAR(evalSpline(-1e300, -1e300, 2), Quadratic(-5, -5), 1e-6);
    EXPECT_EQ(evalSpline(std::nan(""), 0, 2), 0.0);
}

TEST(Spline, FewPointsStillGiveAFiniteSurface)
{
    const AnalysisPoint one[] = {{1, 2, 7.5}};
    // One point gives a constant surface at its height. Three collinear points give a surface that
    // follows the line, 7.5 halfway between the first two, and stays finite off it.
    setSpline(one, 1, 3, 4, 6.0, 3, 0);
    EXPECT_NEAR(evalSpline(1, 2, 3), 7.5, 1e-6);
    EXPECT_NEAR(evalSpline(-3, 4, 3), 7.5, 1e-6);
    const AnalysisPoint line[] = {{0, 0, 7.0}, {1, 0, 8.0}, {2, 0, 9.0}};
    setSpline(line, 3, 3, 4, 6.0, 3, 0);
    EXPECT_NEAR(evalSpline(0.5, 0, 3), 7.5, 1e-6);
    EXPECT_TRUE(std::isfinite(evalSpline(1, 5, 3)));
}

}  // namespace
