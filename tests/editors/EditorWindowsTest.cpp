/*
 * Drives the real editor windows with simulated clicks and key presses on their spin boxes,
 * buttons and check boxes. It then reads back widget texts, the global CurrentLens, the
 * fluorescein picture and stored Lens rows. Each test builds a lens with the fixture's setters,
 * puts it in CurrentLens, and calls Open before show, because Open loads that lens into the
 * controls. Helpers click a spin box's arrow area, read a whole-second clock for date checks, and
 * filter text-clipping findings. A locale-parameterised fixture types values into the multi-curve
 * window under two decimal separators.
 */
#include "EditorTestEnv.h"
#include "SaveShot.h"
#include "WholeTexts.h"

#include "database/LensStore.h"
#include "editors/ShowLensEditor.h"
#include "editors/frmEditOrthokeratology.h"
#include "engine/Cornea.h"
#include "engine/CustomLenses.h"
#include "engine/KeratoconusFit.h"
#include "editors/frmEditNimbra.h"
#include "editors/frmEditOrthokeratology.h"
#include "editors/frmEditSphericalRx.h"
#include "editors/frmEditVeloraKera.h"
#include "editors/frmEditVeloraOK.h"
#include "engine/OrthoKSetters.h"
#include "engine/SagPrimitives.h"
#include "editors/frmEditVelora.h"
#include "editors/frmEditVeloraUltra.h"
#include "editors/frmEditVeloraVarifocal.h"
#include "editors/SingleZoneEditorWindow.h"
#include "spinex1/Spinex1.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"
#include "topography/views/Fluorescein.h"
#include "topography/views/PictureBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <ctime>
#include <memory>

namespace {

// Clicks 2 px inside the top or bottom edge of the arrow widget, at its horizontal middle, so up
// hits the upper arrow and down hits the lower one.
void PressArrow(Spinex1* box, bool up)
{
    QWidget* arrows = box->ArrowButtons();
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, up ? 2 : arrows->height() - 2));
}

// The wall clock to the second, read apart from the code under test.
Date Clock()
{
    // std::time, as the setters read it: a finer clock may already be a second on.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(std::time(nullptr));
    // Date::Make is checked through EXPECT, so a failed build marks the test but d is still
    // returned.
    Date d;
    EXPECT_TRUE(Date::Make(now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                           now.time().minute(), now.time().second(), d));
    return d;
}

// The findings of ClippedTexts that concern a control showing `text`.
std::vector<std::string> ClippedFindings(const QWidget& window, const std::string& text)
{
    std::vector<std::string> found;
    // Searching for the text wrapped in double quotes matches findings that quote that exact text,
    // not findings that merely contain the words.
    for (const std::string& f : ClippedTexts(&window))
        if (f.find("\"" + text + "\"") != std::string::npos)
            found.push_back(f);
    return found;
}

} // namespace

// Adds a typed-sphere analysis to the editor fixture, for the tests that need a fluorescein
// picture or a tear-layer read-out.
class WindowsTest : public EditorTest
{
protected:
    // The exam becomes a typed sphere of 7.80 mm (p 0.8, flat axis 180) and is analysed.
    static void AnalyseTypedSphere()
    {
        // The analyser is initialised first; AnalyseExam then fills CorneaModel, whose AnalysisOK
        // the tests assert.
        InitialiseAnalyser();
        // A manual topographer with equal radii and equal p gives a rotationally symmetric cornea
        // that matches the fixture's SimK.
        CurrentExam.Topographer = "Manual";
        CurrentExam.R0Flat = CurrentExam.R0Steep = 7.80;
        CurrentExam.PFlat = CurrentExam.PSteep = 0.8;
        CurrentExam.FlatAxis = 180;
        AnalyseExam(CurrentExam);
    }
};

