/*
 * Tests the multi-curve lens editor in two layers. The first layer covers the static checks: zone
 * radius and diameter limits, lift calculation and axis tolerance. The second covers the three-,
 * four- and five-zone toric suggestions. The editor tests run open, change, apply, save and cancel
 * against the shared CurrentLens and a fake UI. That fake records message boxes and beeps and
 * hands out queued answers. Every editor is opened through the fixture's Opened, because
 * OpenLensEditor reads CurrentLens and that global must hold the lens first.
 */
#include "EditorTestEnv.h"

#include "editors/MultiCurveEditor.h"
#include "engine/Cornea.h"
#include "engine/CustomLenses.h"
#include "engine/KeratoconusFit.h"
#include "engine/SagPrimitives.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// One arrow press: the box moves by its step within its limits.
void Press(EditorBox& box, bool up)
{
    // Clamps rather than wraps, so a press past a limit leaves the box at min or max. For example,
    // a value already at max stays at max after an up press.
    box.value = std::clamp(box.value + (up ? box.increment : -box.increment), box.min, box.max);
}

// Builds a back surface whose zone count comes from the radii list alone. The radii and diameter
// tables are indexed from 1, matching how the tests read r(i) and d(i).
BackSurface Zones(std::initializer_list<double> r, std::initializer_list<double> d)
{
    BackSurface bs;
    bs.n = static_cast<int>(r.size());
    int i = 1;
    for (double x : r)
        bs.r(i++) = x;
    i = 1;
    for (double x : d)
        bs.d(i++) = x;
    return bs;
}

} // namespace

class MultiCurveTest : public EditorTest
{
protected:
    // Lays a three-zone toric back surface on a custom spherical lens, then sets its powers from
    // the flat power. The EXPECTs do not stop the test, so a failed step still returns the partly
    // built lens.
    LensRecord CustomToric(double r, double rs, double F, double Fs) const
    {
        LensRecord lens = CustomSpherical();
        EXPECT_TRUE(MultiCurveEditor::SetToricC3(lens, r, rs, F, Fs));
        EXPECT_TRUE(SetCustomToricByFlatPower(lens, F, Fs));
        EXPECT_EQ(lens.design_id, 72);
        return lens;
    }
    // Fits a VeloraKera lens to the fixture's cornea for a -3.00 power, then passes it through
    // Material before returning it.
    LensRecord Kera() const
    {
        LensRecord lens;
        CorneaRecord cornea;
        SetCornea(cornea);
        EXPECT_TRUE(FitVeloraKera(lens, cornea, -3.00));
        return Material(lens);
    }
    // CurrentLens is assigned before the editor is built because OpenLensEditor loads whatever
    // lens CurrentLens holds at that moment.
    MultiCurveEditor Opened(bool kera, const LensRecord& lens)
    {
        CurrentLens = lens;
        MultiCurveEditor editor(kera);
        editor.OpenLensEditor();
        return editor;
    }
};

