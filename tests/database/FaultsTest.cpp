/*
 * Drives the database layer through the faults it meets in use: another program changing, locking
 * or moving the same file, a read-only file or folder, a full disk, damaged bytes, and two
 * programs saving at once. The FaultsTest fixture builds on TreeTest. It stores patient P-4 with
 * one right and one left exam, adds an empty P-5, then clears the messages, so each test starts
 * from known rows and counts only its own messages. OtherProgram runs statements on the same file
 * as the second program. Stored snapshots rows so a test can tell that a refused save wrote
 * nothing, and ReadBytes compares whole files.
 */
#include "OtherProgram.h"
#include "TreeTestEnv.h"

#include "database/PatientStore.h"
#include "database/PatientTreeKey.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// The database met as a practice meets it: a second program on the same file, a lock held
// elsewhere, a read-only file, a full disk, damaged files.

namespace
{
// Builds a midnight Date; a failed Make is counted as a test failure, and the default-made Date is
// still returned.
Date Day(int y, int m, int d)
{
    Date out;
    EXPECT_TRUE(Date::Make(y, m, d, 0, 0, 0, out));
    return out;
}

class FaultsTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // A fatal failure in TreeTest's set-up leaves no usable database, so nothing below may
        // run.
        if (HasFatalFailure())
            return;
        // Taken from the open connection so tests can reopen it, copy it, rename it or hand it to
        // the other program.
        file = DBConnection().databaseName();
        std::string number = "P-4";
        // `four` comes back holding its row's id, which every test then uses.
        FindOrAddPatient(number, four, 0);
        four.LastName = "Four";
        four.Notes = "as loaded";
        for (bool left : {false, true}) {
            ExamRecord e;
            e.IsLeftEye = left;
            // The right exam is dated 1 April and the left one 2 April, each with its own
            // strExamID, so the two rows are told apart.
            e.date = Day(2023, 4, left ? 2 : 1);
            e.strExamID = left ? "EX-L" : "EX-R";
            e.Topographer = "Manual";
            (left ? four.LeftExams : four.RightExams).Add(e);
        }
        // A fatal failure here ends SetUp, and gtest then does not run the test body.
        ASSERT_TRUE(DBSave(four, false));
        number = "P-5";
        FindOrAddPatient(number, five, 0);
        // The messages of the set-up are dropped so each test's message counts start at zero.
        ui.messages.clear();
    }

    // Every stored value of the patient's rows, to tell that nothing changed.
    static std::string Stored(int32_t patientId)
    {
        // Joins the Patient row and then the patient's Exam rows, in id order, with '|'. Two
        // snapshots are equal only if every value and the order of the exam rows match; an unknown
        // id gives an empty string.
        std::string out;
        for (const char* sql : {"SELECT * FROM Patient WHERE id = ?", "SELECT * FROM Exam WHERE PatientID = ? ORDER BY id"}) {
            QSqlQuery q = Sql(sql, {patientId});
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    out += q.value(i).toString().toStdString() + "|";
        }
        return out;
    }

    // The file opens with the warning that names `why` and that changes cannot be saved; a save
    // is then refused in words, and the file keeps its bytes.
    void ExpectOpensWithWarningAndSavesNothing(const QString& copy, const std::string& why)
    {
        // Read before the open so the last check proves that neither the open, the refused save
        // nor the close changed a byte.
        const QByteArray bytes = ReadBytes(copy);
        QString path = copy;
        ASSERT_TRUE(OpenDBAccess2000(path));
        // The only message is the warning given at open.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find(why), std::string::npos) << ui.messages[0].text;
        EXPECT_NE(ui.messages[0].text.find("cannot be saved"), std::string::npos) << ui.messages[0].text;
        PatientRecord shown;
        shown.id = four.id;
        ASSERT_TRUE(LoadPatient(shown));
        ui.messages.clear();
        shown.Notes = "typed";
        // The refusal is its own single message, and the typed Notes stay in the record for the
        // user.
        EXPECT_FALSE(DBSave(shown, false));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find("cannot be written (it is read-only)"), std::string::npos)
            << ui.messages[0].text;
        EXPECT_EQ(shown.Notes, "typed");
        // Closed first so the byte compare sees the file with no connection on it.
        CloseDatabase();
        EXPECT_EQ(ReadBytes(copy), bytes);
    }

    QString file;
    PatientRecord four;
    PatientRecord five;
};
} // namespace

