/*
 * Tests the patient store against a database opened by the fixture: finding or creating patients
 * by source number, saving a record with its exams, and loading it back. A save goes first to the
 * record's own row and then to a row whose patient number matches after trimming and ignoring
 * case; a save with no such row, or whose exam rows now belong to another patient, writes nothing
 * and shows one message. The fixture's fake tree and ui keep the calls and messages made, which
 * the tests read to check side effects. FillDistinct walks the shared column table, so the
 * round-trip test covers every column listed there.
 */
#include "DatabaseTestEnv.h"

#include "common/NumberFormat.h"
#include "database/Columns.h"
#include "database/PatientStore.h"

#include <QLocale>

#include <clocale>
#include <iostream>

#include <regex>
#include <set>

namespace
{
// When Make rejects the date the test fails through EXPECT and the default Date is returned.
Date D(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    Date out;
    EXPECT_TRUE(Date::Make(y, m, d, h, mi, s, out));
    return out;
}

// An unsaved exam (id 0) whose file name is built from its exam id.
ExamRecord NewExam(bool left, const Date& date, const std::string& id)
{
    ExamRecord e;
    e.IsLeftEye = left;
    e.date = date;
    e.strExamID = id;
    e.Topographer = "Medmont";
    e.FileName = id + ".mxf";
    return e;
}

void AddExam(PatientRecord& p, const ExamRecord& e)
{
    (e.IsLeftEye ? p.LeftExams : p.RightExams).Add(e);
}

// Gives every stored member a value of its own, read off the column table.
void FillDistinct(PatientRecord& p)
{
    int i = 0;
    // i counts from 1, so each column gets a number of its own; for i = 1 the date is 1961-02-02
    // 01:01:07. Texts hold a single quote, double quotes and a non-ASCII sign to exercise quoting
    // and encoding.
    for (const PatientColumn& pc : PatientColumns()) {
        ++i;
        // In gives the address of this column's member in p; the column kind decides what that
        // address is cast to.
        void* m = pc.column.In(p);
        switch (pc.column.kind) {
        case ColumnKind::Long: *static_cast<int32_t*>(m) = 100 + i; break;
        case ColumnKind::Double: *static_cast<double*>(m) = i + 0.25; break;
        case ColumnKind::Flag: *static_cast<bool*>(m) = true; break;
        case ColumnKind::Date: *static_cast<Date*>(m) = D(1960 + i, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 7); break;
        case ColumnKind::Text: *static_cast<std::string*>(m) = "O'Brien \"" + std::to_string(i) + "\" £"; break;
        }
    }
}
} // namespace

class PatientStoreTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Each test starts on the default database.
        OpenDefault();
    }

    // A patient created by number, as an importer makes one.
    PatientRecord Created(const std::string& number)
    {
        std::string id = number;
        PatientRecord p;
        EXPECT_FALSE(FindOrAddPatient(id, p, 0));
        EXPECT_NE(p.id, 0);
        return p;
    }
};

TEST_F(PatientStoreTest, FindOrAddCreatesThenFinds)
{
    std::string id = "K-1001";
    PatientRecord p;
    // The first call creates: it returns false, leaves the number as given, stores it as both
    // sourceid and strPatientID with optician 7, sets the default HVID of 11.8, and adds one
    // selected tree node without sorting the root.
    EXPECT_FALSE(FindOrAddPatient(id, p, 7));
    EXPECT_EQ(id, "K-1001");
    ASSERT_NE(p.id, 0);
    EXPECT_EQ(p.strPatientID, "K-1001");
    EXPECT_EQ(One("SELECT sourceid FROM Patient WHERE id = ?", {p.id}).toString(), "K-1001");
    EXPECT_EQ(One("SELECT strPatientID FROM Patient WHERE id = ?", {p.id}).toString(), "K-1001");
    EXPECT_EQ(One("SELECT opticianid FROM Patient WHERE id = ?", {p.id}).toInt(), 7);
    EXPECT_EQ(p.rt_hvid, 11.8);
    ASSERT_EQ(tree.calls.size(), 1u);
    EXPECT_EQ(tree.calls[0].what, "add");
    EXPECT_EQ(tree.calls[0].id, p.id);
    EXPECT_TRUE(tree.calls[0].select);
    EXPECT_FALSE(tree.calls[0].sortRoot);

    PatientRecord again;
    // The second call finds the same row, returns true and adds no second tree node.
    EXPECT_TRUE(FindOrAddPatient(id, again, 0));
    EXPECT_EQ(again.id, p.id);
    EXPECT_EQ(Count("Patient"), 1);
    EXPECT_EQ(tree.calls.size(), 1u);
}