TEST(ZoneRanges, EachLimitIsCheckedInItsOrder)
{
    struct Case
    {
        BackSurface bs;
        bool ok;
        const char* text;
        const char* kind;
        int row;
    };
    // The cases probe each limit on both sides. The base curve must lie in 2.5 to 35 and a
    // diameter must be at least 0.5. Each zone diameter must exceed the one before it by 0.05:
    // 8.00 to 8.05 passes, while 8.04 and a 6.00 to 6.02 step fail at row 1. The last diameter may
    // be at most 25. Zero radii in outer zones are accepted.
    const Case cases[] = {
        {Zones({2.5}, {8.0}), true, "", "", 0},
        {Zones({35}, {8.0}), true, "", "", 0},
        {Zones({2.49}, {8.0}), false, "Base Curve out of range", "rad", 0},
        {Zones({35.01}, {8.0}), false, "Base Curve out of range", "rad", 0},
        {Zones({7.8}, {0.5}), true, "", "", 0},
        {Zones({7.8}, {0.49}), false, "Diameter out of range", "diam", 0},
        {Zones({7.8, 8.5}, {8.00, 8.05}), true, "", "", 0},
        {Zones({7.8, 8.5}, {8.00, 8.04}), false, "Diameter out of range", "diam", 1},
        {Zones({7.8, 8.5}, {6.00, 6.02}), false, "Diameter out of range", "diam", 1},
        {Zones({7.8, 8.5, 9.0}, {7.0, 8.0, 25.0}), true, "", "", 0},
        {Zones({7.8, 8.5, 9.0}, {7.0, 8.0, 25.01}), false, "Diameter out of range", "diam", 2},
        {Zones({7.8, 0, 0}, {7.0, 8.0, 9.0}), true, "", "", 0},
    };
    for (const Case& c : cases) {
        FakeUi ui;
        std::string kind;
        int row = -1;
        // On failure the output names the base curve and the last diameter so the failing case can
        // be identified.
        EXPECT_EQ(MultiCurveEditor::CheckZoneRanges(c.bs, kind, row), c.ok) << c.bs.r(1) << " " << c.bs.d(c.bs.n);
        if (c.ok) {
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        // Each failing case gives exactly one Range Check box and one beep. The kind string and
        // the zero-based row point at the first field that failed.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
        EXPECT_EQ(ui.messages[0].title, "Range Check");
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(ui.beeps, 1);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(row, c.row);
    }
}

TEST(ZoneRanges, ZoneDiametersTypedToHundredthsPassTheStepCheck)
{
    FakeUi ui;
    std::string kind;
    int row = 0;
    // In binary floating point 8.35 - 8.30 comes out just below 0.05, and so does 8.20 - 8.15.
    // These diameters pass only if the step check allows for that rounding.
    EXPECT_TRUE(MultiCurveEditor::CheckZoneRanges(Zones({7.8, 8.5}, {8.30, 8.35}), kind, row));
    EXPECT_TRUE(MultiCurveEditor::CheckZoneRanges(Zones({7.8, 8.5, 9.0}, {8.10, 8.15, 8.20}), kind, row));
    EXPECT_TRUE(ui.messages.empty());
}

TEST(ZoneLifts, LiftIsTheBaseSphereSagLessTheZoneTableSag)
{
    BackSurface bs = Zones({7.80, 8.60}, {8.0, 9.0});
    ASSERT_TRUE(MultiCurveEditor::CalcZoneLifts(bs));
    // At 9.0 mm: the 7.80 sphere sags 7.8 - sqrt(7.8^2 - 4.5^2) = 1.42899; the zone table
    // 1.10368 to 8.0 mm plus sqrt(8.6^2 - 4^2) - sqrt(8.6^2 - 4.5^2) = 0.28442 beyond it.
    const double sphere = 7.8 - std::sqrt(7.8 * 7.8 - 4.5 * 4.5);
    const double table = (7.8 - std::sqrt(7.8 * 7.8 - 16)) + (std::sqrt(8.6 * 8.6 - 16) - std::sqrt(8.6 * 8.6 - 4.5 * 4.5));
    // The first zone is the base sphere itself, so its lift is zero.
    EXPECT_EQ(bs.z(1), 0);
    EXPECT_NEAR(bs.z(2), sphere - table, 1e-9);
    EXPECT_NEAR(bs.z(2), 0.0408, 1e-3);
}

TEST(AxisWithinRange, AxesMeetAcrossZeroAndOneEighty)
{
    struct Case
    {
        double a, t, w;
        bool within;
    };
    // Axes are compared around the 180 wrap. 10 and 170 differ by 20, 175 and 10 by 15, and 0 and
    // 150 by 30. A difference of exactly 30 is within range, while 121 against 90 is out. An axis
    // above 180 on either side is rejected.
    const Case cases[] = {{10, 170, 30, true},  {175, 10, 30, true}, {180, 20, 30, true}, {90, 121, 30, false},
                          {90, 120, 30, true},  {181, 90, 30, false}, {90, 181, 30, false}, {90, 60, 30, true},
                          {90, 59, 30, false}, {0, 150, 30, true}};
    for (const Case& c : cases)
        EXPECT_EQ(MultiCurveEditor::AxisWithinRange(c.a, c.t, c.w), c.within) << c.a << " " << c.t;
}

TEST_F(MultiCurveTest, ToricSuggestionsLayTheirDiametersAndLiftsAndKeepTheToricity)
{
    struct Case
    {
        int zones;
        std::vector<double> d;
        std::vector<double> z;
    };
    // The lifts for the five-zone layout are written as fractions of its 0.12 edge lift.
    const Case cases[] = {
        {3, {7.8, 8.9, 9.5}, {0, 0.02, 0.1}},
        {4, {7.4, 8.4, 9.2, 9.6}, {0, 0.02, 0.06875, 0.125}},
        {5, {7.5, 8.0, 8.5, 9.0, 9.5}, {0, 0.0920467 * 0.12, 0.2837196 * 0.12, 0.583495 * 0.12, 0.12}},
    };
    for (const Case& c : cases) {
        LensRecord lens = CustomSpherical();
        bool ok = false;
        if (c.zones == 3)
            ok = MultiCurveEditor::SetToricC3(lens, 7.80, 7.50, -3.00, -4.50);
        else if (c.zones == 4)
            ok = MultiCurveEditor::SetToricC4(lens, 7.80, 7.50, -3.00, -4.50);
        else
            ok = MultiCurveEditor::SetToricC5(lens, 7.80, 7.50, -3.00, -4.50);
        ASSERT_TRUE(ok) << c.zones;
        BackSurface bs = lens.back_surface;
        ASSERT_EQ(bs.n, c.zones);
        EXPECT_TRUE(lens.is_lens_ok);
        EXPECT_DOUBLE_EQ(lens.bvp_steep, -4.50);
        for (int i = 1; i <= c.zones; ++i) {
            EXPECT_NEAR(bs.d(i), c.d[static_cast<std::size_t>(i - 1)], 1e-9);
            // Every zone keeps the base toricity of 7.80 - 7.50 = 0.30 mm between its flat and
            // steep radii.
            EXPECT_NEAR(bs.r_steep(i), bs.r(i) - 0.30, 1e-9) << i;
        }
        // The radii found give back the lifts the layout asked for.
        ASSERT_TRUE(MultiCurveEditor::CalcZoneLifts(bs));
        for (int i = 2; i <= c.zones; ++i)
            EXPECT_NEAR(bs.z(i), c.z[static_cast<std::size_t>(i - 1)], 1e-6) << c.zones << " " << i;
    }
}

TEST_F(MultiCurveTest, ToricSuggestionsStopWhenTheRadiiCannotBeFound)
{
    const char* messages[] = {"Toric C3: Error calculating back surface radii",
                              "Toric C4: Error calculating back surface radii",
                              "Toric C5: Error calculating back surface radii"};
    for (int zones = 3; zones <= 5; ++zones) {
        ui.messages.clear();
        LensRecord lens = CustomSpherical();
        lens.is_lens_ok = false;
        lens.back_surface.bs_ok = false;
        // A base curve with no finite radius has no sag to lift the periphery from.
        const double flat = std::numeric_limits<double>::infinity();
        const bool ok = zones == 3   ? MultiCurveEditor::SetToricC3(lens, flat, 7.5, -3.00, -4.50)
                        : zones == 4 ? MultiCurveEditor::SetToricC4(lens, flat, 7.5, -3.00, -4.50)
                                     : MultiCurveEditor::SetToricC5(lens, flat, 7.5, -3.00, -4.50);
        EXPECT_FALSE(ok) << zones;
        EXPECT_FALSE(lens.is_lens_ok) << zones;
        EXPECT_FALSE(lens.back_surface.bs_ok) << "stale radii are not marked set";
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, messages[zones - 3]);
    }
}

