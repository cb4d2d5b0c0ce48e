/*
 * Tests the database file layer: opening with OpenDBAccess2000, creating a database from the
 * template, renaming a database together with its exam-file folder, and the saved settings.
 * DatabaseTest supplies a home folder with a default database and a template, and records each
 * message box in ui.messages, so every test checks both the files and the exact message shown. A
 * failed open must leave no connection and create nothing. A rename that is refused before any
 * file moves keeps the connection open, while success and later failures leave it closed.
 */
#include "DatabaseTestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

#include <sys/stat.h>

namespace
{
// The title expected on every failed open.
const char* const OpenTitle = "Open Database (OpenDBAccess2000)";
// Shown once when an opened database has no exam folder beside it; the folder is made at that
// point.
const char* const MissingFolderMessage =
    "The current database did not have a corresponding ExamFiles directory alongside.\n"
    "\n"
    "The Database (.mdb) file and the ExamFiles directory are a pair and should\n"
    "always be copied/transmitted together";

// True only when the owner can read and group and others hold no permission bits at all.
bool UserOnly(const QString& path)
{
    const QFile::Permissions p = QFileInfo(path).permissions();
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    return (p & QFile::ReadOwner) && !(p & others);
}
} // namespace

TEST(ExamFilesPath, DropsFourCharactersAndAddsSuffix)
{
    struct Case
    {
        const char* path;
        const char* folder;
    };
    // The last four characters are dropped whatever they are, so ".sqlite" becomes "db.sq", and a
    // path shorter than that gives just the suffix.
    for (const Case c : {Case{"C:\\Practice\\Clinic.mdb", "C:\\Practice\\Clinic_ExamFiles"},
                         Case{"/home/a/CORVIADB.mdb", "/home/a/CORVIADB_ExamFiles"},
                         Case{"/x/db.sqlite", "/x/db.sq_ExamFiles"}, Case{"abc", "_ExamFiles"}})
        EXPECT_EQ(ExamFilesPath(c.path).toStdString(), c.folder);
}

TEST(SqlQuote, DoublesSingleQuotes)
{
    EXPECT_EQ(SqlQuote("O'Brien"), "O''Brien");
    EXPECT_EQ(SqlQuote("Smith"), "Smith");
}

TEST_F(DatabaseTest, OpenWithEmptyPathOpensDefaultAndMakesFolderOnce)
{
    // Removing the folder first forces the open to create it and to report that once.
    ASSERT_TRUE(QDir(Home() + "/data/CORVIADB_ExamFiles").removeRecursively());
    QString path;
    ASSERT_TRUE(OpenDBAccess2000(path));
    EXPECT_EQ(path, Home() + "/data/CORVIADB.mdb");
    EXPECT_TRUE(IsDatabaseOpen());
    EXPECT_EQ(ExamFilesDir, (Home() + "/data/CORVIADB_ExamFiles").toStdString());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(ExamFilesDir)).isDir());
    EXPECT_TRUE(UserOnly(QString::fromStdString(ExamFilesDir)));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, MissingFolderMessage);
    EXPECT_EQ(ui.messages[0].title, "CORVIA");

    // A second open finds the folder and adds no further message.
    ASSERT_TRUE(OpenDBAccess2000(path));
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(DatabaseTest, OpenFailuresLeaveNoConnectionAndCreateNothing)
{
    const QString text = Root() + "/notes.mdb";
    WriteBytes(text, QByteArray("This is not a database at all, just some words.\n").repeated(20));
    const QString empty = Root() + "/empty.mdb";
    WriteBytes(empty, QByteArray());
    const QString foreign = Root() + "/foreign.mdb";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE Patient (id INTEGER PRIMARY KEY)");
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    const QString missing = Root() + "/missing.mdb";
    const QString folder = Root() + "/folder.mdb";
    QDir().mkdir(folder);

    // A missing file, plain text, a zero-byte file, a database without the Patient table and a
    // directory must each fail; every case starts from an open default database, to show that the
    // failure drops the connection.
    for (const QString& bad : {missing, text, empty, foreign, folder}) {
        OpenDefault();
        QString path = bad;
        EXPECT_FALSE(OpenDBAccess2000(path)) << bad.toStdString();
        EXPECT_FALSE(IsDatabaseOpen());
        EXPECT_FALSE(QSqlDatabase::contains(DBConnectionName));
        ASSERT_EQ(ui.messages.size(), 1u) << bad.toStdString();
        EXPECT_EQ(ui.messages[0].title, OpenTitle);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
        EXPECT_FALSE(ui.messages[0].text.empty());
    }
    // Failed opens must not create the missing file, write into the empty one, or make an exam
    // folder.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(ExamFilesPath(missing)));
}

