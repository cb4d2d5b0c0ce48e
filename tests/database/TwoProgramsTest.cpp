/*
 * Runs the tree's delete, swap, cut-and-paste, save and new-patient commands while OtherProgram
 * writes to the same database file through its own connection. Each command must refuse rows that
 * changed under it and leave the other program's change in place. Fresh() rebuilds a known set of
 * rows and exam files for every case. RunWhileAsked uses AnswerAfter on the scripted answers in
 * ui, so the other write lands while the command's question is open, and records the exam rows
 * right then. Each test compares the rows with that record and checks the last message and the
 * exam files.
 */
#include "AnswerAfter.h"
#include "OtherProgram.h"
#include "TreeTestEnv.h"

#include "database/PatientStore.h"
#include "database/PatientTreeKey.h"

#include <functional>
#include <string>

// Two programs on one database file: whatever the other program does while this one's
// question is open, a delete, a swap or a move touches only the rows the user was asked about.

namespace
{
// Gives the message a refused command must show; "deleted" gives "... Nothing was deleted; the
// tree now shows what is stored."
std::string Changed(const std::string& nothingWas)
{
    return "Another program has changed this data since it was shown here. Nothing was " + nothingWas +
           "; the tree now shows what is stored.";
}

// Adams has a Keratron exam on each eye, Brown a Medmont exam, Carter none; each exam has
// its file.
class TwoProgramsTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // The other program opens the same file this connection uses.
        file = DBConnection().databaseName();
        Fresh();
    }

    // The rows and files above, and nothing else; the user's answers and marks forgotten.
    void Fresh()
    {
        // Rows are cleared from child to parent: lenses, then exams, then patients.
        for (const char* table : {"Lens", "Exam", "Patient"})
            Sql(QString("DELETE FROM ") + table);
        // The last case's messages and queued answers are dropped, so each case reads only its
        // own.
        ui.messages.clear();
        ui.answers.clear();
        CutPatientID = CutExamID = CutExamPatientID = 0;
        adams = AddPatient("Adams", "Tom");
        brown = AddPatient("Brown", "Amy");
        carter = AddPatient("Carter", "Ann");
        adamsRight = AddExam(adams, "R", "2024-01-05 10:00:00", "Keratron", "KER1");
        adamsLeft = AddExam(adams, "L", "2024-01-06 10:00:00", "Keratron", "KER2");
        brownRight = AddExam(brown, "R", "2024-02-01 00:00:00", "Medmont", "MED3.mxf");
        // NEW4.mxf exists before any import, so the file of an imported exam can be checked to
        // survive.
        for (const char* name : {"KER1", "KER2", "MED3.mxf", "NEW4.mxf"})
            Touch(ExamFolder() + "/" + name);
        // The tree is loaded last, so any later change by the other program is one the tree has
        // not seen.
        ASSERT_TRUE(LoadPatientTree(*patientTree));
    }

    // The other program's own commands on the same file.
    std::function<void()> Moves(int exam, int toPatient)
    {
        // Each call opens its own OtherProgram on the file and runs a single statement there.
        return [=, this] { OtherProgram(file).Run("UPDATE Exam SET PatientID = ? WHERE id = ?", {toPatient, exam}); };
    }
    std::function<void()> Swaps(int exam)
    {
        return [=, this] {
            // Turns L into R and anything else into L.
            OtherProgram(file).Run("UPDATE Exam SET eye = CASE eye WHEN 'L' THEN 'R' ELSE 'L' END WHERE id = ?",
                                   {exam});
        };
    }
    std::function<void()> Imports(int toPatient)
    {
        return [=, this] {
            OtherProgram(file).Run("INSERT INTO Exam (PatientID, eye, \"date\", Topographer, FileName, strExamID) "
                                   "VALUES (?, 'R', '2024-03-01 00:00:00', 'Medmont', 'NEW4.mxf', 'NEW4.mxf')",
                                   {toPatient});
        };
    }

    // Every exam row as "id:patient:eye", in id order.
    static std::string Exams()
    {
        std::string out;
        // Ordering by id makes two snapshots comparable as strings, such as "5:1:R 6:1:L ".
        QSqlQuery q = Sql("SELECT id, PatientID, eye FROM Exam ORDER BY id");
        while (q.next())
            out += q.value(0).toString().toStdString() + ":" + q.value(1).toString().toStdString() + ":" +
                   q.value(2).toString().toStdString() + " ";
        return out;
    }
    // From fresh rows, runs `command` while the other program does `meanwhile` as soon as the
    // question starting with `question` is asked; gives the exam rows as the other program left them.
    std::string RunWhileAsked(const std::function<void()>& command, const char* question,
                              const std::function<void()>& meanwhile)
    {
        Fresh();
        std::string after;
        // Once a question starting with `question` is asked, the other program writes and the rows
        // are recorded, all while the command waits for its answer.
        AnswerAfter user(ui, question, [&] {
            meanwhile();
            after = Exams();
        });
        command();
        // `after` stays empty if the question was never asked.
        return after;
    }
    bool InFolder(const char* name) const { return QFileInfo::exists(ExamFolder() + "/" + name); }

    QString file;
    int adams = 0, brown = 0, carter = 0, adamsRight = 0, adamsLeft = 0, brownRight = 0;
};
} // namespace

