/*
 * Tests building reference lenses and measuring tear-layer clearance. SetReferenceLenses takes an
 * edited lens and the shared instrument radii, picks a path by design code, and fills the global
 * ReferenceLensSet with one or two reference lenses, their cornea radii and RefATLT. FindLowSpot
 * and CalcATLT search the gap between a back surface and a two-meridian conic cornea. The fixture
 * resets the shared state and sets radii 7.8 and 7.4 before each test. FakeUi collects messages,
 * so tests can check how many were shown and their text. ExpectedATLT recomputes the clearance
 * independently for comparison.
 */
#include "common/WorkingState.h"
#include "engine/ArcadyneDesign.h"
#include "engine/ReferenceLenses.h"
#include "engine/SagPrimitives.h"
#include "tests/support/FakeUi.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Largest gap of a spherical zone back over the reference cornea (r0, 0.7975), scanned
// independently on the 0.02 grid and at the zone diameters; 0 when never above it.
double ExpectedATLT(const BackSurface& bs, double r0)
{
    // best starts at 0, so a back that never rises above the cornea yields 0. The 0.02 grid runs
    // up to the last zone diameter, and the last step is clamped to it; the 1e-9 lets the final
    // grid point count despite rounding in k * 0.02. The zone diameters are sampled too, since the
    // largest gap can sit on an off-grid junction. Example: d(n) = 9.6 gives k = 0 to 480.
    double best = 0;
    auto at = [&](double D) {
        best = std::max(best, MultiCurveSag(D, bs.n, bs.r, bs.d) - ConicZ(r0, 0.7975, D / 2));
    };
    for (int k = 0; k * 0.02 <= bs.d(bs.n) + 1e-9; ++k)
        at(std::min(k * 0.02, bs.d(bs.n)));
    for (int i = 1; i <= bs.n; ++i)
        at(bs.d(i));
    return best;
}

// A minimal set lens with index 1.47; the references copy this index.
LensRecord Edited(LensDesignCode code)
{
    LensRecord lens;
    lens.design_id = code;
    lens.is_lens_ok = true;
    lens.rigid_material.ref_index = 1.47;
    return lens;
}

// Six diameters are stored so that n = 6 still finds d(6); that case is the one the failure test
// uses. With an Rx of -2.0 the reference base curve becomes 337.5 / (337.5 / 7.8 - 2.75) = 8.3294.
// Its back sag at each d(j) for j = 2 to 5 equals the cornea's sag plus 0.005 less c(j).
LensRecord OrthoKLens(LensDesignCode code, int n = 5)
{
    LensRecord lens = Edited(code);
    BackSurface& bs = lens.back_surface;
    bs.n = n;
    bs.d = ListOf({6.0, 8.0, 9.0, 10.0, 10.6, 11.0});
    bs.coeff(1) = -0.75;
    bs.c = ListOf({0, 0.01, 0.005, 0, 0.09, 0, 0, 0, 0.005, 0.09});
    return lens;
}

// A byte comparison shows that every field of the edited lens came back untouched, not only the
// ones checked by name.
bool SameBytes(const LensRecord& a, const LensRecord& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class Reference : public ::testing::Test
{
protected:
    // ReferenceLensSet and InstrumentSimK are globals shared by every test, so each test starts
    // from a cleared set and the same instrument radii.
    void SetUp() override
    {
        ResetWorkingState();
        InstrumentSimK.FlatR0 = 7.8;
        InstrumentSimK.SteepR0 = 7.4;
        ReferenceLensSet = ReferenceLensSetRecord{};
    }
    // Only FlatAxis is set; the toric path chooses its meridian by it.
    CorneaRecord WithAxis(double axis)
    {
        CorneaRecord c;
        c.FlatAxis = axis;
        return c;
    }
    FakeUi ui;
};

} // namespace