TEST_F(DatabaseTest, OpenFailuresSayWhatHappenedWithoutDriverTexts)
{
    const QString text = Root() + "/notes.mdb";
    WriteBytes(text, QByteArray("Patient list, typed in a text editor.\n").repeated(40));
    const QString missing = Root() + "/missing.mdb";
    const QString foreign = Root() + "/foreign.mdb";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE Visits (id INTEGER PRIMARY KEY)");
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    // Each message names the path and the reason in plain words, and the foreign file's message
    // also names the missing table.
    const struct
    {
        QString path;
        std::string text;
    } cases[] = {
        {text, "'" + text.toStdString() + "' is not a CORVIA database."},
        {missing, "Could not find file '" + missing.toStdString() + "'."},
        {foreign, "'" + foreign.toStdString() + "' is not a CORVIA database (the table Patient is missing)."},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        QString path = c.path;
        EXPECT_FALSE(OpenDBAccess2000(path));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
    }
}

TEST_F(DatabaseTest, OpenFailsWhenTheExamFolderCannotBeMade)
{
    QString path = DefaultDatabasePath();
    ASSERT_TRUE(QDir(ExamFilesPath(path)).removeRecursively());
    // A plain file where the folder belongs makes folder creation fail, so the open is refused.
    WriteBytes(ExamFilesPath(path), "a file where the folder belongs");
    EXPECT_FALSE(OpenDBAccess2000(path));
    EXPECT_FALSE(IsDatabaseOpen());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, OpenTitle);
}

TEST_F(DatabaseTest, CreateMakesUserOnlyPairFromTemplateWithoutOpeningIt)
{
    OpenDefault();
    const QString target = Root() + "/Clinic.mdb";
    ASSERT_TRUE(CreateDatabase(target));
    EXPECT_TRUE(ui.messages.empty());
    // The new file is a byte-for-byte copy of the template, is owner-only, and has an exam folder
    // beside it, while the default database stays the open connection.
    EXPECT_EQ(Contents(target), Contents(TemplateDatabasePath()));
    EXPECT_TRUE(UserOnly(target));
    EXPECT_TRUE(QFileInfo(Root() + "/Clinic_ExamFiles").isDir());
    EXPECT_EQ(DBConnection().databaseName(), DefaultDatabasePath());

    QString path = target;
    // Opening the new file adds no missing-folder message, because create already made the folder.
    ASSERT_TRUE(OpenDBAccess2000(path));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Count("Patient"), 0);
    EXPECT_EQ(One("SELECT tint1 FROM Rigid_mat WHERE mat_name = ?", {"Brevan RV"}).toString(), "Blue");
}

TEST_F(DatabaseTest, CreateRefusesExistingTargetsBeforeWriting)
{
    OpenDefault();
    CurrentDatabasePath = DefaultDatabasePath();
    const QString other = Root() + "/Other.mdb";
    WriteBytes(other, "keep me");
    const QString orphan = Root() + "/Orphan.mdb";
    QDir().mkdir(ExamFilesPath(orphan));
    const QByteArray openBytes = ReadBytes(DefaultDatabasePath());

    // The open database, an existing file, and a name whose exam folder already exists are each
    // refused with one message, before anything is written.
    for (const QString& target : {DefaultDatabasePath(), other, orphan}) {
        ui.messages.clear();
        EXPECT_FALSE(CreateDatabase(target)) << target.toStdString();
        EXPECT_EQ(ui.messages.size(), 1u);
    }
    EXPECT_EQ(ReadBytes(other), "keep me");
    EXPECT_FALSE(QFileInfo::exists(ExamFilesPath(other)));
    // No database file is created beside the existing orphan folder.
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_EQ(ReadBytes(DefaultDatabasePath()), openBytes);
    EXPECT_TRUE(IsDatabaseOpen());
}

