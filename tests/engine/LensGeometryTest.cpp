/*
 * Checks the shared lens geometry routines. ConicMultiCurveSag sums conic zones from a ZoneTable.
 * CalcFrontSurface finds the front optic radius from the back radius, power, tc and index, then
 * solves the outer front radii so that the thickness at each front junction equals its ta.
 * CalcBackRadiiFromSags turns junction lifts back into radii. Also covered are the ortho-K
 * thickness table and vertex correction. ThreeZoneLens and BackSag give a fixed lens whose back
 * sag is written out by hand.
 */
#include "common/CheckedMath.h"
#include "engine/LensGeometry.h"
#include "engine/SagPrimitives.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A three-zone spherical rigid lens with a two-zone front.
LensRecord ThreeZoneLens()
{
    LensRecord lens;
    lens.is_rigid_lens = true;
    lens.rigid_material.ref_index = 1.49;
    lens.bvp = -3.0;
    lens.tc = 0.18;
    BackSurface& bs = lens.back_surface;
    bs.n = 3;
    bs.r = ListOf({7.8, 8.6, 10.0});
    bs.p = ListOf({1, 1, 1});
    // Back junctions at 7.0, 8.6 and 9.6 mm are the semi-chords 3.5, 4.3 and 4.8 that BackSag
    // uses.
    bs.d = ListOf({7.0, 8.6, 9.6});
    FrontSurface& fs = lens.front_surface;
    fs.nf = 2;
    fs.pa = ListOf({1, 1});
    fs.da = ListOf({8.0, 9.6});
    // ta(1) is left for CalcFrontSurface to find; ta(2) 0.12 is the edge target.
    fs.ta = ListOf({0, 0.12});
    return lens;
}

// Back sag of the three-zone lens at a semi-chord, zone by zone.
double BackSag(double s)
{
    // s is a semi-chord, so each zone adds its sphere's sag between its inner and outer
    // semi-chords.
    double sag = SphereZ(7.8, std::min(s, 3.5));
    if (s > 3.5)
        sag += SphereZ(8.6, std::min(s, 4.3)) - SphereZ(8.6, 3.5);
    if (s > 4.3)
        sag += SphereZ(10.0, s) - SphereZ(10.0, 4.3);
    return sag;
}

} // namespace

TEST(ConicMultiCurveSag, ConicZonesAndUndefinedZones)
{
    ZoneTable t;
    t.count = 1;
    t.r = ListOf({10});
    t.p = ListOf({0.5});
    t.d = ListOf({12});
    // One conic zone, r 10, p 0.5, at semi-chord 6: (10 - sqrt(100 - 18)) / 0.5 = 20 - sqrt(328).
    EXPECT_NEAR(ConicMultiCurveSag(12, t), 20 - std::sqrt(328.0), 1e-12);

    ZoneTable s;
    s.count = 2;
    s.r = ListOf({10, 13});
    s.p = ListOf({1, 1});
    s.d = ListOf({12, 24});
    // At chord 20, zone 1 gives 10 - sqrt(100 - 36) = 2 to semi-chord 6, and zone 2 adds its part
    // from 6 to 10.
    EXPECT_NEAR(ConicMultiCurveSag(20, s), 2 + SphereZ(13, 10) - SphereZ(13, 6), 1e-12);
    // A chord past the last zone's 24 throws ArithError.
    EXPECT_THROW(ConicMultiCurveSag(24.01, s), ArithError);

    // a zone too steep for its chord adds nothing
    s.r(2) = 2;
    // A radius of 2 is smaller than the semi-chord, so zone 2 adds nothing and the sag stays at
    // zone 1's 2.
    EXPECT_NEAR(ConicMultiCurveSag(14, s), 2.0, 1e-12);
}

TEST(CalcFrontSurface, EdgeThicknessClosesOnTheBack)
{
    LensRecord lens = ThreeZoneLens();
    // Stale values: ca(3) must be cleared and ra(2) recomputed.
    lens.front_surface.ra(2) = 99;
    lens.front_surface.ca(3) = 5;
    CalcFrontSurface(lens);
    const FrontSurface& fs = lens.front_surface;
    // 1000 (1.49 - 1) = 490, and tc / 3 = 0.06.
    EXPECT_NEAR(fs.ra(1), 490 / (490 / 7.8 - 3.0) + 0.06, 1e-12);
    EXPECT_EQ(fs.ca(3), 0);
    const double frontOptic = SphereZ(fs.ra(1), 4.0);
    EXPECT_NEAR(fs.ta(1), BackSag(4.0) + 0.18 - frontOptic, 1e-12);
    const double frontEdge = frontOptic + SphereZ(fs.ra(2), 4.8) - SphereZ(fs.ra(2), 4.0);
    EXPECT_NEAR(BackSag(4.8) + 0.18 - frontEdge, 0.12, 1e-9);
    EXPECT_TRUE(fs.fs_ok);
    EXPECT_TRUE(lens.is_lens_ok);
}

