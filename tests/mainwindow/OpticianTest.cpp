/*
 * Drives the optician commands of the real main window end to end. The two commands tested are
 * adding an optician through the name window and opening an exchange zip package under a selected
 * optician node. SetUp loads the window with the program's window launcher and replaces modal
 * showing with a script. The script records what the name box held, types `typed`, and presses OK
 * or Cancel depending on `ok`. Messages and file choices go through the scripted `ui`, so tests
 * queue paths and read messages instead of seeing dialogs. The package test exports a patient from
 * one database and imports it into a fresh one, then checks the tree, the exam files, the analysis
 * and deletion.
 */
#include "MainWindowTestEnv.h"
#include "SyntheticTopography.h"

#include "common/FinalSimK.h"
#include "common/InstrumentSimK.h"
#include "database/DatabaseMaintenance.h"
#include "database/LensStore.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"
#include "exchange/ExchangePackage.h"
#include "exchange/frmOpticianName.h"
#include "mainwindow/ExamPage.h"
#include "mainwindow/ModalWindows.h"
#include "mainwindow/ProgramWindows.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <functional>

namespace {

// The main window with the program's launcher; the hidden optician commands are made
// reachable as a user would see them once shown, and the name window is answered by script.
class OpticianCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetWindowLauncher(&windows);
        // The previous modal hook is kept so TearDown can restore it before the launcher is
        // detached. Dialogs other than the name window pass through this hook unanswered.
        m_before = SetModalShow([this](QDialog& d) {
            if (auto* w = qobject_cast<frmOpticianName*>(&d)) {
                // The name the box held before typing is recorded, which shows whether the window
                // keeps its text from one use to the next.
                seenInBox.push_back(w->Name());
                w->txtName->setText(QString::fromStdString(typed));
                (ok ? w->cmdOK : w->cmdCancel)->click();
            }
        });
        // Start-up runs analyser initialisation and map-list filling through these hooks while the
        // window loads.
        StartUpHooks hooks;
        hooks.initialiseAnalyser = [] { InitialiseAnalyser(); };
        hooks.fillMapList = [this] { window.picExam->FillMapList(); };
        window.Load(hooks);
        // These menus are enabled directly, as they would be once shown. Loading messages are
        // cleared so each test sees only its own.
        window.mnuOptician->setEnabled(true);
        window.mnuFileXML->setEnabled(true);
        ui.messages.clear();
    }
    void TearDown() override
    {
        SetModalShow(m_before);
        SetWindowLauncher(nullptr);
        MainWindowTest::TearDown();
    }

    void AddOpticianAs(const std::string& name, bool pressOk)
    {
        typed = name;
        ok = pressOk;
        // The action is found by object name, so it must keep that name.
        window.findChild<QAction*>("mnuAddNewOptician")->trigger();
    }
    static int Rows(const char* table)
    {
        QSqlQuery q(DBConnection());
        q.exec(QStringLiteral("SELECT Count(*) FROM ") + table);
        // Gives -1 when the count query returns no row, which keeps a failed query apart from an
        // empty table.
        return q.next() ? q.value(0).toInt() : -1;
    }
    static int LastOpticianId()
    {
        QSqlQuery q(DBConnection());
        q.exec("SELECT max(id) FROM Optician");
        // Gives 0 when there is no row, matching no optician.
        return q.next() ? q.value(0).toInt() : 0;
    }
    void Select(const std::string& key)
    {
        // The test fails if the tree has no node for the key. The optician commands act on the
        // selected node.
        QTreeWidgetItem* node = window.trePatient->FindNode(QString::fromStdString(key));
        ASSERT_NE(node, nullptr) << key;
        window.trePatient->setCurrentItem(node);
    }

    // Declared before `window`, so by member destruction order the launcher outlives the main
    // window that uses it.
    ProgramWindows windows;
    frmTopographerInterface_A window;
    std::string typed;
    bool ok = true;
    std::vector<std::string> seenInBox;

private:
    ModalShow m_before;
};

