/*
 * Runs the program's start-up steps against a fresh window and checks both their order and their
 * results. RecordingStartUp overrides each step so that it logs the step's name and then runs the
 * real step. It also hands ProgramStartUp hooks that replace the analyser, map list, MD5 and
 * command-line import with fakes that log their own entry, so each entry lands right after the
 * step that calls it. The other tests use the FakeUi queues of paths and messages to check the
 * default database, the program-folder files, the window size and hidden menus, and the Open
 * Database dialog shown when the stored database is gone.
 */
#include "MainWindowTestEnv.h"
#include "common/Preferences.h"
#include "engine/NimbraDesign.h"
#include "mainwindow/ProgramStartUp.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

// Records every step; the steps of the subsystems built elsewhere are fakes, the others run.
class RecordingStartUp final : public ProgramStartUp
{
public:
    // The hooks capture log by reference, so log must outlive the start-up run. The fixture's
    // member log does.
    RecordingStartUp(frmTopographerInterface_A& window, std::vector<std::string>& log)
        : ProgramStartUp(window, Fakes(log)), m_log(log)
    {
    }

// Each generated override logs the bare step name and then calls the base step, so the step's real
// effects still happen.
#define CORVIA_REAL_STEP(name)                                                                                         \
    void name() override                                                                                               \
    {                                                                                                                  \
        m_log.push_back(#name);                                                                                        \
        ProgramStartUp::name();                                                                                        \
    }
    CORVIA_REAL_STEP(HideOpticianMenus)
    CORVIA_REAL_STEP(ClearPasteEnabled)
    CORVIA_REAL_STEP(SizeAndCentreWindow)
    CORVIA_REAL_STEP(InitialiseAnalyser)
    CORVIA_REAL_STEP(FillMapList)
    CORVIA_REAL_STEP(ReadDatabaseSettings)
    CORVIA_REAL_STEP(OpenDatabase)
    CORVIA_REAL_STEP(SetCaption)
    CORVIA_REAL_STEP(LoadPatientTree)
    CORVIA_REAL_STEP(LoadSoftMatList)
    CORVIA_REAL_STEP(LoadRigidMatList)
    CORVIA_REAL_STEP(InitVeloraTableA)
    CORVIA_REAL_STEP(InitVeloraTableB)
    CORVIA_REAL_STEP(PrepareTitlePage)
    CORVIA_REAL_STEP(CreateMD5)
    CORVIA_REAL_STEP(LoadUserAndPrefs)
    CORVIA_REAL_STEP(LoadBlendRadii)
    CORVIA_REAL_STEP(LoadSolutions)
    CORVIA_REAL_STEP(ClearEditorFlags)
    CORVIA_REAL_STEP(ImportFromCommandLine)
    CORVIA_REAL_STEP(ClearFitReturnPending)
    CORVIA_REAL_STEP(DisablePatientEditControls)
#undef CORVIA_REAL_STEP

private:
    // The later subsystems' steps leave their own mark inside the step that calls them.
    static StartUpHooks Fakes(std::vector<std::string>& log)
    {
        StartUpHooks h;
        h.initialiseAnalyser = [&log] { log.push_back("analyser"); };
        h.fillMapList = [&log] { log.push_back("map list"); };
        h.createMD5 = [&log] { log.push_back("md5"); };
        h.importFromCommandLine = [&log](const std::string& command) { log.push_back("import '" + command + "'"); };
        // This text reaches the import hook unchanged and shows up in the log as "import
        // 'Keratron'".
        h.commandLine = "Keratron";
        return h;
    }
    std::vector<std::string>& m_log;
};

class StartUpTest : public MainWindowTest
{
protected:
    void Start()
    {
        // The step object lives only for this one run. The window and log it refers to belong to
        // the fixture.
        RecordingStartUp steps(window, log);
        RunStartUp(steps);
    }
    frmTopographerInterface_A window;
    std::vector<std::string> log;
};

} // namespace

TEST_F(StartUpTest, StepsRunInTheFixedOrderWithTheLaterSubsystemsInTheirPlaces)
{
    // All four flags start true, so the checks after the run show that start-up cleared each one.
    window.PasteEnabled = true;
    EditorReturnPending = true;
    window.FitReturnPending = true;
    SaveLensOnEditorSave = true;
    Start();
    const std::vector<std::string> expected = {
        "HideOpticianMenus", "ClearPasteEnabled",  "SizeAndCentreWindow", "InitialiseAnalyser", "analyser",
        "FillMapList",       "map list",           "ReadDatabaseSettings", "OpenDatabase",      "SetCaption",
        "LoadPatientTree",   "LoadSoftMatList",    "LoadRigidMatList",    "InitVeloraTableA",   "InitVeloraTableB",
        "PrepareTitlePage",  "CreateMD5",          "md5",                 "LoadUserAndPrefs",   "LoadBlendRadii",
        "LoadSolutions",     "ClearEditorFlags",   "ImportFromCommandLine", "import 'Keratron'", "ClearFitReturnPending",
        "DisablePatientEditControls",
    };
    // The order matters: for example, the database is opened before the caption and the patient
    // tree, and the command-line import comes after preferences and solutions are loaded.
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(window.PasteEnabled);
    EXPECT_FALSE(EditorReturnPending);
    EXPECT_FALSE(window.FitReturnPending);
    EXPECT_FALSE(SaveLensOnEditorSave);
}