TEST_F(MultiCurveTest, OpeningShowsTheZonesOfTheLens)
{
    // A spherical lens opens as editing type 1 with three zone rows. The steep-radius boxes and
    // the suggestion stay hidden, and Apply and Save are disabled until something changes.
    MultiCurveEditor editor = Opened(false, CustomSpherical());
    EXPECT_EQ(editor.EditingType, 1);
    EXPECT_EQ(editor.RowsShown, 3);
    EXPECT_FALSE(editor.ToricLayout);
    EXPECT_FALSE(editor.SuggestVisible);
    EXPECT_NEAR(editor.spxD[0].value, 7.8, 1e-9);
    EXPECT_NEAR(editor.spxD[2].value, 9.5, 1e-9);
    EXPECT_TRUE(editor.spxR[2].visible);
    EXPECT_FALSE(editor.spxR[3].visible);
    EXPECT_FALSE(editor.spxRS[0].visible);
    EXPECT_EQ(editor.MatchLines, "Match the lens (solid green line) to the dotted blue line");
    EXPECT_FALSE(editor.ApplyEnabled);
    EXPECT_FALSE(editor.SaveEnabled);
    EXPECT_TRUE(ui.messages.empty());

    // A toric lens opens as type 2 with the toric layout and steep radius boxes shown.
    MultiCurveEditor toric = Opened(false, CustomToric(7.80, 7.50, -3.00, -4.40));
    EXPECT_EQ(toric.EditingType, 2);
    EXPECT_TRUE(toric.ToricLayout);
    EXPECT_TRUE(toric.spxRS[0].visible);
    EXPECT_NEAR(toric.spxSteepBVP.value, -4.50, 1e-4) << "the steep power to the nearest step";
}

