#include "ImportTestEnv.h"
#include "import/MedmontImport.h"
#include "import/OculusImport.h"
#include "import/TopConImport.h"
#include "import/ZeissImport.h"

#include <csignal>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class InterruptedImport : public ImportTest
{
protected:
    std::string MedmontExport(const std::string& id = "TEST1")
    {
        MedmontExportOptions o;
        o.WithPatient = true;
        o.Id = id;
        const std::string path = exports + "/" + id + ".xml";
        WriteMedmontExport(path, ToricCornea(), o);
        return path;
    }
    int32_t ImportMedmont(std::string path) { return ImportMedmontExam(path, patient, left, right, 0); }
    static QByteArray Bytes(const std::string& path) { return ReadBytes(QString::fromStdString(path)); }
};

} // namespace

// What a kill leaves behind in an import (its copies, no row) or in a delete (the rows gone,
// the files left): the same export imported again stores the exam, once.
TEST_F(InterruptedImport, RepeatAfterAKillStoresTheExamOnce)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string& exportPath)> leave;
        const char* title; // of the report
    };
    const std::string stored = ExamFilesDir + "/TEST1.mxf";
    const std::vector<Case> cases = {
        {"import killed after its copy", [&](const std::string&) { std::ofstream(stored) << "<half"; }, "New Patient"},
        {"patient delete killed before the files went",
         [&](const std::string& path) {
             ImportMedmont(path);
             Sql("DELETE FROM Exam");
             Sql("DELETE FROM Patient");
         },
         "New Patient"},
        {"exam delete killed before the files went",
         [&](const std::string& path) {
             ImportMedmont(path);
             Sql("DELETE FROM Exam");
         },
         "New Exam"},
    };
    for (const Case& c : cases) {
        Sql("DELETE FROM Exam");
        Sql("DELETE FROM Patient");
        std::filesystem::remove(stored);
        const std::string path = MedmontExport();
        c.leave(path);
        ui.messages.clear();
        window.lastTitle.clear();
        EXPECT_EQ(ImportMedmont(path), MedmontImported) << c.what;
        const std::string title = ui.messages.empty() ? window.lastTitle : ui.messages.back().title;
        EXPECT_EQ(title, c.title) << c.what << ": " << (ui.messages.empty() ? "" : ui.messages.back().text);
        EXPECT_EQ(Count("Patient"), 1) << c.what;
        EXPECT_EQ(Count("Exam"), 1) << c.what;
        EXPECT_EQ(Bytes(stored), Bytes(path)) << c.what;
        EXPECT_EQ(One("SELECT FirstName FROM Patient").toString(), "Ada") << c.what;
        // And once more: now it has been imported.
        window.lastTitle.clear();
        EXPECT_EQ(ImportMedmont(path), MedmontImported) << c.what;
        EXPECT_EQ(window.lastTitle, "Old Exam") << c.what;
        EXPECT_EQ(Count("Exam"), 1) << c.what;
    }
}

// A program killed while its Keratron import shows the map summary (the exam stored, the
// drop folder not yet emptied): the next run finds the exam stored, shows it as imported
// before and empties the drop folder.
TEST_F(InterruptedImport, KeratronImportKilledAtItsSummaryIsNotStoredTwice)
{
    const std::string drop = KeratronDropFolder();
    std::filesystem::create_directories(drop);
    WriteKeratronExam(drop, ToricCornea(), KeratronPatient{});
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetKeratronSummaryHook([](const KeratronMapSummary&) { raise(SIGKILL); });
        ImportKeratronExam(patient, left, right, "", 0);
        _exit(3); // the summary was never shown
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(Count("Patient"), 1);
    EXPECT_EQ(Count("Exam"), 1);
    EXPECT_EQ(FilesIn(ExamFilesDir).size(), 6u);
    EXPECT_EQ(FilesIn(drop).size(), 6u);

    ImportKeratronExam(patient, left, right, "", 0);
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_TRUE(summaries[0].SeenBefore);
    EXPECT_EQ(Texts(), std::vector<std::string>{"This exam for patient Grace Hopper has been imported previously"});
    EXPECT_EQ(Count("Patient"), 1);
    EXPECT_EQ(Count("Exam"), 1);
    EXPECT_EQ(FilesIn(ExamFilesDir).size(), 6u);
    EXPECT_TRUE(FilesIn(drop).empty());
}

// Names a delete would refuse, or that share their beginning with another exam's stored name,
// are refused before anything is stored.
TEST_F(InterruptedImport, StoredNamesThatCouldReachOtherExamsAreRefused)
{
    ASSERT_EQ(ImportMedmont(MedmontExport("T.ZEI")), MedmontImported); // stored as T.ZEI.mxf
    const std::string before = DatabaseText();
    const std::vector<std::string> files = FilesIn(ExamFilesDir);
    struct Case
    {
        std::string examId;
        std::string message;
    };
    const Case cases[] = {
        {"S*", "The Exam_ID of this Zeiss export cannot name a file: S*"},
        {"a..b", "The Exam_ID of this Zeiss export cannot name a file: a..b"},
        {"T", "This exam cannot be stored: its file name \"T.ZEI\" clashes with the stored exam file \"T.ZEI.mxf\""},
    };
    int n = 0;
    for (const Case& c : cases) {
        ZeissExport e;
        e.PatientId = "Z" + std::to_string(++n);
        e.ExamId = c.examId;
        const std::string path = exports + "/z" + std::to_string(n) + ".csv";
        WriteZeissExport(path, ToricCornea(), e);
        ui.messages.clear();
        ImportZeissExam(patient, left, right, path, 0);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.examId;
    }
    for (const char* id : {"S*", "a..b"}) {
        ui.messages.clear();
        EXPECT_EQ(ImportMedmont(MedmontExport(id)), MedmontXmlError) << id;
        EXPECT_EQ(Texts(), std::vector<std::string>{"The exam ID of this Medmont export cannot name a file: " +
                                                    exports + "/" + id + ".xml"});
    }
    EXPECT_EQ(DatabaseText(), before);
    EXPECT_EQ(FilesIn(ExamFilesDir), files);
}