TEST_F(TwoProgramsTest, ADeleteRefusesAnExamAnotherProgramMovedAfterTheTreeWasDrawn)
{
    // The move comes first, so the tree still shows the exam under Adams while the row now belongs
    // to Brown.
    Moves(adamsRight, brown)();
    Select(ExamNodeKey(adams, adamsRight));
    ui.answers = {MsgAnswer::Yes};
    // The delete finds the row no longer matches the node and refuses, leaving the row and its
    // file.
    DeleteSelectedItem();
    EXPECT_EQ(Texts(), std::vector<std::string>{Changed("deleted")});
    EXPECT_EQ(One("SELECT PatientID FROM Exam WHERE id = ?", {adamsRight}).toInt(), brown);
    EXPECT_TRUE(InFolder("KER1"));
    // The tree shows the exam where it now is, and the selection stays where it can.
    EXPECT_TRUE(Has(ExamNodeKey(brown, adamsRight)));
    EXPECT_FALSE(Has(ExamNodeKey(adams, adamsRight)));
}

TEST_F(TwoProgramsTest, ADeleteRefusesRowsAnotherProgramChangedWhileTheQuestionWasOpen)
{
    struct Case
    {
        const char* what;
        std::function<void()> start; // selects the node and asks, or cuts and pastes
        const char* question;
        std::function<void()> meanwhile;
        const char* keptFile; // the other program's exam file, which must survive
    };
    // Cuts Adams and pastes onto Carter. OK accepts moving the exams, then Yes agrees to delete
    // Adams, which is the question the other program waits for.
    auto pasteAll = [&] {
        Select(PatientNodeKey(adams));
        ASSERT_TRUE(CutSelectedItem());
        Select(PatientNodeKey(carter));
        ui.answers = {MsgAnswer::OK, MsgAnswer::Yes};
        EXPECT_TRUE(PasteCutItems());
    };
    const Case cases[] = {
        {"delete exam, moved to Brown",
         [&] { Select(ExamNodeKey(adams, adamsRight)); ui.answers = {MsgAnswer::Yes}; DeleteSelectedItem(); },
         "This will Delete exam", [&] { Moves(adamsRight, brown)(); }, "KER1"},
        {"delete patient, Brown's exam moved in",
         [&] { Select(PatientNodeKey(adams)); ui.answers = {MsgAnswer::Yes}; DeleteSelectedItem(); },
         "This will Delete patient", [&] { Moves(brownRight, adams)(); }, "MED3.mxf"},
        {"delete patient, an exam imported",
         [&] { Select(PatientNodeKey(adams)); ui.answers = {MsgAnswer::Yes}; DeleteSelectedItem(); },
         "This will Delete patient", [&] { Imports(adams)(); }, "NEW4.mxf"},
        {"delete the old patient after a paste, Brown's exam moved in",
         pasteAll,
         "Exams moved. Do you now want to delete the old patient?", [&] { Moves(brownRight, adams)(); }, "MED3.mxf"},
        {"delete the old patient after a paste, an exam imported",
         pasteAll,
         "Exams moved. Do you now want to delete the old patient?", [&] { Imports(adams)(); }, "NEW4.mxf"},
    };
    for (const Case& c : cases) {
        // The rows after the command must equal those right after the other program's change, so
        // the command wrote nothing.
        const std::string after = RunWhileAsked(c.start, c.question, c.meanwhile);
        EXPECT_EQ(Exams(), after) << c.what;
        EXPECT_EQ(Texts().back(), Changed("deleted")) << c.what;
        // Adams survives, and the exam file the other program's change concerns is kept.
        EXPECT_EQ(One("SELECT Count(*) FROM Patient WHERE id = ?", {adams}).toInt(), 1) << c.what;
        EXPECT_TRUE(InFolder(c.keptFile)) << c.what;
        // The tree shows the patient's exams as they are stored now.
        const int other = One("SELECT max(id) FROM Exam WHERE PatientID = ?", {adams}).toInt();
        EXPECT_TRUE(Has(ExamNodeKey(adams, other))) << c.what;
    }
}