TEST(CalcFrontSurface, ThreeFrontZonesKeepEachJunctionThickness)
{
    LensRecord lens = ThreeZoneLens();
    FrontSurface& fs = lens.front_surface;
    fs.nf = 3;
    fs.pa = ListOf({1, 1, 1});
    fs.da = ListOf({8.0, 9.0, 9.6});
    fs.ta = ListOf({0, 0.14, 0.12});
    CalcFrontSurface(lens);
    const double f1 = SphereZ(fs.ra(1), 4.0);
    const double f2 = f1 + SphereZ(fs.ra(2), 4.5) - SphereZ(fs.ra(2), 4.0);
    const double f3 = f2 + SphereZ(fs.ra(3), 4.8) - SphereZ(fs.ra(3), 4.5);
    EXPECT_NEAR(BackSag(4.5) + 0.18 - f2, 0.14, 1e-9);
    EXPECT_NEAR(BackSag(4.8) + 0.18 - f3, 0.12, 1e-9);
}

TEST(CalcFrontSurface, OneZoneFrontSetsOnlyItsOpticZone)
{
    LensRecord lens = ThreeZoneLens();
    lens.front_surface.nf = 1;
    lens.front_surface.ra(2) = 99;
    CalcFrontSurface(lens);
    // With one front zone only ta(1) is solved; ra(2) is zeroed and ta(2) is left as given.
    EXPECT_NEAR(lens.front_surface.ta(1), BackSag(4.0) + 0.18 - SphereZ(lens.front_surface.ra(1), 4.0), 1e-12);
    EXPECT_EQ(lens.front_surface.ra(2), 0); // cleared, not computed
    EXPECT_EQ(lens.front_surface.ta(2), 0.12);
}

TEST(CalcFrontSurface, SoftLensUsesTheWetIndex)
{
    LensRecord lens = ThreeZoneLens();
    lens.is_rigid_lens = false;
    lens.soft_material.wet_ref_index = 1.40;
    CalcFrontSurface(lens);
    // A soft lens uses the wet index: 1000 (1.40 - 1) = 400.
    EXPECT_NEAR(lens.front_surface.ra(1), 400 / (400 / 7.8 - 3.0) + 0.06, 1e-12);
}

TEST(CalcFrontSurface, ArithmeticErrorPassesToTheCaller)
{
    LensRecord lens = ThreeZoneLens();
    lens.rigid_material.ref_index = 1.5;
    lens.back_surface.r(1) = 10;
    lens.bvp = -50; // 500 / 10 - 50 = 0
    EXPECT_THROW(CalcFrontSurface(lens), ArithError);
    // The throw still leaves is_lens_ok false.
    EXPECT_FALSE(lens.is_lens_ok);
}

TEST(CalcBackRadiiFromSags, RoundTripRecoversTheRadii)
{
    const List10 radii = ListOf({7.8, 7.3, 8.4, 9.5, 11.0});
    LensRecord lens;
    BackSurface& bs = lens.back_surface;
    bs.n = 5;
    bs.d = ListOf({6, 7.5, 8.5, 9.5, 10.6});
    for (int i = 1; i <= 5; ++i)
        bs.z(i) = SphereSag(7.8, bs.d(i)) - MultiCurveSag(bs.d(i), 5, radii, bs.d);
    bs.r = ListOf({7.8});
    bs.p = ListOf({0.5, 0.5, 0.5, 0.5, 0.5});
    ASSERT_TRUE(CalcBackRadiiFromSags(lens));
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NEAR(bs.r(i), radii(i), 1e-9) << i;
        // The conic p of 0.5 is reset to 1.0 in every zone.
        EXPECT_EQ(bs.p(i), 1.0);
    }
    EXPECT_TRUE(lens.is_rigid_lens);
    EXPECT_TRUE(bs.bs_ok);
}

TEST(CalcBackRadiiFromSags, NoLiftGivesOneSphere)
{
    LensRecord lens;
    lens.back_surface.n = 4;
    lens.back_surface.r = ListOf({7.9});
    lens.back_surface.d = ListOf({6, 7.5, 8.5, 9.5});
    // All lifts are zero, so every zone takes the base radius 7.9.
    ASSERT_TRUE(CalcBackRadiiFromSags(lens));
    for (int i = 1; i <= 4; ++i)
        EXPECT_NEAR(lens.back_surface.r(i), 7.9, 1e-9);
}

TEST(CalcBackRadiiFromSags, RefusalsChangeNothing)
{
    LensRecord six;
    six.back_surface.n = 6;
    six.back_surface.r = ListOf({7.8, 8, 8, 8, 8, 8});
    six.back_surface.d = ListOf({6, 7, 8, 9, 9.5, 10});
    LensRecord before = six;
    // Six zones are refused, and the radii list is left exactly as it was.
    EXPECT_FALSE(CalcBackRadiiFromSags(six));
    EXPECT_EQ(six.back_surface.r, before.back_surface.r);
    EXPECT_FALSE(six.back_surface.bs_ok);

    LensRecord flat; // two junctions at the same diameter: h = 0
    flat.back_surface.n = 2;
    flat.back_surface.r = ListOf({7.8, 8.5});
    flat.back_surface.d = ListOf({7, 7});
    // Equal diameters leave no height between the junctions, so the call is refused, with r(2) and
    // is_rigid_lens untouched.
    EXPECT_FALSE(CalcBackRadiiFromSags(flat));
    EXPECT_EQ(flat.back_surface.r(2), 8.5);
    EXPECT_FALSE(flat.is_rigid_lens);

    LensRecord one;
    one.back_surface.n = 1;
    one.back_surface.r = ListOf({7.8, 3});
    // One zone succeeds, setting only p(1) and leaving slot 2 as it was.
    ASSERT_TRUE(CalcBackRadiiFromSags(one));
    EXPECT_EQ(one.back_surface.p(1), 1.0);
    EXPECT_EQ(one.back_surface.p(2), 0.0);
    EXPECT_EQ(one.back_surface.r(2), 3);
    EXPECT_TRUE(one.back_surface.bs_ok);
}

