/*
 * Tests the importers for the Oculus, Zeiss and TopCon exports, each end to end and through its
 * edge cases. The end-to-end tests write an export with a known cornea, import it, and then check
 * the stored patient and exam row, the copied exam files, the simulated K values and the message
 * shown to the user. The Zeiss and TopCon tests also reanalyse the stored exam from its copied
 * file. The edge-case tests feed altered exports one at a time and expect exactly one message for
 * each, or silence.
 */
#include "ImportTestEnv.h"
#include "import/OculusImport.h"
#include "import/TopConImport.h"
#include "import/ZeissImport.h"
#include "topography/CorneaModel.h"

#include <QCryptographicHash>

#include <fstream>

namespace {

// Tolerance for the radii that a stored exam yields when it is analysed again, looser than the
// 1e-6 used for the import's own values.
constexpr double RingSplineAllowance = 0.12; // the ring readers' spline, as their own tests allow

// Returns the uppercase hex MD5 of the file's bytes, which the tests expect as the exam's ID and
// file name. It also fails the test if the file cannot be opened or if its length leaves 0 or 56
// over 64.
std::string PlainDigest(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_NE(bytes.size() % 64, 0);
    EXPECT_NE(bytes.size() % 64, 56);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper().toStdString();
}

class RingImports : public ImportTest
{
protected:
    // The stored exam analysed again from its file: the generated cornea's radii.
    void ExpectStoredExamAnalyses(ExamRecord stored, double flat, double steep)
    {
        // Zeroing both radii means the checks below see only what AnalyseExam writes, not the
        // values the import stored.
        stored.R0Flat = stored.R0Steep = 0;
        CorneaModel.AnalysisZone = 5.3;
        ui.messages.clear();
        AnalyseExam(stored);
        // On failure, the first message's text is printed so that the reason shows in the output.
        EXPECT_TRUE(ui.messages.empty()) << (ui.messages.empty() ? "" : ui.messages[0].text);
        EXPECT_NEAR(stored.R0Flat, flat, RingSplineAllowance);
        EXPECT_NEAR(stored.R0Steep, steep, RingSplineAllowance);
    }
};

} // namespace

TEST_F(RingImports, OculusExportEndToEnd)
{
    OculusExportLine line;
    line.Eye = "Left";
    // An extra line for another patient is written beside the one built from `line`. Only one
    // patient results, the Marie Curie one, so only that line is imported.
    WriteOculusExport(exports, ToricCornea(), line, {"Older;Exam;;01.01.1950;01.01.2000;10:00:00;Right;;0,5;7,0;7,0;;;;;0,0"});
    const std::string identity = PlainDigest(exports + "/CORNEA.OS");
    ImportOculusExam(patient, left, right, exports, 0);
    ASSERT_EQ(Count("Patient"), 1);
    // The source id joins last name, first name and the birth date as dd/mm/yyyy.
    EXPECT_EQ(One("SELECT FirstName || ' ' || LastName || '|' || sourceid FROM Patient").toString(),
              "Marie Curie|CurieMarie07/11/1967");
    EXPECT_EQ(patient.DOB, (Date{1967, 11, 7, 0, 0, 0}));
    ASSERT_EQ(patient.LeftExamCount, 1);
    const ExamRecord& exam = patient.LeftExams(1);
    EXPECT_EQ(exam.strExamID, identity);
    EXPECT_EQ(exam.FileName, identity);
    EXPECT_EQ(exam.Topographer, "Oculus");
    // Spare2 keeps p, flat radius, steep radius and axis as text, the same four values checked
    // below in FinalSimK.
    EXPECT_EQ(exam.Spare2, "0.80 7.80 7.50 20.0");
    EXPECT_EQ(exam.date, (Date{2011, 4, 11, 10, 22, 33}));
    // The exam's files are stored under the identity with the .COR and .CRV extensions.
    EXPECT_EQ(FilesIn(ExamFilesDir), (std::vector<std::string>{identity + ".COR", identity + ".CRV"}));
    EXPECT_NEAR(FinalSimK.FlatR0, 7.8, 1e-9);
    EXPECT_NEAR(FinalSimK.SteepR0, 7.5, 1e-9);
    EXPECT_NEAR(FinalSimK.FlatP, 0.8, 1e-9);
    EXPECT_NEAR(FinalSimK.FlatAxis, 20, 1e-9);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Found a LEFT eye exam for NEW patient Marie Curie"});
    // Sent again: shown, not stored twice.
    const std::string before = DatabaseText();
    ui.messages.clear();
    // A second import of the same export must leave the database byte for byte the same and show
    // "Old Exam".
    ImportOculusExam(patient, left, right, exports, 0);
    EXPECT_EQ(DatabaseText(), before);
    EXPECT_EQ(window.lastTitle, "Old Exam");
}