// Three changes that another program could make between a load and a save. Each must make the save
// stale: nothing is written, and the record is reloaded.
TEST_F(FaultsTest, AStaleSaveAfterAChangeElsewhereIsRefusedChangesNothingAndReloads)
{
    const int32_t rightExam = four.RightExams(1).id;
    const int32_t leftExam = four.LeftExams(1).id;
    const struct
    {
        const char* what;
        QString sql;
        std::initializer_list<QVariant> values;
    } elsewhere[] = {
        {"exams moved to patient 5", "UPDATE Exam SET PatientID = ? WHERE id = ?", {five.id, rightExam}},
        {"an exam's eye swapped", "UPDATE Exam SET eye = 'R' WHERE id = ?", {leftExam}},
        {"the notes edited", "UPDATE Patient SET Notes = 'written elsewhere' WHERE id = ?", {four.id}},
    };
    for (const auto& change : elsewhere) {
        // Each round loads afresh, so the previous round's change and its saved retry are part of
        // what this round shows.
        PatientRecord shown;
        shown.id = four.id;
        ASSERT_TRUE(LoadPatient(shown));
        {
            // The braces end the other program before the save, so only its change, not its
            // connection, is left when the save runs.
            OtherProgram other(file);
            other.Run(change.sql, change.values);
        }
        // Both patients are snapshotted because the first change moves an exam to patient 5.
        const std::string before = Stored(four.id) + Stored(five.id);
        ui.messages.clear();
        shown.Notes = "typed here";
        EXPECT_FALSE(DBSave(shown, false)) << change.what;
        // Tells this refusal apart from the lock and disk refusals, for which it stays false.
        EXPECT_TRUE(SaveRefusedAsStale()) << change.what;
        ASSERT_EQ(ui.messages.size(), 1u) << change.what;
        EXPECT_NE(ui.messages[0].text.find("changed by another program"), std::string::npos);
        EXPECT_EQ(Stored(four.id) + Stored(five.id), before) << change.what;
        // The record is what the file holds now.
        EXPECT_NE(shown.Notes, "typed here") << change.what;
        // Once reloaded, the same edit saves.
        shown.Notes = "typed again";
        // The refused save reloaded the record, so the retry starts from the file's current rows
        // and goes through.
        EXPECT_TRUE(DBSave(shown, false)) << change.what;
        EXPECT_FALSE(SaveRefusedAsStale());
        EXPECT_EQ(One("SELECT Notes FROM Patient WHERE id = ?", {four.id}).toString(), "typed again");
    }
    // After all rounds the other program's changes still stand: the retried saves of the notes did
    // not put the exams back.
    EXPECT_EQ(One("SELECT PatientID FROM Exam WHERE id = ?", {rightExam}).toInt(), five.id);
    EXPECT_EQ(One("SELECT eye FROM Exam WHERE id = ?", {leftExam}).toString(), "R");
}

// Staleness is caught within one program too: two records loaded at the same moment, and the
// second to save is behind the first.
TEST_F(FaultsTest, OfTwoSavesOfOnePatientTheSecondIsRefused)
{
    PatientRecord first;
    first.id = four.id;
    ASSERT_TRUE(LoadPatient(first));
    PatientRecord second = first;
    first.Notes = "first";
    ASSERT_TRUE(DBSave(first, false));
    second.Notes = "second";
    EXPECT_FALSE(DBSave(second, false));
    EXPECT_TRUE(SaveRefusedAsStale());
    EXPECT_EQ(One("SELECT Notes FROM Patient WHERE id = ?", {four.id}).toString(), "first");
}

TEST_F(FaultsTest, ALockedFileIsToldAsLockedAndNothingIsHalfDone)
{
    // Closed so the other program can take its exclusive lock before the open starts.
    CloseDatabase();
    OtherProgram other(file);
    other.Run("BEGIN EXCLUSIVE");
    const std::string locked = "in use by another program (it is locked)";

    QString path = file;
    EXPECT_FALSE(OpenDBAccess2000(path));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(locked), std::string::npos) << ui.messages[0].text;
    // A locked file must not be reported as a file of the wrong kind.
    EXPECT_EQ(ui.messages[0].text.find("not a CORVIA database"), std::string::npos);
    other.Run("ROLLBACK");

    // Opened while free, then locked by the other program: the save is refused in words.
    path = file;
    ASSERT_TRUE(OpenDBAccess2000(path));
    PatientRecord shown;
    shown.id = four.id;
    ASSERT_TRUE(LoadPatient(shown));
    const std::string before = Stored(four.id);
    other.Run("BEGIN EXCLUSIVE");
    ui.messages.clear();
    // Reset so the check below measures only this save's wait.
    ui.maxBusyDepth = 0;
    shown.Notes = "typed while locked";
    EXPECT_FALSE(DBSave(shown, false));
    EXPECT_FALSE(SaveRefusedAsStale());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(locked), std::string::npos) << ui.messages[0].text;
    // A lock refusal is not a stale save, so the record is neither reloaded nor replaced.
    EXPECT_EQ(shown.Notes, "typed while locked"); // the edit is kept for another try
    EXPECT_GE(ui.maxBusyDepth, 1);                 // the wait showed the busy pointer
    EXPECT_EQ(ui.busyDepth, 0);

    // A delete whose first read failed stops there, with one message.
    other.Run("ROLLBACK");
    // The tree is loaded and patient four selected so the delete has a target. The scripted Yes
    // answers its confirmation.
    ASSERT_TRUE(LoadPatientTree(*patientTree));
    Select(PatientNodeKey(four.id));
    other.Run("BEGIN EXCLUSIVE");
    ui.messages.clear();
    ui.answers = {MsgAnswer::Yes};
    DeleteSelectedItem();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(locked), std::string::npos) << ui.messages[0].text;
    other.Run("ROLLBACK");
    // The failed first read stopped the delete before any row of patient four went.
    EXPECT_EQ(Stored(four.id), before);
}

