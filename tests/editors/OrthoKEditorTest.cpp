/*
 * Exercises the ortho-k lens editor against a fitted five-zone lens and a fixed simulated K. Each
 * test opens the editor from the global CurrentLens, drives its spin boxes or toggles, then checks
 * the editor's working lens, CurrentLens, the saved row and the UI message list. The fixture sets
 * the instrument K, the corneal model mode and a flat-meridian sag source before each test and
 * clears the source afterwards, so no test depends on another's globals. Steep-meridian clearances
 * are recomputed here from the lens radii, independently of the editor, to check its
 * toric-periphery routines.
 */
#include "EditorTestEnv.h"

#include "common/Preferences.h"
#include "editors/OrthoKEditor.h"
#include "engine/Cornea.h"
#include "engine/OrthoKSetters.h"
#include "engine/SagPrimitives.h"

#include <cmath>

namespace {

// Mimics one click of a spin button: moves the value by one increment up or down and clamps it to
// the box's min and max, so repeated presses stop at a limit.
void Press(EditorBox& box, bool up)
{
    box.value = std::clamp(box.value + (up ? box.increment : -box.increment), box.min, box.max);
}

// Steep-meridian clearance of the lens over the cornea at the outer edge of each zone.
std::vector<double> SteepClearances(const LensRecord& lens, const std::function<double(double)>& corneaSag)
{
    // Zone 1 is skipped, so a lens with n zones yields n - 1 values; the five-zone fit gives four.
    // Lens sag is taken at the full chord d(i) and cornea sag at the semi-chord d(i) / 2.
    const BackSurface& bs = lens.back_surface;
    std::vector<double> out;
    for (int i = 2; i <= bs.n; ++i)
        out.push_back(MultiCurveSag(bs.d(i), bs.n, bs.r_steep, bs.d) - corneaSag(bs.d(i) / 2));
    return out;
}

} // namespace

class OrthoKTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first so these values overwrite its defaults.
        EditorTest::SetUp();
        InstrumentSimK.FlatR0 = 7.80;
        InstrumentSimK.SteepR0 = 7.60;
        InstrumentSimK.SteepE = 0.5;
        CornealModelMode = 1;
        // Flat-meridian sag is a conic of the same 7.80 radius as FlatR0 above.
        SetMeanSagAlongFlatMeridianSource([](double d) { return ConicSag(7.80, 0.8, d); });
    }
    void TearDown() override
    {
        // An empty function clears the source so a later fixture does not read this test's lambda.
        SetMeanSagAlongFlatMeridianSource({});
        EditorTest::TearDown();
    }
    // The Velora OK first fit: five zones to 10.6 mm, is_ski_bevel set.
    static LensRecord VeloraOKLens()
    {
        LensRecord lens;
        CorneaRecord cornea;
        SetCornea(cornea);
        // EXPECT rather than ASSERT because ASSERT cannot return from a function that returns a
        // value; a failed fit is still reported.
        EXPECT_TRUE(FitVeloraOK(lens, cornea, 3.00, 0.50));
        EXPECT_EQ(lens.design_id, 407);
        return lens;
    }
    static LensRecord OvernightLens(bool skiBevel)
    {
        LensRecord lens = VeloraOKLens();
        lens.design_id = 220;
        lens.design = "Orthokeratology";
        lens.back_surface.is_ski_bevel = skiBevel;
        return lens;
    }
    static OrthoKEditor Opened(bool veloraOK, const LensRecord& lens)
    {
        // CurrentLens must hold the lens before OpenLensEditor, which loads the editor from it;
        // later checks on CurrentLens see the editor's writes.
        CurrentLens = lens;
        OrthoKEditor editor(veloraOK);
        editor.OpenLensEditor();
        return editor;
    }
};

