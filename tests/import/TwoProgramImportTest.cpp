#include "AnswerAfter.h"
#include "ChildPrograms.h"
#include "ImportTestEnv.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseMaintenance.h"
#include "database/PatientStore.h"
#include "import/MedmontImport.h"
#include "import/ZeissImport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <fstream>

namespace {

// A Medmont export of a new patient, whose test ID is `id`, in `folder`.
std::string NewPatientExport(const std::string& folder, const std::string& id, const std::string& file,
                             const KnownCornea& cornea = ToricCornea())
{
    MedmontExportOptions o;
    o.WithPatient = true;
    o.Id = id;
    o.PatientId = "P-" + id.substr(0, 20);
    const std::string path = folder + "/" + file;
    WriteMedmontExport(path, cornea, o);
    return path;
}

// Two programs on one database: each a child process with a connection of its own, started
// together, reporting what it told its user through its exit code; or a second program
// (store-peer) that runs Save As or tries the write lock.
class TwoPrograms : public ImportTest
{
protected:
    enum Told { NewPatient = 10, OldExam = 11, Moved = 12, SomethingElse = 13 };

    // What the last import told the user.
    Told LastTold() const
    {
        if (!ui.messages.empty() && ui.messages.back().title == "New Patient")
            return NewPatient;
        if (window.lastTitle == "Old Exam" && ui.messages.back().text.find("inconsitency") == std::string::npos)
            return OldExam;
        if (!ui.messages.empty() && ui.messages.back().text.find("has been moved") != std::string::npos)
            return Moved;
        return SomethingElse;
    }

    // A child that opens the database afresh and, at the go, imports and exits with what it told.
    pid_t Importer(ChildPrograms& programs, const std::string& exportPath)
    {
        const QString database = DBConnection().databaseName();
        return programs.Start(
            [&] {
                CloseDatabase();
                QString path = database;
                ui.messages.clear();
                return OpenDBAccess2000(path);
            },
            [&] {
                ImportMedmontExam(const_cast<std::string&>(exportPath), patient, left, right, 0);
                return static_cast<int>(LastTold());
            },
            SomethingElse);
    }

    // Starts Save Database As of `current` to `target` in a second program whose
    // folder move is held open for `holdMs`, before the folder moves or after it; returns once
    // it has reached that step.
    enum class HeldWhen { BeforeTheFolderMoves, AfterTheFolderMoved };
    void StartSaveAs(QProcess& peer, const QString& target, int holdMs, HeldWhen when)
    {
        const QString mark = Root() + "/moving";
        QFile::remove(mark);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", CORVIA_SLOW_FOLDER_MOVE);
        env.insert("CORVIA_SLOW_MOVE_MARK", mark);
        env.insert("CORVIA_SLOW_MOVE_MS", QString::number(holdMs));
        if (when == HeldWhen::AfterTheFolderMoved)
            env.insert("CORVIA_SLOW_MOVE_AFTER", "1");
        peer.setProcessEnvironment(env);
        peer.start(CORVIA_STORE_PEER, {"saveas", current, target});
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(mark) && waited.elapsed() < 10000 && peer.state() != QProcess::NotRunning)
            QThread::msleep(5);
        ASSERT_TRUE(QFileInfo::exists(mark)) << peer.readAllStandardError().toStdString();
    }

    QString current; // the database file the test works on
};

} // namespace

// Two programs importing one export at the same moment: one stores it, the other finds that
// row and shows the exam as imported before. Never two rows naming one file.
TEST_F(TwoPrograms, ImportingOneExamAtOnceStoresItOnce)
{
    for (int round = 1; round <= 8; ++round) {
        const std::string id = "RACE" + std::to_string(round);
        const std::string path = NewPatientExport(exports, id, id + ".xml");
        ChildPrograms programs;
        const pid_t a = Importer(programs, path);
        const pid_t b = Importer(programs, path);
        programs.Ready(2);
        programs.Go(2);
        std::multiset<int> told = {ChildPrograms::ExitCode(a), ChildPrograms::ExitCode(b)};
        EXPECT_EQ(told, (std::multiset<int>{NewPatient, OldExam})) << id;
        EXPECT_EQ(One(QString("SELECT Count(*) FROM Exam WHERE FileName = '%1.mxf'").arg(id.c_str())).toInt(), 1)
            << id;
        EXPECT_EQ(One(QString("SELECT Count(*) FROM Patient WHERE sourceid = 'P-%1'").arg(id.c_str())).toInt(), 1)
            << id;
        EXPECT_TRUE(std::filesystem::is_regular_file(ExamFilesDir + "/" + id + ".mxf")) << id;
    }
}

