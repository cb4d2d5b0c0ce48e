/*
 * Checks the custom rigid lens fitters and setters: spherical backs of three, four and five zones,
 * the reference spherical setter, custom torics, the most-negative-along-flat check and recovery
 * of a radius from a sag. Each test starts from ClearedLens (index 1.49, not rigid), runs one
 * engine call and compares the back zones, powers, thickness and front zones with hand-worked
 * numbers or with the separate sag and front-radius formulas in EngineTestSupport.h. Calls that
 * fail are expected to post exactly one message to the FakeUi in scope, return false and leave
 * is_lens_ok false with design_id 0.
 */
#include "engine/CustomLenses.h"
#include "engine/SagDispatch.h"

#include "EngineTestSupport.h"
#include "FakeUi.h"

#include <gtest/gtest.h>

namespace {

// Feeding back the sag of a 7.8 sphere over a 7.8 chord must give 7.8 again. A zero sag has no
// sphere, so the call returns false.
TEST(RadiusFromSag, SphereIsRecovered)
{
    double R = 0;
    ASSERT_TRUE(RadiusFromSag(7.8, SphereSagAt(7.8, 7.8), R));
    EXPECT_NEAR(R, 7.8, 1e-12);
    // R is preset to 5 so the test can see that the failed call leaves R untouched.
    R = 5;
    EXPECT_FALSE(RadiusFromSag(7.8, 0, R));
    EXPECT_EQ(R, 5);
}

// The function's return value and the write to blend_in_x must agree for every pair of flat axis
// and cylinder axis, with the prescription fixed at -2 / -1.
TEST(MostNegAlongFlat, VerticalAndHorizontalBands)
{
    // Each case lists the cornea's flat axis, the cylinder axis of the prescription and whether
    // the flag is expected to be set.
    struct Case { double flatAxis, rxAxis; bool set; };
    const Case cases[] = {
        {90, 180, true}, {90, 45, false}, {40, 180, false}, {40, 90, false}, {60, 30, true},
        {120, 150, true}, {0, 90, true}, {30, 60, true}, {180, 120, true}, {135, 90, false},
        {90, 90, false}, {180, 0, false},
    };
    for (const Case& c : cases) {
        LensRecord lens;
        lens.front_surface.blend_in_x = 0.5;
        // Streaming both axes after the expectation names the failing case in the test output.
        EXPECT_EQ(MostNegAlongFlat(lens, ConicCornea(7.8, 1.0, 7.5, 1.0, c.flatAxis), Rx(-2, -1, c.rxAxis, 12)), c.set)
            << c.flatAxis << " " << c.rxAxis;
        EXPECT_EQ(lens.front_surface.blend_in_x, c.set ? 1.0 : 0.0);
    }
}

// Flat r0 7.83 -> r(1) 7.85001, r(2) 8.55001, r(3) 10.05001; F -3.10 -> bvp -2.99999,
// whose whole part -2 gives tc 0.19 and da(1) 8.0.
TEST(FitCustomSpherical, ThreeZoneFirstFit)
{
    LensRecord lens = ClearedLens();
    ASSERT_TRUE(FitCustomSpherical(lens, ConicCornea(7.83, 1.0, 7.80, 1.0, 180), -3.10));
    const BackSurface& bs = lens.back_surface;
    const FrontSurface& fs = lens.front_surface;
    EXPECT_EQ(bs.n, 3);
    EXPECT_NEAR(bs.r(1), 7.85001, 1e-9);
    EXPECT_NEAR(bs.r(2), 8.55001, 1e-9);
    EXPECT_NEAR(bs.r(3), 10.05001, 1e-9);
    // The back diameters are fixed at 7.8, 8.9 and 9.5 and do not depend on the cornea. The total
    // diameter 9.5 gives the half diameter 4.75 checked at the end.
    EXPECT_DOUBLE_EQ(bs.d(1), 7.8);
    EXPECT_DOUBLE_EQ(bs.d(2), 8.9);
    EXPECT_DOUBLE_EQ(bs.d(3), 9.5);
    EXPECT_NEAR(lens.bvp, -2.99999, 1e-9);
    EXPECT_DOUBLE_EQ(lens.tc, 0.19);
    EXPECT_TRUE(lens.ptc_ok);
    EXPECT_EQ(fs.nf, 2);
    EXPECT_DOUBLE_EQ(fs.da(1), 8.0);
    EXPECT_DOUBLE_EQ(fs.da(2), 9.5);
    // A front junction thickness of 0.15 at the edge is the target that EdgeThickness confirms in
    // the next test.
    EXPECT_DOUBLE_EQ(fs.ta(2), 0.15);
    EXPECT_TRUE(fs.fs_ok);
    ExpectRigidStamp(lens, 70, "Custom Spherical", "Supplier Name", "Dot Rt");
    EXPECT_EQ(lens.comments, "Custom Spherical");
    EXPECT_TRUE(lens.edge_rad_set);
    // An empty prefix means blend_descript holds only the full date and time.
    ExpectDesignTime(lens, "");
    double half = 0;
    ASSERT_TRUE(HalfTotalDiameter(lens, half));
    EXPECT_DOUBLE_EQ(half, 4.75);
}

// A quick fit passes a cleared lens (not rigid, p = 0): the front must still come from the
// rigid index 1.49 over spherical zones.
TEST(FitCustomSpherical, FrontSurfaceUsesRigidIndexAndSphericalZonesOnClearedLens)
{
    LensRecord lens = ClearedLens();
    ASSERT_TRUE(FitCustomSpherical(lens, ConicCornea(7.83, 1.0, 7.80, 1.0, 180), -3.10));
    const BackSurface& bs = lens.back_surface;
    const FrontSurface& fs = lens.front_surface;
    // The fit makes the lens rigid even though the cleared lens was not.
    EXPECT_TRUE(lens.is_rigid_lens);
    // Every back zone ends up spherical (p 1), whatever the cleared lens held.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(bs.p(i), 1.0) << i;
    // 490 / (490 / 7.85001 - 2.99999) + 0.19 / 3 = 490 / 59.42031 + 0.06333 = 8.309672
    const double ra1 = FrontOpticRadius(1.49, 7.85001, -2.99999, 0.19);
    EXPECT_NEAR(fs.ra(1), ra1, 1e-9);
    EXPECT_NEAR(fs.ra(1), 8.309672, 1e-6);
    // Optic zone edge: back zones at 8.0 + tc - front sphere at 8.0.
    EXPECT_NEAR(fs.ta(1), ZonesSagAt(bs.r, bs.d, 3, 8.0) + 0.19 - SphereSagAt(ra1, 8.0), 1e-9);
    // The edge is measured at the back's d(3) of 9.5, against the two front zones.
    EXPECT_NEAR(EdgeThickness(lens), 0.15, 1e-9);
}

// ozd is passed by reference. 8.0 is too large for a 9.6 lens and is cut to 7.9, while 7.5 already
// fits and is kept.
TEST(SetReferenceSpherical, OpticZoneCutToFitTheDiameter)
{
    LensRecord lens = ClearedLens();
    double ozd = 8.0;
    ASSERT_TRUE(SetReferenceSpherical(lens, 7.8, 9.6, ozd, -2.1));
    EXPECT_NEAR(ozd, 7.9, 1e-12);  // 9.6 - 1.7
    const BackSurface& bs = lens.back_surface;
    EXPECT_DOUBLE_EQ(bs.r(1), 7.8);
    // The peripheral radius is 2.2 flatter than the base: 7.8 + 2.2 = 10.0.
    EXPECT_NEAR(bs.r(3), 10.0, 1e-12);
    EXPECT_NEAR(bs.d(1), 7.9, 1e-12);
    // The middle junction sits 0.6 inside the total diameter: 9.6 - 0.6 = 9.0.
    EXPECT_NEAR(bs.d(2), 9.0, 1e-12);
    EXPECT_DOUBLE_EQ(bs.d(3), 9.6);
    EXPECT_DOUBLE_EQ(lens.bvp, -2.1);  // not rounded
    EXPECT_DOUBLE_EQ(lens.tc, 0.19);
    EXPECT_NEAR(EdgeThickness(lens), 0.15, 1e-9);
    ExpectRigidStamp(lens, 70, "Custom Spherical", "Supplier Name", "Dot Rt");

    // The second call runs on the same lens with a smaller zone, which must come back unchanged.
    ozd = 7.5;
    ASSERT_TRUE(SetReferenceSpherical(lens, 7.8, 9.6, ozd, -2.1));
    EXPECT_EQ(ozd, 7.5);
}

// Holds the expected back layout of the four- and five-zone setters. The lift at the first
// junction is always 0.
struct LiftCase
{
    int zones;
    double d[5];
    // Lifts are given as a product of the edge lift and a share, e.g. 0.125 * 0.16 = 0.02 at the
    // second junction of the four-zone lens.
    double z[5];
};

// Lifts over the base sphere at each junction: z(n) times the laboratory's shares.
const LiftCase kLiftCases[] = {
    {4, {7.4, 8.4, 9.2, 9.6}, {0, 0.125 * 0.16, 0.125 * 0.55, 0.125}},
    {5, {7.5, 8.0, 8.5, 9.0, 9.5}, {0, 0.12 * 0.0920467, 0.12 * 0.2837196, 0.12 * 0.583495, 0.12}},
};

TEST(SetCustomSpherical, PeripheralZonesGiveTheLifts)
{
    for (const LiftCase& c : kLiftCases) {
        FakeUi ui;
        LensRecord lens = ClearedLens();
        // The zone count picks which of the two setters runs, from the same base radius and power.
        bool ok = c.zones == 4 ? SetCustomSpherical4(lens, 7.83, -3.10) : SetCustomSpherical5(lens, 7.83, -3.10);
        ASSERT_TRUE(ok);
        // A successful setting posts no message.
        EXPECT_TRUE(ui.messages.empty());
        const BackSurface& bs = lens.back_surface;
        EXPECT_EQ(bs.n, c.zones);
        EXPECT_NEAR(bs.r(1), 7.85001, 1e-9);
        for (int i = 1; i <= c.zones; ++i) {
            EXPECT_NEAR(bs.d(i), c.d[i - 1], 1e-12);
            EXPECT_NEAR(bs.z(i), c.z[i - 1], 1e-12);
            // The sphere of r(1) lies z(i) deeper than the zones at d(i).
            EXPECT_NEAR(SphereSagAt(bs.r(1), bs.d(i)) - ZonesSagAt(bs.r, bs.d, c.zones, bs.d(i)), c.z[i - 1], 1e-9);
            EXPECT_EQ(bs.p(i), 1.0);
        }
        EXPECT_NEAR(lens.bvp, -2.99999, 1e-9);
        // Both setters aim for an edge of 0.12, thinner than the 0.15 of the three-zone fit.
        EXPECT_DOUBLE_EQ(lens.front_surface.ta(2), 0.12);
        EXPECT_NEAR(EdgeThickness(lens), 0.12, 1e-9);
        ExpectRigidStamp(lens, 70, "Custom Spherical", "Supplier Name", "Dot Rt");
    }
}

// An overflow in the radius calculation must surface as a single OK message, not as a partly set
// lens.
TEST(SetCustomSpherical, FailedRadiiReturnFalseAndLeaveLensNotSet)
{
    for (int zones : {4, 5}) {
        FakeUi ui;
        LensRecord lens = ClearedLens();
        // A base radius whose square overflows: no sphere sag, no radii.
        bool ok = zones == 4 ? SetCustomSpherical4(lens, 1e200, -3.10) : SetCustomSpherical5(lens, 1e200, -3.10);
        EXPECT_FALSE(ok);
        // Exactly one message, with its text and its buttons, is posted for each zone count.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Error calculating back surface radii");
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OK);
        EXPECT_FALSE(lens.is_lens_ok);
        EXPECT_EQ(lens.design_id, 0);
    }
}

