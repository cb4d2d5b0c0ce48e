/*
 * Tests the sag primitives against closed-form values, one formula at a time. The formulas cover
 * sphere and conic sag, multi-zone sums, recovering an eccentricity, progressive-eccentricity and
 * edge-band backs, and the offset curve that SetOffsetCurve builds and OffsetCurveSag reads. They
 * also cover blending meridional radii, toric and quadrant sag at a point, and the junction steps
 * written into z. Where a formula can be undefined the tests pin down whether it throws ArithError
 * or returns false, and what a failing call leaves in its output. OffsetCurveSag relies on the
 * centres c and radii r that SetOffsetCurve must have filled first.
 */
#include "common/CheckedMath.h"
#include "engine/SagPrimitives.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SphereSag, Table)
{
    struct Case { double R, c, expected; };
    // SphereSag takes a full chord. With R 10 and chord 12 the semi-chord is 6, so the sag is 10 -
    // 8 = 2, and a chord of 15.6 on a 7.8 sphere gives the full radius. Chords beyond the
    // diameter, negative radii and a zero radius all give 0 rather than throwing.
    const Case cases[] = {
        {7.8, 15.6, 7.8}, {7.8, 15.61, 0.0}, {10, 12, 2.0}, {5, 8, 2.0},
        {5, 0, 0.0},      {-7.8, 6, 0.0},    {0, 0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SphereSag(c.R, c.c), c.expected, 1e-12) << c.R << " " << c.c;
}

// ConicSag takes a radius, a shape factor p (1 for a sphere, 0 for a parabola) and a semi-chord,
// and the sign of the semi-chord does not change the sag.
TEST(ConicSag, SphereParabolaAndEllipse)
{
    EXPECT_NEAR(ConicSag(10, 1, 6), 2.0, 1e-12);             // 6-8-10 triangle
    EXPECT_NEAR(ConicSag(10, 0, 6), 36.0 / 20.0, 1e-12);     // parabola y^2 / 2R
    // ellipse y^2 = 2Rz - p z^2 with R 10, p 0.5, y 6: 0.5 z^2 - 20 z + 36 = 0
    EXPECT_NEAR(ConicSag(10, 0.5, 6), 20 - std::sqrt(328.0), 1e-12);
    EXPECT_NEAR(ConicSag(10, 1, -6), 2.0, 1e-12);
}

TEST(ConicSag, UndefinedConicRaisesAndOrZeroGivesZero)
{
    // A zero radius, or a semi-chord 6 beyond radius 5, throws. ConicSagOrZero maps those cases to
    // 0 and otherwise matches ConicSag.
    EXPECT_THROW(ConicSag(0, 1, 3), ArithError);
    EXPECT_THROW(ConicSag(5, 1, 6), ArithError);
    EXPECT_EQ(ConicSagOrZero(0, 1, 3), 0.0);
    EXPECT_EQ(ConicSagOrZero(5, 1, 6), 0.0);
    EXPECT_NEAR(ConicSagOrZero(10, 0.5, 6), 20 - std::sqrt(328.0), 1e-12);
}

TEST(MultiCurveSag, AtAndBetweenZoneBoundariesAndPastTheEdge)
{
    const List10 r = ListOf({10, 13, 25});
    const List10 d = ListOf({12, 24, 30});
    struct Case { double c, expected; };
    // Each zone adds its own sphere's sag from its inner boundary out to the chord. At chord 24
    // zone 2 adds SphereZ(13, 12) - SphereZ(13, 6), where SphereZ(13, 12) = 13 - 5 = 8.
    const Case cases[] = {
        {6, SphereZ(10, 3)},
        {12, 2.0},                                                             // exactly d(1): zone 1 alone
        {20, 2.0 + SphereZ(13, 10) - SphereZ(13, 6)},                          // inside zone 2
        {24, 2.0 + 8.0 - SphereZ(13, 6)},                                      // exactly d(2): zones 1..2
        {28, 2.0 + 8.0 - SphereZ(13, 6) + SphereZ(25, 14) - SphereZ(25, 12)},  // inside zone 3
        {30, 2.0 + 8.0 - SphereZ(13, 6) + SphereZ(25, 15) - SphereZ(25, 12)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MultiCurveSag(c.c, 3, r, d), c.expected, 1e-12) << c.c;
    // 30.001 is past d(3) and throws. With n set to 1, chord 13 is past d(1) = 12 and throws too,
    // so n limits which diameters are read.
    EXPECT_THROW(MultiCurveSag(30.001, 3, r, d), ArithError);
    EXPECT_THROW(MultiCurveSag(13, 1, r, d), ArithError);
}

TEST(SolveEdgeEccentricity, RecoversTheConicThroughAPoint)
{
    double e = -1;
    // Given the sag of the earlier ellipse case (R 10, semi-chord 6), the solver returns e =
    // sqrt(0.5), which matches p = 1 - e^2 = 0.5. A zero sag has no such conic, so the call
    // returns false and leaves its output alone.
    ASSERT_TRUE(SolveEdgeEccentricity(10, 20 - std::sqrt(328.0), 6, e));
    EXPECT_NEAR(e, std::sqrt(0.5), 1e-9);
    double untouched = 3;
    EXPECT_FALSE(SolveEdgeEccentricity(10, 0, 6, untouched));
    EXPECT_EQ(untouched, 3);
}

namespace {

BackSurface ProgEccSurface()
{
    BackSurface bs;
    bs.n = 2;
    // One radius, 10, with an optic zone d(1) = 6 and an edge d(2) = 10. The eccentricity rises
    // linearly from 0 at 6 to 0.6 at 10.
    bs.r = ListOf({10});
    bs.d = ListOf({6, 10});
    bs.prog_ecc_etd = 0.6;
    return bs;
}

} // namespace

TEST(ProgEccBackSag, SphereThenGrowingEccentricity)
{
    BackSurface bs = ProgEccSurface();
    double sag = -1;
    // Chord 4 is inside the optic zone, so the sag is the plain sphere.
    ASSERT_TRUE(ProgEccBackSag(bs, 4, sag));
    EXPECT_NEAR(sag, SphereZ(10, 2), 1e-12);
    ASSERT_TRUE(ProgEccBackSag(bs, 8, sag)); // t = 0.5 x 0.6 = 0.3, p = 0.91
    EXPECT_NEAR(sag, ConicZ(10, 0.91, 4), 1e-12);
    // Just past the 10 edge the call still evaluates, with t extrapolated beyond 0.6. At 10.002 it
    // refuses and keeps the preset 42.
    ASSERT_TRUE(ProgEccBackSag(bs, 10.0005, sag));
    double t = 4.0005 / 4 * 0.6;
    EXPECT_NEAR(sag, ConicZ(10, 1 - t * t, 10.0005 / 2), 1e-12);
    sag = 42;
    EXPECT_FALSE(ProgEccBackSag(bs, 10.002, sag));
    EXPECT_EQ(sag, 42);
}

TEST(EdgeBandBackSag, ModesAndBand)
{
    // Here n selects a mode rather than counting zones. Modes 1 and 2 take the two roots of the
    // bevel circle (radius 2, centred at sag 1.5 and semi-chord 3) past the band start. Mode 0
    // keeps the progressive conic.
    BackSurface bs;
    bs.r = ListOf({8});
    bs.d = ListOf({7, 9.6});
    bs.prog_ecc_etd = 0.5;
    bs.ski_bevel_width = 0.4; // band from 8.8
    bs.ski_bevel_radius = 2;
    bs.ski_bevel_x = 1.5;
    bs.ski_bevel_y = 3;
    // Chord 8 lies below the 8.8 band start, so every mode gives the same conic, with t = (8 - 7)
    // / (9.6 - 7) x 0.5.
    const double t = 1.0 / 2.6 * 0.5;
    const double beforeBand = ConicZ(8, 1 - t * t, 4);
    struct Case { int mode; double c; double expected; };
    const Case cases[] = {
        {1, 5, SphereZ(8, 2.5)},
        {1, 9.2, 1.5 + 1.2}, // s = 4.6: q = sqrt(4 - 1.6^2) = 1.2
        {2, 9.2, 1.5 - 1.2},
        {0, 9.2, ConicZ(8, 1 - std::pow(2.2 / 2.6 * 0.5, 2), 4.6)},
        {1, 8, beforeBand},
        {2, 8, beforeBand},
        {0, 8, beforeBand},
    };
    for (const Case& c : cases) {
        bs.n = c.mode;
        double sag = -1;
        ASSERT_TRUE(EdgeBandBackSag(bs, c.c, sag)) << c.mode << " " << c.c;
        EXPECT_NEAR(sag, c.expected, 1e-12) << c.mode << " " << c.c;
    }
    // the root takes the size of a negative difference
    bs.n = 1;
    // With radius 1, 1 - 1.6^2 = -1.56 is negative, and the sag still comes out as 1.5 +
    // sqrt(1.56).
    bs.ski_bevel_radius = 1;
    double sag = 0;
    ASSERT_TRUE(EdgeBandBackSag(bs, 9.2, sag));
    EXPECT_NEAR(sag, 1.5 + std::sqrt(1.56), 1e-12);
    // another mode past the optic zone leaves the sag alone
    bs.n = 3;
    // In mode 3 a chord inside the band start returns true without writing, and a chord past the
    // 9.6 edge returns false.
    sag = 42;
    EXPECT_TRUE(EdgeBandBackSag(bs, 8, sag));
    EXPECT_EQ(sag, 42);
    EXPECT_FALSE(EdgeBandBackSag(bs, 9.7, sag));
}

TEST(SetOffsetCurve, TangentCircleThroughTheLiftedEdge)
{
    BackSurface bs;
    const double R0 = 7.8, OZD = 7.0, TD = 9.6, lift = 0.1;
    // On success n becomes 2, bs_ok is set and z(2) holds the lift. A second circle, with radius
    // r(2) and centre (c(1), c(2)), passes through the sphere sag at TD less the lift.
    ASSERT_TRUE(SetOffsetCurve(bs, R0, OZD, TD, lift));
    EXPECT_EQ(bs.n, 2);
    EXPECT_TRUE(bs.bs_ok);
    EXPECT_EQ(bs.z(2), lift);
    double edge = 0;
    ASSERT_TRUE(OffsetCurveSag(bs, TD, edge));
    EXPECT_NEAR(edge, SphereZ(R0, TD / 2) - lift, 1e-9);
    // the periphery meets the optic sphere at the optic zone edge with the same slope
    double a = OZD / 2;
    // c(1) is the centre's semi-chord coordinate and c(2) its sag coordinate. The sign of r(2)
    // picks which half of the circle is used.
    double periphery = bs.c(2) - (bs.r(2) < 0 ? -1 : 1) * std::sqrt(bs.r(2) * bs.r(2) - std::pow(a - bs.c(1), 2));
    EXPECT_NEAR(periphery, SphereZ(R0, a), 1e-9);
    double inner = 0, outer = 0;
    ASSERT_TRUE(OffsetCurveSag(bs, OZD, inner));
    ASSERT_TRUE(OffsetCurveSag(bs, OZD + 2e-6, outer));
    // The chord step of 2e-6 is a semi-chord step of 1e-6. The slope is compared with the sphere's
    // slope a / sqrt(R0^2 - a^2) at the junction.
    EXPECT_NEAR((outer - inner) / 1e-6, a / std::sqrt(R0 * R0 - a * a), 1e-4);
}

TEST(SetOffsetCurve, RefusalsAndTheTinyDenominator)
{
    BackSurface bs;
    bs.n = 7;
    EXPECT_FALSE(SetOffsetCurve(bs, 4.8, 7, 9.6, 0.1)); // TD = 2 R0
    EXPECT_EQ(bs.n, 7);
    bs.bs_ok = true;
    // Both refusals leave n unchanged. The second also clears bs_ok, so a failed call leaves the
    // surface marked unset.
    EXPECT_FALSE(SetOffsetCurve(bs, 5, 11, 9, 0.1));    // OZD beyond the sphere
    EXPECT_FALSE(bs.bs_ok);
    EXPECT_EQ(bs.n, 7);
    // R0 10, a 6 (s1 8), b 8 (s2 6), lift 0.5: f = 6.5 x 8 + 48 - 100 = 0 exactly
    ASSERT_TRUE(SetOffsetCurve(bs, 10, 12, 16, 0.5));
    // With the denominator zero the expected values follow from dividing by 1e-8 in its place,
    // giving a very large circle with r(2) near 10(1 - t) and c(1) near 6t.
    const double t = ((64 + 42.25) - 100) * 0.5 / 1e-8;
    EXPECT_NEAR(bs.r(2), 10 * (1 - t), 1.0);
    EXPECT_NEAR(bs.c(1), 6 * t, 1.0);
}

TEST(OffsetCurveSag, OutsideTheSurfaceGivesZeroAndFalse)
{
    BackSurface bs;
    ASSERT_TRUE(SetOffsetCurve(bs, 7.8, 7, 9.6, 0.1));
    double sag = 5;
    // A negative chord and a chord past TD both give false and write 0. Inside the optic zone the
    // call returns the plain sphere.
    EXPECT_FALSE(OffsetCurveSag(bs, -0.1, sag));
    EXPECT_EQ(sag, 0);
    sag = 5;
    EXPECT_FALSE(OffsetCurveSag(bs, 9.7, sag));
    EXPECT_EQ(sag, 0);
    ASSERT_TRUE(OffsetCurveSag(bs, 4, sag));
    EXPECT_NEAR(sag, SphereZ(7.8, 2), 1e-12);
}

TEST(MeridionalZoneRadii, HarmonicBlendAndCentreUntouched)
{
    const List10 rx = ListOf({7.8, 8.6});
    const List10 ry = ListOf({7.5, 8.2});
    List10 out = ListOf({1, 1});
    // With 0, 0 as the last two arguments out keeps its values. With 1, 1 each zone gets the
    // harmonic mean 2 / (1/ry + 1/rx). With 0, 2 zone 1 takes the ry radius 7.5.
    MeridionalZoneRadii(rx, ry, out, 2, 0, 0);
    EXPECT_EQ(out(1), 1);
    MeridionalZoneRadii(rx, ry, out, 2, 1, 1);
    EXPECT_NEAR(out(1), 2 / (1 / 7.5 + 1 / 7.8), 1e-12);
    EXPECT_NEAR(out(2), 2 / (1 / 8.2 + 1 / 8.6), 1e-12);
    MeridionalZoneRadii(rx, ry, out, 2, 0, 2);
    EXPECT_NEAR(out(1), 7.5, 1e-12);
}

namespace {

BackSurface ToricSurface()
{
    BackSurface bs;
    bs.n = 2;
    bs.r = ListOf({7.8, 8.5});
    bs.r_steep = ListOf({7.5, 8.2});
    bs.d = ListOf({7, 9.6});
    return bs;
}

} // namespace

TEST(ToricMultiCurveSagXY, PointsOnAndBetweenTheMeridians)
{
    BackSurface bs = ToricSurface();
    struct Case { double x, y, expected; };
    const double rm = 2 / (1 / 7.5 + 1 / 7.8);
    // Along x the flat radii apply, along y the steep radii, and at 45 degrees the harmonic mean
    // rm, each as a multi-zone sag at the radial distance. At (0, 4.3) the point is past d(1)/2 =
    // 3.5, so zone 2 adds.
    const Case cases[] = {
        {0, 0, 0.0},
        {1, 0, SphereZ(7.8, 1)},
        {-1, 0, SphereZ(7.8, 1)},
        {0, 1, SphereZ(7.5, 1)},
        {0, 4.3, SphereZ(7.5, 3.5) + SphereZ(8.2, 4.3) - SphereZ(8.2, 3.5)},
        {1, 1, SphereZ(rm, std::sqrt(2.0))},
        {4.8, 0, SphereZ(7.8, 3.5) + SphereZ(8.5, 4.8) - SphereZ(8.5, 3.5)},
    };
    for (const Case& c : cases) {
        double sag = -1;
        ASSERT_TRUE(ToricMultiCurveSagXY(bs, c.x, c.y, sag)) << c.x << " " << c.y;
        EXPECT_NEAR(sag, c.expected, 1e-12) << c.x << " " << c.y;
    }
    double sag = 0;
    // 4.81 is past the 4.8 semi-diameter, so the call returns false and writes OffLensSag.
    EXPECT_FALSE(ToricMultiCurveSagXY(bs, 4.81, 0, sag));
    EXPECT_EQ(sag, OffLensSag);
}

TEST(QuadrantSagXY, EachHalfMeridianUsesItsOwnRadii)
{
    BackSurface bs;
    bs.n = 2;
    bs.d = ListOf({7, 9});
    // Entries 1-2 of r serve positive x and entries 6-7 serve negative x. r_steep does the same
    // for positive and negative y, as the cases below show.
    bs.r = ListOf({7.8, 8.6, 0, 0, 0, 7.9, 8.7});
    bs.r_steep = ListOf({7.6, 8.4, 0, 0, 0, 7.7, 8.5});
    struct Case { double x, y, expected; };
    const Case cases[] = {
        {1, 0, SphereZ(7.8, 1)},
        {-1, 0, SphereZ(7.9, 1)},
        {0, 1, SphereZ(7.6, 1)},
        {0, -1, SphereZ(7.7, 1)},
        {0, -4, SphereZ(7.7, 3.5) + SphereZ(8.5, 4) - SphereZ(8.5, 3.5)},
    };
    for (const Case& c : cases) {
        double sag = -1;
        ASSERT_TRUE(QuadrantSagXY(bs, c.x, c.y, sag)) << c.x << " " << c.y;
        EXPECT_NEAR(sag, c.expected, 1e-12) << c.x << " " << c.y;
    }
    // x = 0 takes the 180-degree radii and y = 0 the 270-degree radii: zero radii on the
    // other half-meridians are never divided by
    BackSurface zeros = bs;
    zeros.r(1) = zeros.r(2) = 0;
    double sag = -1;
    ASSERT_TRUE(QuadrantSagXY(zeros, 0, 1, sag));
    EXPECT_NEAR(sag, SphereZ(7.6, 1), 1e-12);
    zeros = bs;
    zeros.r_steep(1) = zeros.r_steep(2) = 0;
    ASSERT_TRUE(QuadrantSagXY(zeros, 1, 0, sag));
    EXPECT_NEAR(sag, SphereZ(7.8, 1), 1e-12);

    // (0, 4.6) lies past the 4.5 semi-diameter and gives OffLensSag. A six-zone surface is refused
    // without writing, so sag keeps 42.
    EXPECT_FALSE(QuadrantSagXY(bs, 0, 4.6, sag));
    EXPECT_EQ(sag, OffLensSag);
    bs.n = 6;
    bs.d = ListOf({7, 8, 9, 9.2, 9.4, 9.6});
    sag = 42;
    EXPECT_FALSE(QuadrantSagXY(bs, 1, 0, sag));
    EXPECT_EQ(sag, 42);
}

TEST(CalcJunctionSagSteps, LiftsAlongBothMeridians)
{
    BackSurface bs;
    bs.n = 2;
    bs.r = ListOf({10, 13});
    bs.r_steep = ListOf({10, 10});
    bs.d = ListOf({12, 16});
    bs.z = ListOf({5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    // z(1) becomes 0, and z(2) becomes the steep sag at d(2) minus the flat two-zone sag there.
    // The steep meridian here is a single 10 sphere, so its sag is SphereZ(10, 8) = 4. The steps
    // stored from index 6 come out 0 for this surface.
    ASSERT_TRUE(CalcJunctionSagSteps(bs));
    EXPECT_EQ(bs.z(1), 0);
    // sphere 10 at 16 is 4; the two-zone surface is 2 + SphereZ(13, 8) - SphereZ(13, 6)
    EXPECT_NEAR(bs.z(2), 4 - (2 + SphereZ(13, 8) - SphereZ(13, 6)), 1e-12);
    EXPECT_EQ(bs.z(6), 0);
    EXPECT_NEAR(bs.z(7), 0.0, 1e-12);

    BackSurface one;
    one.n = 1;
    one.z = ListOf({5});
    // A single zone has no junction, so only z(1) = 0 is written. A six-zone surface is refused.
    EXPECT_TRUE(CalcJunctionSagSteps(one));
    EXPECT_EQ(one.z(1), 0);

    BackSurface six;
    six.n = 6;
    six.r = ListOf({8, 8, 8, 8, 8, 8});
    six.r_steep = six.r;
    six.d = ListOf({6, 7, 8, 9, 9.5, 10});
    EXPECT_FALSE(CalcJunctionSagSteps(six));
}
