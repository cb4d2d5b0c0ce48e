/*
 * Tests the orthokeratology back-surface setters: classic Vesperine zone solving, the finished
 * reference lens, zone fitting on a measured corneal sag, and the Velora OK fit. Each zone's sag
 * at its diameter must equal the cornea's sag at half that diameter plus o(11) minus o(j). The
 * measured sag comes from a function registered with SetMeanSagAlongFlatMeridianSource. That
 * source is global, so TearDown clears it after every test.
 */
#include "engine/OrthoKSetters.h"
#include "engine/SagPrimitives.h"
#include "tests/support/FakeUi.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Index 11 adds to every zone target and indices 2, 3 and 5 subtract from their zones. Zone 4 has
// no offset, so its target is cornea sag + 0.005.
OrthoKOffsets VeloraOffsets()
{
    OrthoKOffsets o;
    o(2) = 0.01;
    o(3) = 0.005;
    o(5) = 0.09;
    o(11) = 0.005;
    o(12) = 0.09;
    return o;
}

// A reference lens as its caller prepares it: five zones to 10.6, allowance -0.75.
LensRecord Prepared(int n = 5)
{
    LensRecord lens;
    lens.rigid_material.ref_index = 1.47;
    BackSurface& bs = lens.back_surface;
    bs.n = n;
    // Zones take the first n diameters. With n = 6, a sixth zone to 11.0 is added, which the
    // setters cannot solve.
    const double d[] = {6.0, 8.0, 9.0, 10.0, 10.6, 11.0};
    for (int i = 1; i <= n; ++i)
        bs.d(i) = d[i - 1];
    // coeff(1) carries the allowance, −0.75.
    bs.coeff(1) = -0.75;
    return lens;
}

class OrthoK : public ::testing::Test
{
protected:
    // An empty function unregisters the source, so a later test starts with no measured sag.
    void TearDown() override { SetMeanSagAlongFlatMeridianSource({}); }
    FakeUi ui;
};

} // namespace

TEST_F(OrthoK, ZoneSagsMeetTheCorneaPlusClearance)
{
    LensRecord lens = Prepared();
    const OrthoKOffsets o = VeloraOffsets();
    ASSERT_TRUE(SetClassicVesperine(lens, 7.8, 0.8, -2.0, -0.75, o));
    const BackSurface& bs = lens.back_surface;
    // The flattening adds target and allowance: −2.0 − 0.75 = −2.75. Then 337.5 / 7.8 = 43.269,
    // minus 2.75 gives 40.519, and 337.5 / 40.519 = 8.3294.
    EXPECT_NEAR(bs.r(1), 8.3294, 5e-5);  // 337.5 / (337.5 / 7.8 - 2.75)
    for (int j = 2; j <= 5; ++j) {
        double lensSag = MultiCurveSag(bs.d(j), bs.n, bs.r, bs.d);
        EXPECT_NEAR(lensSag, ConicZ(7.8, 0.8, bs.d(j) / 2) + o(11) - o(j), 1e-9) << j;
        EXPECT_DOUBLE_EQ(bs.p(j), 1.0);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OrthoK, ReferenceLensIsFinishedAndStamped)
{
    LensRecord lens = Prepared();
    ASSERT_TRUE(SetOrthoKLens(lens, 7.8, 0.8, -2.0, -0.75, VeloraOffsets()));
    EXPECT_DOUBLE_EQ(lens.bvp, 0.75);
    EXPECT_DOUBLE_EQ(lens.tc, 0.25);
    EXPECT_DOUBLE_EQ(lens.front_surface.da(1), 7.8);
    EXPECT_DOUBLE_EQ(lens.front_surface.da(2), 10.6);
    EXPECT_DOUBLE_EQ(lens.front_surface.ta(2), 0.12);
    EXPECT_EQ(lens.front_surface.nf, 2);
    EXPECT_TRUE(lens.front_surface.fs_ok);
    EXPECT_TRUE(lens.ptc_ok && lens.back_surface.bs_ok);
    EXPECT_EQ(lens.design_id, 220);
    EXPECT_TRUE(lens.design == "Orthokeratology");
    EXPECT_TRUE(lens.range_name == "Orthokeratology");
    EXPECT_TRUE(lens.comments == "Orthokeratology");
    EXPECT_TRUE(lens.back_surface.back_design == "Orthokeratology");
    EXPECT_TRUE(lens.supplier == "Corvia");
    EXPECT_TRUE(lens.engrave == "Dot Rt");
    EXPECT_TRUE(lens.edge_rad_set);
    EXPECT_DOUBLE_EQ(lens.edge_rad, 0.06);
    EXPECT_TRUE(lens.is_lens_ok && lens.is_rigid_lens && lens.general_ok);
}

TEST_F(OrthoK, SixZonesCannotBeSolved)
{
    struct Case { bool classic; const char* text; };
    for (Case c : {Case{true, "Fatal Error: Unable to calculate Classic Vesperine"},
                   Case{false, "Fatal Error: Unable to calculate Ortho-k lens"}}) {
        ui.messages.clear();
        LensRecord lens = Prepared(6);
        bool ok = c.classic ? SetClassicVesperine(lens, 7.8, 0.8, -2.0, -0.75, VeloraOffsets())
                            : SetOrthoKLens(lens, 7.8, 0.8, -2.0, -0.75, VeloraOffsets());
        EXPECT_FALSE(ok);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
        // Both setters report a fatal message with only an OK button and leave the lens not ok.
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OK);
        EXPECT_FALSE(lens.is_lens_ok);
    }
}