// Delete All Data in one program while another imports an exam between the rows' deletion
// and the emptying of the exam-file folder: the other program's exam keeps its file, and
// everything else in the folder goes.
TEST_F(TwoPrograms, DeleteAllDataKeepsTheFileOfAnExamAnotherProgramStoresMeanwhile)
{
    std::string mine = NewPatientExport(exports, "MINE", "mine.xml");
    ASSERT_EQ(ImportMedmontExam(mine, patient, left, right, 0), MedmontImported);
    std::filesystem::create_directories(ExamFilesDir + "/Bobs Optics/deeper");
    for (const char* leftover : {"/LEFT.mxf", "/Bobs Optics/THEIRS.mxf", "/Bobs Optics/deeper/x"})
        std::ofstream(ExamFilesDir + leftover) << "leftover";
    const std::string theirs = NewPatientExport(exports, "THEIRS", "theirs.xml");
    ChildPrograms programs;
    const pid_t other = Importer(programs, theirs);
    programs.Ready(1);
    int told = -1;
    window.onRefresh = [&] {
        programs.Go(1);
        told = ChildPrograms::ExitCode(other);
    };
    ASSERT_TRUE(ClearDatabase());
    EXPECT_EQ(told, NewPatient);
    EXPECT_EQ(One("SELECT FileName FROM Exam").toString(), "THEIRS.mxf");
    EXPECT_EQ(Count("Exam"), 1);
    EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{"THEIRS.mxf"});
}

// Save Database As in one program while another is about to import: the import finds the
// database moved, says so, and leaves no exam file in the moved folder or the old place.
TEST_F(TwoPrograms, AnImportAfterAnotherProgramsSaveAsSaysTheDatabaseWasMoved)
{
    const std::string path = NewPatientExport(exports, "AFTERMOVE", "m.xml");
    const QString old = DBConnection().databaseName();
    const QString moved = Root() + "/Renamed.mdb";
    ChildPrograms programs;
    const pid_t importer = Importer(programs, path);
    programs.Ready(1);
    ASSERT_TRUE(RenameDatabase(old, moved));
    programs.Go(1);
    EXPECT_EQ(ChildPrograms::ExitCode(importer), Moved);

    QString now = moved;
    ASSERT_TRUE(OpenDBAccess2000(now));
    EXPECT_EQ(Count("Exam"), 0);
    EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(ExamFilesPath(old).toStdString()));
}

// Another program's Save As keeps the write lock from its copy to the removal of the old
// file: a save or an import asked for while its folder move is held open waits, then is told
// the database was moved, and a program that opens the old name once the folder has moved
// makes no folder there. Nothing reported done is missing from the renamed file, and nothing
// is left beside the renamed pair.
TEST_F(TwoPrograms, SavesImportsAndOpensDuringAnotherProgramsSaveAsAreNeverLost)
{
    constexpr int Hold = 1500;
    Sql("INSERT INTO Patient (strPatientID, sourceid, FirstName, LastName, Notes) "
        "VALUES ('P-KEEP', 'P-KEEP', 'Kay', 'Keeper', 'before')");
    const int keeper = One("SELECT id FROM Patient WHERE sourceid = 'P-KEEP'").toInt();
    const QString folder = Home() + "/data";
    current = DBConnection().databaseName();
    const struct
    {
        const char* step;
        HeldWhen when;
    } steps[] = {{"saves", HeldWhen::BeforeTheFolderMoves},
                 {"import", HeldWhen::BeforeTheFolderMoves},
                 {"open", HeldWhen::AfterTheFolderMoved}};
    for (const auto& [step, when] : steps) {
        SCOPED_TRACE(step);
        const QString target = folder + "/" + step + ".mdb";
        std::vector<std::string> expected = FilesIn(folder.toStdString());
        std::erase(expected, QFileInfo(current).fileName().toStdString());
        std::erase(expected, QFileInfo(ExamFilesPath(current)).fileName().toStdString());
        for (const QString& name : {target, ExamFilesPath(target)})
            expected.push_back(QFileInfo(name).fileName().toStdString());
        std::sort(expected.begin(), expected.end());
        ui.messages.clear();

        QProcess peer;
        StartSaveAs(peer, target, Hold, when);
        std::string lastStored =
            One(QString("SELECT Notes FROM Patient WHERE id = %1").arg(keeper)).toString().toStdString();
        int stored = 0;
        if (std::string(step) == "saves") {
            QElapsedTimer saving;
            saving.start();
            for (int i = 0; saving.elapsed() < Hold + 1000; ++i) {
                PatientRecord p;
                p.id = keeper;
                if (!LoadPatient(p))
                    break;
                p.Notes = "save " + std::to_string(i);
                if (DBSave(p, false)) {
                    lastStored = p.Notes;
                    ++stored;
                }
            }
        } else if (std::string(step) == "import") {
            std::string path = NewPatientExport(exports, "DURINGMOVE", "during.xml");
            ImportMedmontExam(path, patient, left, right, 0);
            EXPECT_EQ(LastTold(), Moved);
            stored = LastTold() == NewPatient ? 1 : 0;
        } else {
            CloseDatabase();
            QString old = current;
            EXPECT_FALSE(OpenDBAccess2000(old));
        }
        ASSERT_TRUE(peer.waitForFinished(10000));
        EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
        EXPECT_EQ(stored, 0) << "stored while the other program held the write lock";
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_NE(ui.messages.back().text.find("has been moved"), std::string::npos) << ui.messages.back().text;

        current = target;
        ASSERT_TRUE(OpenDBAccess2000(current));
        EXPECT_EQ(One(QString("SELECT Notes FROM Patient WHERE id = %1").arg(keeper)).toString().toStdString(),
                  lastStored);
        EXPECT_EQ(Count("Exam"), 0);
        EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{});
        EXPECT_EQ(FilesIn(folder.toStdString()), expected);
    }
}