TEST_F(FaultsTest, AReadOnlyFileOpensWithTheMessageThatChangesCannotBeSaved)
{
    CloseDatabase();
    const QString copy = Root() + "/readonly.mdb";
    ASSERT_TRUE(QFile::copy(file, copy));
    // The exam-file folder is made so the first open gives only the read-only warning.
    ASSERT_TRUE(QDir().mkpath(ExamFilesPath(copy)));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup));
    ExpectOpensWithWarningAndSavesNothing(copy, "read-only");
    // Without its exam-file folder it is still opened: the folder is made, though no write
    // lock can be taken on a read-only file.
    ASSERT_TRUE(QDir(ExamFilesPath(copy)).removeRecursively());
    ui.messages.clear();
    QString path = copy;
    ASSERT_TRUE(OpenDBAccess2000(path));
    // Two messages in order: the folder was missing and has been made, then the file is read-only.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text.rfind("The current database did not have a corresponding ExamFiles directory", 0),
              0u);
    EXPECT_NE(ui.messages[1].text.find("read-only"), std::string::npos) << ui.messages[1].text;
    EXPECT_TRUE(QFileInfo(ExamFilesPath(copy)).isDir());
}

TEST_F(FaultsTest, DamagedFilesAreRefusedAtOpenAndNeverWritten)
{
    CloseDatabase();
    const QByteArray good = ReadBytes(file);
    // The SQLite file header holds the page size as a big-endian 16-bit value at offsets 16 and
    // 17; the bytes 0x10, 0x00 give 4096.
    const int pageSize = (static_cast<unsigned char>(good[16]) << 8) | static_cast<unsigned char>(good[17]);
    ASSERT_GE(pageSize, 512);
    // The root page of one of the Patient table's indexes, or else the table's own.
    int indexPage = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "probe");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The highest root page of any index, leaving out page 1, whose damage the header case
        // covers.
        ASSERT_TRUE(q.exec("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND rootpage > 1 ORDER BY rootpage DESC"));
        if (q.next())
            indexPage = q.value(0).toInt();
        // With no index in the file, the Exam table's root page is damaged instead.
        if (indexPage == 0) {
            ASSERT_TRUE(q.exec("SELECT rootpage FROM sqlite_master WHERE name = 'Exam'"));
            ASSERT_TRUE(q.next());
            indexPage = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("probe");
    ASSERT_GT(indexPage, 1);

    // Half the file, cut mid-page, so pages that the header counts are missing.
    QByteArray truncated = good.left(good.size() / 2);
    QByteArray header = good;
    header[100] = static_cast<char>(0x5a); // page 1's b-tree page type
    QByteArray index = good;
    for (int i = 0; i < pageSize; ++i)
        index[(indexPage - 1) * pageSize + i] = static_cast<char>((i * 37 + 11) & 0xff);
    const struct
    {
        const char* name;
        QByteArray bytes;
    } damaged[] = {{"truncated", truncated}, {"header", header}, {"index", index}};
    // For each damage, the open is refused and leaves no database open, with one message naming
    // the damage. The file keeps its bytes, and no journal is left, so nothing was written.
    for (const auto& d : damaged) {
        const QString path = Root() + "/" + d.name + ".mdb";
        WriteBytes(path, d.bytes);
        ui.messages.clear();
        QString open = path;
        EXPECT_FALSE(OpenDBAccess2000(open)) << d.name;
        EXPECT_FALSE(IsDatabaseOpen()) << d.name;
        ASSERT_EQ(ui.messages.size(), 1u) << d.name;
        EXPECT_NE(ui.messages[0].text.find("damaged"), std::string::npos) << d.name << ": " << ui.messages[0].text;
        EXPECT_EQ(ReadBytes(path), d.bytes) << d.name;
        EXPECT_FALSE(QFileInfo::exists(path + "-journal")) << d.name;
    }
}