// Codes 70 and 73 build one spherical reference: the base curve stays 7.9, and the optic zone
// becomes the last diameter less 1.7. The preset Lens2Set shows that the second lens is cleared.
// The clearance is measured on the 7.8 cornea with shape factor 0.7975.
TEST_F(Reference, SphericalReferenceOnCorneaA)
{
    for (LensDesignCode code : {70, 73}) {
        ReferenceLensSet.Lens2Set = true;
        LensRecord lens = Edited(code);
        lens.back_surface = ZoneBack({7.9, 8.6, 10.0}, {8.0, 9.0, 9.6});
        ASSERT_TRUE(SetReferenceLenses(lens, WithAxis(180), 0));
        const LensRecord& r1 = ReferenceLensSet.Lens1;
        EXPECT_TRUE(ReferenceLensSet.Lens1Set);
        EXPECT_FALSE(ReferenceLensSet.Lens2Set);
        EXPECT_DOUBLE_EQ(r1.back_surface.r(1), 7.9);
        EXPECT_NEAR(r1.back_surface.d(1), 7.9, 1e-12);  // 9.6 - 1.7
        EXPECT_DOUBLE_EQ(r1.rigid_material.ref_index, 1.47);
        EXPECT_DOUBLE_EQ(ReferenceLensSet.Cornea1R0, 7.8);
        EXPECT_DOUBLE_EQ(ReferenceLensSet.CorneaP, 0.7975);
        EXPECT_NEAR(ReferenceLensSet.RefATLT, ExpectedATLT(r1.back_surface, 7.8), 1e-12);
        EXPECT_TRUE(ui.messages.empty());
    }
}

// The reference gets an optic zone of 7.9, but the caller's lens keeps 8.0 and every other byte,
// for both the spherical and the toric code.
TEST_F(Reference, EditedLensKeepsItsOpticZone)
{
    for (LensDesignCode code : {70, 72}) {
        LensRecord lens = Edited(code);
        lens.back_surface = ZoneBack({7.9, 8.6, 10.0}, {8.0, 9.0, 9.6});
        const LensRecord before = lens;
        ASSERT_TRUE(SetReferenceLenses(lens, WithAxis(180), 0));
        EXPECT_DOUBLE_EQ(lens.back_surface.d(1), 8.0) << code;
        EXPECT_TRUE(SameBytes(lens, before)) << code;
    }
}

// A zero base curve makes the spherical reference fail. The call still returns true, clears
// Lens1Set and shows a message.
TEST_F(Reference, SphericalReferenceFailureIsReported)
{
    ReferenceLensSet.Lens1Set = true;
    LensRecord lens = Edited(70);
    lens.back_surface = ZoneBack({0.0, 8.6, 10.0}, {8.0, 9.0, 9.6});  // no base curve
    EXPECT_TRUE(SetReferenceLenses(lens, WithAxis(180), 0));
    EXPECT_FALSE(ReferenceLensSet.Lens1Set);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Spherical Rx: Error setting reference lens: Call Gorvald!");
}

// Code 72 builds flat and steep references at 7.80001 and 7.45001. RefATLT comes from the steep
// reference at axes 46, 90 and 134, and from the flat one at 10 and 135.
TEST_F(Reference, ToricReferenceTakesTheTearLayerByAxis)
{
    struct Case { double axis; bool fromSteep; };
    for (Case c : {Case{90, true}, Case{46, true}, Case{134, true}, Case{10, false}, Case{135, false}}) {
        LensRecord lens = Edited(72);
        lens.back_surface = ZoneBack({7.9, 8.6, 10.0}, {8.0, 9.0, 9.6});
        ASSERT_TRUE(SetReferenceLenses(lens, WithAxis(c.axis), 0));
        const LensRecord& r1 = ReferenceLensSet.Lens1;
        const LensRecord& r2 = ReferenceLensSet.Lens2;
        EXPECT_TRUE(ReferenceLensSet.Lens1Set && ReferenceLensSet.Lens2Set);
        EXPECT_NEAR(r1.back_surface.r(1), 7.80001, 1e-9);
        EXPECT_NEAR(r2.back_surface.r(1), 7.45001, 1e-9);  // steep 7.4 + 0.05 to the step
        EXPECT_DOUBLE_EQ(ReferenceLensSet.Cornea1R0, 7.8);
        EXPECT_DOUBLE_EQ(ReferenceLensSet.Cornea2R0, 7.4);
        const double expected = c.fromSteep ? ExpectedATLT(r2.back_surface, 7.4) : ExpectedATLT(r1.back_surface, 7.8);
        EXPECT_NEAR(ReferenceLensSet.RefATLT, expected, 1e-12) << c.axis;
    }
    // The two candidates differ, so the choice is seen.
    EXPECT_NE(ExpectedATLT(ReferenceLensSet.Lens1.back_surface, 7.8),
              ExpectedATLT(ReferenceLensSet.Lens2.back_surface, 7.4));
}

