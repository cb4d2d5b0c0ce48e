/*
 * Drives the Keratron importer end to end against a drop folder. Each test writes synthetic exam
 * file sets with WriteKeratronExam and runs ImportKeratronExam through the fixture's Import. It
 * then checks the database rows, the patient record, the copies in ExamFilesDir, what is left in
 * the drop folder, and the messages and summaries the import produced. Identity recomputes an
 * exam's ID apart from the importer, and StoredNames gives the six file names one exam is stored
 * under. The fixture sets up its base environment before it asks for and creates the drop folder.
 */
#include "ImportTestEnv.h"
#include "topography/CorneaModel.h"

#include <QCryptographicHash>

#include <fstream>

namespace {

// Radii that AnalyseExam recovers from the rings are held to this; the instrument's own sim-K
// values are checked far tighter, to 1e-5.
constexpr double RingSplineAllowance = 0.12; // the ring readers' spline, as their own tests allow

class KeratronImport : public ImportTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before KeratronDropFolder is asked for, so the folder is
        // created only after the shared environment exists.
        ImportTest::SetUp();
        drop = KeratronDropFolder();
        // create_directories returns without error when the folder already exists.
        std::filesystem::create_directories(drop);
    }
    // Flat radius 7.8, steep 7.5, p 0.8 and flat axis 30; the end-to-end test expects these radii
    // and this axis back as the final sim-K.
    static KnownCornea Toric()
    {
        KnownCornea c;
        c.R0 = 7.8;
        c.R0Steep = 7.5;
        c.P = 0.8;
        c.FlatAxis = 30;
        return c;
    }
    // An empty fileName scans the drop folder, and an empty folder gives "No Keratron exams
    // found"; a path imports that one exam.
    void Import(const std::string& fileName = "") { ImportKeratronExam(patient, left, right, fileName, 0); }
    // The identity from outside the importer: the plain MD5 of the .ALB (its size is no
    // multiple of 64 and not 56 beyond one).
    static std::string Identity(const std::string& albPath, const std::string& number)
    {
        QFile f(QString::fromStdString(albPath));
        // EXPECT rather than ASSERT, because ASSERT cannot return from a function that returns a
        // value. A failed open leaves bytes empty, and the size checks below then fail as well.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_NE(bytes.size() % 64, 0);
        EXPECT_NE(bytes.size() % 64, 56);
        // For patient 1234 the ID is 32 upper-case hex digits, then " 1234", then KERATRON. The
        // number is passed with its leading space, the same form the end-to-end test expects in
        // sourceid.
        return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper().toStdString() + number +
               "KERATRON";
    }
    static std::vector<std::string> StoredNames(const std::string& fileName)
    {
        std::vector<std::string> names;
        // The extensions are in ASCII order, the order FilesIn returns for the exam-file folder.
        for (const char* ext : {".ALB", ".PAT", ".PUP", ".TLB", ".XLB", ".ZLB"})
            names.push_back(fileName + ext);
        return names;
    }
    // The folder the importer scans when Import is given no file name.
    std::string drop;
};

} // namespace

