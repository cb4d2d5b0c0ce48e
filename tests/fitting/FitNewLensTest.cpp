/*
 * Tests the fit-new-lens logic and its windows against a typed right-eye exam set up by the
 * fixture. FitNewLensLogic::Load reads CurrentPatient, CurrentExam and the sim-K globals. Suggest
 * fits a lens of the chosen design family into CurrentLens, and Save, Edit, Close and the panel
 * calls then act on that lens. These globals must therefore be set before Load, and Load must run
 * again after they change. Pure helpers for map kinds, lens headlines, toricity, front toric
 * candidates and model-mode sim-K texts are tested directly. FakeUi answers message boxes and
 * records messages and the busy depth, and FakeEditors stands in for the lens editor.
 */
#include "FitTestEnv.h"
#include "TreeTestEnv.h"
#include "WindowTestSupport.h"
#include "catalogue/MaterialStore.h"
#include "common/FixedText.h"
#include "common/NumberFormat.h"
#include "engine/Cornea.h"
#include "engine/CustomLenses.h"
#include "engine/KeratoconusFit.h"
#include "engine/NimbraDesign.h"
#include "engine/OrthoKSetters.h"
#include "engine/ReferenceLenses.h"
#include "engine/VeloraSetters.h"
#include "engine/VeloraTables.h"
#include "fitting/DetiltTools.h"
#include "fitting/FitNewLensLogic.h"
#include "fitting/frmFitNewLens.h"
#include "fitting/frmSpecifyFirstLens.h"
#include "common/FittingLenses.h"
#include "mainwindow/WindowLauncher.h"
#include "topography/MapScale.h"

#include <QComboBox>

#include <cmath>
#include <QPushButton>

namespace {

// A typed (manual) right-eye exam of a known cornea and prescription, with the materials of
// the blank database.
class FitNewLens : public TreeTest
{
protected:
    // Fills the globals that Load and Suggest read, with the design tables loaded first because
    // every Suggest fits from them.
    void SetUp() override
    {
        TreeTest::SetUp();
        LoadDesignTables();
        // the measured flat meridian of the typed cornea: r0 7.80, p 0.8
        SetMeanSagAlongFlatMeridianSource([](double y) { return (7.8 - std::sqrt(7.8 * 7.8 - 0.8 * y * y)) / 0.8; });
        patient = AddPatient("Fit", "Fay");
        exam = AddExam(patient, "R", "2024-03-05 09:00:00", "Manual");
        CurrentPatient.id = patient;
        CurrentPatient.strPatientID = "FitFay";
        CurrentPatient.FirstName = "Fay";
        CurrentPatient.LastName = "Fit";
        CurrentExam.id = exam;
        CurrentExam.PatientID = patient;
        CurrentExam.Topographer = "Manual";
        Date::Make(2024, 3, 5, 9, 0, 0, CurrentExam.date);
        // A -4.00 / -2.00 x 180 spectacle Rx at 12 mm with no reading add.
        Prescription(-4, -2, 180, 12, 0);
        Cornea(7.80, 7.60);
    }
    void TearDown() override
    {
        // Both hooks were set by this fixture or its tests, so they are reset before the base
        // teardown to keep them out of later tests.
        SetWindowLauncher(nullptr);
        SetMeanSagAlongFlatMeridianSource(nullptr);
        TreeTest::TearDown();
    }
    static void Prescription(double s, double c, double a, double bvd, double add)
    {
        CurrentPatient.rt_sph_pwr = s;
        CurrentPatient.rt_cyl_pwr = c;
        CurrentPatient.rt_axis = a;
        CurrentPatient.rt_bvd = bvd;
        CurrentPatient.rt_reading_add = add;
    }
    // Sets FinalSimK and InstrumentSimK alike. The eccentricity is kept as e squared = 1 - p, so p
    // 0.8 gives e = sqrt(0.2).
    static void Cornea(double flat, double steep)
    {
        FinalSimK.FlatR0 = flat;
        FinalSimK.SteepR0 = steep;
        FinalSimK.FlatP = FinalSimK.SteepP = 0.8;
        FinalSimK.FlatE = FinalSimK.SteepE = std::sqrt(0.2);
        FinalSimK.FlatEValid = FinalSimK.SteepEValid = true;
        FinalSimK.FlatAxis = 180;
        FinalSimK.Topographer = "Manual";
        InstrumentSimK.FlatR0 = flat;
        InstrumentSimK.SteepR0 = steep;
        InstrumentSimK.FlatAxis = 180;
    }
    // The texts of the messages FakeUi recorded, in order.
    std::vector<std::string> Messages() const { return Texts(); }