// Flat r0 7.80, p 0.8: the cornea's sag over 7.8 mm is 1.95 / (1 + sqrt(0.8)) = 1.0293349;
// with 0.018 clearance s = 1.0473349 and R = (3.9^2 + s^2) / (2 s) = 7.784955 -> 7.80001.
TEST(FitCustomToric, FlatMeridianVerticalFrom46To134)
{
    // Flat axes from 46 through 134 give a base 0.1 flatter (7.90001); 45 and 135 fall outside
    // that range and keep 7.80001.
    struct Case { double flatAxis; double r1; };
    const Case cases[] = {{45, 7.80001}, {46, 7.90001}, {90, 7.90001}, {134, 7.90001}, {135, 7.80001}};
    for (const Case& c : cases) {
        LensRecord lens = ClearedLens();
        // Cylinder axis 45 never sets the most-negative-along-flat flag.
        ASSERT_TRUE(FitCustomToric(lens, ConicCornea(7.80, 0.8, 7.50, 0.8, c.flatAxis), Rx(-2, -1, 45, 12)));
        EXPECT_NEAR(lens.back_surface.r(1), c.r1, 1e-9) << c.flatAxis;
        // Steep base: 7.50 when vertical, else 7.50 + 0.05.
        EXPECT_NEAR(lens.back_surface.r_steep(1), c.r1 > 7.85 ? 7.50001 : 7.55001, 1e-9) << c.flatAxis;
    }
}

