/*
 * Unit tests for the axial edge lift routines. StandardZones fills zone diameters and target
 * lifts, and SolveTargetLiftRadii turns them into radii for each zone after the base curve.
 * SagTable reads sags and lifts back from a surface, CheckSagRows range-checks its rows, and
 * ChartScale and ChartLift size the chart. The numbered lists are 1-based, so zone i sits in d(i),
 * r(i) and z(i). Several tests chain these routines, so a solved surface must give back its own
 * target lifts.
 */
#include "common/NumberFormat.h"
#include "fitting/AxialEdgeLift.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Fills r and d from index 1, and n comes from the radius count, so both lists should have the
// same length.
LiftSurface Surface(std::initializer_list<double> r, std::initializer_list<double> d)
{
    LiftSurface s;
    s.n = static_cast<int>(r.size());
    int i = 1;
    for (double x : r)
        s.r(i++) = x;
    i = 1;
    for (double x : d)
        s.d(i++) = x;
    return s;
}

// Sag of a sphere of radius R over a chord (diameter) c; for example Sag(7.80, 9.60) = 7.80 -
// sqrt(60.84 - 23.04) ≈ 1.65183.
double Sag(double R, double c)
{
    return R - std::sqrt(R * R - c * c / 4);
}

} // namespace

TEST(AxialEdgeLift, TwoZoneStandardSolvesTheSecondRadius)
{
    List10 d, z, r;
    ASSERT_TRUE(StandardZones(2, 9.60, 0.100, d, z));
    EXPECT_NEAR(d(1), 8.20, 1e-12);
    EXPECT_DOUBLE_EQ(z(1), 0);
    ASSERT_TRUE(SolveTargetLiftRadii(2, 7.80, d, z, r));
    EXPECT_NEAR(r(2), 9.1998, 1e-4);
    // the sphere r(2) through the junction at 8.20 reaches sag(7.80, 9.60) - 0.100 at 9.60
    const double junction = Sag(7.80, 8.20);
    // Sag(7.80, 8.20) ≈ 1.16449, so the second sphere must rise about 0.48734 - 0.100 = 0.38734
    // between 8.20 and 9.60.
    EXPECT_NEAR(junction + Sag(r(2), 9.60) - Sag(r(2), 8.20), Sag(7.80, 9.60) - 0.100, 1e-9);
}

TEST(AxialEdgeLift, FourZoneStandardTable)
{
    List10 d, z, r;
    ASSERT_TRUE(StandardZones(4, 9.20, 0.160, d, z));
    EXPECT_EQ(Format(d(1), "##0.00"), "7.00");
    EXPECT_EQ(Format(d(2), "##0.00"), "8.00");
    EXPECT_EQ(Format(d(3), "##0.00"), "8.80");
    EXPECT_EQ(Format(z(2), "#0.000"), "0.026");
    EXPECT_EQ(Format(z(3), "#0.000"), "0.088");
    ASSERT_TRUE(SolveTargetLiftRadii(4, 7.50, d, z, r));
    EXPECT_EQ(Format(r(2), "##0.00"), "8.05");
    EXPECT_EQ(Format(r(3), "##0.00"), "9.10");
    EXPECT_EQ(Format(r(4), "##0.00"), "12.38");
}

TEST(AxialEdgeLift, SolvedSurfacesGiveTheirLiftsBackInTheSagTable)
{
    // For every zone count, the solved radii are read back through SagTable and must give the
    // target lifts within 1e-9.
    for (int n = 2; n <= MaxLiftZones; ++n) {
        List10 d, z, r;
        ASSERT_TRUE(StandardZones(n, 9.60, 0.120, d, z));
        ASSERT_TRUE(SolveTargetLiftRadii(n, 7.80, d, z, r)) << n;
        LiftSurface s;
        s.n = n;
        s.r = r;
        s.d = d;
        List10 sag, lift;
        ASSERT_TRUE(SagTable(s, sag, lift));
        for (int i = 1; i <= n; ++i)
            EXPECT_NEAR(lift(i), z(i), 1e-9) << n << " zone " << i;
    }
}

