/*
 * Tests the routines that build five-zone lenses from the two base-curve tables. The fixture fills
 * both tables before every test, because the routines read their rows. The Fit routines start from
 * a cornea and a spectacle Rx and round the base curve and powers onto steps. The Set routines
 * take a base curve and power directly. Each routine writes radii, diameters, front surface,
 * thickness and the design stamp onto a LensRecord. Failures are checked to leave the lens unset
 * with design code 0, and where the meridional powers cannot be found, to show one message through
 * FakeUi.
 */
#include "engine/DesignSags.h"
#include "engine/SagDispatch.h"
#include "engine/SagPrimitives.h"
#include "engine/VeloraSetters.h"
#include "engine/VeloraTables.h"

#include "EngineTestSupport.h"
#include "FakeUi.h"

#include <gtest/gtest.h>

namespace {

// The Velora fits read a cornea of p 0.8 with its flat meridian horizontal.
CorneaRecord VeloraCornea(double flat, double steep)
{
    return ConicCornea(flat, 0.8, steep, 0.8, 180);
}

void ExpectList(const List10& got, std::initializer_list<double> want, double tol = 1e-12)
{
    // Entries are checked from index 1, matching the lists, and entries beyond the wanted values
    // are ignored.
    int i = 1;
    for (double w : want) {
        EXPECT_NEAR(got(i), w, tol) << "entry " << i;
        ++i;
    }
}

class Velora : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both tables must be filled before any setter or fit reads a row.
        InitVeloraTableA();
        InitVeloraTableB();
    }
    // Collects any message shown during the test so it can be counted and read.
    FakeUi ui;
};

// Flat r0 7.83 -> base 7.85001 (row 17), tear term 0.10005 D -> 0.00001; ocular sphere
// -3.10 (no vertex distance) -> -2.99999; BVP -2.99998, whole part -2: tc 0.19, da(1) 8.0.
TEST_F(Velora, FitVeloraOnKnownCornea)
{
    LensRecord lens = ClearedLens();
    ASSERT_TRUE(FitVelora(lens, VeloraCornea(7.83, 7.83), Rx(-3.10, 0, 0, 0)));
    const BackSurface& bs = lens.back_surface;
    const FrontSurface& fs = lens.front_surface;
    EXPECT_EQ(bs.n, 5);
    // The radii are row 17 of group B. d(1) and d(2) come from the 7.45-7.95 band, and 8.75, 8.95
    // and 9.8 are fixed.
    ExpectList(bs.r, {7.85, 8.05, 8.25, 8.98, 9.70});
    ExpectList(bs.d, {7.7, 7.9, 8.75, 8.95, 9.8});
    ExpectList(bs.p, {1, 1, 1, 1, 1});
    EXPECT_TRUE(bs.bs_ok);
    EXPECT_NEAR(lens.bvp, -2.99998, 1e-9);
    EXPECT_DOUBLE_EQ(lens.tc, 0.19);
    EXPECT_DOUBLE_EQ(fs.da(1), 8.0);
    EXPECT_DOUBLE_EQ(fs.da(2), 9.8);
    EXPECT_DOUBLE_EQ(fs.ta(2), 0.14);
    // ta(1) is the thickness at the 8.0 junction: the five-zone back sag plus tc, less the front
    // sphere's sag.
    EXPECT_NEAR(fs.ra(1), FrontOpticRadius(1.49, 7.85, -2.99998, 0.19), 1e-9);
    EXPECT_NEAR(fs.ta(1), ZonesSagAt(bs.r, bs.d, 5, 8.0) + 0.19 - SphereSagAt(fs.ra(1), 8.0), 1e-9);
    EXPECT_NEAR(EdgeThickness(lens), 0.14, 1e-9);
    ExpectRigidStamp(lens, 400, "Velora", "Lab", "None");
    EXPECT_EQ(lens.comments, "Velora");
    EXPECT_TRUE(lens.edge_rad_set);
    ExpectDesignTime(lens, "Specified ");
    double half = 0;
    // Code 400 halves the last diameter 9.8, giving 4.9.
    ASSERT_TRUE(HalfTotalDiameter(lens, half));
    EXPECT_DOUBLE_EQ(half, 4.9);
}

TEST_F(Velora, TearLensTermOfTheRounding)
{
    // 7.8299 -> 7.80001: delta -0.02989, t = -0.14945 -> -0.24999; 7.825 -> t -0.12495 -> 0.
    struct Case { double r0; double bvp; };
    // BVP is the rounded ocular sphere -2.99999 plus the rounded tear term. A zero tear term still
    // contributes 0.00001, which is why the cases without a tear term read -2.99998.
    const Case cases[] = {{7.83, -2.99998}, {7.8299, -2.99999 - 0.24999}, {7.8275, -2.99999 - 0.24999},
                          {7.825, -2.99998}};
    for (const Case& c : cases) {
        LensRecord lens = ClearedLens();
        ASSERT_TRUE(FitVelora(lens, VeloraCornea(c.r0, c.r0), Rx(-3.10, 0, 0, 0)));
        EXPECT_NEAR(lens.bvp, c.bvp, 1e-9) << c.r0;
    }
}