// An analysis that fails inside an import tells the user only once the write lock is given
// back: while its message is open, another program can write.
TEST_F(TwoPrograms, AnAnalysisMessageWaitsUntilTheWriteLockIsGivenBack)
{
    KnownCornea flat = ToricCornea();
    flat.MeasuredRadius = 0.1; // too little of the cornea to fit
    std::string path = NewPatientExport(exports, "NOFIT", "nofit.xml", flat);
    int other = -1;
    const QString database = DBConnection().databaseName();
    {
        AnswerAfter user(ui, "Analysis was unsuccessful", [&] {
            other = QProcess::execute(CORVIA_STORE_PEER, {"lock", database});
        });
        ImportMedmontExam(path, patient, left, right, 0);
    }
    EXPECT_EQ(other, 0) << "the other program could not write while the message was open";
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Analysis was unsuccessful",
                                                  "Found a RIGHT eye exam for NEW patient " +
                                                      std::string("Mrs Ada Lovelace")}));
    EXPECT_EQ(Count("Exam"), 1);
}

// Another program's write lock already shows that the file can be written: an open while it
// is held does not wait for it, and the file is not taken for read-only. A write asked for
// right after still waits for that lock, and lands once it is given back.
TEST_F(TwoPrograms, AnOpenWhileAnotherProgramHoldsTheWriteLockDoesNotWaitForIt)
{
    const QString database = DBConnection().databaseName();
    CloseDatabase();
    QProcess peer;
    peer.start(CORVIA_STORE_PEER, {"hold", database, "2000"});
    ASSERT_TRUE(peer.waitForReadyRead(10000)) << peer.readAllStandardError().toStdString();
    ASSERT_EQ(peer.readLine().trimmed(), "held");

    QElapsedTimer timer;
    timer.start();
    QString path = database;
    ASSERT_TRUE(OpenDBAccess2000(path));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(Texts(), std::vector<std::string>{}); // no "read-only" notice

    std::string id = "WAITED";
    PatientRecord added;
    FindOrAddPatient(id, added, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    EXPECT_EQ(One("SELECT Count(*) FROM Patient WHERE sourceid = 'WAITED'").toInt(), 1);
    ASSERT_TRUE(peer.waitForFinished(10000));
    EXPECT_EQ(peer.exitCode(), 0);
}

// A stored name that begins with "." is an ordinary one: it is imported, and a delete
// removes exactly its files. So is a Zeiss identity (the last 40 characters of its Exam_ID)
// that begins with ".".
TEST_F(ImportTest, ALeadingDotIsImportedAndDeletedLikeAnyName)
{
    std::string path = NewPatientExport(exports, ".hidden", "hidden.xml");
    ASSERT_EQ(ImportMedmontExam(path, patient, left, right, 0), MedmontImported);
    ZeissExport z;
    z.ExamId = "1.2.276.0.75.2.1.11" + std::string(".") + std::string(39, '7');
    const std::string zeissPath = exports + "/z.csv";
    WriteZeissExport(zeissPath, ToricCornea(), z);
    ImportZeissExam(patient, left, right, zeissPath, 0);
    const std::string zeissName = "." + std::string(39, '7') + ".ZEI";
    EXPECT_EQ(FilesIn(ExamFilesDir), (std::vector<std::string>{zeissName, ".hidden.mxf"}));
    EXPECT_EQ(Count("Exam"), 2);

    std::vector<std::pair<int, int>> exams; // patient, exam: read whole before any delete writes
    for (QSqlQuery q = Sql("SELECT id, PatientID FROM Exam ORDER BY id"); q.next();)
        exams.push_back({q.value(1).toInt(), q.value(0).toInt()});
    for (const auto& [patientId, examId] : exams)
        ASSERT_TRUE(DeleteExam(patientId, examId));
    EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{});
}

// An exam ID longer than a file name may be is refused with the reason, before anything
// is stored; the limit counts bytes, so 130 letters of two bytes each are too long too.
TEST_F(ImportTest, AnExamIdTooLongForAFileNameIsRefusedWithTheReason)
{
    std::string accented;
    for (int i = 0; i < 130; ++i)
        accented += "\xc3\xa9"; // e with an acute accent
    for (const std::string& id : {std::string(306, 'L'), accented}) {
        ui.messages.clear();
        std::string path = NewPatientExport(exports, id, "long.xml");
        const std::string before = DatabaseText();
        ImportMedmontExam(path, patient, left, right, 0);
        EXPECT_EQ(Texts(), std::vector<std::string>{"This exam cannot be stored: its file name \"" + id +
                                                    ".mxf\" is longer than the 255 bytes a file name may have (a "
                                                    "letter outside A to Z takes two bytes or more)"});
        EXPECT_EQ(DatabaseText(), before);
        EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{});
    }
}