TEST_F(StartUpTest, FirstStartOpensTheDefaultDatabaseNamesItInTheCaptionAndStoresNothing)
{
    Start();
    EXPECT_TRUE(IsDatabaseOpen());
    EXPECT_EQ(DBConnection().databaseName(), DefaultDatabasePath());
    EXPECT_EQ(CurrentDatabasePath, Home() + "/data/CORVIADB.mdb");
    EXPECT_EQ(window.windowTitle(), "CORVIA: " + Home() + "/data/CORVIADB.mdb");
    // Opening the default database on a first start saves no setting.
    EXPECT_TRUE(StoredCurrent().isEmpty());
    for (const FakeUi::Message& m : ui.messages) // at most the note that the exam-file folder was made
        EXPECT_NE(m.icon, MsgIcon::Critical) << m.text;
}

TEST_F(StartUpTest, StartUpReadsTheProgramFolderFilesAndLeavesTheTitlePageShown)
{
    Start();
    EXPECT_TRUE(BlendRadiiLoaded());
    EXPECT_GE(SolutionCount, 1);
    EXPECT_GT(ChordDiameter, 0);
    EXPECT_FALSE(window.picTitle->isHidden());
    EXPECT_TRUE(window.picPatient->isHidden());
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
    EXPECT_FALSE(window.cmdEditPx->isEnabled());
    EXPECT_FALSE(window.mnuEditPatientDetails->isEnabled());
    EXPECT_FALSE(window.mnuOptician->menuAction()->isVisible());
    EXPECT_FALSE(window.mnuOptician->isEnabled());
    EXPECT_FALSE(window.mnuFileXML->isVisible());
    // Integer division gives 831 by 700.
    EXPECT_EQ(window.width(), 12465 / 15);
    EXPECT_EQ(window.height(), 10500 / 15);
}

TEST_F(StartUpTest, AStoredDatabaseThatNoLongerOpensLeadsToTheOpenDatabaseDialog)
{
    // The stored setting points at a missing file. The in-memory path is then cleared, so only the
    // setting leads start-up there.
    CurrentDatabasePath = Root() + "/gone.mdb";
    SaveDatabaseSetting();
    CurrentDatabasePath.clear();
    const QString chosen = Root() + "/chosen.mdb";
    // A copy of the default database is queued as the dialog's answer.
    CopyDefaultDatabase(chosen);
    ui.paths.push_back(chosen.toStdString());

    Start();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].title, "Open Database (OpenDBAccess2000)");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(ui.paths.empty()); // the dialog was shown and answered
    EXPECT_EQ(DBConnection().databaseName(), chosen);
    EXPECT_EQ(window.windowTitle(), "CORVIA: " + chosen);
    // The chosen file replaces the missing one as the stored setting.
    EXPECT_EQ(StoredCurrent(), chosen);
}

TEST_F(StartUpTest, CancellingTheOpenDatabaseDialogAtStartUpOpensNothing)
{
    CurrentDatabasePath = Root() + "/gone.mdb";
    SaveDatabaseSetting();
    CurrentDatabasePath.clear();
    // No path is queued, so the dialog is cancelled and the stored setting stays on the missing
    // file.
    Start();
    EXPECT_FALSE(IsDatabaseOpen());
    EXPECT_EQ(StoredCurrent(), Root() + "/gone.mdb");
}

TEST_F(StartUpTest, WithoutADatabaseTheCaptionIsTheTitleAloneAndNoDatabaseIsOpenIsSaidOnce)
{
    CurrentDatabasePath = Root() + "/gone.mdb";
    SaveDatabaseSetting();
    CurrentDatabasePath.clear();
    Start(); // the Open Database dialog is cancelled
    EXPECT_EQ(window.windowTitle(), "CORVIA");
    // Exactly two messages: the missing file, then one "No database is open." and no repeat of it.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].title, "Open Database (OpenDBAccess2000)");
    EXPECT_EQ(ui.messages[0].text, "Could not find file '" + (Root() + "/gone.mdb").toStdString() + "'.");
    EXPECT_EQ(ui.messages[1].text, "No database is open.");
}