    int patient = 0, exam = 0;
};

} // namespace

TEST(FitNewLensTexts, MapKindsHeadlinesAndToricity)
{
    // Map types 0 to 3 give kinds 3, 0, 1 and 2, and any other type gives -1.
    const int kinds[] = {3, 0, 1, 2};
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(MapKindOfMapType(t), kinds[t]);
    EXPECT_EQ(MapKindOfMapType(4), -1);

    // A design 403 lens with three back zones shows both radii and both powers, and its total
    // diameter is taken from the last zone, d(3).
    LensRecord lens;
    lens.design_id = 403;
    lens.back_surface.n = 3;
    lens.back_surface.r(1) = 7.80;
    lens.back_surface.r_steep(1) = 7.50;
    lens.back_surface.d(3) = 9.6;
    lens.bvp = -3.00;
    lens.bvp_steep = -4.37; // to 0.25: -4.25
    LensHeadline h = MakeLensHeadline(lens);
    EXPECT_EQ(h.BOZR, "7.80  \u00D7 7.50 ");
    EXPECT_EQ(h.BVP, " -3.00  \u00D7  -4.25 ");
    EXPECT_EQ(h.TD, "9.60 ");
    // Design 400 with eleven zones shows only the flat radius and no total diameter.
    lens.design_id = 400;
    lens.back_surface.n = 11;
    h = MakeLensHeadline(lens);
    EXPECT_EQ(h.BOZR, "7.80 ");
    EXPECT_EQ(h.TD, "");

    EXPECT_TRUE(IsToricCornea(7.80, 7.50, 0.3));       // 0.2999999999999998 in doubles
    // The comparison tolerates rounding: 7.81 - 7.5101 and 7.80 - 7.5001 both reach 0.2999 and
    // count as toric, while 7.80 - 7.5002 = 0.2998 does not, and 0.2999 falls short of a 0.3
    // limit.
    EXPECT_TRUE(IsToricCornea(7.81, 7.5101, 0.2999));
    EXPECT_FALSE(IsToricCornea(7.80, 7.5002, 0.2999));
    EXPECT_TRUE(IsToricCornea(7.80, 7.5001, 0.2999));
    EXPECT_FALSE(IsToricCornea(7.80, 7.5001, 0.3));
}

TEST(FitNewLensRules, FrontToricCandidateNeedsASphericalCorneaAndTwoDioptresOfCylinder)
{
    struct Case { double flat, steep, cyl; bool candidate; };
    // Radius differences of 0.30 and 0.34 mm pass, while 0.35 and 0.50 fail. The cylinder counts
    // by size, so +2.00 passes, and -1.999 passes while -1.99 fails. A steep radius flatter than
    // the flat one, 7.50 against 7.80, still passes.
    for (Case c : {Case{7.80, 7.50, -2.00, true}, Case{7.80, 7.46, 2.00, true}, Case{7.80, 7.45, -2.00, false},
                   Case{7.80, 7.80, -1.99, false}, Case{7.80, 7.80, -1.999, true}, Case{7.50, 7.80, -3.00, true},
                   Case{7.80, 7.30, -3.00, false}})
        EXPECT_EQ(IsFrontToricCandidate(c.flat, c.steep, c.cyl), c.candidate) << c.flat << " " << c.steep << " " << c.cyl;
}