TEST_F(WindowsTest, EditorDrawsTheFluoresceinPatternAndMovesTheHandleToEachPrincipalMeridian)
{
    AnalyseTypedSphere();
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    CurrentLens = Velora(7.80, 9.80, -3.00);
    frmEditVelora window;
    window.Open();
    window.show();
    const QImage& flu = window.picFlu->Pic().Image();
    EXPECT_EQ(window.picFlu->Pic().Tag, FluoresceinDrawnTag);
    // Half the width is used for both centre coordinates, so the picture is treated as square with
    // the cornea centred.
    const int c = flu.width() / 2;
    // Outside the 9.8 mm lens the dark blue background; under it the green of the tear layer.
    EXPECT_EQ(QColor(flu.pixel(4, 4)), QColor(0, 0, 128));
    // 20 px right of and below the centre lies inside the lens area.
    const QColor under(flu.pixel(c + 20, c + 20));
    EXPECT_GT(under.green(), 0);
    EXPECT_EQ(under.red(), 0);
    SaveShot(window, "editors-velora-fluorescein.png");

    // Flat axis 180: the flat meridian is horizontal, the steep one vertical.
    QTest::mouseClick(window.cmdSteep, Qt::LeftButton);
    // The steep meridian is vertical, so the handle stays within 1 px of the centre in x and moves
    // more than 50 px from it in y.
    EXPECT_NEAR(window.Handle.x, c, 1.0);
    EXPECT_GT(std::abs(window.Handle.y - c), 50.0f);
    QTest::mouseClick(window.cmdFlat, Qt::LeftButton);
    EXPECT_NEAR(window.Handle.y, c, 1.0);
    EXPECT_GT(std::abs(window.Handle.x - c), 50.0f);

    // A spin clears the pattern until its Apply draws the new lens again.
    PressArrow(window.spxBOZR, true);
    // After one arrow press the pattern is drawn again and the radius has moved from 7.80 to 7.85,
    // so the spin applied the lens and redrew it within the same press.
    EXPECT_EQ(window.picFlu->Pic().Tag, FluoresceinDrawnTag);
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 7.85, 1e-9);
}

TEST_F(WindowsTest, OrthoKEditorShowsTheApicalTearLayerOnlyWithAUsableAnalysis)
{
    InstrumentSimK.FlatR0 = 7.80;
    InstrumentSimK.SteepR0 = 7.80;
    SetPrescription(-3.00, 0, 0, 0, 0);
    // The fit reads the corneal sag along the flat meridian from this source; a 7.80 mm conic with
    // p 0.8 matches the typed sphere analysed further down.
    SetMeanSagAlongFlatMeridianSource([](double d) { return ConicSag(7.80, 0.8, d); });
    CorneaRecord cornea;
    SetCornea(cornea);
    LensRecord lens;
    ASSERT_TRUE(FitVeloraOK(lens, cornea, 3.00, 0.25));
    // Cleared right after the fit so that later fits in the same process do not pick up this
    // test's source.
    SetMeanSagAlongFlatMeridianSource({});
    CurrentLens = lens;
    CorneaModel.AnalysisOK = false; // an earlier test's analysis stays in the model
    {
        frmEditVeloraOK window;
        window.Open();
        EXPECT_EQ(window.lblATLT->text(), "") << "no analysis, no read-out";
    }
    AnalyseTypedSphere();
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    frmEditVeloraOK window;
    window.Open();
    window.show();
    // An ortho-k lens is flatter than the cornea: it rests at its edge and clears the apex.
    bool whole = false;
    // toInt with a flag succeeds only on a whole number after trimming, so a read-out with
    // decimals or extra text fails the check below.
    const int atlt = window.lblATLT->text().trimmed().toInt(&whole);
    EXPECT_TRUE(whole) << window.lblATLT->text().toStdString();
    // The value must be strictly between 0 and 200: a positive clearance at the apex, within a set
    // bound.
    EXPECT_GT(atlt, 0);
    EXPECT_LT(atlt, 200);
    SaveShot(window, "editors-veloraok-fluorescein.png");
}

TEST(LensEditorTable, EachCodeHasItsWindow)
{
    // Each pair is a design code and the editor kind it should open; codes with no editor,
    // including 0, map to None.
    const std::pair<LensDesignCode, LensEditorKind> cases[] = {
        {400, LensEditorKind::Velora},      {403, LensEditorKind::Velora},
        {402, LensEditorKind::Nimbra},      {401, LensEditorKind::VeloraUltra},
        {404, LensEditorKind::VeloraUltra}, {410, LensEditorKind::VeloraVarifocal},
        {411, LensEditorKind::VeloraVarifocal}, {70, LensEditorKind::SphericalRx},
        {72, LensEditorKind::SphericalRx},  {73, LensEditorKind::SphericalRx},
        {406, LensEditorKind::VeloraKera},  {408, LensEditorKind::VeloraKera},
        {220, LensEditorKind::Orthokeratology}, {221, LensEditorKind::Orthokeratology},
        {407, LensEditorKind::VeloraOK},    {409, LensEditorKind::VeloraOK},
        {205, LensEditorKind::None},        {206, LensEditorKind::None},
        {0, LensEditorKind::None},
        {405, LensEditorKind::None},        {100, LensEditorKind::None},
    };
    // The streamed code labels whichever row fails.
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(LensEditorFor(code), kind) << code;
}