TEST(FitCustomToric, BackToricLensWhenMostNegativePowerIsNotAlongFlat)
{
    LensRecord lens = ClearedLens();
    // Flat axis 180 and cylinder axis 180: both horizontal, flag not set.
    ASSERT_TRUE(FitCustomToric(lens, ConicCornea(7.80, 0.8, 7.50, 0.8, 180), Rx(-2.00, -1.00, 180, 12)));
    const BackSurface& bs = lens.back_surface;
    const FrontSurface& fs = lens.front_surface;
    // The back-toric path keeps the three-zone layout of the spherical fit.
    EXPECT_EQ(bs.n, 3);
    // Flat radii step by 0.7 and then 2.2 from the base: 7.80001, 8.50001 and 10.00001.
    const double r[] = {7.80001, 8.50001, 10.00001};
    const double rs[] = {7.55001, 8.25001, 9.75001};  // dr = 0.25 kept in every zone
    const double d[] = {7.8, 8.9, 9.6};
    // The expected c values per zone, compared exactly.
    const double cz[] = {0, 0.004, 0.075};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(bs.r(i), r[i - 1], 1e-9) << i;
        EXPECT_NEAR(bs.r_steep(i), rs[i - 1], 1e-9) << i;
        EXPECT_DOUBLE_EQ(bs.d(i), d[i - 1]);
        EXPECT_DOUBLE_EQ(bs.c(i), cz[i - 1]);
        EXPECT_EQ(bs.p(i), 1.0);
    }
    // Ocular sphere 1000 / (1000 / -2 - 12) = -1.953125 -> -1.99999; tc 0.19, da(1) 8.0.
    EXPECT_NEAR(lens.bvp, -1.99999, 1e-9);
    EXPECT_DOUBLE_EQ(lens.tc, 0.19);
    EXPECT_DOUBLE_EQ(fs.da(1), 8.0);
    // bvp_steep = bvp + 336 (1/7.80001 - 1/7.55001) = -1.99999 - 1.426384 = -3.426374
    EXPECT_NEAR(lens.bvp_steep, -1.99999 + 336 * (1 / 7.80001 - 1 / 7.55001), 1e-9);
    EXPECT_NEAR(lens.bvp_steep, -3.426374, 1e-6);
    // The lens takes the cylinder axis of the prescription, 180.
    EXPECT_DOUBLE_EQ(lens.cyl_axis, 180);
    // blend_in_x is 0 because the most-negative-along-flat flag is not set.
    EXPECT_EQ(fs.blend_in_x, 0.0);
    EXPECT_DOUBLE_EQ(fs.ta_steep(2), 0.15);
    EXPECT_NEAR(fs.ra(1), FrontOpticRadius(1.49, 7.80001, -1.99999, 0.19), 1e-9);
    // The steep front radius uses the steep back radius and bvp_steep, not the flat values.
    EXPECT_NEAR(fs.ra_steep(1), FrontOpticRadius(1.49, 7.55001, lens.bvp_steep, 0.19), 1e-9);
    EXPECT_NEAR(EdgeThickness(lens), 0.15, 1e-9);
    // Along the steep meridian the edge is 0.15 as well.
    EXPECT_NEAR(ZonesSagAt(bs.r_steep, bs.d, 3, 9.6) + lens.tc - ZonesSagAt(fs.ra_steep, fs.da, 2, 9.6), 0.15,
                1e-9);
    // With the flag not set, these tests expect the engrave "R"; the flagged lenses below expect
    // "Eng".
    ExpectRigidStamp(lens, 72, "Custom Toric", "Lab", "R");
    ExpectDesignTime(lens, "");
}