// One right-eye exam for a new patient. The test checks the patient row, the stored exam, its six
// renamed copies, the emptied drop folder, the final sim-K and the single summary.
TEST_F(KeratronImport, DropFolderExamEndToEnd)
{
    WriteKeratronExam(drop, Toric(), KeratronPatient{}, 'R', "001234", 'A');
    // Computed before Import, because the import empties the drop folder and the .ALB then exists
    // only under its stored name.
    const std::string identity = Identity(drop + "/R001234A.ALB", " 1234");
    Import();

    ASSERT_EQ(Count("Patient"), 1);
    // sourceid and strPatientID both keep the leading space of the patient number.
    EXPECT_EQ(One("SELECT FirstName || ' ' || LastName || '|' || sourceid || '|' || strPatientID FROM Patient").toString(),
              "Grace Hopper| 1234| 1234");
    EXPECT_EQ(patient.DOB, (Date{1956, 12, 9, 0, 0, 0}));
    EXPECT_EQ(patient.rt_sph_pwr, -2.0);
    EXPECT_EQ(patient.lt_cyl_pwr, -0.75);
    EXPECT_EQ(patient.lt_axis, 90);
    EXPECT_EQ(patient.Notes, "Sent by the topographer");
    ASSERT_EQ(patient.RightExamCount, 1);
    const ExamRecord& exam = patient.RightExams(1);
    EXPECT_EQ(exam.strExamID, identity);
    EXPECT_EQ(exam.Topographer, "Keratron");
    // The stored base name is the drop-folder name R001234A with the identity appended. Each of
    // the six copies is this name plus one extension.
    EXPECT_EQ(exam.FileName, "R001234A" + identity);
    EXPECT_TRUE(exam.date.IsMidnight());
    EXPECT_EQ(right, 1);
    EXPECT_EQ(FilesIn(ExamFilesDir), StoredNames("R001234A" + identity));
    EXPECT_TRUE(FilesIn(drop).empty());

    // Radii and axis from the instrument, p from the system's fit of the same exam.
    EXPECT_NEAR(FinalSimK.FlatR0, 7.8, 1e-5);
    EXPECT_NEAR(FinalSimK.SteepR0, 7.5, 1e-5);
    EXPECT_NEAR(FinalSimK.FlatAxis, 30, 1e-5);
    // The p values are compared exactly because the final sim-K takes them from the exam's own
    // fit, not from the instrument.
    EXPECT_EQ(FinalSimK.FlatP, exam.PFlat);
    EXPECT_EQ(FinalSimK.SteepP, exam.PSteep);
    EXPECT_GT(exam.R0Flat, exam.R0Steep);

    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_FALSE(summaries[0].SeenBefore);
    EXPECT_EQ(summaries[0].Patient.FirstName, "Grace");
    EXPECT_EQ(summaries[0].TestNumber, "001234");
    EXPECT_EQ(summaries[0].ExamLetter, "A");
    EXPECT_EQ(summaries[0].EyeLetter, "R");
    const Date today = Date::Now();
    EXPECT_EQ(summaries[0].ExamDate, (Date{today.year, today.month, today.day, 0, 0, 0}));
    // A new patient gives exactly one message, the found-exam announcement.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Found a RIGHT eye exam for NEW patient Grace Hopper"});
}

// The test clears the stored fit and the final sim-K, then runs the analysis again on the stored
// exam. Both radii must come back near 7.7, and FinalSimK's flat p must equal the exam's.
TEST_F(KeratronImport, StoredExamAnalysesToItsTrueSimK)
{
    KnownCornea prolate;
    prolate.R0 = 7.7;
    prolate.P = 0.8;
    WriteKeratronExam(drop, prolate, KeratronPatient{}, 'L', "000007", 'C');
    Import();
    ASSERT_EQ(patient.LeftExamCount, 1);
    ExamRecord stored = patient.LeftExams(1);
    // Zeroing the four fit values and FinalSimK first shows that AnalyseExam, not the import,
    // fills them.
    stored.R0Flat = stored.R0Steep = stored.PFlat = stored.PSteep = 0;
    FinalSimK = FinalSimKRecord{};
    CorneaModel.AnalysisZone = 5.3;
    AnalyseExam(stored);
    EXPECT_NEAR(stored.R0Flat, 7.7, RingSplineAllowance);
    // No steep radius is given for this cornea, so both meridians are expected near the same 7.7.
    EXPECT_NEAR(stored.R0Steep, 7.7, RingSplineAllowance);
    // p is the system's own fit of the rings, whatever it makes of them.
    EXPECT_GT(stored.PFlat, 0);
    EXPECT_NEAR(FinalSimK.FlatR0, 7.7, 1e-5);
    EXPECT_EQ(FinalSimK.FlatP, stored.PFlat);
}

// The identical file set is imported twice. The second run marks SeenBefore, changes neither the
// database text nor the stored files, still empties the drop folder, and shows the right eye's
// first exam under "Old Exam".
TEST_F(KeratronImport, SentTwiceShowsSeenBeforeAndChangesNothing)
{
    WriteKeratronExam(drop, Toric(), KeratronPatient{});
    Import();
    const std::string before = DatabaseText();
    const std::vector<std::string> stored = FilesIn(ExamFilesDir);
    WriteKeratronExam(drop, Toric(), KeratronPatient{});
    // Cleared so that the window and message checks below see only the second import.
    window.calls.clear();
    ui.messages.clear();
    Import();
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_TRUE(summaries[1].SeenBefore);
    EXPECT_EQ(DatabaseText(), before);
    EXPECT_EQ(FilesIn(ExamFilesDir), stored);
    EXPECT_TRUE(FilesIn(drop).empty());
    EXPECT_EQ(window.calls, std::vector<std::string>{"ShowExam R 1"});
    EXPECT_EQ(window.lastTitle, "Old Exam");
}

