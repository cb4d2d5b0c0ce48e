/*
 * Tests the lens summary texts and the main window's lens page. This covers the quick-fit buttons,
 * failures from a missing material or a failed analysis, the lens editor round trip, copying a
 * lens, and the handoffs to the fitting assistant, printing and e-mail. LensPageTest installs a
 * RecordingLauncher that records editor, fit, print and e-mail requests instead of opening
 * windows. It also loads the window with the analyser and map list set up. AddPatient stores a
 * patient with three right exams and refreshes the tree. Tests that need the real editor switch to
 * ProgramWindows through ShowFittedVelora and drive its modal loop with zero-delay timers
 * (RunEditor, AnswerNextBox).
 */
#include "WholeTexts.h"
#include "MainWindowTestEnv.h"
#include "SyntheticTopography.h"
#include "database/LensStore.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"
#include "editors/SingleZoneEditorWindow.h"
#include "engine/ReferenceLenses.h"
#include "mainwindow/ExamPage.h"
#include "mainwindow/LensEditorLaunch.h"
#include "mainwindow/LensPage.h"
#include "mainwindow/LensSummary.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/QtUiServices.h"
#include "topography/views/PictureBox.h"
#include "mainwindow/QuickFit.h"
#include "mainwindow/WindowLauncher.h"
#include "spinex1/Spinex1.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QWindow>

#include <cmath>
#include <functional>

namespace {

// ---- Lens summary ----

LensRecord SummaryLens(int code, double r1, double rSteep, double f, double fSteep)
{
    // Design, material and tint carry padding so the expected texts check trimming. With three
    // zones, d(3) is the total diameter that becomes TD, e.g. 9.6 gives "9.60 ".
    LensRecord lens;
    lens.design_id = code;
    lens.design = "  Velora  ";
    lens.rigid_material.mat_name = " Brevan RV ";
    lens.tint = "Blue ";
    lens.back_surface.n = 3;
    lens.back_surface.r(1) = r1;
    lens.back_surface.r_steep(1) = rSteep;
    lens.back_surface.d(3) = 9.6;
    lens.bvp = f;
    lens.bvp_steep = fSteep;
    return lens;
}

// Each row gives a design code with its powers and read add, and the BOZR and BVP texts expected
// for it. Some codes show the steep radius and power, while others show only the flat values even
// when a steep power is set (410, 206, 215).
TEST(LensSummary, TextsByDesignCode)
{
    struct Row
    {
        int code;
        double f, fSteep, add;
        const char* bozr;
        const char* bvp;
    } rows[] = {
        {403, -2, -2.5, 0, "7.80  \xC3\x97 7.40 ", " -2.00  \xC3\x97  -2.50 "},
        {72, -2, -2.6, 0, "7.80  \xC3\x97 7.40 ", " -2.00  \xC3\x97  -2.50 "},  // steep power to 0.25 D
        {411, 1, 0.5, 1.5, "7.80  \xC3\x97 7.40 ", " +1.00  \xC3\x97  +0.50 Add +2.00 "},
        {410, 1, 0, 1.5, "7.80 ", " +1.00 Add +2.00 "},
        {206, 0, -3, 1.5, "7.80 ", " 0 "},
        {215, -1.25, -3, 0, "7.80 ", " -1.25 "},
        {400, 3, 0, 0, "7.80 ", " +3.00 "},
    };
    // Every row uses BOZR 7.8 flat and 7.4 steep. Only the design code, the powers and the add
    // change from row to row.
    for (const Row& r : rows) {
        LensRecord lens = SummaryLens(r.code, 7.8, 7.4, r.f, r.fSteep);
        lens.read_add1 = r.add;
        const LensSummaryTexts t = LensSummary(lens);
        EXPECT_EQ(t.BOZR, r.bozr) << r.code;
        EXPECT_EQ(t.BVP, r.bvp) << r.code;
        EXPECT_EQ(t.TD, "9.60 ") << r.code;
        EXPECT_EQ(t.Design, "Velora");
        EXPECT_EQ(t.Material, "Brevan RV / Blue");
    }
    LensRecord odd = SummaryLens(400, 7.8, 0, 0, 0);
    // With 0 zones, or with 11, the diameter is not read and TD is empty.
    for (int n : {0, 11}) {
        odd.back_surface.n = n;
        EXPECT_EQ(LensSummary(odd).TD, "") << n;
    }
}

// ---- The window ----

class RecordingLauncher : public WindowLauncher
{
public:
    // Records the design code and whether both editor flags were set during the call. The return
    // value of `opens` stands for whether an editor opened.
    bool EditLens(int designCode) override
    {
        editedCodes.push_back(designCode);
        flagsWhileOpen.push_back(EditorReturnPending && SaveLensOnEditorSave);
        return opens;
    }
    void FitNewLens() override { ++fitNewLens; }
    void PrintSelect() override { ++printSelect; }
    void EmailSelectData() override { ++emailSelect; }