TEST(GetOrthoKCentreThickness, Table)
{
    struct Case { double F, tc, ozd; };
    // The cases pair edges of the table: 1.01 and 1.02 change tc, 10.51 and 10.52 change the optic
    // zone, -2.99 and -3.0 change tc, and -6.9 and -7 change tc.
    const Case cases[] = {
        {0, 0.25, 7.8},     {1.01, 0.25, 7.8},  {1.02, 0.26, 7.8},  {7.5, 0.38, 7.8},
        {10.51, 0.39, 7.8}, {10.52, 0.39, 7.3}, {16.51, 0.44, 7.0}, {16.52, 0.45, 7.0},
        {-0.5, 0.24, 8.0},  {-1.0, 0.24, 8.0},  {-2.0, 0.23, 8.0},  {-2.99, 0.23, 8.0},
        {-3.0, 0.21, 8.0},  {-4.5, 0.19, 8.0},  {-5, 0.17, 8.0},    {-6.9, 0.15, 8.0},
        {-7, 0.14, 8.0},    {-12, 0.14, 8.0},
    };
    for (const Case& c : cases) {
        double tc = -1, ozd = -1;
        EXPECT_TRUE(GetOrthoKCentreThickness(c.F, tc, ozd));
        EXPECT_EQ(tc, c.tc) << c.F;
        EXPECT_EQ(ozd, c.ozd) << c.F;
    }
}

TEST(VertexCorrectRx, BothCylinderSignsAndVertexDistances)
{
    struct Case { double S, C, v, outS, outC; };
    // Each meridian is vertexed as 1000 / (1000 / P - v); the cylinder is the difference between
    // the meridians S + C and S. For example, -4 gives -3.8168 and -5 gives -4.7170, so the
    // cylinder is -0.9002.
    const Case cases[] = {
        {-4, -1, 12, 1000 / (1000 / -4.0 - 12), -(1000 / (1000 / -4.0 - 12) - 1000 / (1000 / -5.0 - 12))},
        {+2, +1.5, 12, 1000 / (500.0 - 12), 1000 / (1000 / 3.5 - 12) - 1000 / (500.0 - 12)},
        {-4, -1, 0, -4, -1},
        {+2, +1.5, 0, 2, 1.5},
        {-3, 0, 12, 1000 / (1000 / -3.0 - 12), 0},
    };
    for (const Case& c : cases) {
        double s = 0, cyl = 0;
        ASSERT_TRUE(VertexCorrectRx(c.S, c.C, c.v, s, cyl));
        EXPECT_NEAR(s, c.outS, 1e-12) << c.S << " " << c.C << " " << c.v;
        EXPECT_NEAR(cyl, c.outC, 1e-12) << c.S << " " << c.C << " " << c.v;
    }
    double s = 0, cyl = 0;
    ASSERT_TRUE(VertexCorrectRx(-4, -1, 12, s, cyl));
    EXPECT_NEAR(s, -3.8168, 5e-5);
    EXPECT_NEAR(cyl, -0.9002, 5e-5);
}

TEST(VertexCorrectRx, PlanoSphereIsNotOverwritten)
{
    double sphere = 0;
    double s = 0, cyl = 0;
    ASSERT_TRUE(VertexCorrectRx(sphere, -1, 12, s, cyl));
    EXPECT_EQ(sphere, 0.0);
    // A plano sphere is vertexed as 0.001 through a local value; the caller's variable stays 0.
    EXPECT_NEAR(s, 1000 / (1000 / 0.001 - 12), 1e-15); // vertexed as 0.001
    double p = 0;
    ASSERT_TRUE(VertexPower(sphere, 12, p));
    EXPECT_EQ(sphere, 0.0);
}

TEST(VertexCorrectRx, PowerThatCannotBeVertexedFails)
{
    double p = 7;
    // 1000 / 125 - 8 = 0 leaves nothing to divide by, so the call fails and p keeps 7.
    EXPECT_FALSE(VertexPower(125, 8, p)); // 1000 / 125 = 8
    EXPECT_EQ(p, 7);
    double s = 7, cyl = 7;
    // 126 D at 8 mm also fails, leaving both outputs at 7.
    EXPECT_FALSE(VertexCorrectRx(126, -1, 8, s, cyl));
    EXPECT_EQ(s, 7);
    EXPECT_EQ(cyl, 7);
}
