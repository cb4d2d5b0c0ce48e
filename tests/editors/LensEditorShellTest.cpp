/*
 * Exercises LensEditorShell, which holds the editor logic as plain values. Each test opens a shell
 * on a lens built by the fixture, moves an EditorBox value as an arrow would, and calls the
 * matching handler: ApplyOnSpin, StepBaseCurve, a toggle, Save or Cancel. It then checks the box
 * values, flags such as ApplyEnabled and SaveEnabled, CurrentLens, the patient panel texts and the
 * Lens table. The shell reads and writes the global CurrentLens. Whether Save and Cancel store a
 * row depends on SaveLensOnEditorSave and on the scripted message answers.
 */
#include "EditorTestEnv.h"

#include "editors/LensEditorShell.h"
#include "engine/Cornea.h"
#include "engine/StepRounding.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using D = EditorDesign;

// Opens a shell of the design on the lens, as the window's load does.
LensEditorShell Opened(D design, const LensRecord& lens)
{
    // The shell reads the lens from CurrentLens when it opens, so CurrentLens is set first.
    CurrentLens = lens;
    LensEditorShell shell(design);
    shell.OpenLensEditor();
    return shell;
}

// One arrow press: the box moves by its step within its limits, then the Spin handler runs.
void Press(EditorBox& box, bool up)
{
    // At a limit the clamp keeps the value where it is, for example 8.80 + increment clamps back
    // to 8.80; the clamped-arrow test relies on this.
    box.value = std::clamp(box.value + (up ? box.increment : -box.increment), box.min, box.max);
}

double TotalDiameter(const LensRecord& lens)
{
    // The back surface's zone count n indexes its last diameter, which is the total.
    return lens.back_surface.d(lens.back_surface.n);
}

} // namespace

class ShellTest : public EditorTest
{
};

TEST_F(ShellTest, OpeningEachCodeShowsTheLensInTheBoxes)
{
    struct Case
    {
        D design;
        LensRecord lens;
        bool steepShown;
        bool toricTicked;
    };
    // Each case pairs an editor design with a lens and says whether the steep boxes show and the
    // toric box is ticked; both flags follow whether the lens is toric.
    const Case cases[] = {
        {D::Velora, Velora(7.80, 9.80, -3.00), false, false},
        {D::Velora, VeloraToric(7.70, 7.40, -2.50, -4.00), true, true},
        {D::Nimbra, Nimbra(7.50, 9.60, -2.00), false, false},
        {D::VeloraUltra, Ultra(7.90, 9.30, -1.25, false, 0), false, false},
        {D::VeloraUltra, UltraToric(7.70, 7.40, -2.50, false), true, true},
        {D::VeloraVarifocal, Ultra(7.90, 9.80, 1.50, true, 2.0), false, false},
        {D::VeloraVarifocal, UltraToric(7.70, 7.40, -2.50, true), true, true},
    };
    for (const Case& c : cases) {
        LensEditorShell shell = Opened(c.design, c.lens);
        const BackSurface& bs = c.lens.back_surface;
        SCOPED_TRACE(c.lens.design_id);
        EXPECT_DOUBLE_EQ(shell.spxBOZR.value, bs.r(1));
        EXPECT_DOUBLE_EQ(shell.spxTD.value, bs.d(bs.n));
        EXPECT_DOUBLE_EQ(shell.spxBVP.value, c.lens.bvp);
        EXPECT_EQ(shell.SteepControlsVisible, c.steepShown);
        EXPECT_EQ(shell.ToricTicked, c.toricTicked);
        if (c.steepShown) {
            EXPECT_DOUBLE_EQ(shell.spxSteepBOZR.value, bs.r_steep(1));
            EXPECT_NEAR(shell.spxSteepBVP.value, c.lens.bvp_steep, 1e-4);
        }
        // A lens just opened has nothing to apply or save, shows a drawn pattern and the fixture's
        // material and tint, and raises no message.
        EXPECT_FALSE(shell.ApplyEnabled);
        EXPECT_FALSE(shell.SaveEnabled);
        EXPECT_TRUE(shell.FluoresceinDrawn);
        EXPECT_EQ(shell.MatText, "Brevan RV");
        EXPECT_EQ(shell.TintText, "Blue");
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    }
}