TEST_F(RingImports, OculusEdgeCases)
{
    struct Case
    {
        std::string content;
        std::string message; // "" ends silently
    };
    // Sixteen semicolon-separated fields with decimal commas. Fields 9, 10, 11 and 16 hold 0,85,
    // 7,80, 7,60 and 12,5, which become Spare2 below.
    const std::string sixteen = "A;B;;03.07.1961;11.04.2011;10:22:33;Right;;0,85;7,80;7,60;;;;;12,5";
    // Each case expects exactly its message. The empty last line fails, so a trailing blank line
    // is taken as the record. Lowercase "left" fails too, so the eye is matched case sensitively.
    const Case cases[] = {
        {sixteen.substr(0, sixteen.rfind(';')), "Could not find enough information in the export file"}, // 15 fields
        {sixteen + "\r\n\r\n", "Could not find enough information in the export file"},                     // empty last line
        {"", "Could not find enough information in the export file"},
        {"A;B;;03.07.1961;11.04.2011;10:22:33;left;;0,85;7,80;7,60;;;;;12,5", "Eye is neither left or right???"},
        {"A;B;;03.07.1961;31.02.2011;10:22:33;Right;;0,85;7,80;7,60;;;;;12,5",
         "The exam date in the Oculus export is not a date: 31/02/2011 10:22:33"},
        {"A;B;;1961-07-03x;11.04.2011;10:22:33;Right;;0,85;7,80;7,60;;;;;12,5",
         "The birth date in the Oculus export is not a date: 1961-07-03x"},
    };
    // The cornea files are written once; only EXPORT.CSV is overwritten for each case.
    WriteOculusExport(exports, KnownCornea{});
    for (const Case& c : cases) {
        std::ofstream(exports + "/EXPORT.CSV", std::ios::binary) << c.content;
        ui.messages.clear();
        ImportOculusExam(patient, left, right, exports, 0);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.content;
    }
    // No failing case may leave a patient behind.
    EXPECT_EQ(Count("Patient"), 0);
    // Exactly sixteen fields are enough; a right eye without its CURVAT file ends silently.
    std::ofstream(exports + "/EXPORT.CSV", std::ios::binary) << sixteen << "\r\n";
    std::filesystem::rename(exports + "/CURVAT.OD", exports + "/other");
    ui.messages.clear();
    ImportOculusExam(patient, left, right, exports, 0);
    EXPECT_TRUE(ui.messages.empty());
    // The lowercase name is still found, after which the same record imports.
    std::filesystem::rename(exports + "/other", exports + "/curvat.od"); // found whatever its case
    ImportOculusExam(patient, left, right, exports, 0);
    EXPECT_EQ(Count("Exam"), 1);
    // The dotted birth date 03.07.1961 turns into 03/07/1961 in the source id.
    EXPECT_EQ(One("SELECT sourceid FROM Patient").toString(), "AB03/07/1961");
    // "0,85;7,80;7,60 … 12,5" becomes "0.85 7.80 7.60 12.5": commas turn into points and the
    // digits are kept as written.
    EXPECT_EQ(patient.RightExams(1).Spare2, "0.85 7.80 7.60 12.5");
    // A folder that is not there, or that holds no export list, is named to the user.
    ui.messages.clear();
    ImportOculusExam(patient, left, right, exports + "/missing", 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"No Oculus exam was imported: the export folder " + exports +
                                                "/missing was not found."});
    std::filesystem::create_directories(exports + "/empty");
    ui.messages.clear();
    ImportOculusExam(patient, left, right, exports + "/empty", 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"No Oculus exam was imported: there is no EXPORT.CSV in the export "
                                                "folder " + exports + "/empty."});
}