TEST_F(Velora, SetVeloraGroupAOnTheEditorPath)
{
    LensRecord lens = ClearedLens();
    // With true, the setter reads group A: its row 17 radii and the diameters 7.7, 7.9, 8.5, 8.7,
    // 9.3. The fourth stamp field stays empty and edge_rad_set stays clear.
    ASSERT_TRUE(SetVelora(lens, true, 7.83, -2.99998));
    ExpectList(lens.back_surface.r, {7.85, 8.10, 8.35, 9.45, 10.55});
    ExpectList(lens.back_surface.d, {7.7, 7.9, 8.5, 8.7, 9.3});
    EXPECT_NEAR(EdgeThickness(lens), 0.14, 1e-9);
    ExpectRigidStamp(lens, 400, "Velora", "Lab", "");
    EXPECT_FALSE(lens.edge_rad_set);
    ExpectDesignTime(lens, "Specified ", true);
}

TEST_F(Velora, BaseCurvesOutsideTheTableFail)
{
    // 9.10 -> row 42, 9.03 -> row 41 (no radii), 6.97 -> 6.95 (row -1).
    for (double base : {9.10, 9.03, 6.97, 9.20, 9.25}) {
        LensRecord lens = ClearedLens();
        // Every setter refuses these bases and leaves the lens unset with code 0.
        EXPECT_FALSE(SetVelora(lens, false, base, -3)) << base;
        EXPECT_FALSE(SetVeloraUltra(lens, false, base, -3, false, 0)) << base;
        EXPECT_FALSE(SetVeloraToric(lens, false, base, 7.5, -3, -4)) << base;
        EXPECT_FALSE(SetVeloraToricFromRx(lens, false, base, 7.5, -3, VeloraCornea(7.8, 7.5), Rx(-2, -1, 180, 12)))
            << base;
        EXPECT_FALSE(SetVeloraUltraToric(lens, false, base, 7.5, -3, VeloraCornea(7.8, 7.5), Rx(-2, -1, 180, 12), false,
                                         0))
            << base;
        EXPECT_FALSE(lens.is_lens_ok);
        EXPECT_EQ(lens.design_id, 0);
    }
    // A steep row without radii fails the toric setters as well.
    LensRecord lens = ClearedLens();
    EXPECT_FALSE(SetVeloraToric(lens, false, 7.85, 9.10, -3, -4));
    BackSurface bs;
    // The zone setters alone also refuse a steep base outside the table.
    EXPECT_FALSE(SetVeloraToricZones(bs, false, 7.85, 6.90));
    EXPECT_FALSE(SetVeloraUltraToricZones(bs, false, 7.85, 9.10));
}

TEST_F(Velora, SetterFailingOnASetLensClearsIt)
{
    LensRecord lens = ClearedLens();
    ASSERT_TRUE(SetVelora(lens, false, 7.83, -3));
    // A lens that was already set is cleared by a later failing call rather than keeping its old
    // design.
    EXPECT_FALSE(SetVelora(lens, false, 9.10, -3));
    EXPECT_FALSE(lens.is_lens_ok);
}

TEST_F(Velora, FirstFitsReturnFalseWhenTheSetterFails)
{
    const CorneaRecord flat910 = VeloraCornea(9.10, 8.80);
    const SpecRx rx = Rx(-2, -1, 180, 12);
    LensRecord lens = ClearedLens();
    EXPECT_FALSE(FitVelora(lens, flat910, rx));
    EXPECT_FALSE(lens.is_lens_ok);
    EXPECT_EQ(lens.design_id, 0);
    lens = ClearedLens();
    EXPECT_FALSE(FitVeloraToric(lens, flat910, rx));
    EXPECT_FALSE(lens.is_lens_ok);
    lens = ClearedLens();
    EXPECT_FALSE(FitVeloraUltra(lens, flat910, rx, false, true, 2.0));
    EXPECT_FALSE(lens.is_lens_ok);
    lens = ClearedLens();
    // A steep r0 of 6.90 rounds below the table.
    EXPECT_FALSE(FitVeloraUltraToric(lens, VeloraCornea(7.8, 6.9), rx, false, 0));
    EXPECT_FALSE(lens.is_lens_ok);
    EXPECT_EQ(lens.design_id, 0);
}