TEST_F(WindowsTest, MakeLensEditorBuildsTheWindowOfTheCode)
{
    const std::pair<LensDesignCode, const char*> cases[] = {{403, "frmEditVelora"},
                                                            {402, "frmEditNimbra"},
                                                            {401, "frmEditVeloraUltra"},
                                                            {411, "frmEditVeloraVarifocal"},
                                                            {73, "frmEditSphericalRx"},
                                                            {408, "frmEditVeloraKera"},
                                                            {221, "frmEditOrthokeratology"},
                                                            {409, "frmEditVeloraOK"}};
    for (const auto& [code, name] : cases) {
        // The factory returns an owning pointer; the window's objectName tells which form class
        // was built.
        std::unique_ptr<LensEditorWindow> window = MakeLensEditor(code);
        ASSERT_TRUE(window) << code;
        EXPECT_EQ(window->objectName(), QLatin1String(name));
        // Every editor built here is expected to open modal.
        EXPECT_TRUE(window->isModal());
    }
    // Code 0 gives an empty pointer, and ShowLensEditor returns false without showing anything.
    EXPECT_FALSE(MakeLensEditor(0));
    EXPECT_FALSE(ShowLensEditor(0)) << "no editor, nothing shown";
}

TEST_F(WindowsTest, VeloraWindowSpinsTheBaseCurveAndItsPower)
{
    CurrentLens = Velora(7.80, 9.80, -3.00);
    frmEditVelora window;
    window.Open();
    window.show();
    EXPECT_EQ(window.windowTitle(), "Edit Lens > Velora");
    EXPECT_EQ(window.spxBOZR->Text(), "7.80");
    EXPECT_EQ(window.spxBVP->Text(), "-3.00");
    EXPECT_TRUE(window.spxSteepBOZR->isHidden());
    EXPECT_TRUE(window.Label1->isHidden());
    EXPECT_FALSE(window.cmdEditApply->isEnabled());
    // The panel shows the patient's name in capitals, followed by the eye.
    EXPECT_EQ(window.lblPxEye->text(), "ANNA BERG / RIGHT EYE");
    EXPECT_EQ(window.cmbMat->currentText(), "Brevan RV");
    // One up press makes the radius 0.05 mm flatter and moves the power 0.25 D toward plus, from
    // -3.00 to -2.75, applying the lens at once.
    PressArrow(window.spxBOZR, true);
    EXPECT_EQ(window.spxBOZR->Text(), "7.85");
    EXPECT_EQ(window.spxBVP->Text(), "-2.75");
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 7.85, 1e-9);
    EXPECT_NEAR(CurrentLens.bvp, -2.75, 1e-9);
    // Apply stays off because the spin has already applied the lens; OK is enabled so the change
    // can be kept.
    EXPECT_FALSE(window.cmdEditApply->isEnabled());
    EXPECT_TRUE(window.cmdEditOK->isEnabled());
    SaveShot(window, "editors-velora.png");
    // OK hides the dialog with an Accepted result.
    QTest::mouseClick(window.cmdEditOK, Qt::LeftButton);
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(WindowsTest, VeloraToricWindowShowsTheSteepBoxesAndTicksBack)
{
    // A cornea with 0.40 mm of toricity, so the window offers the toric back surface.
    SetCorneaRadii(7.80, 7.40);
    CurrentLens = VeloraToric(7.80, 7.45, -3.00, -3.10);
    frmEditVelora window;
    window.Open();
    window.show();
    EXPECT_TRUE(window.chkToricBackSurface->isChecked());
    EXPECT_FALSE(window.spxSteepBOZR->isHidden());
    EXPECT_EQ(window.spxSteepBVP->Text(), "-3.10");
    // The steep power box is shown but cannot be edited.
    EXPECT_FALSE(window.spxSteepBVP->Enabled());
    // Unticking turns the lens into the spherical code 400 and hides the steep boxes.
    QTest::mouseClick(window.chkToricBackSurface, Qt::LeftButton);
    EXPECT_TRUE(window.spxSteepBOZR->isHidden());
    EXPECT_EQ(CurrentLens.design_id, 400);
    QTest::mouseClick(window.chkToricBackSurface, Qt::LeftButton);
    // Ticking again recomputes the steep power and rounds -3.10 down to the next 0.25 step, -3.25,
    // under the toric code 403.
    EXPECT_EQ(window.spxSteepBVP->Text(), "-3.25");
    EXPECT_EQ(CurrentLens.design_id, 403);
    SaveShot(window, "editors-velora-toric.png");
}