TEST(OculusDates, SeparatorRuleFollowsTheProgramsShortDate)
{
    // The kinds are 0 for slash, 1 for dot and 2 for dash.
    EXPECT_EQ(DateSeparatorKind("03/07/1961"), 0);
    EXPECT_EQ(DateSeparatorKind("03.07.1961"), 1);
    EXPECT_EQ(DateSeparatorKind("03-07-1961"), 2);
    // The short date is "dd/mm/yyyy" whatever the locale, so one birth date gives one source id.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // The old locale is copied into a string because the pointer setlocale returns can be
        // overwritten by the next call.
        const std::string old = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, locale);
        // A dot becomes a slash under both locales, while a dash is kept as it is.
        EXPECT_EQ(MatchSystemDateSeparator("03.07.1961"), "03/07/1961") << locale;
        EXPECT_EQ(MatchSystemDateSeparator("03/07/1961"), "03/07/1961") << locale;
        EXPECT_EQ(MatchSystemDateSeparator("03-07-1961"), "03-07-1961") << locale;
        std::setlocale(LC_ALL, old.c_str());
    }
}

TEST_F(RingImports, ZeissExportEndToEnd)
{
    WriteZeissExport(exports + "/zeiss.csv", ToricCornea());
    ImportZeissExam(patient, left, right, exports + "/zeiss.csv", 0);
    ASSERT_EQ(Count("Patient"), 1);
    EXPECT_EQ(One("SELECT FirstName || ' ' || LastName || '|' || sourceid || '|' || Notes FROM Patient").toString(),
              "Lise Meitner|Z-1001|Zeiss sample");
    EXPECT_FALSE(patient.IsMale);
    EXPECT_EQ(patient.DOB, (Date{1958, 11, 7, 0, 0, 0}));
    ASSERT_EQ(patient.RightExamCount, 1);
    const ExamRecord& exam = patient.RightExams(1);
    // Both the exam ID and the .ZEI file name are this Exam_ID.
    const std::string id = "1.2.276.0.75.2.1.11.2.4.111104102233.25";
    EXPECT_EQ(exam.strExamID, id);
    EXPECT_EQ(exam.FileName, id + ".ZEI");
    EXPECT_EQ(exam.Topographer, "Zeiss");
    EXPECT_EQ(exam.date, (Date{2011, 4, 11, 10, 22, 33}));
    EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{id + ".ZEI"});
    // The instrument's radii, axis and p (1 - Shape_Factor).
    EXPECT_NEAR(FinalSimK.FlatR0, 7.8, 1e-6);
    EXPECT_NEAR(FinalSimK.SteepR0, 7.5, 1e-6);
    EXPECT_NEAR(FinalSimK.FlatAxis, 20, 1e-9);
    EXPECT_NEAR(FinalSimK.FlatP, 0.8, 1e-9);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Found a RIGHT eye exam for NEW patient Lise Meitner"});
    // The radii from the copied file must match the import's within the spline allowance.
    ExpectStoredExamAnalyses(exam, 7.8, 7.5);
    // Sent again.
    const std::string before = DatabaseText();
    ImportZeissExam(patient, left, right, exports + "/zeiss.csv", 0);
    EXPECT_EQ(DatabaseText(), before);
    EXPECT_EQ(window.lastTitle, "Old Exam");
}