// -2.00 / -1.50 x 180 at 12 mm: P2 = F(-3.50) = 1000 / (-285.714 - 12) = -3.3589 -> -3.24999.
// Written -3.50 / +1.50 x 90 it is the same eye and the same lens.
TEST_F(Velora, ToricFromRxReadsEitherCylinderForm)
{
    LensRecord minus = ClearedLens();
    LensRecord plus = ClearedLens();
    // Both forms give a steep meridian power of -3.24999, while bvp is the -1.5 passed in. r_steep
    // is row 10, for the 7.50 steep base.
    ASSERT_TRUE(SetVeloraToricFromRx(minus, false, 7.83, 7.50, -1.5, VeloraCornea(7.83, 7.5),
                                     Rx(-2.00, -1.50, 180, 12)));
    ASSERT_TRUE(SetVeloraToricFromRx(plus, false, 7.83, 7.50, -1.5, VeloraCornea(7.83, 7.5), Rx(-3.50, 1.50, 90, 12)));
    for (const LensRecord* lens : {&minus, &plus}) {
        EXPECT_NEAR(lens->bvp_steep, -3.24999, 1e-9);
        EXPECT_DOUBLE_EQ(lens->bvp, -1.5);
        ExpectList(lens->back_surface.r, {7.85, 8.05, 8.25, 8.98, 9.70});
        ExpectList(lens->back_surface.r_steep, {7.50, 7.70, 7.90, 8.53, 9.15});  // row 10
        EXPECT_DOUBLE_EQ(lens->front_surface.ta(2), 0.12);
        ExpectRigidStamp(*lens, 403, "Velora Toric", "Lab", "");
        ExpectDesignTime(*lens, "Specified ", true);
    }
    // The front radii also match exactly between the two forms.
    EXPECT_EQ(minus.front_surface.ra, plus.front_surface.ra);
}

TEST_F(Velora, MeridionalPowersThatCannotBeFoundFail)
{
    // Preset to 7 so it shows whether a failed call leaves P1 untouched.
    double P1 = 7;
    double P2 = 7;
    // 1000 / 10 - 100 = 0.
    EXPECT_FALSE(CalcMeridionalPowers(10, -1, 100, P1, P2));
    EXPECT_EQ(P1, 7);
    // A plano meridian counts as 0.001 D: F = 1000 / (1000000 - 12) -> 0.00001.
    ASSERT_TRUE(CalcMeridionalPowers(0, -1.0, 12, P1, P2));
    EXPECT_NEAR(P1, 0.00001, 1e-12);
    // 1000 / (-1000 - 12) = -0.98814 -> -0.99999
    EXPECT_NEAR(P2, -0.99999, 1e-12);

    LensRecord lens = ClearedLens();
    // 1000 / 10 - 100 = 0 leaves no power to find. The toric setter fails with one fatal message,
    // no zones and an unset lens.
    EXPECT_FALSE(SetVeloraToricFromRx(lens, false, 7.83, 7.5, -2, VeloraCornea(7.83, 7.5), Rx(10, -1, 180, 100)));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "FATAL ERROR: Unable to calculate Velora meridional powers");
    EXPECT_EQ(lens.back_surface.n, 0);
    EXPECT_FALSE(lens.is_lens_ok);
}

// Spectacle -2.00 / -1.50 x 180 at 12 mm: ocular sphere -1.953125 -> -1.99999, flat 7.83 ->
// base 7.85001 with no tear term: BVP -1.99998; steep 7.50 -> 7.50001, row 10.
TEST_F(Velora, FitVeloraToricOnKnownCornea)
{
    LensRecord lens = ClearedLens();
    // The flat meridian BVP is -1.99998 and the steep one is -3.24999. Code 403 follows r_steep
    // along y, so at (0, 2) the sag is the 7.5 sphere at chord 4.
    ASSERT_TRUE(FitVeloraToric(lens, VeloraCornea(7.83, 7.50), Rx(-2.00, -1.50, 180, 12)));
    EXPECT_NEAR(lens.bvp, -1.99998, 1e-9);
    EXPECT_NEAR(lens.bvp_steep, -3.24999, 1e-9);
    ExpectList(lens.back_surface.r_steep, {7.50, 7.70, 7.90, 8.53, 9.15});
    EXPECT_DOUBLE_EQ(lens.tc, 0.19);
    ExpectRigidStamp(lens, 403, "Velora Toric", "Lab", "None");
    EXPECT_TRUE(lens.edge_rad_set);
    ExpectDesignTime(lens, "");
    double sag = 0;
    ASSERT_TRUE(BackSagAtXY(lens, 0, 2, sag));
    EXPECT_NEAR(sag, SphereSagAt(7.5, 4), 1e-9);
}

