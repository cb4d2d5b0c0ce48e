/*
 * Tests the Medmont importer. Each test writes an .mxf XML export with WriteMedmontExport and
 * imports it with ImportMedmontExam. It then checks the returned code, the patient and exam rows,
 * the copy in ExamFilesDir, the final sim-K, and the messages and window calls. The cases cover a
 * new patient, export versions, broken or unusable exports, refraction notes, a known patient and
 * repeats of one export. They also cover failures in the copy or the database save, after which no
 * patient row may remain. SwapDayMonth is tested on its own at the end.
 */
#include "ImportTestEnv.h"
#include "import/MedmontImport.h"

#include <cmath>
#include <fstream>

namespace {

class MedmontImport : public ImportTest
{
protected:
    // A toric cornea whose instrument K and eccentricities are known.
    static KnownCornea Toric()
    {
        KnownCornea c;
        c.R0 = 7.8;
        c.R0Steep = 7.5;
        c.P = 0.75;
        c.FlatAxis = 20;
        return c;
    }
    // Writes the export into the exports folder under name and returns its path, so several
    // exports can sit side by side.
    std::string Export(const MedmontExportOptions& o, const std::string& name = "exam.mxf")
    {
        const std::string path = exports + "/" + name;
        WriteMedmontExport(path, Toric(), o);
        return path;
    }
    // Options with a Patient element, which a new patient needs;
    // NewPatientWithoutDetailsLeavesNoPatientRow shows the import refusing a new patient without
    // one.
    static MedmontExportOptions NewPatientExport()
    {
        MedmontExportOptions o;
        o.WithPatient = true;
        return o;
    }
    // Takes the path by value because ImportMedmontExam can change it;
    // QuotedPathIsTakenWithoutItsQuotes shows the quotes stripped from the string itself.
    int32_t Import(std::string path) { return ImportMedmontExam(path, patient, left, right, 0); }
};

} // namespace

// A left-eye export for a new patient is imported, checking the patient's details, the exam row,
// the byte-for-byte copy, the instrument sim-K, and the page and message shown.
TEST_F(MedmontImport, NewPatientEndToEnd)
{
    MedmontExportOptions o = NewPatientExport();
    o.Eye = "Left";
    o.Id = "T-0042";
    const std::string path = Export(o);
    EXPECT_EQ(Import(path), MedmontImported);

    ASSERT_EQ(Count("Patient"), 1);
    EXPECT_EQ(One("SELECT FirstName || ' ' || LastName || ' ' || sourceid || ' ' || keratometer FROM Patient").toString(),
              "Ada Lovelace P1 140411");
    EXPECT_EQ(patient.title, "Mrs");
    EXPECT_EQ(patient.DOB, (Date{1965, 12, 10, 0, 0, 0}));
    EXPECT_FALSE(patient.IsMale);
    EXPECT_EQ(patient.rt_bvd, 12);
    EXPECT_EQ(patient.lt_bvd, 12);
    EXPECT_EQ(patient.rt_sph_pwr, -2.25);
    EXPECT_EQ(patient.lt_axis, 10);
    ASSERT_EQ(patient.LeftExamCount, 1);
    const ExamRecord& exam = patient.LeftExams(1);
    EXPECT_EQ(exam.strExamID, "T-0042");
    EXPECT_EQ(exam.Topographer, "Medmont");
    // The stored copy is named after the exam ID plus .mxf, and its bytes must equal the export's.
    EXPECT_EQ(exam.FileName, "T-0042.mxf");
    EXPECT_TRUE(exam.IsLeftEye);
    // 25 December 2013 matches an entry date written month first, like the 12/25/2013 strings used
    // further down.
    EXPECT_EQ(exam.date, (Date{2013, 12, 25, 0, 0, 0}));
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(Count("Exam"), 1);
    EXPECT_EQ(FilesIn(ExamFilesDir), std::vector<std::string>{"T-0042.mxf"});
    EXPECT_EQ(ReadBytes(QString::fromStdString(ExamFilesDir + "/T-0042.mxf")), ReadBytes(QString::fromStdString(path)));

    // The instrument's keratometry, with p from its eccentricity.
    EXPECT_NEAR(FinalSimK.FlatR0, 7.8, 1e-6);
    EXPECT_NEAR(FinalSimK.SteepR0, 7.5, 1e-6);
    EXPECT_NEAR(FinalSimK.FlatAxis, 20, 1e-3);
    // p 0.75 is the value the cornea was written with, recovered from the instrument's
    // eccentricity.
    EXPECT_NEAR(FinalSimK.FlatP, 0.75, 1e-6);
    EXPECT_GT(exam.R0Flat, exam.R0Steep); // the system's fit is stored with the exam

    // A new patient's page is shown, then the message.
    EXPECT_EQ(window.calls, std::vector<std::string>{"ShowPatient"});
    ASSERT_EQ(ui.messages.size(), 1u);
    // A new patient's message includes the title from the export.
    EXPECT_EQ(ui.messages[0].text, "Found a LEFT eye exam for NEW patient Mrs Ada Lovelace");
    EXPECT_EQ(ui.messages[0].title, "New Patient");
}