// Each of these codes builds one reference on the 7.8 cornea. RefATLT is fixed at 0.005 and the
// power at 0.75, Lens2Set is cleared, and no message appears.
TEST_F(Reference, OrthoKReferenceBuildsTheStandardLens)
{
    for (LensDesignCode code : {205, 206, 220, 221, 407, 409}) {
        ReferenceLensSet.Lens2Set = true;
        ASSERT_TRUE(SetReferenceLenses(OrthoKLens(code), WithAxis(180), -2.0)) << code;
        const BackSurface& bs = ReferenceLensSet.Lens1.back_surface;
        EXPECT_NEAR(bs.r(1), 337.5 / (337.5 / 7.8 - 2.75), 1e-12);
        const List10 c = OrthoKLens(code).back_surface.c;
        for (int j = 2; j <= 5; ++j)
            EXPECT_NEAR(MultiCurveSag(bs.d(j), 5, bs.r, bs.d), ConicZ(7.8, 0.7975, bs.d(j) / 2) + 0.005 - c(j), 1e-9);
        EXPECT_DOUBLE_EQ(ReferenceLensSet.RefATLT, 0.005);
        EXPECT_DOUBLE_EQ(ReferenceLensSet.Cornea1R0, 7.8);
        EXPECT_TRUE(ReferenceLensSet.Lens1Set);
        EXPECT_FALSE(ReferenceLensSet.Lens2Set);
        EXPECT_DOUBLE_EQ(ReferenceLensSet.Lens1.bvp, 0.75);
    }
    EXPECT_TRUE(ui.messages.empty());
}

// Six zones make the build fail with two messages, and the call returns false. Only Lens1Set is
// cleared; Lens2Set and RefATLT keep their preset values. The set is reset for each case because
// both cases share the global.
TEST_F(Reference, OrthoKReferenceFailureLeavesTheSet)
{
    struct Case { LensDesignCode code; const char* first; const char* last; };
    for (Case c : {Case{220, "Fatal Error: Unable to calculate Classic Vesperine",
                        "Error calculating Orthokeratology reference lens. Call Gorvald"},
                   Case{409, "Fatal Error: Unable to calculate Ortho-k lens",
                        "Error calculating Orthokeratology reference lens."}}) {
        ui.messages.clear();
        ReferenceLensSet = ReferenceLensSetRecord{};
        ReferenceLensSet.Lens2Set = true;
        ReferenceLensSet.RefATLT = 0.123;
        EXPECT_FALSE(SetReferenceLenses(OrthoKLens(c.code, 6), WithAxis(180), -2.0));
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[0].text, c.first);
        EXPECT_EQ(ui.messages[1].text, c.last);
        EXPECT_FALSE(ReferenceLensSet.Lens1Set);
        EXPECT_TRUE(ReferenceLensSet.Lens2Set);
        EXPECT_DOUBLE_EQ(ReferenceLensSet.RefATLT, 0.123);
    }
}