TEST_F(OpticianCommandsTest, CancelInNewOpticianAddsNoOptician)
{
    // The first attempt cancels with a name typed, and no optician row appears.
    AddOpticianAs("Bob's Optics", false);
    EXPECT_EQ(Rows("Optician"), 0);
    // The window stays loaded: the box still holds the name; OK adds it.
    AddOpticianAs("Bob's Optics", true);
    // The second look at the box reads the name typed before the cancel: the window kept it, and
    // OK then adds exactly one optician with a tree node of that name.
    ASSERT_EQ(seenInBox.size(), 2u);
    EXPECT_EQ(seenInBox[1], "Bob's Optics");
    ASSERT_EQ(Rows("Optician"), 1);
    QTreeWidgetItem* node = window.trePatient->FindNode(QString::fromStdString(OpticianNodeKey(LastOpticianId())));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), "Bob's Optics");
    // An empty name with OK gives one message and adds no row.
    AddOpticianAs("", true); // OK on an empty box asks for a name and adds nothing
    EXPECT_EQ(ui.messages.back().text, "Please enter an optician's name");
    EXPECT_EQ(Rows("Optician"), 1);
}

TEST_F(OpticianCommandsTest, OpenOpticianZipTakesTheOpticianFromAnOpticianNodeOnly)
{
    std::string source = "SRC-1";
    PatientRecord p;
    FindOrAddPatient(source, p, 0);
    // Neither the top node nor a patient node counts as an optician. Each gives one message, and
    // the queued path stays unused, which shows no file chooser ran.
    for (const std::string& key : {std::string("TOPLEVEL"), PatientNodeKey(p.id)}) {
        Select(key);
        ui.messages.clear();
        ui.paths = {"/nonexistent.zip"};
        window.mnuFileXML->trigger();
        ASSERT_EQ(ui.messages.size(), 1u) << key;
        EXPECT_EQ(ui.messages[0].text, "Please select an optician first");
        EXPECT_EQ(ui.paths.size(), 1u) << "no chooser for " << key;
    }
}