TEST_F(ShellTest, ALensNotSetOpensWithTheDesignMessageAndTheDesignValues)
{
    const std::pair<D, const char*> cases[] = {{D::Velora, "Velora: Lens not set correctly."},
                                              {D::Nimbra, "Nimbra: Lens not set correctly."},
                                              {D::VeloraUltra, "Velora Ultra: Lens not set correctly."},
                                              {D::VeloraVarifocal, "Velora Varifocal: Lens not set correctly."}};
    for (const auto& [design, text] : cases) {
        ui.messages.clear();
        LensRecord lens = Velora(7.50, 9.30, -6.00);
        // A lens marked as not set makes opening show the design's message and fall back to the
        // design's starting values, 7.80 / 9.80 / -3.00, instead of the lens's 7.50 / 9.30 /
        // -6.00.
        lens.is_lens_ok = false;
        LensEditorShell shell = Opened(design, lens);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, text);
        EXPECT_EQ(ui.messages[0].title, "CORVIA");
        EXPECT_DOUBLE_EQ(shell.spxBOZR.value, 7.80);
        EXPECT_DOUBLE_EQ(shell.spxTD.value, 9.80);
        EXPECT_DOUBLE_EQ(shell.spxBVP.value, -3.00);
        EXPECT_FALSE(shell.FluoresceinDrawn);
        EXPECT_FALSE(shell.ApplyEnabled);
        EXPECT_FALSE(shell.SaveEnabled);
    }
}

TEST_F(ShellTest, ApplyAndSaveButtonsFollowTheTable)
{
    LensEditorShell shell = Opened(D::Velora, Velora(7.80, 9.80, -3.00));
    struct Step
    {
        const char* what;
        void (*run)(LensEditorShell&);
        bool apply;
        bool save;
    };
    // The steps run in order on one shell. Choosing a material or tint only enables Apply. Apply,
    // a power spin and the monovision toggle apply the lens at once, so Save turns on and Apply
    // turns off.
    const Step steps[] = {
        {"material chosen", [](LensEditorShell& s) { s.MatText = "Brevan TX"; s.SelectMaterial(); }, true, false},
        {"applied", [](LensEditorShell& s) { s.ApplyLensEdit(); }, false, true},
        {"tint chosen", [](LensEditorShell& s) { s.TintText = "Blue"; s.SelectTint(); }, true, false},
        {"power spun", [](LensEditorShell& s) { Press(s.spxBVP, true); s.ApplyOnSpin(); }, false, true},
        {"monovision", [](LensEditorShell& s) { s.ToggleMonovision(true); }, false, true},
    };
    for (const Step& step : steps) {
        step.run(shell);
        EXPECT_EQ(shell.ApplyEnabled, step.apply) << step.what;
        EXPECT_EQ(shell.SaveEnabled, step.save) << step.what;
    }
    // The material chosen in the first step reaches CurrentLens through the applies that follow.
    EXPECT_EQ(CurrentLens.rigid_material.mat_name.Trimmed(), "Brevan TX");
}