// Two exams waiting in the drop folder are both imported by one call, in file-name order, and they
// share one patient row.
TEST_F(KeratronImport, EveryExamWaitingIsImportedEachOnItsOwn)
{
    WriteKeratronExam(drop, Toric(), KeratronPatient{}, 'R', "001234", 'A');
    WriteKeratronExam(drop, Toric(), KeratronPatient{}, 'L', "001234", 'A');
    Import();
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].EyeLetter, "L"); // L001234A comes first
    EXPECT_EQ(summaries[1].EyeLetter, "R");
    EXPECT_EQ(patient.LeftExamCount, 1);
    EXPECT_EQ(patient.RightExamCount, 1);
    EXPECT_EQ(Count("Patient"), 1);
    EXPECT_EQ(Count("Exam"), 2);
    EXPECT_TRUE(FilesIn(drop).empty());
}

// The refused exam is named in the message and its files stay in the drop folder. The valid exam
// behind it is still imported.
TEST_F(KeratronImport, RefusedDropFolderExamIsNamedAndBlocksNoOther)
{
    // A new patient whose birth date is no date sorts first; a valid exam waits behind it.
    KeratronPatient badDate;
    badDate.Number = 7;
    badDate.BirthDate = "31/02/1960";
    WriteKeratronExam(drop, Toric(), badDate, 'L', "000007", 'A');
    WriteKeratronExam(drop, Toric(), KeratronPatient{}, 'R', "001234", 'A');
    Import();
    ASSERT_GE(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The birth date in the Keratron patient file is not a date: 31/02/1960\r\n\r\n"
                                   "The Keratron exam L000007A.XLB was not imported and stays in " +
                                       drop + ".");
    EXPECT_EQ(Count("Patient"), 1);
    EXPECT_EQ(patient.FirstName, "Grace");
    EXPECT_EQ(patient.RightExamCount, 1);
    // What stays behind is the five exam files of L000007A plus the patient file, which is named
    // with ~ and the test number rather than the exam name.
    EXPECT_EQ(FilesIn(drop), (std::vector<std::string>{"L000007A.ALB", "L000007A.PUP", "L000007A.TLB", "L000007A.XLB",
                                                       "L000007A.ZLB", "~000007.PAT"}));
    // Each later run tells it again and still imports what arrives behind it.
    WriteKeratronExam(drop, Toric(), KeratronPatient{}, 'L', "001234", 'A');
    ui.messages.clear();
    Import();
    // rfind with position 0 tests only that the message starts with this text.
    EXPECT_EQ(ui.messages.at(0).text.rfind("The birth date in the Keratron patient file is not a date", 0), 0u);
    EXPECT_EQ(patient.LeftExamCount, 1);
    // Two exams: the right one from the first run and the new left one. The refused exam is still
    // not imported.
    EXPECT_EQ(Count("Exam"), 2);
}

// Once a patient is in the database, later patient files do not change the stored birth date.
// Texts that are no date at all raise no refusal either.
TEST_F(KeratronImport, KnownPatientsBirthDateIsNeitherReadNorChanged)
{
    KeratronPatient first;
    first.Number = 4242;
    first.BirthDate = "03/07/1961";
    WriteKeratronExam(drop, Toric(), first, 'R', "004242", 'A');
    Import();
    ASSERT_EQ(Count("Patient"), 1);
    const Date born{1961, 7, 3, 0, 0, 0};
    EXPECT_EQ(patient.DOB, born);
    int n = 0;
    for (const char* text : {"03.07.1961", "31/02/1960", "not a date"}) {
        KeratronPatient again = first;
        again.BirthDate = text;
        // ++n gives test numbers 004241, 004242 and 004243, each a new left-eye exam, so the left
        // count grows with n.
        WriteKeratronExam(drop, Toric(), again, 'L', "00424" + std::to_string(++n), 'A');
        ui.messages.clear();
        Import();
        EXPECT_EQ(patient.LeftExamCount, n) << text;
        // A known patient's exam is shown, with only the window's "New Exam" box.
        EXPECT_EQ(Texts(), std::vector<std::string>{window.lastMessage}) << text;
        EXPECT_EQ(window.lastTitle, "New Exam") << text;
        EXPECT_EQ(patient.DOB, born) << text;
    }
    EXPECT_EQ(Count("Patient"), 1);
    EXPECT_TRUE(FilesIn(drop).empty());
}