TEST_F(OrthoK, UndefinedConicCorneaFailsSilently)
{
    LensRecord lens = Prepared();
    // p y^2 > K^2 at the outer zones: the conic has no sag there.
    EXPECT_FALSE(SetClassicVesperine(lens, 4.0, 1.0, -2.0, -0.75, VeloraOffsets()));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(lens.is_lens_ok);
}

TEST_F(OrthoK, FitOrthoKZonesOnTheMeasuredSag)
{
    // The measured conic (7.7, 0.75) differs from the cornea argument (7.7, 0.8). The zone sags
    // follow the measured source, while r(1) comes from the cornea's 7.7 with −1.5 − 0.75 = −2.25.
    SetMeanSagAlongFlatMeridianSource([](double d) { return ConicZ(7.7, 0.75, d); });
    LensRecord lens = Prepared();
    const OrthoKOffsets o = VeloraOffsets();
    ASSERT_TRUE(FitOrthoKZones(SymmetricCornea(7.7, 0.8), lens, -1.5, -0.75, o));
    const BackSurface& bs = lens.back_surface;
    EXPECT_NEAR(bs.r(1), 337.5 / (337.5 / 7.7 - 2.25), 1e-12);
    for (int j = 2; j <= 5; ++j)
        EXPECT_NEAR(MultiCurveSag(bs.d(j), bs.n, bs.r, bs.d), ConicZ(7.7, 0.75, bs.d(j) / 2) + o(11) - o(j), 1e-9);
    EXPECT_TRUE(bs.bs_ok);
}

TEST_F(OrthoK, FitOrthoKZonesWithoutMeasuredSagFails)
{
    LensRecord lens = Prepared();
    EXPECT_FALSE(FitOrthoKZones(SymmetricCornea(7.7, 0.8), lens, -1.5, -0.75, VeloraOffsets()));
    // With no source registered, the measured sag throws ArithError and FitOrthoKZones turns this
    // into false.
    EXPECT_THROW(MeasuredFlatMeridianSag(1.0), ArithError);
}