TEST_F(ShellTest, SaveStoresTheLensOnlyWhenTheMainWindowAsked)
{
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked);
        const int before = One("SELECT Count(*) FROM Lens").toInt();
        LensRecord lens = Velora(7.80, 9.80, -3.00);
        // Set on the lens passed in; after Save CurrentLens has it off, so the lens copied back is
        // not simply this record unchanged.
        lens.front_surface.blended_junction = true;
        SaveLensOnEditorSave = asked;
        LensEditorShell shell = Opened(D::Velora, lens);
        Press(shell.spxBVP, true);
        shell.ApplyOnSpin();
        // Save copies the working lens to CurrentLens, closes the shell and clears
        // SaveLensOnEditorSave in both cases; only when the flag was set does it insert a Lens row
        // tied to the current exam.
        shell.SaveEditedLens();
        EXPECT_TRUE(shell.Closed);
        EXPECT_FALSE(SaveLensOnEditorSave);
        EXPECT_FALSE(CurrentLens.front_surface.blended_junction);
        EXPECT_NEAR(CurrentLens.bvp, -2.75, 1e-9);
        if (asked) {
            EXPECT_EQ(One("SELECT Count(*) FROM Lens").toInt(), before + 1);
            EXPECT_GT(CurrentLens.id, 0);
            EXPECT_EQ(CurrentLens.ExamID, CurrentExam.id);
            EXPECT_NEAR(One("SELECT bvp FROM Lens WHERE id = ?", {CurrentLens.id}).toDouble(), -2.75, 1e-9);
            EXPECT_EQ(One("SELECT ExamID FROM Lens WHERE id = ?", {CurrentLens.id}).toInt(), CurrentExam.id);
        } else {
            EXPECT_EQ(One("SELECT Count(*) FROM Lens").toInt(), before);
            // Without the flag the lens is never stored and keeps id 0.
            EXPECT_EQ(CurrentLens.id, 0);
        }
    }
}

TEST_F(ShellTest, CancelAsksOnlyAfterAChangeAndEachAnswerDoesItsPart)
{
    const LensRecord lens = Velora(7.80, 9.80, -3.00);
    struct Case
    {
        bool change;
        MsgAnswer answer;
        bool asked;
        bool closed;
        double bvp; // of CurrentLens afterwards
        bool stored;
    };
    // Rows: with no change, Cancel closes without asking. After a change, No closes with the power
    // the lens opened with. Cancel stays open and CurrentLens keeps the spun power. Yes closes and
    // stores the lens.
    const Case cases[] = {
        {false, MsgAnswer::Yes, false, true, -3.00, false},
        {true, MsgAnswer::No, true, true, -3.00, false},
        {true, MsgAnswer::Cancel, true, false, -2.75, false},
        {true, MsgAnswer::Yes, true, true, -2.75, true},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        ui.answers = {c.answer};
        SaveLensOnEditorSave = true;
        const int before = One("SELECT Count(*) FROM Lens").toInt();
        LensEditorShell shell = Opened(D::Velora, lens);
        if (c.change) {
            Press(shell.spxBVP, true);
            shell.ApplyOnSpin();
        }
        shell.CancelLensEdit();
        SCOPED_TRACE(static_cast<int>(c.answer));
        EXPECT_EQ(!ui.messages.empty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(ui.messages[0].text, "Lens parameters have been changed. Do you want to save the new values?");
            EXPECT_EQ(ui.messages[0].title, "Edit Lens");
            EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNoCancel);
            EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
        }
        EXPECT_EQ(shell.Closed, c.closed);
        EXPECT_NEAR(CurrentLens.bvp, c.bvp, 1e-9);
        EXPECT_EQ(One("SELECT Count(*) FROM Lens").toInt(), before + (c.stored ? 1 : 0));
        // Only a store clears the flag, so it stays set in every row except Yes.
        EXPECT_EQ(SaveLensOnEditorSave, !c.stored);
    }
}

TEST_F(ShellTest, FromTheFittingAssistantSaveChangesOnlyCurrentLens)
{
    const int before = One("SELECT Count(*) FROM Lens").toInt();
    LensEditorShell shell = Opened(D::Nimbra, Nimbra(7.50, 9.60, -2.00));
    // With no store requested, one step down turns -2.00 into -2.25 in CurrentLens, and the row
    // count stays the same.
    Press(shell.spxBVP, false);
    shell.ApplyOnSpin();
    shell.SaveEditedLens();
    EXPECT_NEAR(CurrentLens.bvp, -2.25, 1e-9);
    EXPECT_EQ(One("SELECT Count(*) FROM Lens").toInt(), before);
    EXPECT_FALSE(SaveLensOnEditorSave);
}