TEST_F(RingImports, ZeissEdgeCases)
{
    struct Case
    {
        std::string site, examId, dateTime, gender;
        std::string message; // "" imports
    };
    const std::string fifty(50, 'x'), twelve = "ABCDEFGHIJKL";
    const Case cases[] = {
        {"OS", fifty.substr(0, 10) + std::string(40, 'a'), "2011-04-11T10:22:33.25", "female", ""},
        {"OD", twelve, "\"2011-04-11T10:22:33\"", "Male", ""},
        {"S", "E1", "2011-04-11", "Male", "Eye is neither left or right???"},
        {"OD", "x/../../escape", "2011-04-11", "Male", "The Exam_ID of this Zeiss export cannot name a file: x/../../escape"},
        {"OD", "", "2011-04-11", "Male", "Did not find all data in imported CSV file"},
        {"OD", "E2", "11 April", "Male", "The exam date of this Zeiss export is not a date: 11 April"},
    };
    // Each case gets its own patient id, P1 to P6, so each of the two importing cases creates a
    // new patient.
    int n = 0;
    for (const Case& c : cases) {
        ZeissExport e;
        e.PatientId = "P" + std::to_string(++n);
        e.Site = c.site;
        e.ExamId = c.examId;
        e.DateTime = c.dateTime;
        e.Gender = c.gender;
        const std::string path = exports + "/z" + std::to_string(n) + ".csv";
        WriteZeissExport(path, KnownCornea{}, e);
        if (c.examId.empty()) {
            // No Exam_ID line at all.
            std::ifstream in(path);
            std::string all((std::istreambuf_iterator<char>(in)), {}), kept;
            in.close();
            // Erases from "Exam_ID, " through its newline, so the whole line goes.
            const std::size_t at = all.find("Exam_ID, ");
            all.erase(at, all.find('\n', at) - at + 1);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << all;
        }
        ui.messages.clear();
        ImportZeissExam(patient, left, right, path, 0);
        // A successful import shows exactly one message, titled "New Patient".
        if (c.message.empty()) {
            ASSERT_EQ(ui.messages.size(), 1u) << c.examId;
            EXPECT_EQ(ui.messages[0].title, "New Patient");
        } else {
            EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.examId;
        }
    }
    EXPECT_EQ(Count("Patient"), 2);
    EXPECT_EQ(FilesIn(ExamFilesDir), (std::vector<std::string>{twelve + ".ZEI", std::string(40, 'a') + ".ZEI"}));
    // Lowercase "female" is not recognised, so P1 is stored as male.
    EXPECT_NE(One("SELECT IsMale FROM Patient WHERE sourceid = 'P1'").toInt(), 0); // "female" is not "Female"
    // The quotes are removed, the T becomes a space and the fractional seconds are dropped.
    EXPECT_EQ(CleanZeissDate("\"2011-04-11T10:22:33.25\""), "2011-04-11 10:22:33");
    EXPECT_EQ(CleanZeissDate("2011-04-11T10:22:33"), "2011-04-11 10:22:33");
    ui.messages.clear();
    ImportZeissExam(patient, left, right, "", 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Empty path. Where do I get Zeiss files from?"});
}

TEST_F(RingImports, TopConExportEndToEnd)
{
    WriteTopConExport(exports + "/Calctemp.dat", ToricCornea());
    // The identity is the hash of Calctemp.dat, and it names both the exam and its .TCN copy.
    const std::string identity = PlainDigest(exports + "/Calctemp.dat");
    ImportTopConExam(patient, left, right, exports + "/Calctemp.dat", 0);
    ASSERT_EQ(Count("Patient"), 1);
    EXPECT_EQ(One("SELECT FirstName || ' ' || LastName || '|' || sourceid FROM Patient").toString(),
              "Rosalind Franklin|FranklinRosalindTopCon");
    // A TopCon export gives no birth date, and its source id ends in "TopCon".
    EXPECT_TRUE(patient.DOB.IsNotGiven());
    EXPECT_EQ(patient.rt_sph_pwr, -1.25);
    EXPECT_EQ(patient.rt_axis, 175);
    EXPECT_NEAR(patient.rt_flat_k, 7.8, 1e-6);
    EXPECT_NEAR(patient.rt_steep_k, 7.5, 1e-6);
    // The refraction is stored only for the eye of the exam, so the left eye stays zero.
    EXPECT_EQ(patient.lt_sph_pwr, 0); // only the exam's eye
    ASSERT_EQ(patient.RightExamCount, 1);
    const ExamRecord& exam = patient.RightExams(1);
    EXPECT_EQ(exam.strExamID, identity);
    EXPECT_EQ(exam.FileName, identity);
    EXPECT_EQ(exam.Topographer, "TopCon");
    EXPECT_EQ(exam.date, (Date{2011, 4, 11, 0, 0, 0}));
    EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{identity + ".TCN"});
    EXPECT_NEAR(FinalSimK.FlatR0, 7.8, 1e-6);
    EXPECT_NEAR(FinalSimK.SteepR0, 7.5, 1e-6);
    EXPECT_NEAR(FinalSimK.FlatAxis, 20, 1e-5);
    // FlatP is compared exactly with the stored PFlat.
    EXPECT_EQ(FinalSimK.FlatP, exam.PFlat);
    ExpectStoredExamAnalyses(exam, 7.8, 7.5);
}

