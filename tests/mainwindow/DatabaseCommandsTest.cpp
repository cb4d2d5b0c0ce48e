/*
 * Tests DatabaseCommands, which opens, saves as and creates database files through the dialogs and
 * message boxes of the shared ui stub. A RecordingHost counts the calls back into the main window.
 * Each entry in ui.paths answers one file dialog, and with none queued the dialog counts as
 * cancelled. After each command, the open connection's file, CurrentDatabasePath and the stored
 * setting are compared, to show that they move together or not at all.
 */
#include "MainWindowTestEnv.h"
#include "mainwindow/DatabaseCommands.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Records every host call so tests can count caption changes, tree refills, settle requests and
// forgotten records. settleAnswer sets what SettlePendingEdits reports back.
class RecordingHost final : public DatabaseCommandsHost
{
public:
    void ShowCaption(const QString& caption) override { captions.push_back(caption); }
    void RefillPatientTree() override { ++refills; }
    bool SettlePendingEdits() override
    {
        ++settles;
        return settleAnswer;
    }
    void ForgetShownRecords() override { ++forgets; }
    std::vector<QString> captions;
    int refills = 0;
    int settles = 0;
    int forgets = 0;
    bool settleAnswer = true;
};

class DatabaseCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Stops here if the base fixture already failed fatally, so no database is opened on a
        // broken setup.
        if (HasFatalFailure())
            return;
        // The default database is open and recorded, as after a start.
        CurrentDatabasePath = DefaultDatabasePath();
        ASSERT_TRUE(commands.OpenAndRecord(CurrentDatabasePath));
        // Messages, captions and refills from the start-up open are cleared, so each test counts
        // only its own effects.
        ui.messages.clear();
        host.captions.clear();
        host.refills = 0;
    }

    // Gives an empty string while no database is open, so a closed database is never mistaken for
    // a path.
    QString OpenFile() const { return IsDatabaseOpen() ? DBConnection().databaseName() : QString(); }
    static std::string S(const QString& s) { return s.toStdString(); }
    // The caption DatabaseCommands is expected to set: the title, a colon and a blank, then the
    // path.
    std::string Caption(const QString& path) const { return "CORVIA: " + path.toStdString(); }

    RecordingHost host;
    DatabaseCommands commands{host};
};

} // namespace