TEST_F(MultiCurveTest, ZoneCountChangesOfferTheSuggestionAndShowWhatApplyReads)
{
    MultiCurveEditor editor = Opened(false, CustomSpherical());
    // The suggestion is offered for four and five zones but not for two. Its text names the zone
    // count that was chosen.
    const std::tuple<int, bool, const char*> cases[] = {{4, true, "Suggest C&4?"}, {2, false, ""}, {5, true, "Suggest C&5?"}};
    for (const auto& [n, offered, caption] : cases) {
        editor.spxN.value = n;
        editor.ChangeZoneCount();
        EXPECT_EQ(editor.RowsShown, n);
        EXPECT_EQ(editor.SuggestVisible, offered);
        if (offered) {
            EXPECT_EQ(editor.SuggestCaption, caption);
            EXPECT_EQ(editor.SuggestText, "Click to specify a basic " + std::to_string(n) + "-curve design");
        }
        // A zone count change leaves the fluorescein picture undrawn.
        EXPECT_FALSE(editor.FluoresceinDrawn);
    }
    // Every shown row shows the number Apply reads: none is blanked.
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(editor.spxD[k].blank) << k;
}

TEST_F(MultiCurveTest, SphericalSuggestionFourZones)
{
    MultiCurveEditor editor = Opened(false, CustomSpherical());
    editor.spxN.value = 4;
    editor.ChangeZoneCount();
    // SuggestBasicDesign writes the new layout straight into CurrentLens. It also hides the
    // suggestion and enables Save.
    editor.SuggestBasicDesign();
    EXPECT_EQ(CurrentLens.back_surface.n, 4);
    EXPECT_EQ(editor.RowsShown, 4);
    EXPECT_FALSE(editor.SuggestVisible);
    EXPECT_TRUE(editor.SaveEnabled);
}

TEST_F(MultiCurveTest, OverRefractionTurnsASphericalLensIntoAFrontToricOne)
{
    MultiCurveEditor editor = Opened(false, CustomSpherical());
    const double bvp = editor.spxBVP.value;
    // Turning the over-refraction on sets its axis box to 180.
    editor.ToggleOverRefraction(true);
    EXPECT_EQ(editor.spxAxisOR.value, 180);
    editor.spxSphOR.value = 0.50;
    editor.spxCylOR.value = -1.00;
    editor.spxAxisOR.value = 90;
    // The sphere part is added to the back vertex power. The cylinder and axis go to the
    // front-surface toric boxes, and the editing type becomes 3.
    editor.IncorporateOverRefraction();
    EXPECT_TRUE(editor.FrontToricShown);
    EXPECT_NEAR(editor.spxBVP.value, bvp + 0.50, 1e-9);
    EXPECT_EQ(editor.spxFSTcyl.value, -1.00);
    EXPECT_EQ(editor.spxFSTaxis.value, 90);
    EXPECT_EQ(editor.EditingType, 3);
    EXPECT_TRUE(editor.ApplyEnabled);
    // Apply turns the lens into design 73, "FS Toric", with the Eng engraving and the
    // over-refraction cylinder and axis.
    editor.ApplyLensEdit();
    EXPECT_EQ(CurrentLens.design_id, 73);
    EXPECT_EQ(CurrentLens.design.Trimmed(), "FS Toric");
    EXPECT_EQ(CurrentLens.engrave.Trimmed(), "Eng");
    EXPECT_DOUBLE_EQ(CurrentLens.cyl_power, -1.00);
    EXPECT_DOUBLE_EQ(CurrentLens.cyl_axis, 90);
    // Once the lens is front-surface toric, a second over-refraction is refused with one message.
    editor.IncorporateOverRefraction();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Lens type is already front surface toric: Unable to incorporate further OR. Call Laboratory for help");
}