TEST_F(WindowsTest, NimbraWindowStepsTheDiameterByItsLadder)
{
    CurrentLens = Nimbra(7.50, 9.60, -2.00);
    frmEditNimbra window;
    window.Open();
    window.show();
    EXPECT_EQ(window.spxTD->Text(), "9.60");
    EXPECT_TRUE(window.spxSteepBVP->isHidden());
    EXPECT_TRUE(window.chkToricBackSurface->isHidden());
    // This design's material list holds three entries.
    EXPECT_EQ(window.cmbMat->count(), 3);
    PressArrow(window.spxTD, true);
    // One press moves to the next value on the design's diameter ladder, from 9.60 to 10.20.
    EXPECT_EQ(window.spxTD->Text(), "10.20");
    // The last back-surface diameter is the total diameter.
    EXPECT_NEAR(CurrentLens.back_surface.d(CurrentLens.back_surface.n), 10.2, 1e-9);
    SaveShot(window, "editors-nimbra.png");
}

TEST_F(WindowsTest, VeloraUltraWindowSpinsThePower)
{
    CurrentLens = Ultra(7.90, 9.30, -1.25, false, 0);
    frmEditVeloraUltra window;
    window.Open();
    window.show();
    EXPECT_TRUE(window.chkToricBackSurface->isHidden()) << "a 401 lens cannot be made toric here";
    // A down press makes the power 0.25 D more minus and leaves the diameter at 9.30.
    PressArrow(window.spxBVP, false);
    EXPECT_EQ(window.spxBVP->Text(), "-1.50");
    EXPECT_NEAR(CurrentLens.bvp, -1.50, 1e-9);
    EXPECT_NEAR(CurrentLens.back_surface.d(5), 9.3, 1e-9);
    PressArrow(window.spxTD, true);
    // An up press on the diameter box moves the fifth zone diameter, which is this lens's total,
    // from 9.30 to 9.80.
    EXPECT_NEAR(CurrentLens.back_surface.d(5), 9.8, 1e-9);
    SaveShot(window, "editors-velora-ultra.png");
}

TEST_F(WindowsTest, ASavedEditIsStoredWithItsSettersFittingDate)
{
    SetCorneaRadii(7.80, 7.40);
    // Each row stores a lens with a set fitting date, changes its power once and saves through OK;
    // the stored date then shows whether the setter wrote a new one.
    struct Row
    {
        LensRecord lens;
        bool dayOnly; // the Velora, Velora Toric and Ultra Toric setters keep no time of day
    } rows[] = {
        {Velora(7.80, 9.30, -3.00), true},
        {VeloraToric(7.80, 7.45, -3.00, -3.50), true},
        {UltraToric(7.80, 7.45, -3.00, false), true},
        {Nimbra(7.50, 9.60, -2.00), false},
        {Ultra(7.90, 9.30, -1.25, false, 0), false},
    };
    for (Row& r : rows) {
        const LensDesignCode code = r.lens.design_id;
        // A fitting date long past, so any stored date inside the click window can only come from
        // the edit.
        ASSERT_TRUE(Date::Make(2011, 3, 1, 9, 15, 0, r.lens.date_fitted));
        // Stored first so the lens has an id that LoadLens can read back after the edit.
        ASSERT_TRUE(SaveExamLens(CurrentExam, r.lens));
        CurrentLens = r.lens;
        // Makes OK write the lens to the database.
        SaveLensOnEditorSave = true;
        std::unique_ptr<LensEditorWindow> editor = MakeLensEditor(code);
        // The cast reaches spxBVP and the buttons; an editor that is not single-zone would throw
        // std::bad_cast here.
        auto& window = dynamic_cast<SingleZoneEditorWindow&>(*editor);
        window.Open();
        window.show();
        // The before and after readings bracket the click at whole-second precision.
        const Date before = Clock();
        PressArrow(window.spxBVP, false);
        ASSERT_TRUE(window.cmdEditOK->isEnabled()) << code;
        QTest::mouseClick(window.cmdEditOK, Qt::LeftButton);
        const Date after = Clock();
        ASSERT_TRUE(window.isHidden()) << code;

        LensRecord stored;
        ASSERT_TRUE(LoadLens(r.lens.id, stored));
        EXPECT_EQ(stored.design_id, code);
        const Date& fitted = stored.date_fitted;
        const std::string seen = std::to_string(code) + ": " + DateText(fitted);
        EXPECT_TRUE(fitted <= after) << seen;
        // Day-only rows must be stored as a midnight no earlier than the start of the click's day;
        // the other rows need a time between the two clock readings.
        if (r.dayOnly) {
            Date dayStart = before;
            dayStart.hour = dayStart.minute = dayStart.second = 0;
            EXPECT_TRUE(fitted.IsMidnight() && fitted >= dayStart) << seen;
        } else {
            EXPECT_TRUE(fitted >= before) << seen << " clicked at " << DateText(before);
        }
    }
}