TEST_F(DatabaseCommandsTest, OpenRecordsTheChosenDatabaseInPathSettingsCaptionAndTree)
{
    const QString other = Root() + "/practice.mdb";
    CopyDefaultDatabase(other);
    ui.paths.push_back(S(other));
    EXPECT_TRUE(commands.OpenDatabase());
    EXPECT_EQ(OpenFile(), other);
    EXPECT_EQ(CurrentDatabasePath, other);
    EXPECT_EQ(StoredCurrent(), other);
    ASSERT_EQ(host.captions.size(), 1u);
    // Exactly one caption and one refill per successful open.
    EXPECT_EQ(S(host.captions.back()), Caption(other));
    EXPECT_EQ(host.refills, 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DatabaseCommandsTest, FailedOpenLeavesThePreviousDatabaseOpenAndNeverRecordsTheFailedOne)
{
    const QString before = CurrentDatabasePath;
    const QString notADatabase = Root() + "/notes.mdb";
    WriteBytes(notADatabase, "just some text, no database here");
    ui.paths.push_back(S(notADatabase));
    EXPECT_FALSE(commands.OpenDatabase());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Open Database (OpenDBAccess2000)");
    EXPECT_EQ(OpenFile(), before);
    EXPECT_EQ(CurrentDatabasePath, before);
    EXPECT_EQ(StoredCurrent(), before);
    for (const QString& c : host.captions)
        EXPECT_EQ(S(c), Caption(before));
    EXPECT_EQ(host.refills, 0);
}

// A folder or a FIFO chosen as the database is refused as not a database, and the previous
// one stays open. The FIFO is never opened: reading it would wait for a writer for ever.
TEST_F(DatabaseCommandsTest, AFolderOrAFifoIsRefusedAsNotADatabase)
{
    const QString before = CurrentDatabasePath;
    const QString folder = Root() + "/folder.mdb";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fifo = Root() + "/fifo.mdb";
    // The FIFO has owner-only permissions; a successful mkfifo returns 0.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ::alarm(30); // a command that hangs on the FIFO ends the test program
    // Both special files must get the same "not a CORVIA database" message and leave everything as
    // it was.
    for (const QString& path : {folder, fifo}) {
        ui.messages.clear();
        ui.paths.push_back(S(path));
        EXPECT_FALSE(commands.OpenDatabase()) << S(path);
        ASSERT_EQ(ui.messages.size(), 1u) << S(path);
        EXPECT_EQ(ui.messages[0].text, "'" + S(path) + "' is not a CORVIA database.");
        EXPECT_EQ(ui.messages[0].title, "Open Database (OpenDBAccess2000)");
        EXPECT_EQ(OpenFile(), before);
        EXPECT_EQ(StoredCurrent(), before);
    }
    ::alarm(0);
}

TEST_F(DatabaseCommandsTest, CancelledDialogsChangeNothing)
{
    const QString before = CurrentDatabasePath;
    // No path is queued, so every dialog below is cancelled.
    EXPECT_FALSE(commands.OpenDatabase());
    commands.SaveDatabaseAs();
    commands.NewDatabase();
    EXPECT_EQ(OpenFile(), before);
    EXPECT_EQ(CurrentDatabasePath, before);
    EXPECT_TRUE(host.captions.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DatabaseCommandsTest, ReservedNamesAreComparedAsFileNamesInAnyLetterCase)
{
    struct Case
    {
        const char* path;
        bool open;
        bool saveAs;
    };
    // A name with ".mdb" must equal the file name in any case; without it, it only has to start
    // the file name. Only the last path component counts, and backslashes split it too. For
    // example, "C:\x\blankdatabase.mdb" gives blankdatabase.mdb, which matches both, while
    // "/blankdatabase.mdb/practice.mdb" matches neither.
    const Case cases[] = {
        {"/x/BlankDatabase.mdb", true, true},
        {"/x/BLANKDATABASE.MDB", true, true},
        {"C:\\x\\blankdatabase.mdb", true, true},
        {"/x/BlankDatabaseLab.mdb", false, true},
        {"/x/blankdatabase_copy.mdb", false, true},
        {"/blankdatabase.mdb/practice.mdb", false, false},
        {"/x/myblankdatabase.mdb", false, false},
        {"/x/practice.mdb", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsReservedDatabaseName(c.path, "blankdatabase.mdb"), c.open) << c.path;
        EXPECT_EQ(IsReservedDatabaseName(c.path, "blankdatabase"), c.saveAs) << c.path;
    }
}

TEST_F(DatabaseCommandsTest, OpenRefusesReservedNamesAndTheBlankTemplateWithTheReservedBox)
{
    const QString reserved = Root() + "/BlankDatabase.MDB";
    CopyDefaultDatabase(reserved);
    // A renamed copy and the real template both get the reserved box with only an OK button.
    for (const QString& path : {reserved, TemplateDatabasePath()}) {
        ui.messages.clear();
        ui.paths.push_back(S(path));
        EXPECT_FALSE(commands.OpenDatabase());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text,
                  "Sorry, this is a reserved file and cannot be opened or edited.  No file has been opened.");
        EXPECT_EQ(ui.messages[0].title, "CORVIA");
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OK);
    }
    EXPECT_EQ(OpenFile(), DefaultDatabasePath());
    EXPECT_TRUE(host.captions.empty());

    // A file that only begins like the template is an ordinary database for Open.
    const QString lookalike = Root() + "/BlankDatabaseLab.mdb";
    CopyDefaultDatabase(lookalike);
    ui.paths.push_back(S(lookalike));
    EXPECT_TRUE(commands.OpenDatabase());
    EXPECT_EQ(OpenFile(), lookalike);
}