TEST_F(RingImports, TopConEdgeCasesAndWindowsPaths)
{
    TopConExport e;
    // 'S' gives a left-eye exam.
    e.Eye = 'S';
    WriteTopConExport(exports + "/left.dat", KnownCornea{}, e);
    // The export named as on Windows, under the drive root, found whatever the case.
    qputenv("WINEPREFIX", QByteArray::fromStdString(exports + "/wine"));
    std::filesystem::create_directories(exports + "/wine/drive_c/ca100");
    std::filesystem::copy_file(exports + "/left.dat", exports + "/wine/drive_c/ca100/CALCTEMP.DAT");
    // The Windows path resolves under $WINEPREFIX/drive_c; here both folder and file differ in
    // case from the path given.
    ImportTopConExam(patient, left, right, "C:\\CA100\\Calctemp.dat", 0);
    // The variable is unset again so that later imports see plain paths.
    qunsetenv("WINEPREFIX");
    EXPECT_EQ(patient.LeftExamCount, 1);

    std::string bytes;
    {
        std::ifstream in(exports + "/left.dat", std::ios::binary);
        bytes.assign((std::istreambuf_iterator<char>(in)), {});
    }
    struct Case
    {
        std::string name;
        std::string bytes;
        std::string message;
    };
    std::string first493 = bytes, eyeX = bytes, badDate = bytes, nanRadius = bytes;
    // Only the first byte changes, and that alone gets the file refused.
    first493[0] = static_cast<char>(493 & 0xFF);
    // The eye byte is altered, which yields the eye message.
    eyeX[102] = 'x';
    // The exam date's ten characters are replaced by a date with month 13.
    badDate.replace(92, 10, "2011-13-01");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN in place of four bytes gets the file refused as not TopCon.
    nanRadius.replace(366, 4, reinterpret_cast<const char*>(&nan), 4);
    const Case cases[] = {
        {"493.dat", first493, "Import file does not appear to be a TopCon file"},
        {"short.dat", bytes.substr(0, 66027), "Import file does not appear to be a TopCon file"},
        {"nan.dat", nanRadius, "Import file does not appear to be a TopCon file"},
        {"eye.dat", eyeX, "Eye is neither left or right???"},
        {"date.dat", badDate, "The exam date of this TopCon export is not a date: 2011-13-01"},
    };
    // The database text is taken before the cases, because none of them may store anything.
    const std::string before = DatabaseText();
    for (const Case& c : cases) {
        std::ofstream(exports + "/" + c.name, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        ui.messages.clear();
        ImportTopConExam(patient, left, right, exports + "/" + c.name, 0);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.message}) << c.name;
    }
    ui.messages.clear();
    // A file that does not exist ends silently and changes nothing.
    ImportTopConExam(patient, left, right, exports + "/none.dat", 0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(DatabaseText(), before);
}