TEST_F(ShellTest, BaseCurveStepsMoveThePowerByAQuarterPerStep)
{
    LensEditorShell shell = Opened(D::Velora, Velora(7.80, 9.80, -3.00));
    // Each 0.05 mm flatter base curve moves the power 0.25 D toward plus: 7.80 / -3.00 becomes
    // 7.85 / -2.75, and the step back restores both.
    Press(shell.spxBOZR, true);
    shell.StepBaseCurve();
    EXPECT_NEAR(shell.spxBOZR.value, 7.85, 1e-9);
    EXPECT_NEAR(shell.spxBVP.value, -2.75, 1e-9);
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 7.85, 1e-9);
    EXPECT_NEAR(CurrentLens.bvp, -2.75, 1e-9);
    Press(shell.spxBOZR, false);
    shell.StepBaseCurve();
    EXPECT_NEAR(shell.spxBVP.value, -3.00, 1e-9);
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 7.80, 1e-9);
}

TEST_F(ShellTest, ABaseCurveArrowClampedAtItsLimitLeavesThePower)
{
    for (const bool up : {true, false}) {
        // The test takes 8.80 and 6.60 as this box's limits; Press cannot move past them, so
        // StepBaseCurve finds no change and the power stays at -2.00.
        LensEditorShell shell = Opened(D::Nimbra, Nimbra(up ? 8.80 : 6.60, 9.60, -2.00));
        Press(shell.spxBOZR, up);
        shell.StepBaseCurve();
        EXPECT_NEAR(shell.spxBOZR.value, up ? 8.80 : 6.60, 1e-9);
        EXPECT_NEAR(shell.spxBVP.value, -2.00, 1e-9) << up;
        EXPECT_NEAR(CurrentLens.bvp, -2.00, 1e-9);
    }
}

TEST_F(ShellTest, MonovisionPowerIsTheStepAboveTheNearCorrection)
{
    struct Case
    {
        double sph;
        double add;
        double expected;
    };
    // -3.00 + 2.00 at 12 mm is -0.988 D at the eye; a sum of 0 is 0 at the eye.
    const Case cases[] = {{-3.00, 2.00, -0.75}, {-2.00, 2.00, 0.25}, {1.00, 1.50, 2.75}};
    for (const Case& c : cases) {
        SetPrescription(c.sph, 0, 0, 12, c.add);
        LensEditorShell shell = Opened(D::Velora, Velora(7.80, 9.80, -3.00));
        shell.ToggleMonovision(true);
        EXPECT_NEAR(shell.spxBVP.value, c.expected, 1e-4) << c.sph;
        EXPECT_NEAR(CurrentLens.bvp, c.expected, 1e-4);
        // Monovision marks the lens through include_prism and shows the panel's monovision row.
        EXPECT_TRUE(CurrentLens.include_prism);
        EXPECT_TRUE(shell.Panel.MonoVisible);
    }
    // None of the three cases raises a message.
    EXPECT_EQ(ui.messages.size(), 0u);
}

TEST_F(ShellTest, UntickingMonovisionGoesBackToTheDistancePower)
{
    // At the eye, -3.00 at 12 mm is -2.894 D: the step below is -3.00.
    LensRecord mono = Velora(7.80, 9.80, -0.75);
    // include_prism marks the lens as a monovision one, so the shell opens with the tick on.
    mono.include_prism = true;
    LensEditorShell shell = Opened(D::Velora, mono);
    EXPECT_TRUE(shell.MonovisionTicked);
    EXPECT_TRUE(shell.Panel.MonoVisible);
    shell.ToggleMonovision(false);
    EXPECT_NEAR(shell.spxBVP.value, -3.00, 1e-4);
    EXPECT_FALSE(CurrentLens.include_prism);
    EXPECT_FALSE(shell.Panel.MonoVisible);

    // A lens ticked and then unticked in the same session goes back to the power it opened with,
    // -2.50, not the -3.00 distance step.
    LensEditorShell plain = Opened(D::Velora, Velora(7.80, 9.80, -2.50));
    plain.ToggleMonovision(true);
    plain.ToggleMonovision(false);
    EXPECT_NEAR(plain.spxBVP.value, -2.50, 1e-9) << "the power of the opening";
}