TEST_F(OrthoKTest, CompressionFactorSetsTheBaseCurveFromTheFlatK)
{
    SetPrescription(-3.00, 0, 0, 0, 0);
    OrthoKEditor editor = Opened(true, VeloraOKLens());
    EXPECT_EQ(editor.RowsShown, 5);
    editor.spxCompressionFactor.value = -0.25;
    editor.ApplyCompressionFactor();
    // 337.5 / (337.5 / 7.80 - 0.25 - 3.00)
    EXPECT_NEAR(editor.spxR[0].value, 8.4334, 1e-4);
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 8.4334, 1e-4);
    EXPECT_NEAR(CurrentLens.bvp, 0.25, 1e-12);
    EXPECT_NEAR(CurrentLens.back_surface.coeff(1), -0.25, 1e-12);
    // One press down takes the factor to -0.50, so the radius becomes 337.5 / (43.269 - 0.50 -
    // 3.00) = 8.4865 and bvp rises to 0.50.
    Press(editor.spxCompressionFactor, false);
    editor.ApplyCompressionFactor();
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 8.4865, 1e-4);
    EXPECT_NEAR(CurrentLens.bvp, 0.50, 1e-12);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OrthoKTest, ACompressionFactorWithNoBaseCurveChangesNothing)
{
    struct Case
    {
        double flatR0;
        double sphere;
    };
    // Zero and negative flat radii give no base curve; a -45.00 sphere makes the denominator 43.27
    // - 45.00 - factor negative.
    const Case cases[] = {{0, -3.00}, {-7.8, -3.00}, {7.80, -45.00}};
    for (const Case& c : cases) {
        ui.messages.clear();
        SetPrescription(c.sphere, 0, 0, 0, 0);
        // The valid radius is restored before opening so the editor opens normally; the bad value
        // is set only after.
        InstrumentSimK.FlatR0 = 7.80;
        OrthoKEditor editor = Opened(true, VeloraOKLens());
        const LensRecord before = CurrentLens;
        InstrumentSimK.FlatR0 = c.flatR0;
        Press(editor.spxCompressionFactor, false);
        editor.ApplyCompressionFactor();
        EXPECT_EQ(ui.messages.size(), 1u) << c.flatR0;
        // A rejected factor puts the spin box back to the lens's stored coefficient and leaves the
        // radius spin box and lens untouched, with one message.
        EXPECT_DOUBLE_EQ(editor.spxCompressionFactor.value, before.back_surface.coeff(1));
        EXPECT_DOUBLE_EQ(editor.spxR[0].value, before.back_surface.r(1));
        EXPECT_DOUBLE_EQ(CurrentLens.back_surface.r(1), before.back_surface.r(1));
        EXPECT_TRUE(std::isfinite(editor.spxR[0].value));
    }
}