TEST_F(DatabaseTest, CreateWithoutTemplateLeavesNothing)
{
    ASSERT_TRUE(QFile::remove(TemplateDatabasePath()));
    const QString target = Root() + "/New.mdb";
    EXPECT_FALSE(CreateDatabase(target));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(ExamFilesPath(target)));
}

TEST_F(DatabaseTest, RenameMovesThePairAndClosesTheConnection)
{
    OpenDefault();
    // A patient row and an exam file give both halves of the pair content to check after the move.
    Sql("INSERT INTO Patient (strPatientID, sourceid) VALUES (?, ?)", {"p1", "p1"});
    const QString source = DefaultDatabasePath();
    WriteBytes(ExamFilesPath(source) + "/exam1.mmf", "exam");
    CloseDatabase();
    QString path = source;
    ASSERT_TRUE(OpenDBAccess2000(path));
    const std::string contents = Contents(source);

    const QString target = Home() + "/data/Renamed.mdb";
    // On success the old pair is gone, the new file holds the same bytes and is owner-only, and
    // the connection is closed.
    ASSERT_TRUE(RenameDatabase(source, target));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(IsDatabaseOpen());
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_FALSE(QFileInfo::exists(ExamFilesPath(source)));
    EXPECT_EQ(Contents(target), contents);
    EXPECT_TRUE(UserOnly(target));
    EXPECT_EQ(ReadBytes(ExamFilesPath(target) + "/exam1.mmf"), "exam");

    path = target;
    ASSERT_TRUE(OpenDBAccess2000(path));
    EXPECT_EQ(Count("Patient"), 1);
}

TEST_F(DatabaseTest, RenameRefusesTargetsThatWouldDestroyADatabase)
{
    OpenDefault();
    const QString source = DefaultDatabasePath();
    const QString other = Root() + "/Other.mdb";
    WriteBytes(other, "another database");
    const QString orphan = Root() + "/Orphan.mdb";
    QDir().mkdir(ExamFilesPath(orphan));
    const QByteArray bytes = ReadBytes(source);
    // The same file under another spelling of its path.
    const QString sameFile = Home() + "/data/../data/CORVIADB.mdb";

    // Renaming onto itself, onto the same file reached through '..', onto another file, or onto a
    // name whose folder exists is refused, with the connection kept open.
    for (const QString& target : {source, sameFile, other, orphan}) {
        ui.messages.clear();
        EXPECT_FALSE(RenameDatabase(source, target)) << target.toStdString();
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(IsDatabaseOpen()) << target.toStdString();
    }
    // Another (closed) database renamed onto the open one.
    const QString closed = Root() + "/Closed.mdb";
    ASSERT_TRUE(CreateDatabase(closed));
    ui.messages.clear();
    // The reverse case: a closed database may not be renamed over the open one.
    EXPECT_FALSE(RenameDatabase(closed, source));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(IsDatabaseOpen());

    EXPECT_EQ(ReadBytes(source), bytes);
    EXPECT_EQ(ReadBytes(other), "another database");
    EXPECT_TRUE(QFileInfo(ExamFilesPath(source)).isDir());
    EXPECT_FALSE(QFileInfo::exists(orphan));
}

TEST_F(DatabaseTest, RenameWhoseFolderStepFailsRemovesTheCopy)
{
    OpenDefault();
    const QString source = DefaultDatabasePath();
    // With the exam folder gone, the folder step fails after the database copy; the copy is
    // removed and the source stays, but the connection is left closed.
    ASSERT_TRUE(QDir(ExamFilesPath(source)).removeRecursively());
    const QString target = Home() + "/data/Moved.mdb";
    EXPECT_FALSE(RenameDatabase(source, target));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "ERROR: Was able to rename Database but not the Exam file directory.\n"
              "Trying to revert to previous name. Please contact Customer Services if problems persist.");
    EXPECT_EQ(ui.messages[0].title, "CORVIA");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_FALSE(IsDatabaseOpen());
}