// Writing the same prescription in minus-cylinder and plus-cylinder form must give identical radii
// lists.
TEST(FitCustomToric, BothCylinderFormsGiveTheSameLens)
{
    // Flat axis 90; -2.00 / -1.50 x 180 is -3.50 / +1.50 x 90: most negative along flat.
    LensRecord minus = ClearedLens();
    LensRecord plus = ClearedLens();
    ASSERT_TRUE(FitCustomToric(minus, ConicCornea(7.80, 0.8, 7.50, 0.8, 90), Rx(-2.00, -1.50, 180, 12)));
    ASSERT_TRUE(FitCustomToric(plus, ConicCornea(7.80, 0.8, 7.50, 0.8, 90), Rx(-3.50, 1.50, 90, 12)));
    for (const LensRecord* lens : {&minus, &plus}) {
        const BackSurface& bs = lens->back_surface;
        EXPECT_NEAR(bs.r(1), 7.90001, 1e-9);
        EXPECT_NEAR(bs.r_steep(1), 7.50001, 1e-9);
        // The steep peripheral radius keeps the same 2.2 step as the flat one.
        EXPECT_NEAR(bs.r_steep(3), 7.50001 + 2.2, 1e-9);
        EXPECT_NEAR(bs.d(2), 9.0, 1e-12);  // TD - 0.6
        // The powers come out exact (-3.5 and -2.0), unlike the -x.x9999 values of the back-toric
        // path.
        EXPECT_DOUBLE_EQ(lens->bvp, -3.5);
        EXPECT_DOUBLE_EQ(lens->bvp_steep, -2.0);
        EXPECT_DOUBLE_EQ(lens->tc, 0.19);  // from the steep power -2.0
        EXPECT_EQ(lens->front_surface.blend_in_x, 1.0);
        ExpectRigidStamp(*lens, 72, "Custom Toric", "Lab", "Eng");
    }
    // Whole lists are compared, so every zone slot must match, not only the checked ones.
    EXPECT_EQ(minus.back_surface.r, plus.back_surface.r);
    EXPECT_EQ(minus.back_surface.r_steep, plus.back_surface.r_steep);
    EXPECT_EQ(minus.front_surface.ra, plus.front_surface.ra);
}