TEST(FitNewLensRules, ModeSimKTextsFollowTheCornealModelMode)
{
    InstrumentSimKRecord k;
    k.FlatR0 = 7.8;
    k.SteepR0 = 7.6;
    k.FlatAxis = 170;
    k.FlatE = 0.5;
    k.SteepE = 0.3;
    ExamRecord exam;
    exam.R0Flat = 7.75;
    exam.R0Steep = 7.55;
    exam.FlatAxis = 20;
    exam.PFlat = 0.84;
    exam.PSteep = 1.1;
    // Mode 1 takes the radii and axis from the source readings and uses a median e of 0.450. The
    // steep axis is 170 - 90 = 80, and the steep p is 1 - 0.45 squared = 0.7975.
    const std::optional<SimKTexts> median = ModeSimKTexts(1, exam, k);
    ASSERT_TRUE(median);
    EXPECT_EQ(median->Style, "r0 = Source, e = Median");
    EXPECT_EQ(median->Flat, "7.80 @ 170\u00B0");
    EXPECT_EQ(median->Steep, "7.60 @ 80\u00B0");
    EXPECT_EQ(median->FlatE, "0.450 @ 170\u00B0");
    EXPECT_EQ(median->SteepP.substr(0, 4), "0.79");  // 0.7975
    // Mode 2 takes e from the source as well, and p = 1 - e squared.
    const std::optional<SimKTexts> source = ModeSimKTexts(2, exam, k);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Style, "r0, e = Source");
    EXPECT_EQ(source->FlatE, "0.500 @ 170\u00B0");
    EXPECT_EQ(source->FlatP, "0.750 @ 170\u00B0");   // 1 - 0.25
    EXPECT_EQ(source->SteepP, "0.910 @ 80\u00B0");   // 1 - 0.09
    // Mode 3 takes the exam's own radii and axis, so the steep meridian is 20 + 90 = 110.
    const std::optional<SimKTexts> calculated = ModeSimKTexts(3, exam, k);
    ASSERT_TRUE(calculated);
    EXPECT_EQ(calculated->Style, "r0, e = Calculated");
    EXPECT_EQ(calculated->Flat, "7.75 @ 20\u00B0");
    EXPECT_EQ(calculated->Steep, "7.55 @ 110\u00B0");
    EXPECT_EQ(calculated->FlatE, "0.400 @ 20\u00B0"); // sqrt(1 - 0.84)
    // A p of 1.1 makes 1 - p negative, so no e can be shown, although p itself is.
    EXPECT_EQ(calculated->SteepE, "UNDEFINED");
    EXPECT_EQ(calculated->SteepP, "1.100 @ 110\u00B0");
    EXPECT_EQ(calculated->Tilt, "");
    // Modes outside 1 to 3 give no texts at all.
    for (int mode : {0, 4, -1})
        EXPECT_FALSE(ModeSimKTexts(mode, exam, k)) << mode;
}

TEST_F(FitNewLens, LoadTextsPerEye)
{
    OcularRx.Right = {-9, -9, 9, 0}; // stale: worked out again at load
    FitNewLensLogic logic;
    logic.Load();
    PrescriptionTexts t = logic.LoadTexts();
    EXPECT_EQ(t.Exam, "Right Eye, Exam date: 05-Mar-24");
    EXPECT_EQ(t.PxName, "Fay Fit");
    // The ocular sphere is -4 / (1 + 0.048) = -3.8168. The -6.00 meridian becomes -5.5970, so the
    // ocular cylinder is -1.7802.
    EXPECT_EQ(t.OcSph, " -3.82 ");
    EXPECT_EQ(t.OcCyl, " -1.78 ");
    // The typed exam has no measured tilt, so its tilt text is a dash.
    EXPECT_EQ(MakeSimKTexts(CurrentExam, FinalSimK).Tilt, "-");
    // Load reads the lt_ fields once the exam is for the left eye, so it must run again after the
    // switch.
    CurrentExam.IsLeftEye = true;
    CurrentPatient.lt_sph_pwr = 0;
    CurrentPatient.lt_cyl_pwr = -1;
    CurrentPatient.lt_axis = 90;
    logic.Load();
    t = logic.LoadTexts();
    EXPECT_EQ(t.Exam, "Left Eye, Exam date: 05-Mar-24");
    EXPECT_EQ(t.RxSph, " +0.00 ");
    EXPECT_EQ(t.RxCyl, " -1.00 ");
    EXPECT_EQ(t.OcAxis, " 90 ");
}

