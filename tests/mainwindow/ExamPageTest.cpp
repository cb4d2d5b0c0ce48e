/*
 * Checks the main window's exam page and the pieces it shows: the Sim-K label texts, the map-scale
 * dialog with its stored limits and typed-value checks, and the map and labels drawn for stored
 * exams. MapScaleDialog resets the global cornea model and map scale before each test, so every
 * dialog opens on the defaults. MapScaleTyping runs its typing tests once for each listed locale.
 * ExamPageTest loads a window and stores a patient with a file exam, a typed exam and an exam
 * whose file is missing. It reads colours from the drawn map by millimetres from the map's centre.
 */
#include "WholeTexts.h"
#include "MainWindowTestEnv.h"
#include "TypedNumbers.h"
#include "SyntheticTopography.h"
#include "database/LensStore.h"
#include "mainwindow/ExamPage.h"
#include "mainwindow/MapScaleRules.h"
#include "topography/views/PictureBox.h"
#include "mainwindow/SimKLabels.h"
#include "mainwindow/frmMapScale.h"
#include "spinex1/Spinex1.h"
#include "topography/Analyser.h"
#include "topography/MapScale.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace {

// ---- Sim-K texts ----

TEST(SimKLabels, TextsOfTheSimKPanel)
{
    FinalSimKRecord k;
    k.FlatR0 = 7.8;
    k.SteepR0 = 7.6;
    k.FlatP = 0.75;
    k.SteepP = 0.8;
    k.FlatE = 0.5;
    k.FlatEValid = true;
    k.SteepEValid = false;
    k.TiltDegrees = 1.25;
    // The steep axis is the flat axis plus 90, wrapped past 180: 12 gives 102, 90 gives 180 rather
    // than 0, and 91 gives 1.
    struct Row
    {
        double flatAxis;
        const char* flatR;
        const char* steepR;
    } rows[] = {{12, "7.80 @ 12\xC2\xB0", "7.60 @ 102\xC2\xB0"},
                {90, "7.80 @ 90\xC2\xB0", "7.60 @ 180\xC2\xB0"},
                {91, "7.80 @ 91\xC2\xB0", "7.60 @ 1\xC2\xB0"}};
    for (const Row& r : rows) {
        k.FlatAxis = r.flatAxis;
        const SimKLabelTexts t = SimKTexts(k, false);
        EXPECT_EQ(t.FlatR, r.flatR);
        EXPECT_EQ(t.SteepR, r.steepR);
    }
    // After the loop the flat axis is 91, so the P and E texts carry 91 for flat and 1 for steep.
    // SteepEValid false turns the steep E into dashes, and passing true as the second argument
    // turns the tilt into a dash.
    const SimKLabelTexts t = SimKTexts(k, false);
    EXPECT_EQ(t.FlatP, "0.750 @ 91\xC2\xB0");
    EXPECT_EQ(t.SteepP, "0.800 @ 1\xC2\xB0");
    EXPECT_EQ(t.FlatE, "0.500 @ 91\xC2\xB0");
    EXPECT_EQ(t.SteepE, "-----");
    EXPECT_EQ(t.Tilt, "1.3\xC2\xB0");  // 1.25 to even
    EXPECT_EQ(SimKTexts(k, true).Tilt, "-");
}

// ---- Map-scale dialog ----

class MapScaleDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both resets matter because the dialog reads and writes the shared MapScale record, which
        // would otherwise carry over from the previous test.
        ResetCorneaModel();
        ResetMapScale();
    }
    FakeUi ui;
};

TEST_F(MapScaleDialog, ShowsTheDefaultBandCentres)
{
    frmMapScale f;
    EXPECT_EQ(f.spxMinmm->Text(), "6.75");
    EXPECT_EQ(f.spxMaxmm->Text(), "9.38");
    EXPECT_EQ(f.spxMinD->Text(), "36.1");
    EXPECT_EQ(f.spxMaxD->Text(), "50.2");
}