TEST_F(MultiCurveTest, OverRefractionOfABitoricLensFollowsItsAxis)
{
    SetPrescription(-3.00, -1.50, 180, 12, 0);
    struct Case
    {
        double axis;
        double flat;  // added to spxBVP
        double steep; // added to spxSteepBVP
        bool mislocated;
    };
    // With sphere -0.50 and cylinder -0.75, axis 170 adds -0.50 to the flat power and -1.25 to the
    // steep power. Axis 85 adds -1.25 to the flat power and -0.75 to the steep power. Axis 130
    // changes neither, shows one message and leaves Apply disabled.
    const Case cases[] = {{170, -0.50, -1.25, false}, {85, -1.25, -0.75, false}, {130, 0, 0, true}};
    for (const Case& c : cases) {
        ui.messages.clear();
        MultiCurveEditor editor = Opened(false, CustomToric(7.80, 7.50, -3.00, -4.50));
        const double flat = editor.spxBVP.value;
        const double steep = editor.spxSteepBVP.value;
        editor.ToggleOverRefraction(true);
        editor.spxSphOR.value = -0.50;
        editor.spxCylOR.value = -0.75;
        editor.spxAxisOR.value = c.axis;
        editor.IncorporateOverRefraction();
        EXPECT_NEAR(editor.spxBVP.value, flat + c.flat, 1e-9) << c.axis;
        EXPECT_NEAR(editor.spxSteepBVP.value, steep + c.steep, 1e-9) << c.axis;
        EXPECT_EQ(editor.ApplyEnabled, !c.mislocated);
        EXPECT_EQ(ui.messages.size(), c.mislocated ? 1u : 0u);
    }
}

TEST_F(MultiCurveTest, MonovisionTakesTheNearestStep)
{
    SetPrescription(-0.90, 0, 0, 0, 2.00); // +1.10 at the eye for near
    MultiCurveEditor editor = Opened(false, CustomSpherical());
    // Monovision writes the stepped power to both the spin box and CurrentLens. Here +1.10 for
    // near ends as 1.00.
    editor.ToggleMonovision(true);
    EXPECT_NEAR(editor.spxBVP.value, 1.00, 1e-4);
    EXPECT_NEAR(CurrentLens.bvp, 1.00, 1e-4);
}

TEST_F(MultiCurveTest, SaveKeepsTheWindowOpenWhenItStoredTheLens)
{
    // When SaveLensOnEditorSave is set, Save stores a new Lens row tied to the current exam. The
    // window stays open with its button captioned Close and Save disabled.
    SaveLensOnEditorSave = true;
    const int before = One("SELECT Count(*) FROM Lens").toInt();
    MultiCurveEditor editor = Opened(false, CustomSpherical());
    Press(editor.spxBVP, true);
    editor.ApplyOnSpin();
    editor.SaveEditedLens();
    EXPECT_FALSE(editor.Closed);
    EXPECT_EQ(editor.CloseCaption, "Close");
    EXPECT_FALSE(editor.SaveEnabled);
    EXPECT_TRUE(editor.LensStored);
    EXPECT_TRUE(SaveLensOnEditorSave);
    EXPECT_EQ(One("SELECT Count(*) FROM Lens").toInt(), before + 1);
    EXPECT_GT(CurrentLens.id, 0);
    EXPECT_EQ(CurrentLens.ExamID, CurrentExam.id);
    // A lens that was stored and not changed since closes without a prompt.
    editor.CancelLensEdit();
    EXPECT_TRUE(editor.Closed);
    EXPECT_TRUE(ui.messages.empty()) << "closing a stored lens asks nothing";

    // With the flag off, Save closes the editor and adds no row, so the count stays at the one row
    // from the first part.
    SaveLensOnEditorSave = false;
    MultiCurveEditor assistant = Opened(false, CustomSpherical());
    Press(assistant.spxBVP, true);
    assistant.ApplyOnSpin();
    assistant.SaveEditedLens();
    EXPECT_TRUE(assistant.Closed);
    EXPECT_EQ(One("SELECT Count(*) FROM Lens").toInt(), before + 1);
}