    bool opens = false;
    std::vector<int> editedCodes;
    std::vector<bool> flagsWhileOpen;
    int fitNewLens = 0, printSelect = 0, emailSelect = 0;
};

class LensPageTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetWindowLauncher(&launcher);
        // Reset so reference lenses built by an earlier test cannot satisfy this one.
        ReferenceLensSet = ReferenceLensSetRecord{};
        StartUpHooks hooks;
        hooks.initialiseAnalyser = [] { InitialiseAnalyser(); };
        hooks.fillMapList = [this] { window.picExam->FillMapList(); };
        window.Load(hooks);
        ui.messages.clear();
    }
    void TearDown() override
    {
        SetWindowLauncher(nullptr);
        MainWindowTest::TearDown();
    }

    // The program's own editors, the window in front, and a Velora fitted to a 7.80 sphere
    // on the lens page.
    void ShowFittedVelora(ProgramWindows& programWindows)
    {
        // The real launcher opens modal editors, which need the main window shown and active
        // behind them.
        SetWindowLauncher(&programWindows);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        AddPatient(7.80, 7.80);
        window.ShowExam(false, 1, "", "");
        Click(QuickFitFamily::Velora);
        ASSERT_EQ(CurrentLens.design_id, 400);
    }

    // A patient with a typed right exam (flat, steep; p 0.8; flat axis 180), a Medmont
    // exam of a 7.8 sphere, and spectacle Rx -2.00 at vertex distance 0.
    void AddPatient(double flat, double steep)
    {
        PatientRecord p;
        std::string source = "SRC-Berg";
        // The patient is found or created under this source key before its fields are filled in.
        FindOrAddPatient(source, p, 0);
        p.FirstName = "Anna";
        p.LastName = "Berg";
        p.rt_sph_pwr = -2;
        p.rt_bvd = 0;
        p.rt_reading_add = 1.5;
        ExamRecord typed;
        typed.strExamID = "TYPED";
        typed.Topographer = "Manual";
        typed.R0Flat = flat;
        typed.R0Steep = steep;
        typed.PFlat = typed.PSteep = 0.8;
        typed.FlatAxis = 180;
        ExamRecord medmont;
        medmont.strExamID = "MED1";
        medmont.Topographer = "Medmont";
        medmont.FileName = "MED1.mxf";
        KnownCornea cornea;
        cornea.P = 0.8;
        // Only MED1's export file is written. LOST shares its topographer but has no file, so
        // showing exam 3 makes the analysis fail.
        WriteMedmontExport(ExamFilesDir + "/MED1.mxf", cornea, {}, "MED1");
        ExamRecord lost = medmont;
        lost.strExamID = "LOST";
        lost.FileName = "LOST.mxf";
        p.RightExams.Add(typed);
        p.RightExams.Add(medmont);
        p.RightExams.Add(lost);
        // The count is set by hand to match the three added exams.
        p.RightExamCount = 3;
        ASSERT_TRUE(DBSave(p, false));
        // Reloading after the save gives the patient and its exams their database ids, which the
        // tree keys and the lens rows use.
        ASSERT_TRUE(LoadPatient(p));
        CurrentPatient = p;
        ResetPatientTree(*window.trePatient);
    }

    static int LensRows()
    {
        QSqlQuery q(DBConnection());
        q.exec("SELECT Count(*) FROM Lens");
        // Returns -1 when the count query yields no row, so a broken query cannot pass as an empty
        // table.
        return q.next() ? q.value(0).toInt() : -1;
    }

    void Click(QuickFitFamily family)
    {
        const auto i = static_cast<std::size_t>(family);
        // A disabled QPushButton ignores click(), so the button is enabled first whatever state
        // the exam page left it in.
        window.picExam->QuickFitButtons[i]->setEnabled(true);
        window.picExam->QuickFitButtons[i]->click();
    }

    RecordingLauncher launcher;
    frmTopographerInterface_A window;
};