TEST_F(OrthoKTest, ToricPeripheryCodesFollowTheirTable)
{
    struct Case
    {
        bool veloraOK;
        LensRecord lens;
        LensDesignCode ticked;
        const char* tickedName;
        LensDesignCode unticked;
        const char* untickedName;
    };
    // With is_ski_bevel set, the overnight lens keeps the same code whether the box is ticked or
    // not.
    const Case cases[] = {
        {false, OvernightLens(false), 206, "Vesperine Toric Periphery", 205, "Vesperine"},
        {false, OvernightLens(true), 221, "Orthokeratology Toric Periphery", 221, "Orthokeratology Toric Periphery"},
        {true, VeloraOKLens(), 409, "VeloraOK Toric Periphery", 407, "VeloraOK"},
    };
    for (const Case& c : cases) {
        OrthoKEditor editor = Opened(c.veloraOK, c.lens);
        editor.ToggleToricPeriphery(true);
        EXPECT_EQ(CurrentLens.design_id, c.ticked);
        EXPECT_EQ(CurrentLens.design.Trimmed(), c.tickedName);
        // Ticking copies the first flat radius into the first steep radius, and the editor's steep
        // spin boxes show steep radii 2 to n.
        EXPECT_DOUBLE_EQ(CurrentLens.back_surface.r_steep(1), CurrentLens.back_surface.r(1));
        for (int k = 1; k < CurrentLens.back_surface.n; ++k)
            EXPECT_DOUBLE_EQ(editor.spxRS[k].value, CurrentLens.back_surface.r_steep(k + 1));
        editor.ToggleToricPeriphery(false);
        // After unticking, the expected design code is read from WorkingLens.
        EXPECT_EQ(editor.WorkingLens.design_id, c.unticked);
        EXPECT_EQ(editor.WorkingLens.design.Trimmed(), c.untickedName);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OrthoKTest, SteepClearancesOfEachRoutineComeBackFromTheRadii)
{
    const double p = 0.7975;
    auto cornea = [p](double y) { return ConicSag(7.60, p, y); };
    struct Case
    {
        bool veloraOK;
        bool second;
        std::vector<double> clearances;
    };
    const Case cases[] = {
        {false, false, {-0.005, 0.005, -0.06, -0.14}},
        {false, true, {0.005, 0.015, 0.015, -0.095}},
        {true, false, {-0.005, 0.005, -0.06, -0.14}},
        {true, true, {-0.005, 0, 0.005, -0.085}},
    };
    for (const Case& c : cases) {
        OrthoKEditor editor(c.veloraOK);
        LensRecord lens = VeloraOKLens();
        const LensRecord flat = lens;
        // The routines are called on a copy outside the editor, so the check covers only what they
        // write into the lens.
        ASSERT_TRUE(c.second ? editor.SetToricPeriphery2(lens) : editor.SetToricPeriphery(lens));
        const std::vector<double> got = SteepClearances(lens, cornea);
        ASSERT_EQ(got.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.clearances[i], 1e-9) << c.veloraOK << c.second << " zone " << i + 2;
        // Only steep radii may change: flat radii and sag targets of all five zones must equal the
        // fitted lens.
        for (int i = 1; i <= 5; ++i) {
            EXPECT_DOUBLE_EQ(lens.back_surface.r(i), flat.back_surface.r(i)) << "flat radii kept";
            EXPECT_DOUBLE_EQ(lens.back_surface.z(i), flat.back_surface.z(i)) << "sag targets kept";
        }
    }
}

TEST_F(OrthoKTest, CornealModelModesChooseTheSteepMeridian)
{
    struct Case
    {
        int mode;
        std::function<double(double)> cornea;
    };
    // With the steep e zeroed, the mode alone selects which steep cornea the routine fits to.
    InstrumentSimK.SteepE = 0;
    const Case cases[] = {
        {1, [](double y) { return ConicSag(7.60, 0.7975, y); }},
        {2, [](double y) { return SphereSag(7.60, 2 * y); }},
        {3, [](double y) { return SphereSag(7.50, 2 * y); }},
    };
    for (const Case& c : cases) {
        CornealModelMode = c.mode;
        OrthoKEditor editor(true);
        // Mode 3 is expected to take this sag; its 7.50 sphere matches the third case's cornea, so
        // each mode lands the zone-2 clearance at -0.005 against its own model.
        editor.SteepMeridianSag = [](double y) { return SphereSag(7.50, 2 * y); };
        LensRecord lens = VeloraOKLens();
        ASSERT_TRUE(editor.SetToricPeriphery(lens)) << c.mode;
        EXPECT_NEAR(SteepClearances(lens, c.cornea)[0], -0.005, 1e-9) << c.mode;
    }
}

TEST_F(OrthoKTest, OKOnALensWithoutToricPeripheryClearsTheFirstSteepRadius)
{
    // Saving with this flag set writes the lens to the database, giving it an id, and the flag is
    // cleared afterwards.
    SaveLensOnEditorSave = true;
    OrthoKEditor editor = Opened(false, OvernightLens(false));
    editor.ToggleToricPeriphery(true);
    editor.ToggleToricPeriphery(false);
    ASSERT_EQ(editor.WorkingLens.design_id, 205);
    // The second steep radius is kept to show that saving clears only r_steep(1).
    const double second = editor.WorkingLens.back_surface.r_steep(2);
    editor.SaveEditedLens();
    EXPECT_TRUE(editor.Closed);
    EXPECT_EQ(CurrentLens.back_surface.r_steep(1), 0);
    EXPECT_DOUBLE_EQ(CurrentLens.back_surface.r_steep(2), second);
    EXPECT_GT(CurrentLens.id, 0);
    EXPECT_FALSE(SaveLensOnEditorSave);

    // The same clearing applies in the veloraOK editor when the periphery box was never ticked.
    OrthoKEditor velora = Opened(true, VeloraOKLens());
    velora.SaveEditedLens();
    EXPECT_EQ(CurrentLens.back_surface.r_steep(1), 0);
}

TEST_F(OrthoKTest, CancelPutsTheLensBackWithoutAsking)
{
    const LensRecord lens = VeloraOKLens();
    OrthoKEditor editor = Opened(true, lens);
    editor.ToggleToricPeriphery(true);
    ASSERT_EQ(CurrentLens.design_id, 409);
    // Cancel restores the lens held when the editor opened, undoing the tick's code change, and
    // shows no prompt.
    editor.CancelLensEdit();
    EXPECT_TRUE(editor.Closed);
    EXPECT_EQ(CurrentLens.design_id, 407);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OrthoKTest, ALensThatFailsItsRangeCheckNeverReachesOK)
{
    SaveLensOnEditorSave = true;
    OrthoKEditor editor = Opened(true, VeloraOKLens());
    const LensRecord good = CurrentLens;
    // A zone diameter must lie at least 0.05 mm beyond the previous one, so 6.02 after 6.00 is
    // rejected.
    editor.spxD[1].value = 6.02; // after 6.00: not 0.05 mm beyond
    editor.ApplyLensEdit();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Diameter out of range");
    // FaultRow names the spin-box row that failed so the editor can point to it.
    EXPECT_EQ(editor.FaultRow, 1);
    EXPECT_DOUBLE_EQ(CurrentLens.back_surface.d(2), good.back_surface.d(2));
    editor.SaveEditedLens();
    EXPECT_TRUE(CurrentLens.back_surface.bs_ok);
    // The database row must still hold the last good diameter, so the rejected edit never reached
    // the save.
    EXPECT_DOUBLE_EQ(One("SELECT d2 FROM Lens WHERE id = ?", {CurrentLens.id}).toDouble(), good.back_surface.d(2));
}

TEST_F(OrthoKTest, AFailedToricPeripheryPutsBackTheLensKeptAtItsStart)
{
    // A 2.0 mm steep radius makes the toric-periphery fit fail.
    InstrumentSimK.SteepR0 = 2.0; // no conic cornea reaches the lens's outer zones
    OrthoKEditor editor = Opened(true, VeloraOKLens());
    const LensRecord before = editor.WorkingLens;
    editor.ToggleToricPeriphery(true);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error calculating toric periphery.");
    // Failure restores the lens kept when the toggle started: design code back to 407 and all sag
    // targets unchanged, also after saving.
    EXPECT_EQ(editor.WorkingLens.design_id, 407);
    for (int i = 1; i <= 5; ++i)
        EXPECT_DOUBLE_EQ(editor.WorkingLens.back_surface.z(i), before.back_surface.z(i)) << i;
    editor.SaveEditedLens();
    for (int i = 1; i <= 5; ++i)
        EXPECT_DOUBLE_EQ(CurrentLens.back_surface.z(i), before.back_surface.z(i)) << i;
}

TEST_F(OrthoKTest, HelpPanelsOpenAtTheirPlaces)
{
    OrthoKEditor overnight(false);
    overnight.ShowCompressionHelp();
    EXPECT_TRUE(overnight.InfoShown);
    // The compression help panel opens at its own left offset and also shows the compression
    // explanation, which the ATLT panel does not.
    EXPECT_EQ(overnight.InfoLeft, 1290);
    EXPECT_TRUE(overnight.ExplainCompShown);
    OrthoKEditor velora(true);
    velora.ShowATLTHelp();
    EXPECT_EQ(velora.InfoLeft, 2400);
    EXPECT_EQ(velora.InfoTop, 4260);
    EXPECT_FALSE(velora.ExplainCompShown);
    velora.HideATLTHelp();
    // Hiding the ATLT help leaves the info panel shown; only HideOrthoHelp closes it.
    EXPECT_TRUE(velora.InfoShown);
    velora.HideOrthoHelp();
    EXPECT_FALSE(velora.InfoShown);
}