TEST_F(MultiCurveTest, CancelAsksWhileAnAppliedLensIsNotStoredUnderTheWindowsTitle)
{
    SaveLensOnEditorSave = true;
    const struct
    {
        bool kera;
        LensRecord lens;
        const char* title;
    } cases[] = {{false, CustomSpherical(), "Edit Custom Spherical"}, {true, Kera(), "Edit VeloraKera"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ui.messages.clear();
        MultiCurveEditor editor = Opened(c.kera, c.lens);
        Press(editor.spxBVP, true);
        editor.ApplyOnSpin();
        ui.answers = {MsgAnswer::No};
        editor.CancelLensEdit();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "LENS HAS BEEN CHANGED: Do you want to save the change(s)?");
        EXPECT_EQ(ui.messages[0].title, c.title);
        EXPECT_TRUE(editor.Closed);
        EXPECT_NEAR(CurrentLens.bvp, c.lens.bvp, 1e-9);
    }
}

TEST_F(MultiCurveTest, AfterAStoredSaveALaterApplyStillAsksAndNoGoesBackToTheStoredLens)
{
    SaveLensOnEditorSave = true;
    MultiCurveEditor editor = Opened(false, CustomSpherical());
    Press(editor.spxBVP, true);
    editor.ApplyOnSpin();
    editor.SaveEditedLens();
    const LensRecord stored = CurrentLens;
    // A change applied after a stored save counts as unsaved again, so Cancel prompts.
    Press(editor.spxBVP, true);
    editor.ApplyOnSpin();
    ui.answers = {MsgAnswer::No};
    editor.CancelLensEdit();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(editor.Closed);
    // Answering No goes back to the stored lens, not to the lens as first opened. The database row
    // keeps the stored power.
    EXPECT_NEAR(CurrentLens.bvp, stored.bvp, 1e-9);
    EXPECT_NEAR(One("SELECT bvp FROM Lens WHERE id = ?", {stored.id}).toDouble(), stored.bvp, 1e-9);
}

TEST_F(MultiCurveTest, AFailedRecomputeKeepsTheLastGoodLens)
{
    SaveLensOnEditorSave = true;
    MultiCurveEditor editor = Opened(false, CustomSpherical());
    Press(editor.spxBVP, true);
    editor.ApplyOnSpin();
    ASSERT_TRUE(editor.SaveEnabled);
    // Equal diameters in zones 1 and 2 break the 0.05 step. The recompute then shows the range
    // message, followed by the not-set message.
    editor.spxD[1].value = editor.spxD[0].value; // no step between the zones
    editor.ApplyOnSpin();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Diameter out of range");
    EXPECT_EQ(ui.messages[1].text, "Edited lens is not correctly set\u00a3");
    EXPECT_EQ(editor.FaultKind, "diam");
    EXPECT_EQ(editor.FaultRow, 1);
    // Save still writes the last lens that recomputed correctly, so the stored row keeps
    // is_lens_ok set.
    editor.SaveEditedLens();
    EXPECT_TRUE(CurrentLens.is_lens_ok);
    EXPECT_NE(One("SELECT is_lens_ok FROM Lens WHERE id = ?", {CurrentLens.id}).toInt(), 0);
}

TEST_F(MultiCurveTest, ALensWithoutRoomInTheZoneTableOpensAsNotSet)
{
    // Zone counts of 0 and 6 fall outside the five rows the editor shows. Each opens with one
    // not-set message and a default five-zone table on a 7.80 base.
    for (const int n : {0, 6}) {
        ui.messages.clear();
        LensRecord lens = CustomSpherical();
        lens.back_surface.n = n;
        MultiCurveEditor editor = Opened(false, lens);
        ASSERT_EQ(ui.messages.size(), 1u) << n;
        EXPECT_EQ(ui.messages[0].text, "Custom spherical: Lens not correctly set.");
        EXPECT_EQ(editor.spxN.value, 5);
        EXPECT_NEAR(editor.spxR[0].value, 7.80, 1e-9);
    }
}