TEST_F(ShellTest, MonovisionFollowsTheLensAtEachOpening)
{
    SetCorneaRadii(7.80, 7.40);
    SetPrescription(-3.00, -1.00, 180, 12, 2.00);
    LensRecord mono = UltraToric(7.80, 7.40, -0.75, false);
    mono.include_prism = true;
    // The first opening takes the monovision state from the lens's include_prism.
    LensEditorShell first = Opened(D::VeloraUltra, mono);
    EXPECT_TRUE(first.MonovisionOn);
    // The same window opened later on a lens not made for monovision.
    first.WorkingLens = UltraToric(7.80, 7.40, -3.00, false);
    CurrentLens = first.WorkingLens;
    first.OpenLensEditor();
    EXPECT_FALSE(first.MonovisionOn);
    first.ApplyLensEdit();
    // A reference lens made by the setter directly from the spectacle prescription -3.00 / -1.00 ×
    // 180 at 12 mm; the applied steep power must match it.
    LensRecord spectacle = UltraToric(7.80, 7.40, -3.00, false);
    CorneaRecord cornea;
    SetCornea(cornea);
    SpecRx rx{true, -3.00, -1.00, 180, 12};
    ASSERT_TRUE(SetVeloraUltraToric(spectacle, false, 7.80, 7.40, -3.00, cornea, rx, false, 0));
    EXPECT_NEAR(CurrentLens.bvp_steep, spectacle.bvp_steep, 1e-9) << "the spectacle prescription, not an old one";
}

TEST_F(ShellTest, VeloraToricBoxOffersToricOnlyOnAToricCornea)
{
    // Against a flat radius of 7.80, a steep radius of 7.50 or 7.55 offers the toric box and 7.60
    // does not: a 0.25 mm difference is enough and 0.20 mm is not.
    const std::pair<double, bool> cases[] = {{7.50, true}, {7.60, false}, {7.55, true}};
    for (const auto& [steep, shown] : cases) {
        SetCorneaRadii(7.80, steep);
        LensEditorShell shell = Opened(D::Velora, Velora(7.80, 9.80, -3.00));
        EXPECT_EQ(shell.ToricBoxVisible, shown) << steep;
        EXPECT_FALSE(shell.ToricTicked);
        EXPECT_FALSE(shell.SteepControlsVisible);
    }
}

TEST_F(ShellTest, VeloraToricUntickAndTickRoundTheSteepPowerDown)
{
    SetCorneaRadii(7.80, 7.40);
    LensEditorShell shell = Opened(D::Velora, VeloraToric(7.80, 7.45, -3.00, -3.10));
    // Unticking makes a code 400 lens from the flat values alone, keeping the 9.8 mm total and
    // -3.00.
    shell.ToggleToricBackSurface(false);
    EXPECT_EQ(CurrentLens.design_id, 400);
    EXPECT_FALSE(shell.SteepControlsVisible);
    EXPECT_NEAR(TotalDiameter(CurrentLens), 9.8, 1e-9);
    EXPECT_NEAR(CurrentLens.bvp, -3.00, 1e-9);

    shell.ToggleToricBackSurface(true);
    EXPECT_TRUE(shell.SteepControlsVisible);
    EXPECT_NEAR(shell.spxSteepBOZR.value, 7.45, 1e-9);
    EXPECT_NEAR(shell.spxSteepBVP.value, -3.25, 1e-4) << "-3.10 rounded down to the step";
    EXPECT_EQ(CurrentLens.design_id, 403);
    EXPECT_NEAR(CurrentLens.back_surface.r_steep(1), 7.45, 1e-9);
    EXPECT_NEAR(CurrentLens.bvp_steep, -3.25, 1e-4);

    // The flat power follows its box; the steep one stays.
    Press(shell.spxBVP, true);
    shell.ApplyOnSpin();
    EXPECT_NEAR(CurrentLens.bvp, -2.75, 1e-9);
    EXPECT_NEAR(shell.spxSteepBVP.value, -3.25, 1e-4);
}