// Versions 4 and 5 import, and version 7 returns MedmontUnknownVersion with its message. Each case
// has its own exam and patient ID, so the imports never meet as repeats.
TEST_F(MedmontImport, VersionsAndResultCodes)
{
    struct Case
    {
        int version;
        int32_t result;
        const char* message;
    };
    for (const Case c : {Case{4, MedmontImported, ""}, Case{5, MedmontImported, ""},
                         Case{7, MedmontUnknownVersion, "This Medmont exam version number is unknown"}}) {
        ui.messages.clear();
        MedmontExportOptions o = NewPatientExport();
        o.Version = c.version;
        o.Id = "V" + std::to_string(c.version);
        o.PatientId = o.Id;
        o.Eye = "left"; // lower case is not "Left"
        EXPECT_EQ(Import(Export(o)), c.result) << c.version;
        if (c.result == MedmontImported) {
            // The eye text is "left", not "Left", so each imported exam is counted on the right
            // eye.
            EXPECT_EQ(patient.RightExamCount, 1) << c.version;
            EXPECT_EQ(patient.RightExams(1).date, (Date{2013, 12, 25, 0, 0, 0})) << c.version;
        } else {
            EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
        }
    }
    // Two patients, from versions 4 and 5; the refused version adds none.
    EXPECT_EQ(Count("Patient"), 2);
    EXPECT_EQ(FilesIn(ExamFilesDir), (std::vector<std::string>{"V4.mxf", "V5.mxf"}));
}

TEST_F(MedmontImport, BrokenExportsChangeNothing)
{
    const std::string before = DatabaseText();
    // Not XML.
    std::ofstream(exports + "/bad.mxf") << "<MedmontStudioExport><E300PatientTest>";
    // Unclosed elements make parsing fail. The message starts with a fixed prefix and carries the
    // Critical icon.
    std::string bad = exports + "/bad.mxf";
    EXPECT_EQ(Import(bad), MedmontXmlError);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Error Parsing Export File: ", 0), 0u);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
    // A test without its eye, a date that is no date, an ID that would leave the folder.
    std::ofstream(exports + "/noeye.mxf") << "<R><E300PatientTest version=\"6\"><ID>X</ID><PatientID>P</PatientID>"
                                             "<EntryDate>12/25/2013</EntryDate></E300PatientTest></R>";
    std::ofstream(exports + "/nodate.mxf") << "<R><E300PatientTest version=\"6\"><ID>X</ID><PatientID>P</PatientID>"
                                              "<EntryDate>yesterday</EntryDate><EyeType>Left</EyeType></E300PatientTest></R>";
    // A missing EyeType and an unreadable EntryDate both give the plain "Xml Error:" message with
    // the file's path.
    for (const char* name : {"noeye.mxf", "nodate.mxf"}) {
        ui.messages.clear();
        EXPECT_EQ(Import(exports + "/" + name), MedmontXmlError);
        EXPECT_EQ(Texts(), std::vector<std::string>{"Xml Error: " + exports + "/" + name});
    }
    // The exam ID becomes the stored file name, so an ID that climbs out of the folder, is empty,
    // or holds a slash is refused.
    for (const char* id : {"../escape", "", "a/b"}) {
        MedmontExportOptions o = NewPatientExport();
        o.Id = id;
        ui.messages.clear();
        EXPECT_EQ(Import(Export(o)), MedmontXmlError) << id;
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.find("cannot name a file"), std::string::npos);
    }
    // An entity declared in the file is never expanded: the document type is not read.
    std::ofstream(exports + "/entity.mxf") << "<!DOCTYPE R [<!ENTITY e SYSTEM \"/etc/passwd\">]><R>&e;</R>";
    ui.messages.clear();
    // The file with a declared entity also ends as an XML error and adds nothing.
    EXPECT_EQ(Import(exports + "/entity.mxf"), MedmontXmlError);
    EXPECT_EQ(DatabaseText(), before);
    EXPECT_TRUE(FilesIn(ExamFilesDir).empty());
}