struct FitRow
{
    QuickFitFamily family;
    int code;
};

void CheckFits(LensPageTest& t, FakeUi& ui, frmTopographerInterface_A& window, const std::vector<FitRow>& rows,
               int (*lensRows)())
{
    // Each click must add exactly one Lens row, make it the current lens, and select its tree
    // node. The node key takes the form LENS-patient-exam-lens, e.g. "LENS-1-2-5". The lens page
    // must then show that lens.
    for (const FitRow& r : rows) {
        const int before = lensRows();
        ui.messages.clear();
        window.picExam->QuickFitButtons[static_cast<std::size_t>(r.family)]->click();
        EXPECT_EQ(CurrentLens.design_id, r.code) << static_cast<int>(r.family);
        EXPECT_GT(CurrentLens.id, 0);
        EXPECT_EQ(lensRows(), before + 1);
        EXPECT_EQ(PatientTree::NodeKey(window.trePatient->SelectedNode()).toStdString(),
                  "LENS-" + std::to_string(CurrentPatient.id) + "-" + std::to_string(CurrentExam.id) + "-" +
                      std::to_string(CurrentLens.id));
        EXPECT_TRUE(window.picLens->isVisibleTo(&window));
        EXPECT_EQ(window.ShownLens.id, CurrentLens.id);
        EXPECT_EQ(window.picLens->lblLensDesign->text().toStdString(), CurrentLens.design.Trimmed());
        (void)t;
    }
}

TEST_F(LensPageTest, QuickFitsJustAboveThreeTenthsGiveTheToricDesigns)
{
    // In doubles 7.9 - 7.6 is 0.30000000000000027, just past the 0.3 toric threshold.
    AddPatient(7.90, 7.60);  // 7.9 - 7.6 lies just above 0.3 in doubles
    window.ShowExam(false, 1, "", "");
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    CheckFits(*this, ui, window,
              {{QuickFitFamily::Velora, 403},
               {QuickFitFamily::VeloraUltra, 404},
               {QuickFitFamily::VeloraVarifocal, 411},
               {QuickFitFamily::CustomSpherical, 72},
               {QuickFitFamily::VeloraKera, 406}},
              LensRows);
    ui.messages.clear();
    // The exam is shown again to return from the lens page to the exam page, whose buttons the
    // next click needs.
    window.ShowExam(false, 1, "", "");
    window.picExam->QuickFitButtons[static_cast<std::size_t>(QuickFitFamily::Nimbra)]->click();
    EXPECT_EQ(CurrentLens.design_id, 402);
    ASSERT_FALSE(ui.messages.empty());
    // The family with no toric design is still fitted (402), but its message must start with the
    // toric warning.
    EXPECT_EQ(ui.messages.front().text.rfind("K-readings suggest that a toric is required.", 0), 0u);
}

TEST_F(LensPageTest, QuickFitsJustBelowThreeTenthsKeepTheCustomSpherical)
{
    // In doubles 7.8 - 7.5 is 0.2999999999999998, so no toric design is chosen and no K-readings
    // warning appears.
    AddPatient(7.80, 7.50);  // just below 0.3, above 0.2999
    window.ShowExam(false, 1, "", "");
    CheckFits(*this, ui, window,
              {{QuickFitFamily::Velora, 403},
               {QuickFitFamily::VeloraUltra, 404},
               {QuickFitFamily::VeloraVarifocal, 411},
               {QuickFitFamily::CustomSpherical, 70},
               {QuickFitFamily::Nimbra, 402}},
              LensRows);
    for (const auto& m : ui.messages)
        EXPECT_EQ(m.text.find("K-readings"), std::string::npos);
}

TEST_F(LensPageTest, QuickFitUsesThePatientsPrescriptionNotTheLastOne)
{
    AddPatient(7.80, 7.80);
    window.ShowExam(false, 1, "", "");
    // A stale right sphere in the global Rx must not reach the fit.
    OcularRx.Right.Sph = 5;  // as left by an earlier patient's import
    Click(QuickFitFamily::CustomSpherical);
    ASSERT_EQ(CurrentLens.design_id, 70);
    EXPECT_NEAR(CurrentLens.bvp, -2, 1e-4);  // the patient's -2.00 at vertex distance 0
}