TEST_F(DatabaseTest, RenameWhoseCopyFailsKeepsTheSource)
{
    OpenDefault();
    const QString source = DefaultDatabasePath();
    // The copy fails because the target folder does not exist; the system error text ends the
    // message, both halves of the source stay, and the connection is still closed.
    EXPECT_FALSE(RenameDatabase(source, Root() + "/no/such/folder/x.mdb"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error: Unable to rename database.\n\nCould not create file '" + Root().toStdString() +
                                       "/no/such/folder/x.mdb': No such file or directory");
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_TRUE(QFileInfo(ExamFilesPath(source)).isDir());
    EXPECT_FALSE(IsDatabaseOpen());
}

TEST_F(DatabaseTest, RenameToAnotherFileSystemIsRefusedWithConnectionOpen)
{
    struct stat a{};
    struct stat b{};
    // Compares device numbers, and runs only when /dev/shm is on a different file system from the
    // test root.
    if (stat(QFile::encodeName(Root()).constData(), &a) != 0 || stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to rename onto";
    OpenDefault();
    // The different-drive check comes before any copy, so the connection stays open and no file is
    // made.
    EXPECT_FALSE(RenameDatabase(DefaultDatabasePath(), "/dev/shm/corvia-test-never-made.mdb"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Renaming to a file on a different drive is not supported.");
    EXPECT_TRUE(IsDatabaseOpen());
    EXPECT_FALSE(QFileInfo::exists("/dev/shm/corvia-test-never-made.mdb"));
}

TEST_F(DatabaseTest, SettingsKeepCurrentAndReadRecent)
{
    // With nothing saved yet, both paths come back empty.
    ReadDatabaseSettings();
    EXPECT_TRUE(CurrentDatabasePath.isEmpty());
    EXPECT_TRUE(RecentDatabasePath.isEmpty());

    CurrentDatabasePath = "/srv/practice/Clinic O'Brien.mdb";
    // Only the current path is written; the recent entry is then set by hand to show that
    // ReadDatabaseSettings reads it.
    SaveDatabaseSetting();
    {
        // Opens the same user-scope INI store that the settings code writes to.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "CORVIA", "Mendra_Z140411QE");
        EXPECT_EQ(s.value("Database/Current").toString(), CurrentDatabasePath);
        EXPECT_FALSE(s.contains("Database/Recent"));
        s.setValue("Database/Recent", "/srv/old.mdb");
    }
    CurrentDatabasePath.clear();
    ReadDatabaseSettings();
    EXPECT_EQ(CurrentDatabasePath, "/srv/practice/Clinic O'Brien.mdb");
    EXPECT_EQ(RecentDatabasePath, "/srv/old.mdb");
}

TEST_F(DatabaseTest, ShippedDatabasesHoldTheSchemaAndTheNamedMaterials)
{
    // The default database and the template are both checked.
    for (const QString& file : {DefaultDatabasePath(), TemplateDatabasePath()}) {
        QString path = file;
        ASSERT_TRUE(OpenDBAccess2000(path)) << file.toStdString();
        // An empty result means that nothing the schema expects is missing.
        EXPECT_TRUE(MissingSchemaPart(DBConnection()).isEmpty());
        struct Mat
        {
            const char* name;
            const char* tint;
        };
        for (const Mat m : {Mat{"Brevan RV", "Blue"}, Mat{"Brevan TX", "Blue"}, Mat{"Nimbra I", "Ice Blue"},
                            Mat{"Nimbra II", "Ice Blue"}, Mat{"Brevan TX2", "Blue"}, Mat{"Brevan PL", "Blue"},
                            Mat{"KT92", "Blue"}, Mat{"KT210", "Blue"}}) {
            EXPECT_EQ(One("SELECT tint1 FROM Rigid_mat WHERE mat_name = ?", {m.name}).toString(), m.tint) << m.name;
            EXPECT_GT(One("SELECT ref_index FROM Rigid_mat WHERE mat_name = ?", {m.name}).toDouble(), 1.0);
        }
        // Ids are never reused.
        EXPECT_EQ(One("SELECT Count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'").toInt(), 1);
        // Text comparisons ignore case.
        EXPECT_EQ(One("SELECT Count(*) FROM Rigid_mat WHERE mat_name = ?", {"brevan rv"}).toInt(), 1);
        // Closed before the next file so that its open starts fresh.
        CloseDatabase();
    }
}