// Each refusal, whether for a named file or an empty drop folder, gives exactly one message. The
// database, the exam-file folder and the drop folder are left as they were.
TEST_F(KeratronImport, RefusalsChangeNothing)
{
    WriteKeratronExam(exports, Toric(), KeratronPatient{}, 'R', "001234", 'A');
    // Eye letter X is neither L nor R, so the eye check refuses this exam.
    WriteKeratronExam(exports, Toric(), KeratronPatient{}, 'X', "001235", 'A');
    // Base names unlike R001234A, one too long and one too short, both get the format message.
    std::filesystem::copy_file(exports + "/R001234A.XLB", exports + "/ABCDKERATRON.XLB");
    std::filesystem::copy_file(exports + "/R001234A.XLB", exports + "/A.XLB");
    // A well-formed name with no companion files, so the set check refuses it.
    std::filesystem::copy_file(exports + "/R001234A.XLB", exports + "/R009999A.XLB");
    const std::string before = DatabaseText();
    struct Case
    {
        std::string fileName;
        std::string message;
    };
    // The drop folder is still empty when the first case runs, which gives the no-exams message.
    for (const Case& c : {Case{"", "No Keratron exams found"},
                          Case{exports + "/ABCDKERATRON.XLB", "Unexpected filename format"},
                          Case{exports + "/A.XLB", "Unexpected filename format"},
                          Case{exports + "/R009999A.XLB", "Not all files associated to file " + exports + "/R009999A.XLB were found"},
                          Case{exports + "/X001235A.XLB", "Eye is neither left or right???"}}) {
        ui.messages.clear();
        Import(c.fileName);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.fileName;
    }
    // Not all files in the drop folder; a birth date that is no date.
    WriteKeratronExam(drop, Toric(), KeratronPatient{}, 'R', "000001", 'A');
    // Without the .PUP the set is incomplete. A drop-folder refusal adds the text in named after
    // the cause.
    std::filesystem::remove(drop + "/R000001A.PUP");
    ui.messages.clear();
    Import();
    const std::string named = "\r\n\r\nThe Keratron exam R000001A.XLB was not imported and stays in " + drop + ".";
    EXPECT_EQ(Texts(), std::vector<std::string>{"Not all Exam Files found for Test Number 000001 were found" + named});
    KeratronPatient badDate;
    badDate.BirthDate = "31/02/1960";
    WriteKeratronExam(drop, Toric(), badDate, 'R', "000001", 'A');
    ui.messages.clear();
    Import();
    EXPECT_EQ(Texts(), std::vector<std::string>{"The birth date in the Keratron patient file is not a date: 31/02/1960" + named});
    EXPECT_EQ(DatabaseText(), before);
    EXPECT_TRUE(FilesIn(ExamFilesDir).empty());
    // Six files: the full set written the second time, none of them deleted.
    EXPECT_EQ(FilesIn(drop).size(), 6u); // nothing deleted from the folder
    EXPECT_TRUE(summaries.empty());
}

TEST_F(KeratronImport, OversizedMapIsRefusedWithItsSize)
{
    WriteKeratronExam(drop, Toric(), KeratronPatient{});
    // 1 << 28 bytes is 256 MB, which the message shows with one decimal place; resize_file pads
    // the file with zero bytes.
    std::filesystem::resize_file(drop + "/R001234A.ALB", 1u << 28);
    Import();
    EXPECT_EQ(Texts(), std::vector<std::string>{"The file " + drop + "/R001234A.ALB is 256.0 MB, far larger than any "
                                                "exam export (16 MB at most): it is not imported.\r\n\r\n"
                                                "The Keratron exam R001234A.XLB was not imported and stays in " +
                                                drop + "."});
    EXPECT_EQ(Count("Patient"), 0);
    EXPECT_TRUE(FilesIn(ExamFilesDir).empty());
}

TEST_F(KeratronImport, FailedCopyRemovesThisImportsCopies)
{
    WriteKeratronExam(drop, Toric(), KeratronPatient{});
    // The stored name is needed before the import so the obstacle can be put where one copy will
    // go.
    const std::string fileName = "R001234A" + Identity(drop + "/R001234A.ALB", " 1234");
    // The fifth copy cannot be written: a folder holding a file stands in its place.
    std::filesystem::create_directories(ExamFilesDir + "/" + fileName + ".PUP/x");
    Import();
    EXPECT_EQ(Texts(), std::vector<std::string>{"File Copy Error: " + drop + "/R001234A\n\nSomething that is not a "
                                                "file is in the way in the exam-file folder: " + ExamFilesDir + "/" +
                                                fileName + ".PUP."});
    EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{fileName + ".PUP"}); // the folder only
    EXPECT_EQ(Count("Patient"), 0);
    // All six source files stay in the drop folder.
    EXPECT_EQ(FilesIn(drop).size(), 6u);
}