TEST_F(ShellTest, TheToricTickAppliesTheLensAndEnablesSave)
{
    SetCorneaRadii(7.80, 7.40);
    LensEditorShell velora = Opened(D::Velora, VeloraToric(7.80, 7.45, -3.00, -3.50));
    velora.ToggleToricBackSurface(false);
    velora.SaveEnabled = false; // as after a Save that stays open
    velora.ToggleToricBackSurface(true);
    EXPECT_TRUE(velora.SaveEnabled);
    EXPECT_EQ(CurrentLens.design_id, 403);
    EXPECT_NEAR(CurrentLens.back_surface.r_steep(1), 7.45, 1e-9) << "a toric geometry with the toric code";

    // Velora Ultra: the fit is made in the 9.8 mm group, the boxes say 9.30.
    LensEditorShell ultra = Opened(D::VeloraUltra, UltraToric(7.80, 7.40, -3.00, false));
    // The press changes only the box; the toric toggles then rebuild the lens at the box's 9.30.
    Press(ultra.spxTD, false);
    ultra.ToggleToricBackSurface(false);
    EXPECT_NEAR(TotalDiameter(CurrentLens), 9.3, 1e-9);
    ultra.ToggleToricBackSurface(true);
    EXPECT_EQ(CurrentLens.design_id, 404);
    EXPECT_NEAR(TotalDiameter(CurrentLens), 9.3, 1e-9) << "the diameter the box shows";
    EXPECT_NEAR(ultra.spxSteepBVP.value, RoundToStep025(CurrentLens.bvp_steep), 1e-12) << "the step the lens is made to";
    EXPECT_TRUE(ultra.SaveEnabled);
    // A toric tick counts as a change, so Cancel asks once, and the No answer closes.
    ui.answers = {MsgAnswer::No};
    ultra.CancelLensEdit();
    EXPECT_EQ(ui.messages.size(), 1u) << "Cancel asks after a tick";
}

TEST_F(ShellTest, UltraAndVarifocalSteepBoxesShowTheQuarterStepTheLensIsMadeTo)
{
    for (D design : {D::VeloraUltra, D::VeloraVarifocal}) {
        SCOPED_TRACE(static_cast<int>(design));
        // A stored lens whose toric split left the steep power between steps.
        LensRecord lens = UltraToric(7.80, 7.40, -2.25, design == D::VeloraVarifocal);
        // -2.71 lies off the 0.25 grid; opening shows the nearest step, -2.75.
        lens.bvp_steep = -2.71;
        LensEditorShell shell = Opened(design, lens);
        EXPECT_NEAR(shell.spxSteepBVP.value, -2.75, 1e-4);

        // Apply works the steep power out from the cornea and the prescription: -2.25 flat,
        // 0.40 mm of back toricity and a -1.00 D cylinder give a power between steps.
        SetCorneaRadii(7.80, 7.40);
        SetPrescription(-2.25, -1.00, 180, 12, 1.50);
        Press(shell.spxBVP, false);
        shell.ApplyOnSpin();
        const double made = CurrentLens.bvp_steep;
        // The box must hold a whole number of quarters, within half a step (0.125 D) of the power
        // the lens was made with.
        const double quarters = shell.spxSteepBVP.value / 0.25;
        EXPECT_NEAR(quarters, std::round(quarters), 1e-3) << made;
        EXPECT_LE(std::fabs(shell.spxSteepBVP.value - made), 0.125 + 1e-4);

        shell.ToggleToricBackSurface(false);
        shell.ToggleToricBackSurface(true);
        EXPECT_NEAR(shell.spxSteepBVP.value, RoundToStep025(CurrentLens.bvp_steep), 1e-9) << "after the toric tick";
        // Restores the fixture's spherical cornea before the next design in the loop.
        SetCorneaRadii(7.80, 7.80);
    }
}