TEST_F(MapScaleDialog, OkStoresAndTheNextOpeningShowsTheValuesAgain)
{
    {
        frmMapScale f;
        f.spxMinmm->SetValue(7.0);
        f.spxMaxmm->SetValue(9.0);
        f.Command2_Click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    // 7 and 9 span 2 mm, so a thirtieth of the span, about 0.0667, is stored beyond each end:
    // 6.9333 and 9.0667. Opened again, the dialog shows the values as typed, not as stored.
    EXPECT_NEAR(MapScale.MinRadius, 7 - 2.0 / 30, 1e-9);
    EXPECT_NEAR(MapScale.MaxRadius, 9 + 2.0 / 30, 1e-9);
    frmMapScale again;
    EXPECT_EQ(again.spxMinmm->Text(), "7.00");
    EXPECT_EQ(again.spxMaxmm->Text(), "9.00");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MapScaleDialog, EqualValuesAreRefusedWithTheMessage)
{
    for (bool inMm : {true, false}) {
        frmMapScale f;
        // Equal lower and upper values, in millimetres or in dioptres, must be refused with a
        // message and must leave MapScale as it was.
        if (inMm)
            f.spxMinmm->SetValue(f.spxMaxmm->Value());
        else
            f.spxMaxD->SetValue(f.spxMinD->Value());
        const MapScaleRecord before = MapScale;
        f.Command2_Click();
        EXPECT_NE(f.result(), QDialog::Accepted);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back().text,
                  "The upper value must be greater than the lower value. Please adjust the values.");
        EXPECT_EQ(ui.messages.back().title, "CORVIA");
        EXPECT_EQ(MapScale.MinRadius, before.MinRadius);
        EXPECT_EQ(MapScale.MaxPower, before.MaxPower);
    }
}

TEST_F(MapScaleDialog, RestoreStoresTheDefaultAtOnce)
{
    SetMapScaleLimits(40, 46, 7, 9);
    frmMapScale f;
    f.cmdRestoreDefault_Click();
    // The stored default span is the shown span plus a thirtieth at each end, so the shown span is
    // (9.46766 - 6.6623) × 30 / 32 ≈ 2.630. That gives 6.6623 + 2.630 / 30 ≈ 6.75, the value the
    // field shows.
    EXPECT_EQ(MapScale.MinRadius, 6.6623);
    EXPECT_EQ(MapScale.MaxRadius, 9.46766);
    EXPECT_EQ(f.spxMinmm->Text(), "6.75");
    f.reject();  // Cancel keeps the restored default
    EXPECT_EQ(MapScale.MinRadius, 6.6623);
}

TEST_F(MapScaleDialog, SpinningSetsThePartnerButNotForZero)
{
    frmMapScale f;
    f.spxMaxmm->SetValue(7.5);
    // Spinning the upper radius sets the lower power from it.
    emit f.spxMaxmm->Spin();
    EXPECT_EQ(f.spxMinD->Text(), "45.0");  // 337.5 / 7.5
    // A zero power has no radius partner, so spinning it leaves the upper radius alone.
    // SpinPartnerValue likewise returns false and does not touch its output.
    f.spxMinD->SetValue(0);
    const double partner = f.spxMaxmm->Value();
    emit f.spxMinD->Spin();
    EXPECT_EQ(f.spxMaxmm->Value(), partner);
    double value = 1;
    EXPECT_FALSE(SpinPartnerValue(0, value));
    EXPECT_EQ(value, 1);
}

using MapScaleTyping = TypedWindowTest<MapScaleDialog, frmMapScale>;

