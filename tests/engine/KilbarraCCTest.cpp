/*
 * Checks the Kilbarra CC design. SetCCBackSurface builds a two-zone back whose outer zone has a
 * progressive eccentricity, solved so that the sag at the total diameter equals the sphere's sag
 * less the lift. GetCCCentreThickness must match the shared spherical thickness table.
 * SetKilbarraCC builds the whole lens from these. A front_design_id of 9 switches it to the FST
 * design, which takes the cylinder from the call. A failed back surface posts a fatal message and
 * leaves the lens not set.
 */
#include "engine/CentreThickness.h"
#include "engine/KilbarraCC.h"
#include "engine/SagDispatch.h"
#include "engine/SagPrimitives.h"

#include "EngineTestSupport.h"
#include "FakeUi.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// R 7.8, TD 9.6, lift 0.1: sphere sag at 9.6 = 7.8 - sqrt(60.84 - 23.04) = 1.651830, the
// edge target z = 1.551830 and e = sqrt(1 - (2 * 7.8 * z - 23.04) / z^2) = 0.717468.
TEST(SetCCBackSurface, SolvesTheEdgeEccentricity)
{
    BackSurface bs;
    // The arguments are base radius 7.8, optic zone 8.1, total diameter 9.6 and edge lift 0.1.
    ASSERT_TRUE(SetCCBackSurface(bs, 7.8, 8.1, 9.6, 0.1));
    EXPECT_EQ(bs.n, 2);
    EXPECT_DOUBLE_EQ(bs.r(1), 7.8);
    EXPECT_DOUBLE_EQ(bs.d(1), 8.1);
    EXPECT_DOUBLE_EQ(bs.d(2), 9.6);
    EXPECT_DOUBLE_EQ(bs.z(2), 0.1);
    EXPECT_DOUBLE_EQ(bs.prog_ecc_nom_td, 9.6);
    EXPECT_TRUE(bs.prog_ecc);
    EXPECT_NEAR(bs.prog_ecc_etd, 0.717468, 1e-6);
    EXPECT_DOUBLE_EQ(bs.p(4), 1.0);
    EXPECT_EQ(bs.back_design, "Kilbarra CC");
    EXPECT_TRUE(bs.bs_ok);
    double sag = 0;
    // Reading the solved surface back at 9.6 closes the loop: the sag there is the sphere's sag
    // less the lift.
    ASSERT_TRUE(ProgEccBackSag(bs, 9.6, sag));
    EXPECT_NEAR(sag, SphereSagAt(7.8, 9.6) - 0.1, 1e-9);
}

TEST(SetCCBackSurface, NoEccentricityForAnEdgeAtOrBelowTheSphere)
{
    // A lift equal to the whole sphere sag leaves an edge target of zero, and a negative lift puts
    // the edge below the sphere. No eccentricity exists for either, so bs_ok stays false.
    for (double lift : {SphereSagAt(7.8, 9.6), -0.1}) {
        BackSurface bs;
        EXPECT_FALSE(SetCCBackSurface(bs, 7.8, 8.1, 9.6, lift)) << lift;
        EXPECT_EQ(bs.n, 2);
        EXPECT_FALSE(bs.bs_ok);
    }
}

TEST(GetCCCentreThickness, SameTableAsTheSphericalDesigns)
{
    for (double F : {-9.5, -4.0, -0.5, 0.0, 1.01, 8.75, 16.6}) {
        // The two outputs start from different values, so equal results cannot come from leftover
        // inputs.
        double tc1 = 0, da1 = 0, tc2 = 1, da2 = 1;
        EXPECT_TRUE(GetCCCentreThickness(F, tc1, da1));
        GetCentreThickness(F, tc2, da2);
        EXPECT_EQ(tc1, tc2) << F;
        EXPECT_EQ(da1, da2) << F;
    }
}