TEST_F(WindowsTest, VarifocalWindowHasNoMonovisionAndLeavesApplyOnAfterASpin)
{
    SetPrescription(-3.00, 0, 0, 12, 2.50);
    CurrentLens = Ultra(7.80, 9.80, -3.00, true, 2.5);
    frmEditVeloraVarifocal window;
    window.Open();
    window.show();
    EXPECT_EQ(window.cmdEditOK->text(), "OK");
    EXPECT_TRUE(window.chkMakeMonovision->isHidden());
    // The read-out shows the prescription's 2.50 add, set above, padded with spaces.
    EXPECT_EQ(window.lblReadingAdd->text(), " +2.50 ");
    PressArrow(window.spxBVP, true);
    EXPECT_EQ(window.spxBVP->Text(), "-2.75");
    // Unlike the single-vision window, a spin here leaves Apply enabled.
    EXPECT_TRUE(window.cmdEditApply->isEnabled());
    EXPECT_TRUE(window.cmdEditOK->isEnabled());
    EXPECT_DOUBLE_EQ(CurrentLens.read_add1, 2.5);
    SaveShot(window, "editors-velora-varifocal.png");
    // No clipping finding is allowed for the reading-add caption.
    EXPECT_EQ(ClippedFindings(window, "True Clinical Reading Add:"), std::vector<std::string>{});
    // The scripted answer to the save question on Close is No, so the lens goes back to the power
    // it opened with.
    ui.answers = {MsgAnswer::No};
    QTest::mouseClick(window.cmdEditClose, Qt::LeftButton);
    EXPECT_TRUE(window.isHidden());
    EXPECT_NEAR(CurrentLens.bvp, -3.00, 1e-9);
}

TEST_F(WindowsTest, CustomSphericalWindowSpinsTheFirstRadiusAndItsPower)
{
    const LensRecord lens = CustomSpherical();
    CurrentLens = lens;
    frmEditSphericalRx window;
    window.Open();
    window.show();
    EXPECT_EQ(window.windowTitle(), "Edit Custom Spherical");
    // The lens opens with three back radii, so the third radius row is shown and the fourth is
    // hidden, as are the RS boxes.
    EXPECT_EQ(window.spxN->Text(), "3");
    EXPECT_FALSE(window.spxR[2]->isHidden());
    EXPECT_TRUE(window.spxR[3]->isHidden());
    EXPECT_TRUE(window.spxRS[0]->isHidden());
    const double power = window.spxBVP->Value();
    // Making the first radius 0.05 mm flatter raises the power by 0.25 D, as on the single-zone
    // editors.
    PressArrow(window.spxR[0], true);
    EXPECT_NEAR(window.spxBVP->Value(), power + 0.25, 1e-9);
    EXPECT_NEAR(CurrentLens.back_surface.r(1), lens.back_surface.r(1) + 0.05, 1e-9);
    EXPECT_TRUE(window.cmdEditOK->isEnabled());
    // Raising the radius count to four shows the fourth row and the C4/C5 suggestion button, whose
    // caption carries an & mnemonic.
    PressArrow(window.spxN, true);
    EXPECT_FALSE(window.spxR[3]->isHidden());
    EXPECT_FALSE(window.cmdSuggestC4C5->isHidden());
    EXPECT_EQ(window.cmdSuggestC4C5->text(), "Suggest C&4?");
    // Ticking over-refraction shows its increment button.
    QTest::mouseClick(window.chkOverRefract, Qt::LeftButton);
    EXPECT_FALSE(window.cmdIncOR->isHidden());
    SaveShot(window, "editors-custom-spherical.png");
    EXPECT_EQ(ClippedFindings(window, "Suggest C&4?"), std::vector<std::string>{});
    // Answering No on close restores the radius the lens opened with.
    ui.answers = {MsgAnswer::No};
    QTest::mouseClick(window.cmdEditClose, Qt::LeftButton);
    EXPECT_TRUE(window.isHidden());
    EXPECT_NEAR(CurrentLens.back_surface.r(1), lens.back_surface.r(1), 1e-9);
}

TEST_F(WindowsTest, KeratoconusWindowSwitchesTheDiameterSet)
{
    CorneaRecord cornea;
    SetCornea(cornea);
    LensRecord lens;
    ASSERT_TRUE(FitVeloraKera(lens, cornea, -3.00));
    CurrentLens = Material(lens);
    frmEditVeloraKera window;
    window.Open();
    window.show();
    EXPECT_EQ(window.windowTitle(), "Edit VeloraKera");
    // This editor hides the radius count; the zone diameters follow the single total-diameter box.
    EXPECT_TRUE(window.spxN->isHidden());
    EXPECT_EQ(window.spxKeraTD->Text(), "8.50");
    EXPECT_EQ(window.spxD[3]->Text(), "8.50");
    // One press takes the total from 8.50 to 9.00: the last zone box follows it, the first zone
    // box shows 6.50, and the lens's fourth diameter becomes 9.0.
    PressArrow(window.spxKeraTD, true);
    EXPECT_EQ(window.spxD[0]->Text(), "6.50");
    EXPECT_EQ(window.spxD[3]->Text(), "9.00");
    EXPECT_NEAR(CurrentLens.back_surface.d(4), 9.0, 1e-9);
    SaveShot(window, "editors-keratoconus.png");
}