// All three codes produce the same single-zone reference: design 208, base curve 7.6, bevel 0.3,
// edge rounding 0.06, power -3.0 and centre thickness 0.15. The scan from 0 to 480 steps covers
// chords 0 to 9.6, the diameter passed in.
TEST_F(Reference, AsphericReferenceClearance)
{
    for (LensDesignCode code : {208, 210, 215}) {
        ReferenceLensSet.Lens2Set = true;
        LensRecord lens = Edited(code);
        ASSERT_TRUE(SetArcadyneBackSurface(lens.back_surface, 7.6, 8.0, 9.6, 0.1, 1, 0.3, 0.02, false, 0));
        ASSERT_TRUE(SetReferenceLenses(lens, WithAxis(180), 0)) << code;
        const LensRecord& r1 = ReferenceLensSet.Lens1;
        EXPECT_EQ(r1.design_id, 208);
        EXPECT_DOUBLE_EQ(r1.back_surface.r(1), 7.6);
        EXPECT_EQ(r1.back_surface.n, 1);
        EXPECT_DOUBLE_EQ(r1.back_surface.ski_bevel_width, 0.3);
        EXPECT_TRUE(r1.back_surface.edge_round);
        EXPECT_DOUBLE_EQ(r1.back_surface.edge_round_rad, 0.06);
        EXPECT_DOUBLE_EQ(r1.bvp, -3.0);
        EXPECT_DOUBLE_EQ(r1.tc, 0.15);
        // The base curve 7.6 on cornea 7.8 stands off it: the apical clearance is the
        // largest gap of the back over the reference cornea.
        double best = 0;
        for (int k = 0; k <= 480; ++k) {
            double D = k * 0.02, s = 0;
            ASSERT_TRUE(ArcadyneBackSag(r1.back_surface, D, s));
            best = std::max(best, s - ConicZ(7.8, 0.7975, D / 2));
        }
        EXPECT_GT(best, 0);
        EXPECT_NEAR(ReferenceLensSet.RefATLT, best, 1e-12);
        EXPECT_TRUE(ReferenceLensSet.Lens1Set);
        EXPECT_TRUE(ReferenceLensSet.Lens2Set);  // not touched
        EXPECT_DOUBLE_EQ(ReferenceLensSet.Cornea1R0, 7.8);
    }
}

// An edge lift of -3.0 leaves no conic to build, so the call returns false with one message;
// RefATLT keeps 0.123.
TEST_F(Reference, AsphericReferenceFailureIsReported)
{
    ReferenceLensSet.RefATLT = 0.123;
    LensRecord lens = Edited(208);
    lens.back_surface.r(1) = 7.8;
    lens.back_surface.d(1) = 8.0;
    lens.back_surface.d(2) = 9.6;
    lens.back_surface.z(1) = -3.0;  // no conic reaches such an edge
    EXPECT_FALSE(SetReferenceLenses(lens, WithAxis(180), 0));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Arcadyne A: Error setting reference lens: Call Gorvald!");
    EXPECT_FALSE(ReferenceLensSet.Lens1Set);
    EXPECT_DOUBLE_EQ(ReferenceLensSet.RefATLT, 0.123);
}

// A code outside the handled ones returns true with a warning and leaves both flags as they were.
TEST_F(Reference, OtherCodesSayTheReferenceMayNotShow)
{
    ReferenceLensSet.Lens1Set = true;
    ReferenceLensSet.Lens2Set = true;
    EXPECT_TRUE(SetReferenceLenses(Edited(400), WithAxis(180), 0));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error setting reference lenses. Reference tear layer may not display correctly");
    EXPECT_TRUE(ReferenceLensSet.Lens1Set);
    EXPECT_TRUE(ReferenceLensSet.Lens2Set);
}