TEST_F(PatientStoreTest, QuotesAndBlanksInSourceIdsAreKeptApart)
{
    // Numbers that differ only by quotes, a leading blank or the characters % and _; each must be
    // found back at its own row, with no message shown.
    const std::vector<std::string> ids = {"O'Brien", " 1234", "1234", "say \"hi\"", "x'); DELETE FROM Patient; --",
                                          "a%", "a_"};
    std::vector<int32_t> rows;
    for (const std::string& s : ids)
        rows.push_back(Created(s).id);
    EXPECT_EQ(Count("Patient"), static_cast<int>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::string s = ids[i];
        PatientRecord p;
        EXPECT_TRUE(FindOrAddPatient(s, p, 0)) << ids[i];
        EXPECT_EQ(p.id, rows[i]) << ids[i];
        EXPECT_EQ(p.strPatientID, ids[i]);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PatientStoreTest, EmptySourceIdAlwaysMakesANewGeneratedPatient)
{
    std::set<std::string> seen;
    for (int k = 0; k < 3; ++k) {
        std::string id;
        PatientRecord p;
        // An empty number makes a new patient each time, and the generated number is written back
        // into id.
        EXPECT_FALSE(FindOrAddPatient(id, p, 0));
        // Date-time text, then a whole number below 10000.
        std::smatch m;
        ASSERT_TRUE(std::regex_match(id, m, std::regex(R"((\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)?)(\d{1,4}))"))) << id;
        EXPECT_EQ(p.strPatientID, id);
        seen.insert(std::to_string(p.id));
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(Count("Patient"), 3);
}

// " 1234" and "1234" match each other once trimmed, yet each save lands in its own row because the
// record's own id is tried before the number.
TEST_F(PatientStoreTest, SaveGoesToTheRecordsOwnRowFirst)
{
    // A Keratron number with a leading blank and a Medmont number without it.
    PatientRecord keratron = Created(" 1234");
    PatientRecord medmont = Created("1234");
    keratron.LastName = "Keratron";
    medmont.LastName = "Medmont";
    ASSERT_TRUE(DBSave(keratron, false));
    ASSERT_TRUE(DBSave(medmont, false));
    EXPECT_EQ(One("SELECT LastName FROM Patient WHERE id = ?", {keratron.id}).toString(), "Keratron");
    EXPECT_EQ(One("SELECT LastName FROM Patient WHERE id = ?", {medmont.id}).toString(), "Medmont");
    EXPECT_EQ(keratron.LastName, "Keratron");
    EXPECT_EQ(medmont.LastName, "Medmont");
}

TEST_F(PatientStoreTest, NewRecordIsMatchedByTrimmedNumberIgnoringCase)
{
    // The row is created with blanks around the number; new records carrying it in other cases and
    // spacings all save into that one row.
    const int32_t row = Created("  AB-7 ").id;
    struct Case
    {
        const char* number;
    };
    for (const char* number : {"AB-7", "  ab-7", "ab-7   "}) {
        PatientRecord p;
        p.strPatientID = number;
        p.FirstName = number;
        ASSERT_TRUE(DBSave(p, false)) << number;
        EXPECT_EQ(p.id, row);
        EXPECT_EQ(One("SELECT FirstName FROM Patient WHERE id = ?", {row}).toString().toStdString(), number);
    }
    EXPECT_EQ(Count("Patient"), 1);
}

TEST_F(PatientStoreTest, SaveWithoutAMatchingRowSavesNothing)
{
    Created("P1");
    PatientRecord p;
    p.strPatientID = "nobody";
    p.LastName = "Changed";
    // No row has the number "nobody": the save returns false, shows one message and leaves the
    // record's fields and id 0 as they were.
    EXPECT_FALSE(DBSave(p, true));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "strPatientID is not filled in in DBSave");
    EXPECT_EQ(ui.messages[0].title, "CORVIA");
    EXPECT_EQ(p.LastName, "Changed");
    EXPECT_EQ(p.id, 0);

    ui.messages.clear();
    PatientRecord blank;
    EXPECT_FALSE(DBSave(blank, false));
    EXPECT_EQ(ui.messages.size(), 1u);

    // A record whose row has been deleted is not written into another patient's row.
    PatientRecord gone = Created("P2");
    Sql("DELETE FROM Patient WHERE id = ?", {gone.id});
    gone.strPatientID = "P1";
    gone.LastName = "Intruder";
    ui.messages.clear();
    EXPECT_FALSE(DBSave(gone, false));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(One("SELECT Count(*) FROM Patient WHERE LastName = ?", {"Intruder"}).toInt(), 0);
    // The two tree calls are the adds made by the two Created calls.
    EXPECT_TRUE(tree.calls.size() == 2u);
}

TEST_F(PatientStoreTest, ARecordKeptFromAnotherDatabaseFileOverwritesNobodyThere)
{
    // The shown patient of the default database, with one exam.
    PatientRecord alpha = Created("A-1");
    alpha.LastName = "Alpha";
    AddExam(alpha, NewExam(false, D(2020, 1, 2), "alpha-exam"));
    ASSERT_TRUE(DBSave(alpha, false));
    ASSERT_EQ(alpha.RightExamCount, 1);

    // Another database file is opened; its first patient and exam have the same ids.
    const QString other = Root() + "/Other.mdb";
    // OpenDBAccess2000 takes the path by reference, hence the copy.
    ASSERT_TRUE(CreateDatabase(other));
    QString path = other;
    ASSERT_TRUE(OpenDBAccess2000(path));
    PatientRecord beta = Created("B-1");
    beta.LastName = "Beta";
    AddExam(beta, NewExam(false, D(2021, 3, 4), "beta-exam"));
    ASSERT_TRUE(DBSave(beta, false));
    // Both files give their first patient and first exam the same ids, so alpha's ids point at
    // beta's rows here.
    ASSERT_EQ(beta.id, alpha.id);
    ASSERT_EQ(beta.RightExams(1).id, alpha.RightExams(1).id);

    ui.messages.clear();
    alpha.Notes = "typed after the other file was opened";
    // alpha's save is refused here, and beta's patient and exam rows stay as they were.
    EXPECT_FALSE(DBSave(alpha, false));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(One("SELECT LastName FROM Patient WHERE id = ?", {beta.id}).toString(), "Beta");
    EXPECT_EQ(One("SELECT strExamID FROM Exam WHERE id = ?", {beta.RightExams(1).id}).toString(), "beta-exam");
    EXPECT_EQ(Count("Patient"), 1);
    EXPECT_EQ(Count("Exam"), 1);

    // Back in its own file the same record saves as before.
    CloseDatabase();
    OpenDefault();
    ASSERT_TRUE(DBSave(alpha, false));
    EXPECT_EQ(One("SELECT Notes FROM Patient WHERE id = ?", {alpha.id}).toString(),
              "typed after the other file was opened");
}

TEST_F(PatientStoreTest, EveryPatientMemberSurvivesSaveAndLoad)
{
    PatientRecord p = Created("RT-1");
    FillDistinct(p);
    p.strPatientID = "RT-1";
    p.lt_hvid = 11.2;
    p.lt_va_notes = "gone after a save";
    p.WorkLens.id = 55;
    p.WorkLens.design = "Velora";
    // The save keeps the work lens and empties lt_va_notes in memory, since that column holds the
    // left HVID as text: "11.2" here.
    ASSERT_TRUE(DBSave(p, true));

    EXPECT_EQ(p.WorkLens.id, 55);
    EXPECT_EQ(p.WorkLens.design.Trimmed(), "Velora");
    EXPECT_TRUE(p.lt_va_notes.empty());

    PatientRecord expected = p;
    expected.lt_hvid = 11.2;
    PatientRecord loaded;
    loaded.id = p.id;
    ASSERT_TRUE(LoadPatient(loaded));
    for (const PatientColumn& pc : PatientColumns()) {
        const auto& c = pc.column;
        // Each column is compared through ColumnValue, which takes the column's kind and width.
        EXPECT_EQ(ColumnValue(c.kind, c.width, c.In(loaded)), ColumnValue(c.kind, c.width, c.In(expected)))
            << c.name;
    }
    EXPECT_TRUE(loaded.IsMale);
    EXPECT_EQ(loaded.lt_hvid, 11.2);
    EXPECT_EQ(One("SELECT lt_va_notes FROM Patient WHERE id = ?", {p.id}).toString(), "11.2");
    EXPECT_EQ(One("SELECT sourceid FROM Patient WHERE id = ?", {p.id}).toString(), "RT-1");
    ASSERT_FALSE(tree.calls.empty());
    // A save ends with a tree refresh carrying the patient's id and last name.
    EXPECT_EQ(tree.calls.back().what, "refresh");
    EXPECT_EQ(tree.calls.back().id, p.id);
    EXPECT_EQ(tree.calls.back().lastName, p.LastName);
}

TEST_F(PatientStoreTest, NamesAndAddressAreTrimmedOnLoadOtherTextsAreNot)
{
    PatientRecord p = Created("T-1");
    p.LastName = "  Smith ";
    p.Addr2 = " High St ";
    p.PxRef = "  ref ";
    p.Notes = " note ";
    ASSERT_TRUE(DBSave(p, false));
    // The record reads back with names and address trimmed, while PxRef and Notes keep their
    // blanks.
    EXPECT_EQ(p.LastName, "Smith");
    EXPECT_EQ(p.Addr2, "High St");
    EXPECT_EQ(p.PxRef, "  ref ");
    EXPECT_EQ(p.Notes, " note ");
}

TEST_F(PatientStoreTest, HvidDefaultsTo11Point8WhenMissingOrNotPositive)
{
    const int32_t id = Created("H-1").id;
    struct Case
    {
        QVariant rt;
        QVariant ltText;
        double rtWant;
        double ltWant;
    };
    // Typed nulls, so the bound values are SQL NULL.
    const QVariant null{QMetaType(QMetaType::Double)};
    const QVariant nullText{QMetaType(QMetaType::QString)};
    // Null, zero, negative and non-numeric values all give 11.8; "11,2" with a decimal comma reads
    // as 11.2 and " 12 " with blanks reads as 12.
    for (const Case& c : {Case{null, nullText, 11.8, 11.8}, Case{0.0, "0", 11.8, 11.8}, Case{-1.0, "-1", 11.8, 11.8},
                          Case{"abc", "abc", 11.8, 11.8}, Case{12.3, "11.2", 12.3, 11.2},
                          Case{12.3, "11,2", 12.3, 11.2}, Case{11.9, " 12 ", 11.9, 12.0}}) {
        Sql("UPDATE Patient SET rt_hvid = ?, lt_va_notes = ? WHERE id = ?", {c.rt, c.ltText, id});
        PatientRecord p;
        p.id = id;
        ASSERT_TRUE(LoadPatient(p));
        EXPECT_EQ(p.rt_hvid, c.rtWant) << c.rt.toString().toStdString();
        EXPECT_EQ(p.lt_hvid, c.ltWant) << c.ltText.toString().toStdString();
        EXPECT_TRUE(p.lt_va_notes.empty());
    }
}

TEST_F(PatientStoreTest, LeftHvidIsStoredInTheCLocaleUnderADecimalCommaLocale)
{
    const QLocale old;
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Both Qt's default locale and the C numeric locale are made German; if the system lacks
    // de_DE.utf8 the test still runs with Qt's alone.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.utf8") != nullptr;
    PatientRecord p = Created("H-2");
    p.lt_hvid = 11.25;
    const bool saved = DBSave(p, false);
    // Both locales are restored before any ASSERT, since a failing ASSERT returns at once and
    // would leave them German.
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    QLocale::setDefault(old);
    if (!german)
        std::cout << "de_DE.utf8 is not installed; only Qt's locale was German\n";
    ASSERT_TRUE(saved);
    // The left HVID is stored with a decimal point whatever the locale.
    EXPECT_EQ(One("SELECT lt_va_notes FROM Patient WHERE id = ?", {p.id}).toString(), "11.25");
    EXPECT_EQ(p.lt_hvid, 11.25);
}

TEST_F(PatientStoreTest, DatesOfEmptyColumnsAre1900)
{
    PatientRecord p = Created("D-1");
    EXPECT_TRUE(p.DOB.IsNotGiven());
    EXPECT_TRUE(p.OriginalDate.IsNotGiven());
    // Text that is no date and an impossible 30 February both load as not given.
    Sql("UPDATE Patient SET DOB = ?, OriginalDate = ? WHERE id = ?", {"not a date", "2001-02-30 00:00:00", p.id});
    ASSERT_TRUE(LoadPatient(p));
    EXPECT_TRUE(p.DOB.IsNotGiven());
    EXPECT_TRUE(p.OriginalDate.IsNotGiven());
}

TEST_F(PatientStoreTest, CurrentExamIsTheFirstWithTheLatestDate)
{
    PatientRecord p = Created("E-1");
    AddExam(p, NewExam(true, D(2023, 3, 3), "a"));
    AddExam(p, NewExam(true, D(2023, 5, 5), "b"));
    AddExam(p, NewExam(true, D(2023, 5, 5), "c"));
    AddExam(p, NewExam(false, D(1900, 1, 1), "r1"));
    AddExam(p, NewExam(false, D(1899, 12, 30), "r2"));
    ASSERT_TRUE(DBSave(p, false));
    EXPECT_EQ(p.LeftExamCount, 3);
    // b and c share the latest left date; b, the first of them, is second in the list, so
    // CurrentLeftExam is 2.
    EXPECT_EQ(p.CurrentLeftExam, 2);
    EXPECT_EQ(p.RightExamCount, 2);
    // Right exams dated 1900-01-01 and 1899-12-30 leave CurrentRightExam at 0.
    EXPECT_EQ(p.CurrentRightExam, 0);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_NE(p.LeftExams(n).id, 0);
        EXPECT_EQ(p.LeftExams(n).PatientID, p.id);
        EXPECT_TRUE(p.LeftExams(n).IsLeftEye);
    }
    EXPECT_EQ(p.LeftExams(3).strExamID, "c");
    EXPECT_FALSE(p.RightExams(1).IsLeftEye);
    EXPECT_EQ(One("SELECT eye FROM Exam WHERE id = ?", {p.RightExams(1).id}).toString(), "R");
}