TEST_F(WindowsTest, VeloraOKWindowSetsTheBaseCurveByTheCompressionFactor)
{
    InstrumentSimK.FlatR0 = 7.80;
    InstrumentSimK.SteepR0 = 7.60;
    SetPrescription(-3.00, 0, 0, 0, 0);
    SetMeanSagAlongFlatMeridianSource([](double d) { return ConicSag(7.80, 0.8, d); });
    CorneaRecord cornea;
    SetCornea(cornea);
    LensRecord lens;
    ASSERT_TRUE(FitVeloraOK(lens, cornea, 3.00, 0.25));
    SetMeanSagAlongFlatMeridianSource({});
    CurrentLens = lens;
    frmEditVeloraOK window;
    window.Open();
    window.show();
    EXPECT_EQ(window.windowTitle(), "Edit Lens > VeloraOK");
    // The fit's compression of 0.25 is shown with its sign.
    EXPECT_EQ(window.spxCompressionFactor->Text(), "+0.25");
    EXPECT_FALSE(window.spxD[4]->isHidden());
    EXPECT_TRUE(window.spxRS[1]->isHidden());
    // Two presses of 0.25 take the factor from +0.25 to -0.25. With the -3.00 sphere the radius is
    // then 337.5 / (43.27 - 3.25) ≈ 8.43, the same formula used in the test further down.
    PressArrow(window.spxCompressionFactor, false);
    PressArrow(window.spxCompressionFactor, false);
    EXPECT_EQ(window.spxR[0]->Text(), "8.43");
    EXPECT_NEAR(CurrentLens.bvp, 0.25, 1e-12);
    // Ticking the toric periphery switches the lens to code 409 and shows the second RS box.
    QTest::mouseClick(window.chkToricPeriphery, Qt::LeftButton);
    EXPECT_EQ(CurrentLens.design_id, 409);
    EXPECT_FALSE(window.spxRS[1]->isHidden());
    // Clicking this label opens the information picture.
    QTest::mouseClick(window.Label7, Qt::LeftButton);
    EXPECT_FALSE(window.picInfo->isHidden());
    SaveShot(window, "editors-velora-ok.png");
    EXPECT_EQ(ClippedFindings(window, "Number of back surface radii:"), std::vector<std::string>{});
    // Closing puts the lens back to the code it opened with, 407.
    QTest::mouseClick(window.cmdEditClose, Qt::LeftButton);
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(CurrentLens.design_id, 407);
}

TEST_F(WindowsTest, OrthoKFlatAndSteepButtonsMoveTheHandleToThatMeridian)
{
    AnalyseTypedSphere();
    InstrumentSimK.FlatR0 = 7.80;
    SetPrescription(-3.00, 0, 0, 0, 0);
    SetMeanSagAlongFlatMeridianSource([](double d) { return ConicSag(7.80, 0.8, d); });
    CorneaRecord cornea;
    SetCornea(cornea);
    // The same checks run on both ortho-k forms; code 220 is one that the table maps to the
    // orthokeratology editor.
    for (bool veloraOK : {true, false}) {
        // Labels any failure with the form under test.
        SCOPED_TRACE(veloraOK);
        LensRecord lens;
        ASSERT_TRUE(FitVeloraOK(lens, cornea, 3.00, -0.75));
        if (!veloraOK)
            lens.design_id = 220;
        CurrentLens = lens;
        std::unique_ptr<OrthoKEditorWindow> window;
        if (veloraOK)
            window = std::make_unique<frmEditVeloraOK>();
        else
            window = std::make_unique<frmEditOrthokeratology>();
        window->Open();
        window->show();
        // Both forms derive from OrthoKEditorWindow, whose editor state records whether the
        // pattern was drawn.
        ASSERT_TRUE(window->Editor().FluoresceinDrawn);
        // Flat axis 180: the flat meridian is horizontal, the steep one vertical.
        const int c = window->picFlu->Pic().Image().width() / 2;
        QTest::mouseClick(window->cmdSteep, Qt::LeftButton);
        EXPECT_NEAR(window->Handle.x, c, 1.0);
        EXPECT_GT(std::abs(window->Handle.y - c), 50.0f);
        QTest::mouseClick(window->cmdFlat, Qt::LeftButton);
        EXPECT_NEAR(window->Handle.y, c, 1.0);
        EXPECT_GT(std::abs(window->Handle.x - c), 50.0f);
        // Only the VeloraOK form has this label, and clicking it hides it.
        if (veloraOK) {
            ASSERT_NE(window->Label8, nullptr);
            EXPECT_FALSE(window->Label8->isHidden());
            QTest::mouseClick(window->Label8, Qt::LeftButton);
            EXPECT_TRUE(window->Label8->isHidden());
        }
    }
    // Cleared after the loop so the sag source does not reach other tests.
    SetMeanSagAlongFlatMeridianSource({});
}