TEST_F(ShellTest, TickingToricOnALensWithoutSteepValuesSeedsThemFromCorneaAndPrescription)
{
    SetCorneaRadii(7.80, 7.42);
    SetPrescription(-2.00, -1.50, 180, 12, 0);
    LensEditorShell shell = Opened(D::Velora, Velora(7.80, 9.80, -2.00));
    // A spherical lens has no steep radius, so the tick has no value of its own to start from.
    ASSERT_EQ(CurrentLens.back_surface.r_steep(1), 0);
    shell.ToggleToricBackSurface(true);
    // The steep meridian of the prescription at the eye, rounded down by the tick.
    double P1 = 0, P2 = 0;
    ASSERT_TRUE(CalcMeridionalPowers(-2.00, -1.50, 12, P1, P2));
    // A corneal steep radius of 7.42 gives a steep box of 7.40.
    EXPECT_NEAR(shell.spxSteepBOZR.value, 7.40, 1e-4);
    // The steep power is the steep meridian of -2.00 / -1.50 at the eye, rounded down to the 0.25
    // step, which lands beyond -3.00.
    EXPECT_NEAR(shell.spxSteepBVP.value, RoundDownToStep025(P2), 1e-9);
    EXPECT_LT(shell.spxSteepBVP.value, -3.0);
    EXPECT_EQ(CurrentLens.design_id, 403);
    EXPECT_NEAR(CurrentLens.bvp_steep, shell.spxSteepBVP.value, 1e-9);
}

TEST_F(ShellTest, AFailedApplyKeepsTheLastGoodLens)
{
    SaveLensOnEditorSave = true;
    LensEditorShell shell = Opened(D::Velora, Velora(7.80, 9.80, -3.00));
    Press(shell.spxBVP, true);
    shell.ApplyOnSpin();
    ASSERT_TRUE(shell.SaveEnabled);
    // No radii in the 9.8 mm table for 7.85: the setter fails half-way.
    for (double& cell : VeloraZoneTableB.cell[17])
        cell = 0;
    Press(shell.spxBOZR, true);
    shell.StepBaseCurve();
    // The failing step raises one error message but keeps SaveEnabled from the earlier spin, and
    // the working lens stays valid.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "ERROR: Unable to set Velora");
    EXPECT_TRUE(shell.SaveEnabled);
    EXPECT_TRUE(shell.WorkingLens.is_lens_ok);
    // Save then stores the last good lens, the 7.80 radius with the spin's -2.75, flagged as ok in
    // the table.
    shell.SaveEditedLens();
    EXPECT_TRUE(CurrentLens.is_lens_ok);
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 7.80, 1e-9);
    EXPECT_NEAR(CurrentLens.bvp, -2.75, 1e-9);
    EXPECT_NE(One("SELECT is_lens_ok FROM Lens WHERE id = ?", {CurrentLens.id}).toInt(), 0);
    // Refills table B, which the zeroing above changed for the whole process.
    InitVeloraTableB();
}

TEST_F(ShellTest, TheNimbraEditorPutsTheChosenMaterialOnTheLens)
{
    LensEditorShell shell = Opened(D::Nimbra, Nimbra(7.50, 9.60, -2.00));
    // This design lists three materials, in this order.
    EXPECT_EQ(shell.MatItems, (std::vector<std::string>{"Nimbra I", "Nimbra II", "Brevan TX2"}));
    shell.MatText = "Nimbra II";
    shell.SelectMaterial();
    // Choosing a material also puts its own tint in the tint text.
    EXPECT_EQ(shell.TintText, "Ice Blue");
    shell.ApplyLensEdit();
    EXPECT_EQ(CurrentLens.rigid_material.mat_name.Trimmed(), "Nimbra II");
    // mat_id is checked against the Rigid_mat row with the chosen name.
    EXPECT_EQ(CurrentLens.mat_id, One("SELECT mat_id FROM Rigid_mat WHERE mat_name = 'Nimbra II'").toInt());
    EXPECT_EQ(CurrentLens.tint.Trimmed(), "Ice Blue");
}

TEST_F(ShellTest, NimbraDiameterStepsAlongItsLadder)
{
    LensEditorShell shell = Opened(D::Nimbra, Nimbra(7.50, 9.60, -2.00));
    EXPECT_FALSE(shell.SteepControlsVisible);
    // Both presses are expected to give 10.20: the first steps along the ladder from 9.60, and the
    // second stays at the top.
    const double ladder[] = {10.20, 10.20};
    for (double expected : ladder) {
        Press(shell.spxTD, true);
        shell.ApplyOnSpin();
        EXPECT_NEAR(shell.spxTD.value, expected, 1e-9);
        EXPECT_NEAR(TotalDiameter(CurrentLens), expected, 1e-9);
        // The first zone diameter stays 0.6 mm inside the total.
        EXPECT_NEAR(CurrentLens.back_surface.d(1), expected - 0.6, 1e-9);
    }
    // Two presses down followed by one Apply land on 9.00.
    Press(shell.spxTD, false);
    Press(shell.spxTD, false);
    shell.ApplyOnSpin();
    EXPECT_NEAR(TotalDiameter(CurrentLens), 9.00, 1e-9);
}