// The quick fit passes a cleared lens: the front comes from the rigid index 1.49.
TEST_F(Velora, UltraFirstFitOnClearedLensUsesRigidIndex)
{
    LensRecord lens = ClearedLens();
    ASSERT_TRUE(FitVeloraUltra(lens, VeloraCornea(7.83, 7.83), Rx(-3.10, 0, 0, 0), false, false, 2.0));
    const BackSurface& bs = lens.back_surface;
    EXPECT_TRUE(lens.is_rigid_lens);
    EXPECT_NEAR(lens.front_surface.ra(1), FrontOpticRadius(1.49, 7.85, -2.99998, 0.19), 1e-9);
    EXPECT_NEAR(EdgeThickness(lens), 0.14, 1e-9);
    // The periphery meets the five-curve surface at the edge.
    EXPECT_NEAR(PolyPeripherySag(bs, 4.9), ZonesSagAt(bs.r, bs.d, 5, 9.8), 1e-9);
    EXPECT_NE(bs.coeff(1), 0.0);
    EXPECT_DOUBLE_EQ(lens.read_add1, 0.0);
    ExpectRigidStamp(lens, 401, "Velora Ultra", "Lab", "None");
    ExpectDesignTime(lens, "");
    double sag = 0;
    // Code 401 dispatches the chord sag to a surface that reproduces the five-zone sag at the 9.8
    // edge.
    ASSERT_TRUE(BackSagAtChord(lens, 9.8, sag));
    EXPECT_NEAR(sag, ZonesSagAt(bs.r, bs.d, 5, 9.8), 1e-9);
}

TEST_F(Velora, VarifocalKeepsTheAddition)
{
    LensRecord lens = ClearedLens();
    // With both flags true the design becomes 410. It uses the group A diameters and keeps the 2.0
    // addition in read_add1.
    ASSERT_TRUE(FitVeloraUltra(lens, VeloraCornea(7.83, 7.83), Rx(-3.10, 0, 0, 0), true, true, 2.0));
    EXPECT_DOUBLE_EQ(lens.read_add1, 2.0);
    ExpectList(lens.back_surface.d, {7.7, 7.9, 8.5, 8.7, 9.3});
    ExpectRigidStamp(lens, 410, "Velora Varifocal", "Lab", "None");

    LensRecord set = ClearedLens();
    ASSERT_TRUE(SetVeloraUltra(set, false, 7.83, -3, true, 1.5));
    EXPECT_DOUBLE_EQ(set.read_add1, 1.5);
    ExpectRigidStamp(set, 410, "Velora Varifocal", "Lab", "None");
    EXPECT_TRUE(set.edge_rad_set);
    ExpectDesignTime(set, "Specified ");
}

TEST_F(Velora, UltraToricRepeatsItsPeripheryAndSplitsTheCylinder)
{
    LensRecord lens = ClearedLens();
    ASSERT_TRUE(FitVeloraUltraToric(lens, VeloraCornea(7.83, 7.50), Rx(-2.00, -1.50, 180, 12), false, 0));
    const BackSurface& bs = lens.back_surface;
    // The five periphery coefficients and junction steps are repeated in entries 6 to 10.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(bs.coeff(i + 5), bs.coeff(i)) << i;
        EXPECT_EQ(bs.z(i + 5), bs.z(i)) << i;
    }
    EXPECT_NE(bs.coeff(1), 0.0);
    // Splitting the cylinder sets toric_type 3 and cd, and gives a positive steep front radius.
    EXPECT_EQ(lens.toric_type, 3);
    EXPECT_TRUE(lens.cd);
    EXPECT_GT(lens.front_surface.ra_steep(1), 0.0);
    ExpectRigidStamp(lens, 404, "Velora Ultra Toric", "Lab", "None");
    ExpectDesignTime(lens, "Specified ");

    LensRecord varifocal = ClearedLens();
    ASSERT_TRUE(SetVeloraUltraToric(varifocal, false, 7.83, 7.5, -2, VeloraCornea(7.83, 7.50),
                                    Rx(-2, -1.5, 180, 12), true, 2.5));
    EXPECT_DOUBLE_EQ(varifocal.read_add1, 2.5);
    ExpectRigidStamp(varifocal, 411, "Velora Varifocal Toric", "Lab", "");
    ExpectDesignTime(varifocal, "Specified ", true);
}

TEST_F(Velora, UltraToricWithoutCorneaSkipsTheSplit)
{
    LensRecord lens = ClearedLens();
    CorneaRecord notSet = VeloraCornea(7.83, 7.5);
    notSet.IsSet = false;
    // With the cornea marked unset the split is skipped: toric_type and bvp_steep stay 0, and the
    // lens is still set.
    ASSERT_TRUE(SetVeloraUltraToric(lens, false, 7.83, 7.5, -2, notSet, Rx(-2, -1.5, 180, 12), false, 0));
    EXPECT_EQ(lens.toric_type, 0);
    EXPECT_EQ(lens.bvp_steep, 0.0);
    EXPECT_TRUE(lens.is_lens_ok);
}

} // namespace