TEST_F(WindowsTest, VeloraOKEditorKeepsTheFirstFitsBaseCurveAtItsCompression)
{
    // A toric prescription: sphere -2.00, cylinder -1.00, so a spherical equivalent of -2.50.
    InstrumentSimK.FlatR0 = 7.80;
    InstrumentSimK.SteepR0 = 7.60;
    SetPrescription(-2.00, -1.00, 180, 0, 0);
    SetMeanSagAlongFlatMeridianSource([](double d) { return ConicSag(7.80, 0.8, d); });
    CorneaRecord cornea;
    SetCornea(cornea);
    LensRecord lens;
    ASSERT_TRUE(FitVeloraOK(lens, cornea, -2.50, -0.75));
    SetMeanSagAlongFlatMeridianSource({});
    CurrentLens = lens;
    frmEditVeloraOK window;
    window.Open();
    window.show();
    ASSERT_EQ(window.spxCompressionFactor->Text(), "-0.75");
    // 337.5 / 7.80 = 43.27 D; subtracting 3.25 gives 40.02 D, so the first fit's radius is about
    // 8.434 mm.
    const double firstFit = lens.back_surface.r(1);
    // 337.5 / (337.5 / 7.80 - 0.75 - 2.50)
    EXPECT_NEAR(firstFit, 337.5 / (337.5 / 7.80 - 3.25), 0.005);
    // One step down makes the compression -1.00, so 3.50 is subtracted: 337.5 / 39.77 ≈ 8.487 mm.
    PressArrow(window.spxCompressionFactor, false);
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 337.5 / (337.5 / 7.80 - 3.50), 1e-4);
    // Stepping back up must return to the first fit's radius without drift, and the radius box
    // shows it to two places.
    PressArrow(window.spxCompressionFactor, true);
    EXPECT_EQ(window.spxCompressionFactor->Text(), "-0.75");
    EXPECT_NEAR(CurrentLens.back_surface.r(1), firstFit, 0.005);
    EXPECT_EQ(window.spxR[0]->Text(), QString::number(firstFit, 'f', 2));
}

namespace {

// The label's text in its font fits the label's width.
bool Whole(const QLabel* label)
{
    // horizontalAdvance is the width the text takes when drawn, and contentsRect leaves out
    // margins and frame, so the check fails whenever the text would be cut off.
    return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
}

} // namespace

TEST_F(WindowsTest, TimesSignsAndRowCaptionsShowWhole)
{
    frmEditVelora velora;
    frmEditNimbra nimbra;
    frmEditVeloraUltra ultra;
    frmEditVeloraVarifocal varifocal;
    // All four single-zone forms place these times signs between the flat and steep radius boxes.
    for (SingleZoneEditorWindow* w : std::initializer_list<SingleZoneEditorWindow*>{&velora, &nimbra, &ultra, &varifocal})
        for (QLabel* sign : {w->Label1, w->Label2}) {
            EXPECT_EQ(sign->text(), "\u00d7");
            EXPECT_TRUE(Whole(sign)) << w->windowTitle().toStdString();
            // Between the boxes it joins, overlapping neither.
            EXPECT_LE(sign->geometry().right(), w->spxSteepBOZR->geometry().left());
            EXPECT_GE(sign->geometry().left(), w->spxBOZR->geometry().right());
        }
    frmEditVeloraOK veloraOK;
    frmEditOrthokeratology orthoK;
    int captions = 0;
    // Only labels carrying one of the listed captions are checked; the final count makes sure
    // renamed captions do not drop out of the check unnoticed.
    for (QWidget* w : std::initializer_list<QWidget*>{&veloraOK, &orthoK})
        for (QLabel* label : w->findChildren<QLabel*>()) {
            const QString t = label->text();
            if (t != "Base curve:" && t != "Reverse curve:" && t != "Alignment curve:" && t != "Intermediate:" &&
                t != "Secondary:" && t != "Peripheral:" && t != "ATLT:" && t != "'Compression' :")
                continue;
            ++captions;
            EXPECT_TRUE(Whole(label)) << t.toStdString();
        }
    EXPECT_EQ(captions, 12);
}