TEST_F(OrthoK, FitVeloraOKRoundsTheTargetAndBuildsTheLens)
{
    SetMeanSagAlongFlatMeridianSource([](double d) { return ConicZ(7.8, 0.8, d); });
    struct Case { double target, rounded; };
    // In these cases the target goes to the nearest quarter, moved 0.00001 toward zero: −2.20
    // becomes −2.25 and −2.10 becomes −2.00. r(1) uses that rounded value.
    for (Case c : {Case{-2.20, -2.24999}, Case{-2.10, -1.99999}}) {
        LensRecord lens;
        lens.rigid_material.ref_index = 1.47;
        ASSERT_TRUE(FitVeloraOK(lens, SymmetricCornea(7.8, 0.8), c.target, -0.75));
        const BackSurface& bs = lens.back_surface;
        EXPECT_NEAR(lens.read_add1, c.rounded, 1e-12);
        EXPECT_NEAR(bs.r(1), 337.5 / (337.5 / 7.8 + c.rounded - 0.75), 1e-12);
        const OrthoKOffsets o = VeloraOffsets();
        for (int j = 2; j <= 5; ++j)
            EXPECT_NEAR(MultiCurveSag(bs.d(j), 5, bs.r, bs.d), ConicZ(7.8, 0.8, bs.d(j) / 2) + o(11) - o(j), 1e-9);
        EXPECT_EQ(bs.n, 5);
        EXPECT_DOUBLE_EQ(bs.d(5), 10.6);
        EXPECT_TRUE(bs.is_ski_bevel);
        EXPECT_DOUBLE_EQ(bs.c(2), 0.01);
        EXPECT_DOUBLE_EQ(bs.c(5), 0.09);
        EXPECT_DOUBLE_EQ(bs.c(9), 0.005);
        EXPECT_DOUBLE_EQ(bs.c(10), 0.09);
        EXPECT_DOUBLE_EQ(bs.coeff(1), -0.75);
        EXPECT_DOUBLE_EQ(bs.coeff(2), 0.005);
        EXPECT_DOUBLE_EQ(bs.coeff(3), 0.09);
        EXPECT_DOUBLE_EQ(lens.bvp, 0.75);
        EXPECT_DOUBLE_EQ(lens.tc, 0.25);
        EXPECT_DOUBLE_EQ(lens.front_surface.da(1), 7.8);
        EXPECT_EQ(lens.design_id, 407);
        EXPECT_TRUE(lens.design == "Velora OK");
        EXPECT_TRUE(bs.back_design == "Velora OK");
        EXPECT_TRUE(lens.supplier == "Lab");
        EXPECT_TRUE(lens.is_lens_ok);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OrthoK, FitVeloraOKCapsFlatZonesAt15)
{
    // A cornea whose sag stops rising beyond 4 mm: the zone from 8 to 9 mm must be nearly flat.
    SetMeanSagAlongFlatMeridianSource([](double d) { return ConicZ(7.8, 1.0, std::min(d, 4.0)); });
    LensRecord lens;
    lens.rigid_material.ref_index = 1.47;
    ASSERT_TRUE(FitVeloraOK(lens, SymmetricCornea(7.8, 0.8), -2.0, -0.75));
    // A sag that stops rising beyond semi-chord 4 drives zone 3 toward flat. FitVeloraOK limits
    // its radius to 15.0, while FitOrthoKZones, given −1.99999 as FitVeloraOK's rounding of −2.0
    // gives, keeps a radius above 15.
    EXPECT_DOUBLE_EQ(lens.back_surface.r(3), 15.0);
    // The reference setter keeps its solved radius.
    LensRecord ref = Prepared();
    SetMeanSagAlongFlatMeridianSource([](double d) { return ConicZ(7.8, 1.0, std::min(d, 4.0)); });
    ASSERT_TRUE(FitOrthoKZones(SymmetricCornea(7.8, 0.8), ref, -1.99999, -0.75, VeloraOffsets()));
    EXPECT_GT(ref.back_surface.r(3), 15.0);
}

TEST_F(OrthoK, FitVeloraOKFailedZoneFitReturnsFalseWithoutStamp)
{
    LensRecord lens;
    lens.rigid_material.ref_index = 1.47;
    // A failed zone fit returns false with no message, and the lens keeps neither the ok flag nor
    // design id 407.
    EXPECT_FALSE(FitVeloraOK(lens, SymmetricCornea(7.8, 0.8), -2.0, -0.75));  // no measured sag registered
    EXPECT_FALSE(lens.is_lens_ok);
    EXPECT_NE(lens.design_id, 407);
    EXPECT_TRUE(ui.messages.empty());
}