// The reported chords are where the gap per meridian is largest. The steep lens gains gap up to
// its 8.01 edge, which lies off the grid, so the edge itself must be sampled.
TEST(FindLowSpot, DeepestChordPerMeridian)
{
    FakeUi ui;
    double f = -1, s = -1;
    // Steeper than both meridians: the gap grows to the edge, which is off the 0.02 grid.
    BackSurface steep = ZoneBack({7.5}, {8.01});
    ASSERT_TRUE(FindLowSpot(steep, ConicCornea(7.8, 1, 7.6, 1), f, s));
    EXPECT_DOUBLE_EQ(f, 8.01);
    EXPECT_DOUBLE_EQ(s, 8.01);
    // Flatter than the cornea everywhere: chord 0 and no tear layer.
    BackSurface flat = ZoneBack({8.5}, {8.0});
    ASSERT_TRUE(FindLowSpot(flat, ConicCornea(7.8, 1, 7.6, 1), f, s));
    EXPECT_EQ(f, 0);
    EXPECT_EQ(s, 0);
    double atlt = -1;
    ASSERT_TRUE(CalcATLT(flat, ConicCornea(7.8, 1, 7.6, 1), atlt));
    EXPECT_EQ(atlt, 0);
    // A conic undefined across the lens cannot be searched.
    f = -1;
    // A 3.0 radius sphere has no sag at half chord 4, so the search fails and f keeps -1.
    EXPECT_FALSE(FindLowSpot(flat, ConicCornea(3.0, 1, 3.0, 1), f, s));
    EXPECT_EQ(f, -1);
}

// The steep meridian uses its own shape factor 0.2, and CalcATLT keeps the larger of the two
// meridian gaps, whichever meridian it comes from.
TEST(CalcATLT, SteepMeridianUsesTheSteepShapeFactor)
{
    FakeUi ui;
    // Lens 7.5 to 8.0 mm on flat 7.8 (p 1) and steep 7.6 (p 0.2): both gaps grow to the edge.
    BackSurface bs = ZoneBack({7.5}, {8.0});
    const double lens = SphereZ(7.5, 4.0);
    const double b = lens - SphereZ(7.8, 4.0);
    const double s = lens - ConicZ(7.6, 0.2, 4.0);
    ASSERT_GT(s, b);
    double atlt = -1;
    ASSERT_TRUE(CalcATLT(bs, ConicCornea(7.8, 1.0, 7.6, 0.2), atlt));
    EXPECT_NEAR(atlt, s, 1e-12);
    // The flat meridian wins when it has the larger gap.
    ASSERT_TRUE(CalcATLT(bs, ConicCornea(7.8, 1.0, 7.7, 1.0), atlt));
    EXPECT_NEAR(atlt, b, 1e-12);
}

// On failure atlt keeps its -1 and exactly one message is shown.
TEST(CalcATLT, UnsearchableCorneaIsReported)
{
    FakeUi ui;
    double atlt = -1;
    EXPECT_FALSE(CalcATLT(ZoneBack({7.5}, {8.0}), ConicCornea(3.0, 1, 3.0, 1), atlt));
    EXPECT_EQ(atlt, -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error: Unable to calculate ATLT, spherical Rx design. Call Gorvald.");
}

// The steep radius -0.05 plus the 0.05 step gives 0, and the flat radius is 0, so both builds
// fail. The call returns true, clears both flags, and shows a flat message first and then a steep
// one.
TEST_F(Reference, ToricReferenceFailuresAreReportedPerMeridian)
{
    // No usable radius from the instrument: neither reference lens can be built.
    InstrumentSimK.FlatR0 = 0;
    InstrumentSimK.SteepR0 = -0.05;
    ReferenceLensSet.Lens1Set = true;
    ReferenceLensSet.Lens2Set = true;
    LensRecord lens = Edited(72);
    lens.back_surface = ZoneBack({7.9, 8.6, 10.0}, {8.0, 9.0, 9.6});
    EXPECT_TRUE(SetReferenceLenses(lens, WithAxis(180), 0));
    EXPECT_FALSE(ReferenceLensSet.Lens1Set);
    EXPECT_FALSE(ReferenceLensSet.Lens2Set);
    ASSERT_GE(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Spherical Rx Toric, Flat meridian: Error setting reference lens: Call Gorvald!");
    EXPECT_EQ(ui.messages[1].text, "Spherical Rx Toric, Steep meridian: Error setting reference lens: Call Gorvald!");
}