TEST_P(MapScaleTyping, TypedLimitsAreStoredWithAThirtiethOfTheSpanBeyondEachEnd)
{
    TypeAndLeave(window->spxMinmm, L("6.5"));
    TypeAndLeave(window->spxMaxmm, L("9.50"));
    TypeAndLeave(window->spxMinD, L("38.5"));
    TypeAndLeave(window->spxMaxD, L("47.5"));
    // Radii show two decimals and powers one, so a typed 6.5 comes back as 6.50.
    EXPECT_EQ(window->spxMinmm->Text(), L("6.50"));
    EXPECT_EQ(window->spxMaxD->Text(), L("47.5"));
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // Spans 3 mm and 9 D: 0.1 mm and 0.3 D beyond each end.
    EXPECT_NEAR(MapScale.MinRadius, 6.4, 1e-9);
    EXPECT_NEAR(MapScale.MaxRadius, 9.6, 1e-9);
    EXPECT_NEAR(MapScale.MinPower, 38.2, 1e-9);
    EXPECT_NEAR(MapScale.MaxPower, 47.8, 1e-9);
    // A valid store must raise no spin-field message, no beep and no dialog message.
    EXPECT_TRUE(spinMessages.isEmpty());
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_P(MapScaleTyping, ATypedValueBeyondTheFieldsRangeIsRefusedAndNothingStored)
{
    const MapScaleRecord before = MapScale;
    // 30.5 mm is beyond the field's range, so the field reports it and shows its previous value
    // again. Cancel then leaves MapScale unchanged.
    TypeAndLeave(window->spxMaxmm, L("30.5"));
    EXPECT_EQ(spinMessages, QStringList{QStringLiteral("Value is out of range.")});
    EXPECT_EQ(window->spxMaxmm->Text(), L("9.38"));
    window->reject();
    EXPECT_EQ(MapScale.MaxRadius, before.MaxRadius);
}

TEST_P(MapScaleTyping, RadiiAndPowersNoCorneaHasAreRefused)
{
    const struct
    {
        Spinex1* field;
        const char* typed;
        const char* shownAgain;
    } cases[] = {{window->spxMinmm, "abc", "6.75"},  {window->spxMaxmm, "0.10", "9.38"},
                 {window->spxMinmm, "3.70", "6.75"}, {window->spxMinD, "0", "36.1"},
                 {window->spxMaxD, "95", "50.2"},    {window->spxMinD, "13.4", "36.1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        spinMessages.clear();
        TypeAndLeave(c.field, L(c.typed));
        EXPECT_EQ(spinMessages, QStringList{QStringLiteral("Value is out of range.")});
        EXPECT_EQ(c.field->Text(), L(c.shownAgain));
    }
    // The ends themselves are radii and powers of real corneas.
    spinMessages.clear();
    // 3.75 mm and 90 D are accepted while 3.70 mm and 95 D are refused. 337.5 / 3.75 is 90, so
    // these two ends convert into each other.
    TypeAndLeave(window->spxMinmm, L("3.75"));
    TypeAndLeave(window->spxMaxD, L("90"));
    EXPECT_TRUE(spinMessages.isEmpty());
}

// Each typing test runs once for each listed locale, with the test name taken from LocaleName.
INSTANTIATE_TEST_SUITE_P(Locales, MapScaleTyping, ::testing::Values("en_US", "de_DE"), LocaleName);

// ---- The exam page in the main window ----

class ExamPageTest : public MainWindowTest
{
protected:
    void Start()
    {
        StartUpHooks hooks;
        hooks.initialiseAnalyser = [] { InitialiseAnalyser(); };
        // The map list is filled during Load, which the start-up test relies on.
        hooks.fillMapList = [this] { window.picExam->FillMapList(); };
        window.Load(hooks);
        ui.messages.clear();
    }

    // A patient with a Medmont exam of a 7.8 mm sphere, then a typed exam and a Medmont
    // exam whose file is missing.
    void AddPatient()
    {
        PatientRecord p;
        std::string source = "SRC-Berg";
        FindOrAddPatient(source, p, 0);
        p.FirstName = "Anna";
        p.LastName = "Berg";
        ExamRecord medmont;
        medmont.strExamID = "MED1";
        medmont.Topographer = "Medmont";
        medmont.FileName = "MED1.mxf";
        medmont.IsLeftEye = false;
        KnownCornea cornea;
        // Only MED1.mxf is written. LOST copies the medmont record but names a file that never
        // exists.
        WriteMedmontExport(ExamFilesDir + "/MED1.mxf", cornea, {}, "MED1");
        ExamRecord typed;
        typed.strExamID = "TYPED";
        typed.Topographer = "Manual";
        typed.R0Flat = 7.8;
        typed.R0Steep = 7.6;
        typed.PFlat = typed.PSteep = 0.8;
        typed.FlatAxis = 90;
        ExamRecord lost = medmont;
        lost.strExamID = "LOST";
        lost.FileName = "LOST.mxf";
        // The order matters: ShowExam(false, n) picks the nth of these right-eye exams, so 1 is
        // the file exam, 2 the typed one and 3 the lost one.
        p.RightExams.Add(medmont);
        p.RightExams.Add(typed);
        p.RightExams.Add(lost);
        p.RightExamCount = 3;
        ASSERT_TRUE(DBSave(p, false));
        ASSERT_TRUE(LoadPatient(p));
        CurrentPatient = p;
    }

    QColor MapColourAtMm(double x, double y)
    {
        const Picture& pic = window.picExam->picTopogOverlay->Pic();
        // The map spans 12 mm across the smaller side of the picture, with y running up from the
        // centre. On a 360-pixel square that is 30 pixels per mm, so (1, 1) mm is pixel (210,
        // 150).
        const double ppm = std::round(std::min(pic.Width(), pic.Height())) / 12.0;
        return QColor(pic.Image().pixel(static_cast<int>(pic.Width() / 2.0 + x * ppm),
                                        static_cast<int>(pic.Height() / 2.0 - y * ppm)));
    }

    bool FitsEnabled() const
    {
        // The result is true only when the fit button and every quick-fit button are enabled.
        bool all = window.picExam->cmdFitNewLens->isEnabled();
        for (QPushButton* b : window.picExam->QuickFitButtons)
            all = all && b->isEnabled();
        return all;
    }

    frmTopographerInterface_A window;
};

TEST_F(ExamPageTest, StartUpFillsTheMapListWithAxialChosen)
{
    Start();
    QComboBox* list = window.picExam->cmbTopography;
    // Four map types are listed and the second, index 1, is chosen at start. With no exam shown,
    // the fit buttons are off.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), "Tangential curvature");
    EXPECT_EQ(list->itemText(3), "Corneal height");
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_FALSE(FitsEnabled());
}

TEST_F(ExamPageTest, MedmontExamShowsItsMapSimKAndScreenshot)
{
    Start();
    AddPatient();
    window.show();
    window.ShowExam(false, 1, "", "");
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    EXPECT_TRUE(window.picExam->isVisible());
    EXPECT_TRUE(FitsEnabled());
    EXPECT_EQ(window.picExam->Label1_17->text(), "Medmont");
    EXPECT_TRUE(window.picExam->lblRFlatMed->text().startsWith("7.80 @ "));
    // Axial band 6 of the default scale for 7.8 mm: reversed palette entry 6.
    EXPECT_EQ(MapColourAtMm(1, 1), QColor(112, 255, 0));
    EXPECT_EQ(MapColourAtMm(-2.1, -1.3), QColor(112, 255, 0));
    // Power map: 43.27 D is band 8.
    window.picExam->cmbTopography->setCurrentIndex(2);
    window.picExam->cmbTopography_Click();
    EXPECT_EQ(CurrentMapType, MapType::AxialPower);
    EXPECT_EQ(MapColourAtMm(1, 1), QColor(0, 255, 0));
    window.picExam->cmbTopography->setCurrentIndex(1);
    window.picExam->cmbTopography_Click();

    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    // Overlay pixel (210, 150), 1 mm up and right on a 30-pixel-per-mm map, is checked again in
    // the grabbed window. This shows the painted widget matches its picture.
    const QPoint at = window.picExam->picTopogOverlay->mapTo(&window, QPoint(180 + 30, 180 - 30));
    EXPECT_EQ(shot.pixelColor(at), QColor(112, 255, 0));
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/mainwindow-exam-page.png")));
    // No text in the window may be cut off by its widget.
    EXPECT_EQ(ClippedTexts(&window), std::vector<std::string>{});

    // The height map is drawn as well and saved as a second picture.
    window.picExam->cmbTopography->setCurrentIndex(3);
    window.picExam->cmbTopography_Click();
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().toImage().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/mainwindow-exam-page-height.png")));
}

TEST_F(ExamPageTest, TypedExamShowsADashForTheTilt)
{
    Start();
    AddPatient();
    window.ShowExam(false, 2, "", "");
    EXPECT_EQ(window.picExam->Label1_17->text(), "Manual");
    // A typed exam shows a dash for the tilt. Its flat axis of 90 gives a steep axis text of 180.
    EXPECT_EQ(window.picExam->lblMapTilt->text(), "-");
    EXPECT_EQ(window.picExam->lblRSteepMed->text(), "7.60 @ 180\xC2\xB0");
}

TEST_F(ExamPageTest, FailedAnalysisShowsNoMapAndDisablesTheFits)
{
    Start();
    AddPatient();
    // A good exam is shown first, so the failed one has an earlier map and earlier values that it
    // must clear.
    window.ShowExam(false, 1, "", "");
    ASSERT_EQ(MapColourAtMm(1, 1), QColor(112, 255, 0));
    window.ShowExam(false, 3, "", "");
    EXPECT_FALSE(CorneaModel.AnalysisOK);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Error: The topography file was not found. Database inconsitency.");
    EXPECT_EQ(MapColourAtMm(1, 1), QColor(Qt::black));
    EXPECT_EQ(window.ShownExam.strExamID, "LOST");
    EXPECT_FALSE(window.picExam->cmdFitNewLens->isEnabled());
    EXPECT_FALSE(window.picExam->QuickFitButtons[0]->isEnabled());
    // No reading was made, so no value may pass for one (the earlier exam's or zeros).
    const ExamPage& page = *window.picExam;
    for (const QLabel* value : {page.lblRFlatMed, page.lblRSteepMed, page.lblFlatPMed, page.lblSteepPMed,
                                page.lblFlatEMed, page.lblSteepEMed, page.lblMapTilt})
        EXPECT_EQ(value->text(), "-") << value->objectName().toStdString();
    // The handle cannot be grabbed over the empty map.
    PictureBox* overlay = window.picExam->picTopogOverlay;
    // Pressing exactly on the handle must not start a drag when no map was made.
    window.picExam->picTopogOverlay_MouseDown(window.picExam->MapHandle.x, window.picExam->MapHandle.y);
    EXPECT_FALSE(window.picExam->MapHandle.dragging);
    EXPECT_EQ(QColor(overlay->Pic().Image().pixel(5, 5)), QColor(Qt::black));
}

TEST_F(ExamPageTest, DraggingOnTheHeightMapRedrawsTheHeightProfile)
{
    Start();
    AddPatient();
    window.ShowExam(false, 1, "", "");
    window.picExam->cmbTopography->setCurrentIndex(3);
    window.picExam->cmbTopography_Click();
    ExamPage& page = *window.picExam;
    // Pressing on the handle starts the drag. The move then sets the handle angle and redraws the
    // profile for it.
    page.picTopogOverlay_MouseDown(page.MapHandle.x, page.MapHandle.y);
    ASSERT_TRUE(page.MapHandle.dragging);
    page.picTopogOverlay_MouseMove(180, 60);  // straight up: 90 degrees
    EXPECT_EQ(LastHandleAngle, 90);
    // Height profile: the curve of the sphere's apex (-0.05 mm) lies near the top, under
    // the 8 pixels kept above the scale: 8 + (H - 8) * 0.05 / 3.
    const Picture& profile = page.picTopographyAttributes->Pic();
    // h and w are the profile picture's size less 20 and 17 pixels. The curve colour is looked for
    // in rows 6 to 12 of the column at w / 2, and h is printed only if it is not found.
    const int h = profile.Height() - 20;
    const int w = profile.Width() - 17;
    bool found = false;
    for (int y = 6; y <= 12; ++y)
        found = found || QColor(profile.Image().pixel(w / 2, y)) == QColor(20, 105, 20);
    EXPECT_TRUE(found) << h;
    page.picTopogOverlay_MouseUp(180, 60);
    EXPECT_FALSE(page.MapHandle.dragging);
}

} // namespace