TEST_F(FitNewLens, VeloraOKOnATypedExam)
{
    FitNewLensLogic logic;
    logic.Load();
    ASSERT_EQ(logic.Suggest(5), FitNewLensLogic::SuggestResult::Fitted);
    EXPECT_EQ(CurrentLens.design_id, 407);
    EXPECT_EQ(CurrentLens.rigid_material.mat_name.Trimmed(), "Brevan TX");
    EXPECT_EQ(CurrentLens.tint.Trimmed(), "Blue");
    // SE = -3.8168 + -1.7802 / 2
    EXPECT_NEAR(CurrentLens.cyl_power, -4.7069, 1e-4);
    // -4.7069 lies nearer -4.75 than -4.50, and read_add1 holds -4.75.
    EXPECT_NEAR(CurrentLens.read_add1, -4.74999, 1e-4);
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 8.9358, 1e-4);
    EXPECT_NEAR(CurrentLens.bvp, 0.75, 1e-4);
    EXPECT_NEAR(CurrentLens.tc, 0.25, 1e-9);
    // The comment carries the day of the fit, so the expected text is built from Date::Now.
    EXPECT_EQ(CurrentLens.comments.Trimmed(), "New fit: " + FormatDate(Date::Now(), "dd mmm yyyy"));
    EXPECT_EQ(CurrentLens.blend_descript.Trimmed().rfind("/ NEW FIT: ", 0), 0u);
    EXPECT_TRUE(logic.SaveEnabled());
    EXPECT_TRUE(logic.EditEnabled());
    // A busy depth of zero means every busy indicator the fit raised was lowered again.
    EXPECT_EQ(ui.busyDepth, 0);
}