TEST_F(LensPageTest, MissingMaterialStoresNothing)
{
    AddPatient(7.80, 7.80);
    window.ShowExam(false, 1, "", "");
    QSqlQuery q(DBConnection());
    // Removing the material row makes the default material lookup fail for every family using it.
    ASSERT_TRUE(q.exec("DELETE FROM Rigid_mat WHERE mat_name = 'Brevan RV'"));
    const int before = LensRows();
    CurrentLens = LensRecord{};
    Click(QuickFitFamily::VeloraVarifocal);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The varifocal family and the plain family word the failure differently, so both texts are
    // pinned.
    EXPECT_EQ(ui.messages[0].text, "Velora Varifocal: Material Brevan RV with Tint = Blue not found. Call Technical Support.");
    Click(QuickFitFamily::Velora);
    EXPECT_EQ(ui.messages.back().text, "Velora: Default material Brevan RV Tint = Blue not found. Call Technical Support.");
    // No lens is stored, the current lens keeps id 0, and the exam page stays in view.
    EXPECT_EQ(LensRows(), before);
    EXPECT_EQ(CurrentLens.id, 0);
    EXPECT_TRUE(window.picExam->isVisibleTo(&window));
}

TEST_F(LensPageTest, QuickFitAfterAFailedAnalysisIsRefused)
{
    AddPatient(7.80, 7.80);
    window.ShowExam(false, 1, "", "");
    // Exam 3 has no export file, so the analysis fails and the model is marked not OK.
    window.ShowExam(false, 3, "", "");  // the file is missing
    ASSERT_FALSE(CorneaModel.AnalysisOK);
    ui.messages.clear();
    const int before = LensRows();
    Click(QuickFitFamily::Velora);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error setting cornea. Call Technical Support!");
    EXPECT_EQ(LensRows(), before);
}