TEST_F(FaultsTest, AFullDiskIsToldTheEditsAreKeptAndNoEmptyPatientIsLeft)
{
    // The file may not grow by a single page: the disk is full for it.
    const int pages = One("PRAGMA page_count").toInt();
    // The file may hold only the pages it has now, so any write that needs a new page fails as on
    // a full disk.
    Sql("PRAGMA max_page_count = " + QString::number(pages));
    PatientRecord shown;
    shown.id = four.id;
    ASSERT_TRUE(LoadPatient(shown));
    const std::string before = Stored(four.id);
    // A note long enough that its save must grow the file.
    shown.Notes = QString(20000, QLatin1Char('n')).toStdString();
    ui.messages.clear();
    EXPECT_FALSE(DBSave(shown, false));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("The disk is full."), std::string::npos) << ui.messages[0].text;
    // Only the disk-full reason is told, not an error raised while ending the transaction.
    EXPECT_EQ(ui.messages[0].text.find("no transaction is active"), std::string::npos);
    EXPECT_EQ(shown.Notes.size(), 20000u);
    EXPECT_EQ(Stored(four.id), before);

    // A patient added for an import whose save then fails leaves no empty row behind.
    const int patientsBefore = Count("Patient");
    std::string number = "NEW-1";
    PatientRecord added;
    // The add itself may fail on the full disk. A save is tried only when a new row was made, and
    // either way the patient count must be unchanged.
    const bool existed = FindOrAddPatient(number, added, 0);
    if (added.id != 0 && !existed) {
        added.Notes = QString(20000, QLatin1Char('m')).toStdString();
        ui.messages.clear();
        EXPECT_FALSE(DBSave(added, false));
    }
    EXPECT_EQ(Count("Patient"), patientsBefore);
}