TEST_F(OpticianCommandsTest, PackageFromOneDatabaseImportsIntoAnotherWithItsExamsShowing)
{
    // Database A: a Medmont exam (7.80/7.60 mm at 20 degrees) and a typed exam, a lens on each.
    PatientRecord p;
    std::string source = "SRC-Hale";
    FindOrAddPatient(source, p, 0);
    p.FirstName = "Ida";
    p.LastName = "Hale";
    ExamRecord medmont;
    medmont.strExamID = "MED1";
    medmont.Topographer = "Medmont";
    medmont.FileName = "MED1.mxf";
    Date::Make(2026, 2, 3, 10, 0, 0, medmont.date);
    KnownCornea cornea;
    cornea.R0 = 7.8;
    cornea.R0Steep = 7.6;
    cornea.P = 0.8;
    cornea.FlatAxis = 20;
    // A synthetic topographer export with flat 7.8 mm, steep 7.6 mm, p 0.8 and flat axis 20 is
    // written into the exam-files folder under the exam's file name.
    WriteMedmontExport(ExamFilesDir + "/MED1.mxf", cornea, {}, "MED1");
    ExamRecord typedExam;
    typedExam.strExamID = "TYPED";
    typedExam.Topographer = "Manual";
    typedExam.IsLeftEye = true;
    typedExam.R0Flat = 7.9;
    typedExam.R0Steep = 7.7;
    typedExam.PFlat = typedExam.PSteep = 0.8;
    typedExam.FlatAxis = 90;
    Date::Make(2026, 2, 3, 10, 5, 0, typedExam.date);
    p.RightExams.Add(medmont);
    p.LeftExams.Add(typedExam);
    p.RightExamCount = p.LeftExamCount = 1;
    // The patient is saved first so that exam 1 of each eye is stored before a lens is attached to
    // it.
    ASSERT_TRUE(DBSave(p, false));
    for (bool left : {false, true}) {
        LensRecord lens;
        lens.design_id = 400;
        lens.design = "Velora";
        lens.is_rigid_lens = true;
        lens.back_surface.n = 1;
        // Each eye gets a different lens radius, so the two imported lenses cannot be confused.
        lens.back_surface.r(1) = left ? 7.95 : 7.85;
        lens.bvp = -2.5;
        ASSERT_TRUE(SaveExamLens(left ? p.LeftExams(1) : p.RightExams(1), lens));
    }
    // Reloading gives CurrentPatient the stored exams and lenses that the package is made from.
    ASSERT_TRUE(LoadPatient(p));
    CurrentPatient = p;
    const QString zip = Home() + "/Hale.zip";
    ASSERT_TRUE(MakeExportZip(zip.toStdString(), CurrentPatient));

    // Database B, fresh, with an optician added through the Optician menu.
    CloseDatabase();
    QString other = Home() + "/laboratory.mdb";
    ASSERT_TRUE(CreateDatabase(other));
    ASSERT_TRUE(OpenDBAccess2000(other));
    ASSERT_TRUE(ResetPatientTree(*window.trePatient));
    CurrentPatient = PatientRecord{};
    // The optician's name holds an apostrophe and a slash, both of which change when the name
    // becomes a folder name.
    AddOpticianAs("Bob's / Optics", true);
    ASSERT_EQ(Rows("Optician"), 1);
    Select(OpticianNodeKey(LastOpticianId()));
    ui.messages.clear();
    ui.paths = {zip.toStdString()};
    // With the optician node selected, the queued zip path is taken as the chosen file and the
    // import must raise no message.
    window.mnuFileXML->trigger();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;

    const PatientRecord& q = CurrentPatient;
    ASSERT_NE(q.id, 0);
    EXPECT_EQ(q.FirstName, "Ida");
    // The imported last name starts with the original followed by a space.
    EXPECT_EQ(q.LastName.rfind("Hale ", 0), 0u);
    ASSERT_EQ(q.RightExams.Count(), 1);
    ASSERT_EQ(q.LeftExams.Count(), 1);
    EXPECT_EQ(q.RightExams(1).LensCount, 1);
    EXPECT_EQ(q.LeftExams(1).LensCount, 1);
    EXPECT_EQ(Rows("Lens"), 2);
    EXPECT_FALSE(window.picPatient->isHidden());
    EXPECT_NE(window.trePatient->FindNode(QString::fromStdString(ExamNodeKey(q.id, q.RightExams(1).id))), nullptr);
    EXPECT_NE(window.trePatient->FindNode(QString::fromStdString(ExamNodeKey(q.id, q.LeftExams(1).id))), nullptr);
    // The exam file goes into a folder named after the optician, with the apostrophe dropped and
    // the slash turned into a space. It does not go into the exam-files root.
    const QString stored = QString::fromStdString(ExamFilesDir) + "/Bobs  Optics/MED1.mxf";
    EXPECT_TRUE(QFile::exists(stored));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(ExamFilesDir) + "/MED1.mxf"));

    // The exams show: the map's analysis finds the file in the optician's folder.
    window.ShowExam(false, 1, "", "");
    ASSERT_TRUE(CorneaModel.AnalysisOK) << (ui.messages.empty() ? "" : ui.messages.front().text);
    EXPECT_NEAR(FinalSimK.FlatR0, 7.8, 0.02);
    EXPECT_NEAR(FinalSimK.SteepR0, 7.6, 0.02);
    EXPECT_NEAR(InstrumentSimK.FlatR0, 7.8, 0.01);
    EXPECT_FALSE(window.picExam->isHidden());
    // The typed left exam has no file, so its flat radius comes back exactly as stored.
    window.ShowExam(true, 1, "", "");
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    EXPECT_NEAR(FinalSimK.FlatR0, 7.9, 1e-9);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;

    // Deleting the exam removes its file from the optician's folder.
    ASSERT_TRUE(DeleteExam(q.id, q.RightExams(1).id));
    EXPECT_FALSE(QFile::exists(stored));
}

} // namespace
