#include "ImportTestEnv.h"
#include "database/DatabaseFile.h"
#include "database/DatabaseMaintenance.h"
#include "import/MedmontImport.h"
#include "import/ZeissImport.h"

#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A Medmont export of a new patient, whose test ID is `id`, in `folder`.
std::string NewPatientExport(const std::string& folder, const std::string& id, const std::string& file)
{
    MedmontExportOptions o;
    o.WithPatient = true;
    o.Id = id;
    o.PatientId = "P-" + id.substr(0, 20);
    const std::string path = folder + "/" + file;
    WriteMedmontExport(path, ToricCornea(), o);
    return path;
}

// Two programs on one database: each a child process with a connection of its own, started
// together through a pipe, reporting what it told its user through its exit code.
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

    // A child that opens the database afresh, waits for the go (a byte on `go`), imports
    // and exits with what it told. `ready` gets a byte once the database is open.
    pid_t Program(const std::string& exportPath, int go, int ready)
    {
        const QString database = DBConnection().databaseName();
        const pid_t child = fork();
        if (child != 0)
            return child;
        CloseDatabase();
        QString path = database;
        if (!OpenDBAccess2000(path))
            _exit(SomethingElse);
        ui.messages.clear();
        char byte = 0;
        if (write(ready, "r", 1) != 1 || read(go, &byte, 1) != 1)
            _exit(SomethingElse);
        ImportMedmontExam(const_cast<std::string&>(exportPath), patient, left, right, 0);
        _exit(LastTold());
    }

    static int ExitCode(pid_t child)
    {
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    struct Pipe
    {
        Pipe() { EXPECT_EQ(pipe(fd), 0); }
        ~Pipe()
        {
            close(fd[0]);
            close(fd[1]);
        }
        int fd[2] = {-1, -1};
    };
    static void Wait(const Pipe& p, int count)
    {
        char byte = 0;
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(read(p.fd[0], &byte, 1), 1);
    }
    static void Go(const Pipe& p, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(write(p.fd[1], "g", 1), 1);
    }
};

} // namespace

// Two programs importing one export at the same moment: one stores it, the other finds that
// row and shows the exam as imported before. Never two rows naming one file.
TEST_F(TwoPrograms, ImportingOneExamAtOnceStoresItOnce)
{
    for (int round = 1; round <= 8; ++round) {
        const std::string id = "RACE" + std::to_string(round);
        const std::string path = NewPatientExport(exports, id, id + ".xml");
        Pipe go, ready;
        const pid_t a = Program(path, go.fd[0], ready.fd[1]);
        const pid_t b = Program(path, go.fd[0], ready.fd[1]);
        Wait(ready, 2);
        Go(go, 2);
        std::multiset<int> told = {ExitCode(a), ExitCode(b)};
        EXPECT_EQ(told, (std::multiset<int>{NewPatient, OldExam})) << id;
        EXPECT_EQ(One(QString("SELECT Count(*) FROM Exam WHERE FileName = '%1.mxf'").arg(id.c_str())).toInt(), 1)
            << id;
        EXPECT_EQ(One(QString("SELECT Count(*) FROM Patient WHERE sourceid = 'P-%1'").arg(id.c_str())).toInt(), 1)
            << id;
        EXPECT_TRUE(std::filesystem::is_regular_file(ExamFilesDir + "/" + id + ".mxf")) << id;
    }
}

// Save Database As in one program while another is about to import: the import finds the
// database moved, says so, and leaves no exam file in the moved folder or the old place.
TEST_F(TwoPrograms, AnImportAfterAnotherProgramsSaveAsSaysTheDatabaseWasMoved)
{
    const std::string path = NewPatientExport(exports, "AFTERMOVE", "m.xml");
    const QString old = DBConnection().databaseName();
    const QString moved = Root() + "/Renamed.mdb";
    Pipe go, ready;
    const pid_t importer = Program(path, go.fd[0], ready.fd[1]);
    Wait(ready, 1);
    ASSERT_TRUE(RenameDatabase(old, moved));
    Go(go, 1);
    EXPECT_EQ(ExitCode(importer), Moved);

    QString now = moved;
    ASSERT_TRUE(OpenDBAccess2000(now));
    EXPECT_EQ(Count("Exam"), 0);
    EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(ExamFilesPath(old).toStdString()));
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

    QSqlQuery q = Sql("SELECT id, PatientID FROM Exam ORDER BY id");
    while (q.next())
        ASSERT_TRUE(DeleteExam(q.value(1).toInt(), q.value(0).toInt()));
    EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{});
}

// An exam ID longer than a file name may be is refused with the reason, before anything
// is stored.
TEST_F(ImportTest, AnExamIdTooLongForAFileNameIsRefusedWithTheReason)
{
    const std::string id(306, 'L');
    std::string path = NewPatientExport(exports, id, "long.xml");
    const std::string before = DatabaseText();
    ImportMedmontExam(path, patient, left, right, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"This exam cannot be stored: its file name \"" + id +
                                                ".mxf\" is longer than the 255 characters a file name may have"});
    EXPECT_EQ(DatabaseText(), before);
    EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{});
}