TEST(AxialEdgeLift, SagTableOfThreeZones)
{
    const LiftSurface s = Surface({7.80, 8.30, 9.50}, {7.80, 8.80, 9.60});
    ASSERT_TRUE(CheckSagRows(s).Ok);
    List10 sag, lift;
    ASSERT_TRUE(SagTable(s, sag, lift));
    const char* lifts[] = {"0.000 ", "0.026 ", "0.096 "};
    const char* sags[] = {"1.04500 ", "1.33391 ", "1.55536 "};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Format(lift(i), "#0.000 "), lifts[i - 1]);
        EXPECT_EQ(Format(sag(i), "#0.00000 "), sags[i - 1]);
    }
}

TEST(AxialEdgeLift, CheckSagRowsComparesInHundredths)
{
    // Rows count from 0, so row 1 is the second entry. A radius of 7.84 after 7.80 is refused
    // while 7.85 passes, and a diameter of 8.04 after 8.0 is refused with IsRadius false.
    const struct { LiftSurface s; bool ok; const char* message; int row; bool radius; } cases[] = {
        {Surface({7.80, 7.84}, {8.0, 9.6}), false, "Radius out of range", 1, true},
        {Surface({7.80, 7.85}, {8.0, 9.6}), true, "", 0, true},
        {Surface({8.30, 8.35}, {8.0, 9.6}), true, "", 0, true},
        {Surface({8.05, 8.10}, {8.0, 9.6}), true, "", 0, true},
        {Surface({2.4}, {4.0}), false, "Base Curve out of range", 0, true},
        {Surface({7.8}, {25.01}), false, "Diameter out of range", 0, false},
        {Surface({7.8, 8.5}, {8.0, 8.04}), false, "Diameter out of range", 1, false},
        {Surface({3.0}, {6.5}), false, "Radius out of range", 0, true},
        {Surface({7.8, 8.5, 35.01}, {8.0, 9.0, 9.6}), false, "Radius out of range", 2, true},
    };
    for (const auto& c : cases) {
        const SagRowCheck r = CheckSagRows(c.s);
        EXPECT_EQ(r.Ok, c.ok) << c.s.r(1) << " " << c.s.r(2);
        EXPECT_EQ(r.Message, c.message);
        if (!c.ok) {
            EXPECT_EQ(r.Row, c.row);
            EXPECT_EQ(r.IsRadius, c.radius);
        }
    }
}

TEST(AxialEdgeLift, ZoneHeightNotAboveZeroIsRefused)
{
    // lift 0.60 at 9.60 on 7.80 leaves the second zone a negative height
    List10 d, z, r;
    d(1) = 8.20;
    d(2) = 9.60;
    // The base curve rises only about 0.48734 from 8.20 to 9.60, so a lift of 0.60 asks the second
    // zone for a negative rise.
    z(2) = 0.60;
    // The sentinel shows that a refused solve leaves r untouched.
    r(2) = -1;
    EXPECT_FALSE(SolveTargetLiftRadii(2, 7.80, d, z, r));
    EXPECT_DOUBLE_EQ(r(2), -1);
    z(2) = Sag(7.80, 9.60) - Sag(7.80, 8.20); // height exactly 0
    EXPECT_FALSE(SolveTargetLiftRadii(2, 7.80, d, z, r));
    // StandardZones refuses seven zones as well.
    EXPECT_FALSE(StandardZones(7, 9.6, 0.1, d, z));
}

TEST(AxialEdgeLift, ChartScaleFollowsTheEdgeLift)
{
    // Zero and negative edge lifts fall to the lowest scale, the same one as 0.09.
    const struct { double e; int top, margin, grid; } cases[] = {
        {0.09, 100, 20, 50}, {0.166, 180, 40, 100}, {-0.01, 100, 20, 50}, {0.0, 100, 20, 50}, {0.125, 140, 20, 50},
    };
    for (const auto& c : cases) {
        const LiftChartScale s = ChartScale(c.e);
        EXPECT_EQ(s.Top, c.top) << c.e;
        EXPECT_EQ(s.Margin, c.margin);
        EXPECT_EQ(s.Grid, c.grid);
    }
    // a single zone has no lift: 2-micron bars and the lowest scale
    const LiftSurface one = Surface({7.8}, {9.0});
    EXPECT_NEAR(EdgeLift(one), 0, 1e-12);
    EXPECT_DOUBLE_EQ(ChartLift(one, 4.0), 0.002);
}