TEST_F(DatabaseCommandsTest, SaveAsNeverRenamesOrOverwritesTheBlankTemplate)
{
    // The template's bytes are captured first, so any change by Save As can be detected.
    const QByteArray templateBytes = [] {
        QFile f(TemplateDatabasePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // blankdatabase2.mdb starts with the reserved stem, so it is refused along with the template
    // itself.
    for (const QString& target : {TemplateDatabasePath(), Root() + "/blankdatabase2.mdb"}) {
        ui.messages.clear();
        ui.paths.push_back(S(target));
        commands.SaveDatabaseAs();
        ASSERT_EQ(ui.messages.size(), 1u) << S(target);
        EXPECT_EQ(ui.messages[0].text.substr(0, 32), "Sorry, this is a reserved file a");
    }
    EXPECT_EQ(OpenFile(), DefaultDatabasePath());
    EXPECT_TRUE(QFile::exists(DefaultDatabasePath()));
    EXPECT_FALSE(QFile::exists(Root() + "/blankdatabase2.mdb"));
    QFile f(TemplateDatabasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The template is unchanged and the default database is neither moved nor closed.
    EXPECT_EQ(f.readAll(), templateBytes);
}

TEST_F(DatabaseCommandsTest, SaveAsMovesTheOpenPairAndRecordsTheNewPlace)
{
    const QString target = Root() + "/moved";
    ui.paths.push_back(S(target)); // no extension: ".mdb" is added
    commands.SaveDatabaseAs();
    const QString moved = target + ".mdb";
    EXPECT_TRUE(QFile::exists(moved));
    // The exam-files folder moves together with the .mdb.
    EXPECT_TRUE(QFileInfo(ExamFilesPath(moved)).isDir());
    // Both are moved rather than copied: the old file is gone.
    EXPECT_FALSE(QFile::exists(DefaultDatabasePath()));
    EXPECT_EQ(OpenFile(), moved);
    EXPECT_EQ(CurrentDatabasePath, moved);
    EXPECT_EQ(StoredCurrent(), moved);
    ASSERT_FALSE(host.captions.empty());
    EXPECT_EQ(S(host.captions.back()), Caption(moved));
    // Exactly one tree refill for the move.
    EXPECT_EQ(host.refills, 1);
}

TEST_F(DatabaseCommandsTest, SaveAsOntoAnExistingFileIsRefusedAndTheOldDatabaseReopened)
{
    const QString taken = Root() + "/taken.mdb";
    CopyDefaultDatabase(taken);
    ui.paths.push_back(S(taken));
    commands.SaveDatabaseAs();
    // The target exists, so Save As is refused with a message.
    EXPECT_FALSE(ui.messages.empty());
    EXPECT_EQ(OpenFile(), DefaultDatabasePath());
    EXPECT_EQ(CurrentDatabasePath, DefaultDatabasePath());
    ASSERT_FALSE(host.captions.empty());
    // The last caption shows the default path again, after it is reopened.
    EXPECT_EQ(S(host.captions.back()), Caption(DefaultDatabasePath()));
}

TEST_F(DatabaseCommandsTest, NewMakesOpensAndRecordsABlankDatabase)
{
    const QString target = Root() + "/fresh.mdb";
    ui.paths.push_back(S(target));
    commands.NewDatabase();
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(QFileInfo(ExamFilesPath(target)).isDir());
    EXPECT_EQ(OpenFile(), target);
    EXPECT_EQ(CurrentDatabasePath, target);
    EXPECT_EQ(StoredCurrent(), target);
    ASSERT_EQ(host.captions.size(), 1u);
    EXPECT_EQ(S(host.captions[0]), Caption(target));
    // The busy indicator is back to zero after New finishes.
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(DatabaseCommandsTest, NewOntoAnExistingExamFolderChangesNothing)
{
    const QString target = Root() + "/clash.mdb";
    // Only the exam-files folder exists; that alone is enough to refuse New.
    ASSERT_TRUE(QDir().mkpath(ExamFilesPath(target)));
    ui.paths.push_back(S(target));
    commands.NewDatabase();
    EXPECT_FALSE(ui.messages.empty());
    // No .mdb is created and no caption is set; the busy indicator is still balanced.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(OpenFile(), DefaultDatabasePath());
    EXPECT_EQ(CurrentDatabasePath, DefaultDatabasePath());
    EXPECT_EQ(StoredCurrent(), DefaultDatabasePath());
    EXPECT_TRUE(host.captions.empty());
    EXPECT_EQ(ui.busyDepth, 0);
}

TEST_F(DatabaseCommandsTest, CaptionIsTheTitleColonBlankAndTheTrimmedPathWhileADatabaseIsOpen)
{
    const QString open = CurrentDatabasePath;
    // The caption trims blanks around the path.
    CurrentDatabasePath = "  " + open + " ";
    EXPECT_EQ(WindowCaption(), "CORVIA: " + open);
    CloseDatabase();
    // With no database open, the caption is the bare title.
    EXPECT_EQ(WindowCaption(), QStringLiteral("CORVIA"));
}