TEST_F(MultiCurveTest, KeratoconusDiameterSetsSwitchWithTheTotalDiameter)
{
    // The keratoconus mode shows four fixed rows and hides both the zone count box and the
    // suggestion. A total diameter of 8.50 selects the small diameter set.
    MultiCurveEditor editor = Opened(true, Kera());
    EXPECT_EQ(editor.RowsShown, 4);
    EXPECT_FALSE(editor.spxN.visible);
    EXPECT_FALSE(editor.SuggestVisible);
    EXPECT_EQ(editor.spxKeraTD.value, 8.50);
    const double small[] = {6.0, 7.0, 8.1, 8.5};
    const double big[] = {6.5, 7.5, 8.6, 9.0};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(editor.spxD[k].value, small[k], 1e-9);
    // One step up in total diameter switches all four diameters to the big set. The set is written
    // into CurrentLens, which becomes design 406. One step down goes back to an 8.5 outer
    // diameter.
    Press(editor.spxKeraTD, true);
    editor.SetKeraDiameters();
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(editor.spxD[k].value, big[k], 1e-9);
    EXPECT_NEAR(CurrentLens.back_surface.d(4), 9.0, 1e-9);
    EXPECT_EQ(CurrentLens.design_id, 406);
    Press(editor.spxKeraTD, false);
    editor.SetKeraDiameters();
    EXPECT_NEAR(CurrentLens.back_surface.d(4), 8.5, 1e-9);
}

TEST_F(MultiCurveTest, KeratoconusThreeAndFiveZoneLenses)
{
    LensRecord three = Kera();
    three.back_surface.n = 3;
    // A three-zone lens takes the first three diameters of the set, so it ends at 8.6 and keeps n
    // = 3.
    MultiCurveEditor editor = Opened(true, three);
    Press(editor.spxKeraTD, true);
    editor.SetKeraDiameters();
    EXPECT_EQ(CurrentLens.back_surface.n, 3);
    EXPECT_NEAR(CurrentLens.back_surface.d(3), 8.6, 1e-9);

    LensRecord five = Kera();
    five.back_surface.n = 5;
    five.back_surface.r(5) = 10.0;
    five.back_surface.d(5) = 8.8;
    // The fifth zone's 8.8 lies inside the set's 9.0 fourth diameter, so the check fails at row 4.
    MultiCurveEditor fiveZones = Opened(true, five);
    Press(fiveZones.spxKeraTD, true);
    fiveZones.SetKeraDiameters();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, "Diameter out of range");
    EXPECT_EQ(fiveZones.FaultRow, 4);
}

TEST_F(MultiCurveTest, KeratoconusCodesTurnIntoTheCustomOnes)
{
    // A keratoconus spherical lens given an over-refraction and applied becomes design 73 with the
    // Eng engraving.
    MultiCurveEditor spherical = Opened(true, Kera());
    spherical.ToggleOverRefraction(true);
    spherical.spxSphOR.value = 0.50;
    spherical.IncorporateOverRefraction();
    spherical.ApplyLensEdit();
    EXPECT_EQ(CurrentLens.design_id, 73);
    EXPECT_EQ(CurrentLens.engrave.Trimmed(), "Eng");

    LensRecord bitoric = CustomToric(7.80, 7.50, -3.00, -4.50);
    bitoric.design_id = 408;
    // A keratoconus bitoric lens with design 408 opens as type 2. An applied change turns it into
    // custom design 72 with engraving R.
    MultiCurveEditor toric = Opened(true, bitoric);
    EXPECT_EQ(toric.EditingType, 2);
    Press(toric.spxBVP, true);
    toric.ApplyOnSpin();
    EXPECT_EQ(CurrentLens.design_id, 72);
    EXPECT_EQ(CurrentLens.engrave.Trimmed(), "R");
}

TEST_F(MultiCurveTest, AKeratoconusBitoricLensTakesItsOverRefractionAfterBecoming72)
{
    SetPrescription(-3.00, -1.50, 180, 12, 0);
    LensRecord bitoric = CustomToric(7.80, 7.50, -3.00, -4.50);
    bitoric.design_id = 408;
    MultiCurveEditor editor = Opened(true, bitoric);
    // Applying first converts the lens to 72. After that, an over-refraction at axis 170 adds its
    // sphere to the flat power, as it does on a custom toric lens.
    editor.ApplyLensEdit();
    ASSERT_EQ(CurrentLens.design_id, 72);
    const double flat = editor.spxBVP.value;
    editor.ToggleOverRefraction(true);
    editor.spxSphOR.value = -0.50;
    editor.spxCylOR.value = -0.75;
    editor.spxAxisOR.value = 170;
    editor.IncorporateOverRefraction();
    EXPECT_NEAR(editor.spxBVP.value, flat - 0.50, 1e-9);
}