TEST_F(TwoProgramsTest, SwapsAndMovesRefuseAnExamAnotherProgramChangedWhileTheQuestionWasOpen)
{
    struct Case
    {
        const char* what;
        std::function<void()> start;
        const char* question;
        std::function<void()> meanwhile;
        const char* nothingWas;
    };
    auto swap = [&] { Select(ExamNodeKey(adams, adamsRight)); ui.answers = {MsgAnswer::OK}; SwapExamEye(); };
    auto moveExam = [&] {
        Select(ExamNodeKey(adams, adamsRight));
        ASSERT_TRUE(CutSelectedItem());
        Select(PatientNodeKey(carter));
        ui.answers = {MsgAnswer::OK};
        EXPECT_FALSE(PasteCutItems());
        EXPECT_EQ(CutExamID, adamsRight); // the mark stays for another paste
    };
    auto movePatient = [&] {
        Select(PatientNodeKey(adams));
        ASSERT_TRUE(CutSelectedItem());
        Select(PatientNodeKey(carter));
        ui.answers = {MsgAnswer::OK, MsgAnswer::No};
        EXPECT_FALSE(PasteCutItems());
        EXPECT_EQ(CutPatientID, adams);
    };
    // Each case names the command, the question the other program waits for, its change, and the
    // verb the refusal must name: "swapped" for a swap, "moved" for a move.
    const Case cases[] = {
        {"swap, swapped meanwhile", swap, "This will swap the eye", [&] { Swaps(adamsRight)(); }, "swapped"},
        {"swap, moved meanwhile", swap, "This will swap the eye", [&] { Moves(adamsRight, brown)(); }, "swapped"},
        {"move, swapped meanwhile", moveExam, "This will move the exam", [&] { Swaps(adamsRight)(); }, "moved"},
        {"move, moved meanwhile", moveExam, "This will move the exam", [&] { Moves(adamsRight, brown)(); }, "moved"},
        {"move all, one swapped meanwhile", movePatient, "This will move the exams", [&] { Swaps(adamsLeft)(); }, "moved"},
        {"move all, one imported meanwhile", movePatient, "This will move the exams", [&] { Imports(adams)(); }, "moved"},
        {"move all, one moved away meanwhile", movePatient, "This will move the exams", [&] { Moves(adamsLeft, brown)(); },
         "moved"},
    };
    for (const Case& c : cases) {
        const std::string after = RunWhileAsked(c.start, c.question, c.meanwhile);
        // The other program's change stands, and nothing of this one's was written over it.
        EXPECT_EQ(Exams(), after) << c.what;
        EXPECT_EQ(Texts().back(), Changed(c.nothingWas)) << c.what;
    }
}

TEST_F(TwoProgramsTest, AFileDamagedByAnotherProgramIsRefusedByEveryWritingCommand)
{
    // StaleSourceIdIndex damages the file through the other connection. The bytes are read
    // afterwards, so each command can be shown to leave the file unchanged.
    OtherProgram(file).StaleSourceIdIndex();
    const QByteArray bytes = ReadBytes(file);
    const std::string damaged = "The database file is damaged.";
    const struct
    {
        const char* what;
        std::function<void()> command;
    } commands[] = {
        {"swap", [&] { Select(ExamNodeKey(adams, adamsRight)); ui.answers = {MsgAnswer::OK}; SwapExamEye(); }},
        {"move",
         [&] {
             Select(ExamNodeKey(adams, adamsRight));
             CutSelectedItem();
             Select(PatientNodeKey(carter));
             ui.answers = {MsgAnswer::OK};
             PasteCutItems();
         }},
        {"save",
         [&] {
             PatientRecord p;
             p.id = adams;
             ASSERT_TRUE(LoadPatient(p));
             p.Notes = "typed";
             DBSave(p, false);
         }},
        {"delete exam", [&] { Select(ExamNodeKey(brown, brownRight)); ui.answers = {MsgAnswer::Yes}; DeleteSelectedItem(); }},
        {"new patient",
         [&] {
             std::string number = "NEW-1";
             PatientRecord p;
             FindOrAddPatient(number, p, 0);
         }},
    };
    // Every writing command must report the damage and leave the file's bytes as they were read.
    for (const auto& c : commands) {
        ui.messages.clear();
        c.command();
        ASSERT_FALSE(ui.messages.empty()) << c.what;
        EXPECT_NE(ui.messages.back().text.find(damaged), std::string::npos) << c.what << ": " << ui.messages.back().text;
        EXPECT_EQ(ReadBytes(file), bytes) << c.what;
    }
    // Opened again, the file is refused at once.
    CloseDatabase();
    ui.messages.clear();
    QString path = file;
    // Opened again, the file must fail with a single message that it cannot be used, still
    // unwritten.
    EXPECT_FALSE(OpenDBAccess2000(path));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("is damaged and cannot be used"), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(ReadBytes(file), bytes);
}