// Parameterised by locale name: SetUp makes that locale the default, and TearDown restores the one
// that was in place before.
class TypedZonesTest : public WindowsTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void TearDown() override
    {
        // The window is destroyed first, while the test locale is still the default; then the
        // locale and the base fixture are restored.
        m_window.reset();
        QLocale::setDefault(m_savedLocale);
        WindowsTest::TearDown();
    }
    static void Type(Spinex1* box, const QString& number)
    {
        QString typed = number;
        // Tests write numbers with a point; under de_DE the point is replaced by the comma the box
        // expects.
        typed.replace(QLatin1Char('.'), QLocale().decimalPoint());
        // The click focuses the text field, and the Tab below moves focus away, which is what
        // applies the typed value.
        QTest::mouseClick(box->TextField(), Qt::LeftButton);
        QTest::keyClicks(box->TextField(), typed);
        QTest::keyClick(box->TextField(), Qt::Key_Tab);
    }

    // The custom multi-curve editor on the lens, shown and active for typing.
    frmEditSphericalRx& OpenActive(const LensRecord& lens)
    {
        CurrentLens = lens;
        m_window = std::make_unique<frmEditSphericalRx>();
        m_window->Open();
        m_window->show();
        m_window->activateWindow();
        // Waits until the window is active, so the focus changes made by typing and Tab take
        // effect.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        return *m_window;
    }

private:
    QLocale m_savedLocale;
    // Owned by the fixture so the window outlives the reference returned by OpenActive, until
    // TearDown resets it.
    std::unique_ptr<frmEditSphericalRx> m_window;
};

TEST_P(TypedZonesTest, TypedDiametersAHundredthApartPassTheZoneCheck)
{
    frmEditSphericalRx& window = OpenActive(CustomSpherical());
    // Each typed value is applied when its field is left.
    Type(window.spxD[0], QStringLiteral("8.30"));
    Type(window.spxD[1], QStringLiteral("8.35"));
    // 8.30 and 8.35 are 0.05 mm apart and pass without any message.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_NEAR(CurrentLens.back_surface.d(1), 8.30, 1e-12);
    EXPECT_NEAR(CurrentLens.back_surface.d(2), 8.35, 1e-12);
    // 8.34 leaves the zones 0.04 mm apart, which the zone check refuses with a message.
    Type(window.spxD[1], QStringLiteral("8.34"));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, "Diameter out of range");
    EXPECT_NEAR(CurrentLens.back_surface.d(2), 8.35, 1e-12) << "the last good lens stays";
}

TEST_P(TypedZonesTest, ATypedZoneValueIsAppliedAndStoredOrRefusedAndPutBack)
{
    // Makes OK write the edited lens to the database.
    SaveLensOnEditorSave = true;
    const LensRecord lens = CustomSpherical();
    frmEditSphericalRx& window = OpenActive(lens);
    const double r1 = lens.back_surface.r(1);
    const double power = lens.bvp;

    // Refused by the zone check: the message, and the row shows the lens that stands.
    Type(window.spxR[0], QStringLiteral("2.00"));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, "Base Curve out of range");
    // The box goes back to the radius that stands, formatted in the current locale, and OK stays
    // disabled.
    EXPECT_NEAR(window.spxR[0]->Value(), r1, 1e-9);
    EXPECT_EQ(window.spxR[0]->Text(), QLocale().toString(r1, 'f', 2));
    EXPECT_FALSE(window.cmdEditOK->isEnabled());

    // Applied: the lens takes the typed radius and its power stays.
    ui.messages.clear();
    // A typed radius, unlike an arrow press, leaves the power where it was.
    Type(window.spxR[0], QStringLiteral("7.95"));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 7.95, 1e-9);
    EXPECT_NEAR(CurrentLens.bvp, power, 1e-9);
    ASSERT_TRUE(window.cmdEditOK->isEnabled());
    QTest::mouseClick(window.cmdEditOK, Qt::LeftButton);
    LensRecord stored;
    ASSERT_TRUE(LoadLens(CurrentLens.id, stored));
    EXPECT_NEAR(stored.back_surface.r(1), 7.95, 1e-9);

    // The next arrow steps from the typed radius: one step steeper, 0.25 D more minus.
    PressArrow(window.spxR[0], false);
    EXPECT_NEAR(CurrentLens.back_surface.r(1), 7.90, 1e-9);
    EXPECT_NEAR(CurrentLens.bvp, power - 0.25, 1e-9);
}

// Runs both typing tests under en_US and de_DE; the name generator drops the underscore, giving
// enUS and deDE.
INSTANTIATE_TEST_SUITE_P(Locales, TypedZonesTest, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return QString::fromLatin1(info.param).remove(QLatin1Char('_')).toStdString();
                         });