TEST(FitCustomToric, FailedMostNegativeLensReturnsFalse)
{
    FakeUi ui;
    LensRecord lens = ClearedLens();
    // +200 D: the front optic radius (about 2.03 mm) is smaller than its semi-chord 2.9.
    EXPECT_FALSE(FitCustomToric(lens, ConicCornea(7.80, 0.8, 7.50, 0.8, 90), Rx(200, -1, 180, 12)));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Error calculating Rx Toric with most negative power along flat meridian. Call Tech Support!");
    EXPECT_FALSE(lens.is_lens_ok);
    EXPECT_EQ(lens.design_id, 0);
}

// The fit runs first because these setters need a back surface already set (see
// BackSurfaceNotSetFails).
TEST(SetCustomToricByPower, ThicknessFromTheNamedPower)
{
    LensRecord lens = ClearedLens();
    ASSERT_TRUE(FitCustomToric(lens, ConicCornea(7.80, 0.8, 7.50, 0.8, 180), Rx(-2.00, -1.00, 180, 12)));
    // The preset 0.5 shows that the flat-power setter leaves blend_in_x alone while the
    // steep-power setter writes 1.0.
    lens.front_surface.blend_in_x = 0.5;

    // Flat power -4.5: whole part -4 -> tc 0.17, -7 <= F < -4 -> da(1) 7.5.
    ASSERT_TRUE(SetCustomToricByFlatPower(lens, -4.5, -1.0));
    EXPECT_DOUBLE_EQ(lens.tc, 0.17);
    EXPECT_DOUBLE_EQ(lens.front_surface.da(1), 7.5);
    EXPECT_DOUBLE_EQ(lens.bvp, -4.5);
    EXPECT_DOUBLE_EQ(lens.bvp_steep, -1.0);
    EXPECT_EQ(lens.front_surface.blend_in_x, 0.5);
    EXPECT_NEAR(EdgeThickness(lens), 0.15, 1e-9);
    ExpectRigidStamp(lens, 72, "Custom Toric", "Lab", "R");

    // Steep power -1.0: whole part -1 -> tc 0.19, da(1) 8.0; the flag is set.
    ASSERT_TRUE(SetCustomToricBySteepPower(lens, -4.5, -1.0));
    EXPECT_DOUBLE_EQ(lens.tc, 0.19);
    EXPECT_DOUBLE_EQ(lens.front_surface.da(1), 8.0);
    EXPECT_EQ(lens.front_surface.blend_in_x, 1.0);
    // The flat front radius is built from r(1) 7.80001, the flat power -4.5 and the new tc 0.19.
    EXPECT_NEAR(lens.front_surface.ra(1), FrontOpticRadius(1.49, 7.80001, -4.5, 0.19), 1e-9);
}

// A cleared lens has no back surface, so the setter must refuse and leave the lens not set.
TEST(SetCustomToricByPower, BackSurfaceNotSetFails)
{
    LensRecord lens = ClearedLens();
    EXPECT_FALSE(SetCustomToricByFlatPower(lens, -2, -3));
    EXPECT_FALSE(lens.is_lens_ok);
}

} // namespace