TEST_F(PatientStoreTest, PatientWithoutExamsHasNone)
{
    PatientRecord p = Created("E-0");
    EXPECT_EQ(p.RightExamCount, 0);
    EXPECT_EQ(p.CurrentRightExam, 0);
    EXPECT_EQ(p.RightExams.Count(), 0);
    EXPECT_EQ(p.LeftExams.Count(), 0);
}

TEST_F(PatientStoreTest, AnAppendedExamStaysLast)
{
    PatientRecord p = Created("E-2");
    AddExam(p, NewExam(false, D(2024, 6, 1), "first"));
    AddExam(p, NewExam(false, D(2024, 7, 1), "second"));
    ASSERT_TRUE(DBSave(p, false));
    // An older exam imported later is appended, and stays at the end after the reload.
    AddExam(p, NewExam(false, D(2020, 1, 1), "imported"));
    ASSERT_TRUE(DBSave(p, false));
    ASSERT_EQ(p.RightExams.Count(), 3);
    EXPECT_EQ(p.RightExams(1).strExamID, "first");
    EXPECT_EQ(p.RightExams(3).strExamID, "imported");
    EXPECT_NE(p.RightExams(3).id, 0);
    EXPECT_EQ(p.CurrentRightExam, 2);
    EXPECT_EQ(Count("Exam"), 3);
}