namespace
{
// A folder this user cannot write in: immutable when the user is root (whom permissions do
// not bind), else without write permission. Undone on destruction.
class UnwritableFolder
{
public:
    // When the process is not root, the mode becomes 0555 so no one may write. For root, which
    // permissions do not stop, the directory's immutable attribute is set through ioctl. m_done is
    // true only when that change took.
    explicit UnwritableFolder(const QString& path) : m_path(QFile::encodeName(path))
    {
        if (geteuid() != 0) {
            m_done = ::chmod(m_path.constData(), 0555) == 0;
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The flags are read first so that only the immutable bit is added and the folder's other
        // attributes are kept.
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            m_done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Undoes only a change that took, so a folder the constructor could not alter is left as it
    // was.
    ~UnwritableFolder()
    {
        if (!m_done)
            return;
        if (geteuid() != 0) {
            ::chmod(m_path.constData(), 0755);
            return;
        }
        const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    bool Done() const { return m_done; }

private:
    QByteArray m_path;
    bool m_done = false;
};
} // namespace

TEST_F(FaultsTest, ADatabaseInAFolderThatCannotBeWrittenOpensWithTheWarning)
{
    CloseDatabase();
    const QString folder = Root() + "/locked";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + "/clinic.mdb";
    ASSERT_TRUE(QFile::copy(file, copy));
    ASSERT_TRUE(QDir().mkpath(ExamFilesPath(copy)));
    UnwritableFolder unwritable(folder);
    if (!unwritable.Done())
        GTEST_SKIP() << "the folder cannot be made unwritable here";
    // The file itself could be written, so the warning can only come from the folder.
    ASSERT_TRUE(QFileInfo(copy).isWritable()); // the file itself could be written
    ExpectOpensWithWarningAndSavesNothing(copy, "folder that cannot be written");
}

TEST_F(FaultsTest, ALockStillHeldAtTheCommitIsToldInPlainWords)
{
    PatientRecord shown;
    shown.id = four.id;
    ASSERT_TRUE(LoadPatient(shown));
    const std::string before = Stored(four.id);
    // The lock wait is shortened so the refusal comes after a fifth of a second.
    Sql("PRAGMA busy_timeout = 200"); // the wait, shortened
    OtherProgram other(file);
    other.Run("BEGIN");
    // The other program's read keeps a lock that the commit must wait for, until the timeout ends
    // the wait.
    other.One("SELECT Count(*) FROM Patient"); // a reader the commit must wait for
    shown.Notes = "typed while read";
    EXPECT_FALSE(DBSave(shown, false));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The whole text is checked: the save's failure, the plain reason and what to do.
    EXPECT_EQ(ui.messages[0].text, "The patient could not be saved.\n\nThe database is in use by another program (it "
                                   "is locked). Try again when the other program has finished with it.");
    other.Run("ROLLBACK");
    EXPECT_EQ(Stored(four.id), before);
    // Once the other program has finished, the same save goes through.
    EXPECT_TRUE(DBSave(shown, false));
}

TEST_F(FaultsTest, AFileAnotherProgramMovedAwayIsToldSo)
{
    PatientRecord shown;
    shown.id = four.id;
    ASSERT_TRUE(LoadPatient(shown));
    // The other program's "Save Database As": the file now lives under another name.
    ASSERT_TRUE(QFile::rename(file, Root() + "/renamed.mdb"));
    shown.Notes = "typed";
    EXPECT_FALSE(DBSave(shown, false));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("moved, renamed or deleted by another program"), std::string::npos)
        << ui.messages[0].text;
}

TEST_F(FaultsTest, SavesOfTwoProgramsAtOnceAllWaitForEachOtherAndSucceed)
{
    constexpr int Saves = 150;
    // Closed before the peer starts and reopened after, so both programs begin on the same file.
    CloseDatabase();
    QProcess peer;
    // The peer program gets the file, patient five's id and the save count. It is expected to
    // print how many of its saves failed.
    peer.start(CORVIA_DATABASE_PEER, {file, QString::number(five.id), QString::number(Saves)});
    ASSERT_TRUE(peer.waitForStarted());
    QString path = file;
    ASSERT_TRUE(OpenDBAccess2000(path));
    int failed = 0;
    for (int i = 0; i < Saves; ++i) {
        PatientRecord p;
        p.id = four.id;
        // Each round reloads, so this program's own previous save never makes the next one stale.
        ASSERT_TRUE(LoadPatient(p));
        p.Notes = "save " + std::to_string(i);
        failed += DBSave(p, false) ? 0 : 1;
    }
    // Two minutes at most for the peer's 150 saves.
    ASSERT_TRUE(peer.waitForFinished(120000));
    const std::string peerSaid = QString::fromUtf8(peer.readAllStandardOutput()).trimmed().toStdString();
    EXPECT_EQ(failed, 0) << (ui.messages.empty() ? std::string() : ui.messages[0].text);
    EXPECT_EQ(peerSaid, "0 failed") << peer.readAllStandardError().toStdString();
    // Each patient ends with its own program's last note, so no save of one program overwrote the
    // other's patient.
    EXPECT_EQ(One("SELECT Notes FROM Patient WHERE id = ?", {four.id}).toString().toStdString(),
              "save " + std::to_string(Saves - 1));
    EXPECT_EQ(One("SELECT Notes FROM Patient WHERE id = ?", {five.id}).toString().toStdString(),
              "peer save " + std::to_string(Saves - 1));
}

TEST_F(FaultsTest, SaveAsWaitsForAnotherProgramsSaveAndNeverCopiesItHalfDone)
{
    Sql("PRAGMA busy_timeout = 200"); // the wait, shortened
    const QString target = Root() + "/moved.mdb";
    {
        OtherProgram other(file);
        // An immediate transaction takes the write lock, and the update stays uncommitted while it
        // is held.
        other.Run("BEGIN IMMEDIATE");
        other.Run("UPDATE Patient SET Notes = 'saved elsewhere' WHERE id = ?", {four.id});
        // The save-as is refused with one lock message. Neither the target file nor its exam-file
        // folder is made, and the source's folder stays.
        EXPECT_FALSE(RenameDatabase(file, target));
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(QFileInfo::exists(ExamFilesPath(target)));
        EXPECT_TRUE(QFileInfo::exists(ExamFilesPath(file)));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find("in use by another program (it is locked)"), std::string::npos)
            << ui.messages[0].text;
        other.Run("COMMIT");
    }
    // Once the other program's save is done, the copy holds it.
    QString path = file;
    // Opened again before the save-as, now that the other program's commit is done.
    ASSERT_TRUE(OpenDBAccess2000(path));
    ui.messages.clear();
    ASSERT_TRUE(RenameDatabase(file, target));
    path = target;
    ASSERT_TRUE(OpenDBAccess2000(path));
    // The copy holds the committed note, and the whole sequence gave no messages.
    EXPECT_EQ(One("SELECT Notes FROM Patient WHERE id = ?", {four.id}).toString(), "saved elsewhere");
    EXPECT_TRUE(ui.messages.empty());
}