// The quotes are removed from the caller's string itself, and the import then goes ahead.
TEST_F(MedmontImport, QuotedPathIsTakenWithoutItsQuotes)
{
    std::string path = "\"" + Export(NewPatientExport()) + "\"";
    EXPECT_EQ(ImportMedmontExam(path, patient, left, right, 0), MedmontImported);
    EXPECT_EQ(path.find('"'), std::string::npos);
    EXPECT_EQ(Count("Exam"), 1);
}

// Three cases with partial refraction details, each adding its own note after the found message.
// With both eyes absent, only the LEFT note is expected. The title is empty, so the name begins
// after two spaces.
TEST_F(MedmontImport, RefractionNotes)
{
    struct Case
    {
        bool refraction, right, left;
        const char* note;
    };
    int n = 0;
    for (const Case c : {Case{false, true, true, "Refraction details were not found in the Medmont exam\r\n\r\n"},
                         Case{true, false, true, "Refraction details were not found for RIGHT eye in the Medmont exam\r\n\r\n"},
                         Case{true, false, false, "Refraction details not found for LEFT eye in the Medmont exam\r\n\r\n"}}) {
        MedmontExportOptions o = NewPatientExport();
        // N1, N2, N3: a fresh exam and patient ID each round, so every import finds a new patient.
        o.Id = o.PatientId = "N" + std::to_string(++n);
        o.Patient.Title = "";
        o.Patient.HasRefraction = c.refraction;
        o.Patient.HasRight = c.right;
        o.Patient.HasLeft = c.left;
        ui.messages.clear();
        EXPECT_EQ(Import(Export(o)), MedmontImported);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, std::string("Found a RIGHT eye exam for NEW patient  Ada Lovelace") + c.note);
        EXPECT_EQ(patient.rt_sph_pwr, 0);
        EXPECT_EQ(patient.rt_bvd, c.refraction ? 12 : 0);
    }
}

// A known patient's second exam is added, then the same export is imported again, then the exam is
// moved to another patient and imported once more.
TEST_F(MedmontImport, ChosenThroughTheFrameOnce)
{
    // A known patient: the second exam is appended, the patient keeps every detail.
    EXPECT_EQ(Import(Export(NewPatientExport())), MedmontImported);
    // Renaming the patient in the database shows that the import keeps the stored details rather
    // than taking the export's "Other".
    Sql("UPDATE Patient SET FirstName = 'Augusta'");
    MedmontExportOptions second = NewPatientExport();
    second.Id = "TEST2";
    second.Eye = "Left";
    second.Patient.FirstName = "Other";
    window.calls.clear();
    ui.messages.clear();
    EXPECT_EQ(Import(Export(second, "second.mxf")), MedmontImported);
    EXPECT_EQ(Count("Patient"), 1);
    EXPECT_EQ(patient.FirstName, "Augusta");
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1); // the other eye keeps its current exam
    // "ShowExam L 1" shows the left eye's first exam.
    EXPECT_EQ(window.calls, std::vector<std::string>{"ShowExam L 1"});
    EXPECT_EQ(window.lastMessage, "Found a new LEFT eye exam for patient Mrs Augusta Lovelace");
    EXPECT_EQ(window.lastTitle, "New Exam");

    // The same export again: nothing stored, the exam it made shown.
    const std::string before = DatabaseText();
    window.calls.clear();
    ui.messages.clear();
    EXPECT_EQ(Import(exports + "/second.mxf"), MedmontImported);
    EXPECT_EQ(DatabaseText(), before);
    EXPECT_EQ(ui.messages.size(), 1u); // the window's "Old Exam" box
    EXPECT_EQ(window.calls, std::vector<std::string>{"ShowExam L 1"});
    EXPECT_EQ(window.lastMessage, "This exam for patient Mrs Augusta Lovelace has been imported previously");
    EXPECT_EQ(window.lastTitle, "Old Exam");

    // Seen before, but the exam now belongs to another patient.
    Sql("INSERT INTO Patient (strPatientID, sourceid) VALUES ('P9', 'P9')");
    // The exam row now points to patient P9, so the export's patient is found without this exam.
    // ShowExam then gets index 0.
    Sql("UPDATE Exam SET PatientID = (SELECT id FROM Patient WHERE sourceid = 'P9') WHERE strExamID = 'TEST2'");
    window.calls.clear();
    ui.messages.clear();
    EXPECT_EQ(Import(exports + "/second.mxf"), MedmontImported);
    EXPECT_EQ(Texts(), std::vector<std::string>{"DB Error: Exam seen before, Patient found in DB butExam not found in Patient record"});
    EXPECT_EQ(window.calls, std::vector<std::string>{"ShowExam L 0"});
}