TEST_F(PatientStoreTest, EveryExamColumnSurvivesAndEmptyColumnsGiveDefaults)
{
    PatientRecord p = Created("E-3");
    ExamRecord e = NewExam(true, D(2022, 2, 3, 4, 5, 6), "O'Exam");
    e.R0Flat = 7.81;
    e.R0Steep = 7.62;
    e.PFlat = 0.83;
    e.PSteep = 0.79;
    e.FlatAxis = 175;
    e.Classify = 5;
    e.Classify2 = -3;
    e.X1 = 1.5;
    e.X2 = -2.5;
    e.Spare1 = "s'1";
    e.Spare2 = "s2";
    AddExam(p, e);
    AddExam(p, NewExam(true, D(2022, 2, 4), "second"));
    ASSERT_TRUE(DBSave(p, false));
    // The saved exam is compared column by column with the one built, after taking over the id and
    // patient id the save gave it.
    const ExamRecord got = p.LeftExams(1);
    e.id = got.id;
    e.PatientID = p.id;
    for (const auto& c : ExamColumns())
        EXPECT_EQ(ColumnValue(c.kind, c.width, c.In(got)), ColumnValue(c.kind, c.width, c.In(e))) << c.name;

    // The second exam gets no leftovers of the first.
    Sql("INSERT INTO Lens (ExamID, date_fitted) VALUES (?, ?)", {got.id, "2022-02-03 05:00:00"});
    Sql("INSERT INTO Lens (ExamID, date_fitted) VALUES (?, ?)", {got.id, "2022-02-03 06:00:00"});
    Sql("UPDATE Exam SET Classify = NULL, Classify2 = 'x' WHERE id = ?", {p.LeftExams(2).id});
    ASSERT_TRUE(LoadPatient(p));
    EXPECT_EQ(p.LeftExams(1).LensCount, 2);
    // Lens references come newest first, the larger id leading, and each LensKey is its id as
    // decimal text.
    EXPECT_GT(p.LeftExams(1).LensRefs(1).LensID, p.LeftExams(1).LensRefs(2).LensID); // newest first
    EXPECT_EQ(p.LeftExams(1).LensRefs(1).ExamID, got.id);
    EXPECT_EQ(p.LeftExams(1).LensRefs(1).LensKey, std::to_string(p.LeftExams(1).LensRefs(1).LensID));
    // A NULL and a non-numeric Classify both load as 0, and the second exam gets no lenses of the
    // first.
    EXPECT_EQ(p.LeftExams(2).Classify, 0);
    EXPECT_EQ(p.LeftExams(2).Classify2, 0);
    EXPECT_EQ(p.LeftExams(2).LensCount, 0);
    EXPECT_EQ(p.LeftExams(2).LensRefs.Count(), 0);
}