TEST_F(LensPageTest, VeloraLensPageOnAMedmontExamWithScreenshot)
{
    AddPatient(7.80, 7.80);
    window.show();
    window.ShowExam(false, 2, "", "");
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    Click(QuickFitFamily::Velora);
    ASSERT_EQ(CurrentLens.design_id, 400);
    LensPage& page = *window.picLens;
    EXPECT_TRUE(page.cmdEditLens->isEnabled());
    EXPECT_EQ(page.picFlu->Pic().Tag, "Drawn");
    EXPECT_EQ(page.lblLensMaterial->text(), "Brevan RV / Blue");
    EXPECT_TRUE(page.lblSimKFlat->text().startsWith("7.80 @ "));
    const Picture& flu = page.picFluUnder->Pic();
    // Measured from the centre of the picture under the fluorescein view; the lens is centred
    // there.
    const int cx = flu.Width() / 2, cy = flu.Height() / 2;
    // Inside the lens: green only, off the meridian lines (a block's top-left is even).
    const QColor inside(flu.Image().pixel(cx + 20, cy - 20));
    EXPECT_EQ(inside.red(), 0);
    EXPECT_EQ(inside.blue(), 0);
    EXPECT_GT(inside.green(), 0);
    // Outside the lens (half its diameter) the background.
    EXPECT_EQ(QColor(flu.Image().pixel(4, 4)), QColor(Qt::black));

    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    // The same point mapped into the window grab must match the off-screen picture, proving the
    // picture is what is on screen.
    const QPoint at = page.picFlu->mapTo(&window, QPoint(cx + 20, cy - 20));
    EXPECT_EQ(shot.pixelColor(at), inside);
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/mainwindow-lens-page.png")));
    EXPECT_EQ(ClippedTexts(&window), std::vector<std::string>{});
    page.Command1->click(); // "?": the help on copies
    QApplication::processEvents();
    EXPECT_TRUE(page.picExplainCopy->isVisible());
    EXPECT_EQ(ClippedTexts(&window), std::vector<std::string>{});
    EXPECT_TRUE(window.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/mainwindow-lens-page-copy-help.png")));
    // Command2 hides the copy help again before the mouse checks.
    page.Command2->click();

    // Moving without a press shows the read-out and leaves the handle.
    const MeridianHandle before = page.FluoresceinHandle;
    // Moving to the centre with no button pressed must leave the handle's x unchanged.
    page.picFlu_MouseMove(static_cast<float>(cx), static_cast<float>(cy));
    EXPECT_EQ(page.FluoresceinHandle.x, before.x);
    bool text = false;
    // The read-out is looked for as any fairly green pixel in the bottom-right 70 by 45 corner.
    for (int x = flu.Width() - 70; x < flu.Width(); ++x)
        for (int y = flu.Height() - 45; y < flu.Height(); ++y)
            text = text || QColor(page.picFlu->Pic().Image().pixel(x, y)).green() > 60;
    EXPECT_TRUE(text);
}

TEST_F(LensPageTest, EditLensWithoutAnEditorClearsBothFlags)
{
    AddPatient(7.80, 7.80);
    window.ShowExam(false, 1, "", "");
    Click(QuickFitFamily::Velora);
    // With `opens` false, the launcher reports that no editor opened, and both flags must be back
    // to false after the click.
    for (int code : {302, 212}) {
        CurrentLens.design_id = code;
        window.picLens->cmdEditLens->click();
        EXPECT_EQ(launcher.editedCodes.back(), code);
        EXPECT_FALSE(EditorReturnPending);
        EXPECT_FALSE(SaveLensOnEditorSave);
    }
    // An editor that opened hands back when it returns: both flags were set while it was
    // open and are cleared, and the reference lenses are built afresh.
    launcher.opens = true;
    CurrentLens.design_id = 403;
    // Set beforehand, so clearing it proves the reference lenses were rebuilt after the editor
    // returned.
    ReferenceLensSet.Lens1Set = true;
    window.picLens->cmdEditLens->click();
    EXPECT_TRUE(launcher.flagsWhileOpen.back());
    EXPECT_FALSE(EditorReturnPending);
    EXPECT_FALSE(SaveLensOnEditorSave);
    EXPECT_FALSE(ReferenceLensSet.Lens1Set);
}

// Runs `act` on the program's own editor while "Edit Lens ..." holds it open modally.
void RunEditor(frmTopographerInterface_A& window, const std::function<void(SingleZoneEditorWindow&)>& act)
{
    bool ran = false;
    // The timer fires inside the modal loop that the click starts. If something other than the
    // editor is modal, it is closed so the click can return, and `ran` stays false.
    QTimer::singleShot(0, &window, [&] {
        auto* editor = dynamic_cast<SingleZoneEditorWindow*>(QApplication::activeModalWidget());
        if (!editor) {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        ran = true;
        act(*editor);
    });
    window.picLens->cmdEditLens->click();
    EXPECT_TRUE(ran);
}

TEST_F(LensPageTest, EditorSavesAfterACancelledEditorAreStoredDatedAndSortedAsNewlyDesigned)
{
    ProgramWindows programWindows;
    ASSERT_NO_FATAL_FAILURE(ShowFittedVelora(programWindows));
    // The id and fitted power are kept to reload the same lens after each edit and compute the
    // expected power.
    const int32_t id = CurrentLens.id;
    const double fittedPower = CurrentLens.bvp;
    // Fitted long ago, before a second lens of the same exam.
    Date fitted;
    ASSERT_TRUE(Date::Make(2011, 3, 1, 14, 35, 12, fitted));
    CurrentLens.date_fitted = fitted;
    ASSERT_TRUE(SaveLens(CurrentLens));
    // A second lens of the same exam, dated 2020, is saved under a new id. The edited lens,
    // redated today, must then sort after it.
    LensRecord later = CurrentLens;
    later.id = 0;
    ASSERT_TRUE(Date::Make(2020, 6, 1, 10, 0, 0, later.date_fitted));
    ASSERT_TRUE(SaveExamLens(CurrentExam, later));
    const QString lensKey = QString::fromStdString(LensNodeKey(CurrentPatient.id, CurrentExam.id, id));
    const QString laterKey = QString::fromStdString(LensNodeKey(CurrentPatient.id, CurrentExam.id, later.id));

    // Each round first closes an unchanged editor, then raises BOZR one step and accepts. A
    // cancelled editor must not stop the next save.
    for (int round = 1; round <= 2; ++round) {
        RunEditor(window, [](SingleZoneEditorWindow& e) { QTest::mouseClick(e.cmdEditClose, Qt::LeftButton); });
        // The date is read before and after the edit so a run that crosses midnight still matches
        // one of the two days.
        const QDate dayBefore = QDate::currentDate();
        RunEditor(window, [this](SingleZoneEditorWindow& e) {
            window.activateWindow(); // the main window is activated while the editor is open
            QTest::qWait(20);
            QWidget* arrows = e.spxBOZR->ArrowButtons();
            // The click at the top middle of the arrow buttons hits the up arrow.
            QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
            QTest::mouseClick(e.cmdEditOK, Qt::LeftButton);
        });
        const QDate dayAfter = QDate::currentDate();
        const double power = fittedPower + 0.25 * round; // a quarter dioptre a 0.05 mm step
        LensRecord stored;
        ASSERT_TRUE(LoadLens(id, stored));
        EXPECT_NEAR(stored.bvp, power, 1e-9) << round;
        EXPECT_EQ(window.picLens->lblLensBVP->text(), QString::asprintf(" %+.2f ", power)) << round;
        // The Velora setter dates the lens today, without a time of day.
        const QDate storedDay(stored.date_fitted.year, stored.date_fitted.month, stored.date_fitted.day);
        EXPECT_TRUE(storedDay == dayBefore || storedDay == dayAfter) << DateText(stored.date_fitted);
        EXPECT_TRUE(stored.date_fitted.IsMidnight()) << DateText(stored.date_fitted);
        EXPECT_FALSE(SaveLensOnEditorSave);

        // The saved lens stays selected, in view and whole in the tree, dated the day it
        // was designed and placed after the exam's older lens.
        const QTreeWidgetItem* node = window.trePatient->SelectedNode();
        ASSERT_EQ(PatientTree::NodeKey(node), lensKey) << round;
        EXPECT_TRUE(node->text(0).startsWith(dayBefore.toString(QStringLiteral("dd/MM/yyyy ")) + "Velora") ||
                    node->text(0).startsWith(dayAfter.toString(QStringLiteral("dd/MM/yyyy ")) + "Velora"))
            << node->text(0).toStdString();
        const QTreeWidgetItem* exam = node->parent();
        // Child 0 is the 2020 lens and child 1 the edited lens, now dated today.
        ASSERT_EQ(exam->childCount(), 2);
        EXPECT_EQ(PatientTree::NodeKey(exam->child(0)).toStdString(), laterKey.toStdString()) << round;
        EXPECT_EQ(exam->child(1), node) << round;
        for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent())
            EXPECT_TRUE(up->isExpanded()) << PatientTree::NodeKey(up).toStdString();
        const QRect r = window.trePatient->visualItemRect(node);
        // The row must be wide enough for the icon and the full text, so the label is not cut off.
        const int textWidth = window.trePatient->fontMetrics().horizontalAdvance(node->text(0));
        EXPECT_GE(r.width(), textWidth + window.trePatient->iconSize().width()) << round;
    }
}

// Answers the message box the next event finds open with `button`, after `look` has seen it.
void AnswerNextBox(QMessageBox::StandardButton button, const std::function<void(QMessageBox&)>& look = {})
{
    // The timer fires once the box's modal loop is running. If no message box is modal, the test
    // fails instead of waiting forever.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box open";
            return;
        }
        if (look)
            look(*box);
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
}