TEST_F(ShellTest, VarifocalTakesTheReadingAdditionAndOKAlwaysCloses)
{
    SetPrescription(-3.00, 0, 0, 12, 2.50);
    LensEditorShell shell = Opened(D::VeloraVarifocal, Ultra(7.80, 9.80, -3.00, true, 1.0));
    // The panel shows the prescription's 2.50 add, which replaces the lens's own 1.0 when applied.
    EXPECT_EQ(shell.Panel.ReadingAdd, " +2.50 ");
    EXPECT_FALSE(shell.HasMonovision());
    Press(shell.spxBVP, true);
    shell.ApplyOnSpin();
    EXPECT_TRUE(shell.ApplyEnabled) << "a spin leaves Apply enabled here";
    EXPECT_TRUE(shell.SaveEnabled);
    // Even with ClosingFromCancel set, Save closes the shell and keeps code 410 with the 2.50 add.
    shell.ClosingFromCancel = true;
    shell.SaveEditedLens();
    EXPECT_TRUE(shell.Closed);
    EXPECT_EQ(CurrentLens.design_id, 410);
    EXPECT_DOUBLE_EQ(CurrentLens.read_add1, 2.50);
}

TEST_F(ShellTest, PatientPanelShowsTheCurrentEye)
{
    // A plano sphere with -0.75 × 90 at 12 mm, on a flat cornea of 7.50 mm with p 0.75.
    SetPrescription(0, -0.75, 90, 12, 0);
    FinalSimK.FlatR0 = 7.50;
    FinalSimK.FlatP = 0.75;
    LensEditorShell shell = Opened(D::Velora, Velora(7.80, 9.80, -3.00));
    const PatientPanelTexts& p = shell.Panel;
    EXPECT_EQ(p.PxEye, "ANNA BERG / RIGHT EYE");
    EXPECT_EQ(p.RxSph, " +0.00 ") << "a plano sphere keeps its plus sign";
    EXPECT_EQ(p.RxCyl, " -0.75 ");
    EXPECT_EQ(p.RxAxis, " 90 ");
    EXPECT_EQ(p.BVD, "12.0 ");
    EXPECT_EQ(p.FlatR, "7.50 ");
    // p 0.75 gives a shape factor of 1 - p = 0.250 and an eccentricity of sqrt(0.25) = 0.500.
    EXPECT_EQ(p.FlatP, "0.750 ");
    EXPECT_EQ(p.FlatSF, "0.250 ");
    EXPECT_EQ(p.FlatE, "0.500 ");
    // In dioptres as 337.5 / r: 7.50 mm is 45.00, and the unchanged steep 7.80 mm is 43.27.
    shell.ToggleRadiusUnits(true);
    EXPECT_EQ(shell.Panel.FlatR, "45.00 ");
    EXPECT_EQ(shell.Panel.SteepR, "43.27 ");
}

TEST_F(ShellTest, AnOblateMeridianShowsADashForItsEccentricity)
{
    // A p above 1 is oblate: the shape factor 1 - 1.2 = -0.200 is shown, but the eccentricity
    // would need the square root of a negative number, so a dash appears; the steep meridian's p
    // of 0.8 gives sqrt(0.2) = 0.447.
    FinalSimK.FlatP = 1.2;
    LensEditorShell shell = Opened(D::Velora, Velora(7.80, 9.80, -3.00));
    EXPECT_EQ(shell.Panel.FlatE, "- ");
    EXPECT_EQ(shell.Panel.FlatSF, "-0.200 ");
    EXPECT_EQ(shell.Panel.SteepE, "0.447 ");
}