// F -3.0 (used as given): whole part -3 -> tc 0.18, da(1) 8.0; OZD 9.6 - 1.5 = 8.1.
TEST(SetKilbarraCC, LensOnKnownInputsWithRigidIndexOnClearedLens)
{
    LensRecord lens = ClearedLens();
    // A cylinder is preset so the test can see that the plain CC design ignores the call's -1.25 x
    // 90 and keeps these.
    lens.cyl_power = 0.7;
    lens.cyl_axis = 20;
    ASSERT_TRUE(SetKilbarraCC(lens, 7.8, 9.6, 0.1, -3.0, -1.25, 90));
    const BackSurface& bs = lens.back_surface;
    const FrontSurface& fs = lens.front_surface;
    EXPECT_NEAR(bs.d(1), 8.1, 1e-12);
    EXPECT_DOUBLE_EQ(bs.d(2), 9.6);
    EXPECT_DOUBLE_EQ(lens.bvp, -3.0);
    EXPECT_DOUBLE_EQ(lens.tc, 0.18);
    EXPECT_DOUBLE_EQ(fs.da(1), 8.0);
    EXPECT_DOUBLE_EQ(fs.da(2), 9.6);
    // The CC front aims for an edge of 0.12.
    EXPECT_DOUBLE_EQ(fs.ta(2), 0.12);
    // Rigid index 1.49 on the cleared lens: 490 / (62.8205 - 3) + 0.06.
    const double ra1 = FrontOpticRadius(1.49, 7.8, -3.0, 0.18);
    EXPECT_NEAR(fs.ra(1), ra1, 1e-9);
    // 8.0 lies in the spherical optic zone (to 8.1).
    EXPECT_NEAR(fs.ta(1), SphereSagAt(7.8, 8.0) + 0.18 - SphereSagAt(ra1, 8.0), 1e-9);
    // Edge: back sag at 9.6 is the sphere less the lift.
    const double front = SphereSagAt(ra1, 8.0) + SphereSagAt(fs.ra(2), 9.6) - SphereSagAt(fs.ra(2), 8.0);
    EXPECT_NEAR(SphereSagAt(7.8, 9.6) - 0.1 + 0.18 - front, 0.12, 1e-9);
    ExpectRigidStamp(lens, 202, "Kilbarra CC", "Kilbarra", "Dot Rt");
    EXPECT_EQ(lens.comments, "Kilbarra CC");
    EXPECT_TRUE(lens.edge_rad_set);
    ExpectDesignTime(lens, "");
    EXPECT_EQ(lens.cyl_power, 0.7);
    EXPECT_EQ(lens.cyl_axis, 20);
    double half = 0;
    ASSERT_TRUE(HalfTotalDiameter(lens, half));
    EXPECT_DOUBLE_EQ(half, 4.8);
}

TEST(SetKilbarraCC, FrontSurfaceToricFormKeepsCylinder)
{
    LensRecord lens = ClearedLens();
    // Front design 9 selects the FST form, which changes the design code to 214 and the names.
    lens.front_surface.front_design_id = 9;
    ASSERT_TRUE(SetKilbarraCC(lens, 7.8, 9.6, 0.1, -3.0, -1.25, 90));
    ExpectRigidStamp(lens, 214, "Kilbarra CC FST", "Kilbarra", "Dot Rt");
    EXPECT_EQ(lens.comments, "Kilbarra CC FST");
    // Unlike the plain design, the FST form stores the cylinder passed to the call.
    EXPECT_EQ(lens.cyl_power, -1.25);
    EXPECT_EQ(lens.cyl_axis, 90);
}

TEST(SetKilbarraCC, FailedBackSurfaceReturnsFalseAndLeavesLensNotSet)
{
    FakeUi ui;
    LensRecord lens = ClearedLens();
    // A negative lift makes the back surface fail (see NoEccentricityForAnEdgeAtOrBelowTheSphere).
    EXPECT_FALSE(SetKilbarraCC(lens, 7.8, 9.6, -0.1, -3.0, 0, 0));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error setting CC design.");
    EXPECT_EQ(ui.messages[0].title, "Fatal Error");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(lens.is_lens_ok);
    EXPECT_EQ(lens.design_id, 0);
}

} // namespace