TEST_F(LensPageTest, AnEditorsCancelQuestionOpensOverTheEditorWhichStaysInFront)
{
    // Real message boxes replace the fake UI here, so the question really opens over the editor.
    QtUiServices qtUi;
    qtUi.SetParentWindow(&window);
    SetUi(&qtUi);
    ProgramWindows programWindows;
    ASSERT_NO_FATAL_FAILURE(ShowFittedVelora(programWindows));

    QString question;
    bool overEditor = false;
    bool editorStays = false;
    RunEditor(window, [&](SingleZoneEditorWindow& e) {
        QWidget* arrows = e.spxBOZR->ArrowButtons();
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
        // Scheduled before the close click, so the timer answers the question that click raises.
        AnswerNextBox(QMessageBox::Cancel, [&](QMessageBox& box) {
            question = box.text();
            // Owned by the editor, and transient for it: the window system goes back to the
            // editor, not to the main window, when the question closes.
            overEditor = box.parentWidget() == &e && box.windowHandle()->transientParent() == e.windowHandle();
            // The editor with its question, as the user sees them.
            QImage shot = e.grab().toImage();
            QPainter painter(&shot);
            painter.drawPixmap(box.mapToGlobal(QPoint()) - e.mapToGlobal(QPoint()), box.grab());
            painter.end();
            ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
            EXPECT_TRUE(shot.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/editors-cancel-question.png")));
        });
        QTest::mouseClick(e.cmdEditClose, Qt::LeftButton);
        editorStays = e.isVisible() && QApplication::activeModalWidget() == &e;
        // The second close is answered No, discarding the change and closing the editor, so
        // RunEditor's click can return.
        AnswerNextBox(QMessageBox::No);
        QTest::mouseClick(e.cmdEditClose, Qt::LeftButton);
    });
    // The fake UI is restored before the checks, so later messages are recorded again.
    SetUi(&ui);
    EXPECT_EQ(question.toStdString(), "Lens parameters have been changed. Do you want to save the new values?");
    EXPECT_TRUE(overEditor);
    EXPECT_TRUE(editorStays) << "the question's Cancel keeps the editor open and modal";
}

TEST_F(LensPageTest, EditLensAfterAFailedAnalysisOpensNoEditor)
{
    AddPatient(7.80, 7.80);
    window.ShowExam(false, 1, "", "");
    Click(QuickFitFamily::Velora);
    window.ShowExam(false, 3, "", "");
    ui.messages.clear();
    launcher.opens = true;
    // Exam 3's analysis has failed. Even with `opens` true, no editor may be requested, and
    // neither flag is left set.
    window.cmdEditLens_Click();
    EXPECT_TRUE(launcher.editedCodes.empty());
    EXPECT_EQ(ui.messages.back().text, "Error setting cornea. Call Technical Support!");
    EXPECT_FALSE(EditorReturnPending);
    EXPECT_FALSE(SaveLensOnEditorSave);
}

TEST_F(LensPageTest, RigidLensHandsTheShownExamToTheAssistant)
{
    AddPatient(7.80, 7.80);
    window.ShowExam(false, 1, "", "");
    // The assistant gets the shown exam through FitExam. When it returns, the window must no
    // longer wait for it and shows the patient page.
    window.picExam->cmdFitNewLens->click();
    EXPECT_EQ(launcher.fitNewLens, 1);
    EXPECT_EQ(FitExam.strExamID, "TYPED");
    // Back from the assistant: its patient's page.
    EXPECT_FALSE(window.FitReturnPending);
    EXPECT_TRUE(window.picPatient->isVisibleTo(&window));
    window.picPatient->cmdPrintRecord->click();
    window.picPatient->cmdEmail->click();
    EXPECT_EQ(launcher.printSelect, 1);
    EXPECT_EQ(launcher.emailSelect, 1);
}

TEST_F(LensPageTest, CopyThisLensNeedsALensNode)
{
    AddPatient(7.80, 7.80);
    window.ShowExam(false, 1, "", "");
    Click(QuickFitFamily::Velora);
    const int before = LensRows();
    // The copy becomes a new row, and its node is selected, which disables Edit Lens.
    window.picLens->cmdCopylens->click();  // the new lens's node is selected
    EXPECT_EQ(LensRows(), before + 1);
    EXPECT_FALSE(window.picLens->cmdEditLens->isEnabled());
    // With an exam node selected, copying is refused with a message and adds no row.
    window.trePatient->SelectNode(QString::fromStdString("EXAM-" + std::to_string(CurrentPatient.id) + "-" +
                                                         std::to_string(CurrentExam.id)));
    window.picLens->cmdCopylens->click();
    EXPECT_EQ(ui.messages.back().text, "Please select a lens to copy before using this feature.");
    EXPECT_EQ(LensRows(), before + 1);
    // Command1 shows the copy help and Command2 hides it.
    window.picLens->Command1->click();
    EXPECT_TRUE(window.picLens->picExplainCopy->isVisibleTo(window.picLens));
    window.picLens->Command2->click();
    EXPECT_FALSE(window.picLens->picExplainCopy->isVisibleTo(window.picLens));
}

} // namespace