// The stored patient is given another source id, so the exam is known but its patient is not. The
// import reports this, adds no patient row, and leaves the stored copy's bytes unchanged.
TEST_F(MedmontImport, SeenBeforeWithAnUnknownPatientLeavesNoPatientRow)
{
    // The exam is stored, under a patient of another source id.
    const std::string path = Export(NewPatientExport());
    EXPECT_EQ(Import(path), MedmontImported);
    Sql("UPDATE Patient SET sourceid = 'P9', strPatientID = 'P9'");
    // Read before the second import, so that any rewrite of the copy would show.
    const QByteArray stored = ReadBytes(QString::fromStdString(ExamFilesDir + "/TEST1.mxf"));
    ui.messages.clear();
    EXPECT_EQ(Import(path), MedmontImported);
    EXPECT_EQ(Texts(), std::vector<std::string>{"DB ERROR: Exam has been seen before but Patient is not in database"});
    EXPECT_EQ(Count("Patient"), 1);
    EXPECT_EQ(Count("Exam"), 1);
    EXPECT_EQ(ReadBytes(QString::fromStdString(ExamFilesDir + "/TEST1.mxf")), stored);
}

// A new patient cannot be made without a Patient element. The same file imports once a patient
// with source id P1 exists.
TEST_F(MedmontImport, NewPatientWithoutDetailsLeavesNoPatientRow)
{
    MedmontExportOptions o; // no Patient element
    const std::string path = Export(o);
    EXPECT_EQ(Import(path), MedmontXmlError);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Xml Error: " + path});
    EXPECT_EQ(Count("Patient"), 0);
    EXPECT_TRUE(FilesIn(ExamFilesDir).empty());
    // A known patient needs none.
    Sql("INSERT INTO Patient (strPatientID, sourceid, FirstName) VALUES ('P1', 'P1', 'Known')");
    EXPECT_EQ(Import(path), MedmontImported);
    EXPECT_EQ(Count("Exam"), 1);
}

// With the exam-file folder removed, the copy fails with MedmontCopyError and the message names
// the missing folder. No patient row is kept.
TEST_F(MedmontImport, FailedCopyLeavesNoPatientRow)
{
    const std::string path = Export(NewPatientExport());
    std::filesystem::remove_all(ExamFilesDir);
    EXPECT_EQ(Import(path), MedmontCopyError);
    EXPECT_EQ(Texts(), std::vector<std::string>{"File Copy Error: " + path + "\n\nThe exam-file folder " +
                                                ExamFilesDir + " is missing: the database may have been moved or "
                                                               "renamed."});
    EXPECT_EQ(Count("Patient"), 0);
}

TEST_F(MedmontImport, FailedSaveRemovesTheStoredCopy)
{
    const std::string path = Export(NewPatientExport());
    // A trigger that aborts every Exam insert makes the save fail after the copy. Both the copy
    // and the new patient row must be gone afterwards.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON Exam BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Import(path);
    EXPECT_EQ(Count("Patient"), 0);
    EXPECT_EQ(Count("Exam"), 0);
    EXPECT_TRUE(FilesIn(ExamFilesDir).empty());
    // So the exam can be imported once the database takes it.
    Sql("DROP TRIGGER refuse");
    // With the trigger dropped, the same file imports as a new patient, so nothing from the failed
    // run marked it as seen.
    ui.messages.clear();
    EXPECT_EQ(Import(path), MedmontImported);
    EXPECT_EQ(Count("Exam"), 1);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "New Patient");
}

// Only the first two slash-separated fields are swapped. Text with fewer than two slashes is
// returned as it was. "//" swaps two empty fields and stays "//".
TEST(SwapDayMonth, SwapsTheFirstTwoFields)
{
    EXPECT_EQ(SwapDayMonth("12/25/2013"), "25/12/2013");
    EXPECT_EQ(SwapDayMonth("1/2/2013 10:22:33"), "2/1/2013 10:22:33");
    EXPECT_EQ(SwapDayMonth("12/25"), "12/25");
    EXPECT_EQ(SwapDayMonth("2013-12-25"), "2013-12-25");
    EXPECT_EQ(SwapDayMonth("//"), "//");
}