TEST_F(InterruptedImport, ExportsFarLargerThanAnyRealOneAreRefusedWithTheirSize)
{
    const auto refusal = [](const std::string& path, const char* size) {
        return "The file " + path + " is " + size + " MB, far larger than any exam export (16 MB at most): it is not imported.";
    };
    // A Medmont export of 200 MB (its end never read).
    const std::string medmont = MedmontExport();
    std::filesystem::resize_file(medmont, 200u << 20);
    EXPECT_EQ(ImportMedmont(medmont), MedmontXmlError);
    EXPECT_EQ(Texts(), std::vector<std::string>{refusal(medmont, "200.0")});
    // A TopCon export with 50 MB appended.
    const std::string topcon = exports + "/Calctemp.dat";
    WriteTopConExport(topcon, ToricCornea());
    std::filesystem::resize_file(topcon, std::filesystem::file_size(topcon) + (50u << 20));
    ui.messages.clear();
    ImportTopConExam(patient, left, right, topcon, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{refusal(topcon, "50.1")});
    // Zeiss and Oculus files.
    const std::string zeiss = exports + "/zeiss.csv";
    WriteZeissExport(zeiss, ToricCornea());
    std::filesystem::resize_file(zeiss, 17u << 20);
    ui.messages.clear();
    ImportZeissExam(patient, left, right, zeiss, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{refusal(zeiss, "17.0")});
    const std::string oculus = exports + "/oculus";
    std::filesystem::create_directories(oculus);
    WriteOculusExport(oculus, ToricCornea());
    std::filesystem::resize_file(oculus + "/CORNEA.OD", 20u << 20);
    ui.messages.clear();
    ImportOculusExam(patient, left, right, oculus, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{refusal(oculus + "/CORNEA.OD", "20.0")});
    EXPECT_EQ(Count("Patient"), 0);
    EXPECT_TRUE(FilesIn(ExamFilesDir).empty());
}

// A known patient keeps every stored member: a birth date the export writes in a form that
// is no date does not hold up the exam.
TEST_F(InterruptedImport, KnownPatientsBirthDateIsNotRead)
{
    ZeissExport z;
    WriteZeissExport(exports + "/z1.csv", ToricCornea(), z);
    ImportZeissExam(patient, left, right, exports + "/z1.csv", 0);
    z.BirthDate = "07/11/58 or so";
    z.ExamId = "E2";
    WriteZeissExport(exports + "/z2.csv", ToricCornea(), z);
    ui.messages.clear();
    ImportZeissExam(patient, left, right, exports + "/z2.csv", 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{window.lastMessage}); // only the window's "New Exam" box
    EXPECT_EQ(patient.RightExamCount, 2);
    EXPECT_EQ(patient.DOB, (Date{1958, 11, 7, 0, 0, 0}));
    // The same for Oculus, whose source id holds the birth date as written (here one that
    // a patient's row was given by hand).
    const auto write = [&](const char* folder, const OculusExportLine& line, double r0) {
        KnownCornea c = ToricCornea();
        c.R0 = r0; // another exam
        std::filesystem::create_directories(exports + folder);
        WriteOculusExport(exports + folder, c, line);
        return exports + folder;
    };
    OculusExportLine line;
    ImportOculusExam(patient, left, right, write("/o1", line, 7.8), 0);
    const QString known = QString::fromStdString("CurieMarie" + MatchSystemDateSeparator(line.BirthDate));
    line.BirthDate = "07.11.19xx";
    line.Eye = "Left";
    const QString written = QString::fromStdString("CurieMarie" + MatchSystemDateSeparator(line.BirthDate));
    Sql(QString("UPDATE Patient SET sourceid = '%1' WHERE sourceid = '%2'").arg(written, known));
    const std::string o2 = write("/o2", line, 7.7);
    ui.messages.clear();
    ImportOculusExam(patient, left, right, o2, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{window.lastMessage}); // only the window's "New Exam" box
    EXPECT_EQ(patient.LeftExamCount, 1);
    EXPECT_EQ(patient.DOB, (Date{1967, 11, 7, 0, 0, 0}));
    // A new patient's birth date must be a date: the exam is refused, nothing stored.
    line.LastName = "Other";
    const std::string o3 = write("/o3", line, 7.6);
    const std::string before = DatabaseText();
    ui.messages.clear();
    ImportOculusExam(patient, left, right, o3, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"The birth date in the Oculus export is not a date: 07.11.19xx"});
    EXPECT_EQ(DatabaseText(), before);
}