// For each family, Suggest must give the same lens as calling that family's engine fitter
// directly, with the same material, tint, cornea and ocular Rx.
TEST_F(FitNewLens, OtherFamiliesEqualTheirEngineFit)
{
    CorneaRecord cornea;
    SetCornea(cornea);
    SpecRx rx;
    FitNewLensLogic logic;
    logic.Load();
    const auto& v = logic.Prescription();
    // The engine's Rx is built from the ocular values the logic worked out at Load.
    rx.IsSet = true;
    rx.Sph = v.dblOcSph;
    rx.Cyl = v.dblOcCyl;
    rx.Axis = v.dblOcAxis;
    // The add is raised and Load run again, so the varifocal families fit with +1.50.
    CurrentPatient.rt_reading_add = 1.5;
    logic.Load();
    struct Case
    {
        int index;
        const char* material;
        const char* tint;
        std::function<bool(LensRecord&)> fit;
    };
    const Case cases[] = {
        {1, "Brevan RV", "Blue", [&](LensRecord& l) { return FitVelora(l, cornea, rx); }},
        {2, "Brevan RV", "Blue", [&](LensRecord& l) { return FitVeloraUltra(l, cornea, rx, false, false, 0); }},
        {3, "Brevan RV", "Blue", [&](LensRecord& l) { return FitVeloraUltra(l, cornea, rx, false, true, 1.5); }},
        {4, "Nimbra I", "Ice Blue", [&](LensRecord& l) { return FitNimbra(l, cornea, v.dblOcSph); }},
        {6, "Brevan RV", "Blue", [&](LensRecord& l) { return FitVeloraKera(l, cornea, v.dblOcSph); }},
        {7, "Brevan RV", "Blue", [&](LensRecord& l) { return FitCustomSpherical(l, cornea, v.dblOcSph); }},
    };
    for (const Case& c : cases) {
        LensRecord expected;
        expected.is_rigid_lens = true;
        bool found = false;
        ASSERT_TRUE(SetLensMaterial(expected, c.material, c.tint, found));
        ASSERT_TRUE(c.fit(expected)) << c.index << (ui.messages.empty() ? "" : ui.messages.back().text);
        ASSERT_EQ(logic.Suggest(c.index), FitNewLensLogic::SuggestResult::Fitted) << c.index;
        EXPECT_EQ(CurrentLens.design_id, expected.design_id) << c.index;
        EXPECT_EQ(CurrentLens.back_surface.n, expected.back_surface.n);
        EXPECT_DOUBLE_EQ(CurrentLens.back_surface.r(1), expected.back_surface.r(1));
        EXPECT_DOUBLE_EQ(CurrentLens.bvp, expected.bvp);
        EXPECT_DOUBLE_EQ(CurrentLens.front_surface.ra(1), expected.front_surface.ra(1));
        EXPECT_EQ(CurrentLens.tint.Trimmed(), c.tint);
        // Only the custom spherical family, index 7, sets the first reference lens.
        EXPECT_EQ(ReferenceLensSet.Lens1Set, c.index == 7) << c.index;
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
}

TEST_F(FitNewLens, StopsKeepTheLensAndSayWhy)
{
    // A design no family uses, to show that stopped fits leave CurrentLens as it was.
    CurrentLens.design_id = 999;
    FitNewLensLogic logic;
    // SE = -0.10 - 0.14 = -0.24, and the add of 0.24 is below the +0.25 a varifocal needs.
    Prescription(-0.10, -0.28, 180, 0, 0.24); // SE -0.24, add 0.24
    logic.Load();
    EXPECT_EQ(logic.Suggest(0), FitNewLensLogic::SuggestResult::Stopped);
    EXPECT_EQ(logic.Suggest(3), FitNewLensLogic::SuggestResult::Stopped);
    // The ortho-k stop is a result of its own and adds no message to the list below: six calls
    // give five messages.
    EXPECT_EQ(logic.Suggest(5), FitNewLensLogic::SuggestResult::OrthokPowerError);
    // With the Nimbra material renamed, the material lookup fails before any fit.
    Sql("UPDATE Rigid_mat SET mat_name = 'Nimbra Gone' WHERE mat_name = 'Nimbra I'");
    EXPECT_EQ(logic.Suggest(4), FitNewLensLogic::SuggestResult::Stopped);
    Cornea(9.30, 9.20); // base curve beyond the Nimbra table: the fit fails
    Sql("UPDATE Rigid_mat SET mat_name = 'Nimbra I' WHERE mat_name = 'Nimbra Gone'");
    EXPECT_EQ(logic.Suggest(4), FitNewLensLogic::SuggestResult::Stopped);
    // A flat radius of 0 makes setting up the cornea fail.
    FinalSimK.FlatR0 = 0;
    EXPECT_EQ(logic.Suggest(1), FitNewLensLogic::SuggestResult::Stopped);
    const std::vector<std::string> expected = {
        "No design selected. Select the design to use and try again",
        "Varifocal selected. Reading add for this patient is less than +0.25. Check patient details.",
        "Nimbra: Material Nimbra I with Tint = Ice Blue not found. Call Technical Support.",
        "ERROR: Unable to set Nimbra lens.",
        "Error setting cornea. Call Technical Support!",
    };
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(CurrentLens.design_id, 999);
    EXPECT_FALSE(logic.SaveEnabled());
    EXPECT_FALSE(logic.Busy());
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(FitNewLens, BoundaryAddAndEquivalentSphereFit)
{
    FitNewLensLogic logic;
    // SE = -0.12 - 0.13 = -0.25 exactly and the add is +0.25, so both limits are inclusive here.
    Prescription(-0.12, -0.26, 180, 0, 0.25); // SE -0.25 exactly, add +0.25
    logic.Load();
    EXPECT_EQ(logic.Suggest(3), FitNewLensLogic::SuggestResult::Fitted) << (ui.messages.empty() ? "" : ui.messages.back().text);
    EXPECT_EQ(CurrentLens.design_id, 410);
    EXPECT_EQ(logic.Suggest(5), FitNewLensLogic::SuggestResult::Fitted);
    EXPECT_EQ(CurrentLens.design_id, 407);
    // 7.80 - 7.50 is 0.2999999999999998 in doubles, yet it counts as toric.
    Cornea(7.80, 7.50); // toric by the tolerant comparison
    EXPECT_EQ(logic.Suggest(1), FitNewLensLogic::SuggestResult::Fitted);
    EXPECT_EQ(CurrentLens.design_id, 403);
    // Nimbra still fits, but says once that no toric Nimbra is available.
    EXPECT_EQ(logic.Suggest(4), FitNewLensLogic::SuggestResult::Fitted);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Toric Nimbra not available"), std::string::npos);
}

TEST_F(FitNewLens, SaveEditSaveKeepsOneLensRow)
{
    FakeEditors editors;
    SetWindowLauncher(&editors);
    FitNewLensLogic logic;
    logic.Load();
    ASSERT_EQ(logic.Suggest(1), FitNewLensLogic::SuggestResult::Fitted);
    // Saving disables Save until something changes again.
    ASSERT_TRUE(logic.Save("notes one"));
    EXPECT_FALSE(logic.SaveEnabled());
    ASSERT_TRUE(logic.Edit());
    // FakeEditors records the design id of each lens it is asked to edit. Here the suggested lens
    // is 400, as the 7.80 / 7.60 cornea is not toric.
    EXPECT_EQ(editors.opened, std::vector<int>{400});
    EXPECT_TRUE(logic.SaveEnabled());
    ASSERT_TRUE(logic.Save("notes two"));
    // The second save updates the row written by the first instead of adding another.
    EXPECT_EQ(Count("Lens"), 1);
    EXPECT_NEAR(One("SELECT bvp FROM Lens").toDouble(), CurrentLens.bvp, 1e-9);
    EXPECT_EQ(One("SELECT Notes FROM Patient WHERE id=?", {patient}).toString().toStdString(), "notes two");
    // an editor that is not there changes nothing
    editors.answer = false;
    EXPECT_FALSE(logic.Edit());
    EXPECT_TRUE(logic.CommandsEnabled());
    EXPECT_FALSE(logic.SaveEnabled());
}

TEST_F(FitNewLens, CloseAsksOnlyWithSaveEnabled)
{
    FitNewLensLogic logic;
    logic.Load();
    // With nothing to save, Close returns true without asking.
    EXPECT_TRUE(logic.Close(""));
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(logic.Suggest(1), FitNewLensLogic::SuggestResult::Fitted);
    // Answers are consumed one per question, in order: Cancel keeps the window open, and No closes
    // without saving, so no row is written.
    ui.answers = {MsgAnswer::Cancel, MsgAnswer::No};
    EXPECT_FALSE(logic.Close(""));
    EXPECT_TRUE(logic.Close(""));
    EXPECT_EQ(Count("Lens"), 0);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Lens parameters have been changed. Do you want to keep the new values?");
    EXPECT_EQ(ui.messages[0].title, "Fit New Lens");
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNoCancel);
    ui.answers = {MsgAnswer::Yes};
    // Yes saves the suggestion and then closes.
    EXPECT_TRUE(logic.Close(""));
    EXPECT_EQ(Count("Lens"), 1);
}

TEST_F(FitNewLens, AFailedSaveKeepsSaveEnabledAndCloseOpen)
{
    FitNewLensLogic logic;
    logic.Load();
    ASSERT_EQ(logic.Suggest(1), FitNewLensLogic::SuggestResult::Fitted);
    CurrentPatient.strPatientID = "nobody"; // DBSave finds no patient row
    EXPECT_FALSE(logic.Save(""));
    EXPECT_TRUE(logic.SaveEnabled());
    ui.answers = {MsgAnswer::Yes};
    // Close answered Yes tries the save again, fails, and stays open.
    EXPECT_FALSE(logic.Close(""));
}

TEST_F(FitNewLens, WindowSuggestsAndClosesThroughClose)
{
    // The map type is set before the window is built.
    CurrentMapType = MapType::AxialPower;
    frmFitNewLens w;
    EXPECT_EQ(w.windowTitle().toStdString(), "Fit New Rigid Contact Lens");
    EXPECT_EQ(LabelText(&w, "lblExam"), "Right Eye, Exam date: 05-Mar-24");
    EXPECT_FALSE(Child<QPushButton>(&w, "cmdApply")->isEnabled());
    auto* combo = Child<QComboBox>(&w, "cmbDesign");
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal a user's choice would send is emitted
    // by hand.
    emit combo->activated(1);
    Child<QPushButton>(&w, "cmdSuggest")->click();
    // The total diameter label shows the diameter of the last back zone.
    EXPECT_EQ(LabelText(&w, "lblLensTD"), Format(CurrentLens.back_surface.d(CurrentLens.back_surface.n), "##0.00 "));
    EXPECT_TRUE(Child<QPushButton>(&w, "cmdApply")->isEnabled());
    // The de-tilt button stays hidden for this lens.
    EXPECT_FALSE(Child<QPushButton>(&w, "cmdManualDeTilt")->isVisibleTo(&w));
    SaveShot(&w, "frmFitNewLens.png");
    ui.answers = {MsgAnswer::Cancel};
    w.reject(); // Escape goes through Close
    EXPECT_EQ(ui.messages.size(), 1u);
    // The Cancel answer kept the window open, after one question.
    EXPECT_TRUE(w.isVisible());
    emit combo->activated(2); // a design change drops the suggestion
    EXPECT_FALSE(Child<QPushButton>(&w, "cmdApply")->isEnabled());
    // Dropping the suggestion also resets the current lens's design to 0.
    EXPECT_EQ(CurrentLens.design_id, 0);
    w.reject();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FitNewLens, FreeformWindowSuggestsAppliesAndRefusesBadZones)
{
    // A cleared slot 6 lets the window fill in its defaults, such as the material.
    FittingLenses(6) = LensRecord{};
    frmSpecifyFirstLens w;
    EXPECT_EQ(FittingLenses(6).rigid_material.mat_name.Trimmed(), "Brevan RV");
    auto* combo = Child<QComboBox>(&w, "cmbBOZR");
    // Applying before a base curve is chosen is refused with a message.
    Child<QPushButton>(&w, "cmdApplySelection")->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Select a valid base curve");
    Spin(&w, "spxBVP")->SetValue(-6);
    combo->setCurrentIndex(13);
    emit combo->activated(13);
    // Choosing entry 13 of the base curves fills the lens and the zone spinners, here a 0.15
    // centre thickness, a 6.0 first radius and an 8.7 zone diameter.
    EXPECT_NEAR(FittingLenses(6).tc, 0.15, 1e-9);
    EXPECT_NEAR(FittingLenses(6).front_surface.ra(1), 6.5477, 1e-4); // over Brevan RV's index
    EXPECT_DOUBLE_EQ(Spin(&w, "spxR0_0")->Value(), 6.0);
    EXPECT_DOUBLE_EQ(Spin(&w, "spxQD_2")->Value(), 8.7);
    SaveShot(&w, "frmSpecifyFirstLens.png");

    Spin(&w, "spxR90_1")->SetValue(0); // a radius of 0 has no surface
    ASSERT_TRUE(Child<QPushButton>(&w, "cmdApply")->isEnabled());
    const LensRecord before = FittingLenses(6);
    // Closing asks whether to apply, and Yes tries the apply.
    ui.answers = {MsgAnswer::Yes};
    w.show();
    w.reject();
    EXPECT_TRUE(w.isVisible()); // the apply failed, so the window stays
    EXPECT_EQ(ui.messages.back().text, "Radius out of range");
    // The refused apply leaves the stored lens untouched.
    EXPECT_DOUBLE_EQ(FittingLenses(6).back_surface.r_steep(2), before.back_surface.r_steep(2));
    Spin(&w, "spxR90_1")->SetValue(7.0);
    Child<QPushButton>(&w, "cmdApply")->click();
    // Spinner R90_1 writes zone 2's steep radius, so the spinners count zones from 0 and the lens
    // counts them from 1.
    EXPECT_DOUBLE_EQ(FittingLenses(6).back_surface.r_steep(2), 7.0);
    EXPECT_FALSE(Child<QPushButton>(&w, "cmdApply")->isEnabled());
    w.reject();
    EXPECT_FALSE(w.isVisible());
}

TEST(DetiltTools, TheMarkerAndReCentreActOnlyInTheDetiltView)
{
    DetiltTools tools;
    // Before Show, presses on the map do nothing.
    EXPECT_EQ(tools.PressOnMap(2, 3, 0, 0), DetiltTools::MapPress::Nothing); // the marker at the corner
    tools.StartReCentre();
    // Re-centre started while the tools are hidden does not act either.
    EXPECT_EQ(tools.PressOnMap(100, 100, 0, 0), DetiltTools::MapPress::Nothing);
    tools.Hide();
    tools.Show();
    // With the marker at (100, 100), a press 4 and 5 pixels away grabs it, and one 6 and 5 pixels
    // away does not.
    EXPECT_EQ(tools.PressOnMap(104, 95, 100, 100), DetiltTools::MapPress::DragMarker); // 4 + 5 pixels
    EXPECT_EQ(tools.PressOnMap(106, 95, 100, 100), DetiltTools::MapPress::Nothing);
    tools.ToggleTiltWheel();
    EXPECT_TRUE(tools.TiltWheelMode());
    tools.StartReCentre();
    // Starting re-centre turns the tilt wheel off, so only one of the two modes is active at a
    // time.
    EXPECT_FALSE(tools.TiltWheelMode());
    EXPECT_EQ(tools.PressOnMap(10, 10, 100, 100), DetiltTools::MapPress::ReCentre);
    // The press performs the re-centre and ends the mode, so each re-centre needs its own start.
    EXPECT_FALSE(tools.ReCentreMode());
}

TEST_F(FitNewLens, PanelWorksOnACopyAndCancelRestoresTheEditedLens)
{
    FakeEditors editors;
    SetWindowLauncher(&editors);
    FitNewLensLogic logic;
    logic.Load();
    ASSERT_EQ(logic.Suggest(1), FitNewLensLogic::SuggestResult::Fitted);
    const LensRecord suggested = CurrentLens;
    ASSERT_TRUE(logic.Edit());
    const LensRecord edited = CurrentLens;
    // The second zone is only 0.04 mm wider than the first, and PanelOK refuses it. The current
    // lens keeps its radius and its valid surface flag, which shows the check ran on a copy.
    const QuadrantZone bad[2] = {{7.8, 7.6, 7.8, 7.6, 8.0}, {8.6, 8.4, 8.6, 8.4, 8.04}};
    EXPECT_FALSE(logic.PanelOK(2, bad));
    EXPECT_DOUBLE_EQ(CurrentLens.back_surface.r(1), edited.back_surface.r(1));
    EXPECT_TRUE(CurrentLens.back_surface.bs_ok);
    const QuadrantZone good[2] = {{7.8, 7.6, 7.8, 7.6, 8.0}, {8.6, 8.4, 8.6, 8.4, 9.6}};
    ASSERT_TRUE(logic.ApplyPanel(2, good));
    // ApplyPanel writes the zones into CurrentLens, with zone 1's steep radius 7.6.
    EXPECT_DOUBLE_EQ(CurrentLens.back_surface.r_steep(1), 7.6);
    logic.PanelCancel();
    EXPECT_DOUBLE_EQ(CurrentLens.bvp, suggested.bvp); // the lens Edit started from
    EXPECT_TRUE(logic.SaveEnabled());
}