TEST_F(PatientStoreTest, LoadOfAMissingRowLeavesTheRecordAlone)
{
    PatientRecord p;
    p.id = 4242;
    p.LastName = "Kept";
    AddExam(p, NewExam(true, D(2020, 1, 1), "kept"));
    // No row has id 4242: the load returns false and leaves the record and its exam as they were,
    // with no message.
    EXPECT_FALSE(LoadPatient(p));
    EXPECT_EQ(p.LastName, "Kept");
    EXPECT_EQ(p.LeftExams.Count(), 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PatientStoreTest, ASaveWhoseExamRowNowBelongsToAnotherPatientIsRefusedAndChangesNothing)
{
    PatientRecord p = Created("G-1");
    p.Notes = "loaded";
    AddExam(p, NewExam(false, D(2022, 5, 6), "taken"));
    ASSERT_TRUE(DBSave(p, false));
    const PatientRecord other = Created("G-2");
    const int32_t examId = p.RightExams(1).id;
    // The exam row is another patient's now (a file opened since, or a move elsewhere).
    Sql("UPDATE Exam SET PatientID = ?, eye = 'L', date = '2001-01-01 00:00:00' WHERE id = ?", {other.id, examId});
    ui.messages.clear();
    p.Notes = "typed later";
    EXPECT_FALSE(DBSave(p, false));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(One("SELECT PatientID FROM Exam WHERE id = ?", {examId}).toInt(), other.id);
    EXPECT_EQ(One("SELECT eye FROM Exam WHERE id = ?", {examId}).toString(), "L");
    // The refused save changes neither the exam row nor the patient's own row.
    EXPECT_EQ(One("SELECT Notes FROM Patient WHERE id = ?", {p.id}).toString(), "loaded");
}

TEST_F(PatientStoreTest, ADeletedExamIsNotBroughtBackBySave)
{
    PatientRecord p = Created("E-4");
    AddExam(p, NewExam(true, D(2021, 1, 1), "one"));
    AddExam(p, NewExam(true, D(2021, 2, 1), "two"));
    ASSERT_TRUE(DBSave(p, false));
    Sql("DELETE FROM Exam WHERE id = ?", {p.LeftExams(1).id});
    // The save drops the deleted exam from the record instead of inserting it again.
    ASSERT_TRUE(DBSave(p, false));
    EXPECT_EQ(Count("Exam"), 1);
    ASSERT_EQ(p.LeftExams.Count(), 1);
    EXPECT_EQ(p.LeftExams(1).strExamID, "two");
}

TEST_F(PatientStoreTest, AFailedSaveLeavesNoPartOfIt)
{
    PatientRecord p = Created("F-1");
    p.LastName = "Before";
    ASSERT_TRUE(DBSave(p, false));
    p.LastName = "After";
    AddExam(p, NewExam(true, D(2021, 1, 1), "new"));
    // The exam insert fails after the patient row was written.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON Exam BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The save is undone whole: the row keeps "Before", while the record in memory keeps "After"
    // and its unsaved exam with id 0.
    EXPECT_FALSE(DBSave(p, false));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(One("SELECT LastName FROM Patient WHERE id = ?", {p.id}).toString(), "Before");
    EXPECT_EQ(p.LastName, "After");
    EXPECT_EQ(p.LeftExams.Count(), 1);
    EXPECT_EQ(p.LeftExams(1).id, 0);
}
