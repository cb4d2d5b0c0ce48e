/*
 * Tests for the maintenance operations on the patient database: deleting a patient, exam, lens or
 * all data, deleting exam files from disk, swapping an exam's eye, and cutting and pasting exams
 * between patients. The fixture stores two patients with exams and lenses. It also fills an exam
 * folder with owned files, neighbouring names, a subfolder and two links that point outside it.
 * Each test selects a tree node, queues the answers the fake UI will give, calls the operation,
 * and then checks the rows, the tree nodes, the files and the messages and main-window calls that
 * were recorded. Failures are injected with SQL triggers, by renaming the Exam table, or by
 * writing through a second connection (OtherProgram).
 */
#include "OtherProgram.h"
#include "TreeTestEnv.h"

#include "catalogue/ProgramFolder.h"
#include "database/ExamFileRemoval.h"
#include "database/ExamFileRows.h"
#include "database/PatientStore.h"
#include "database/WriteGuard.h"
#include "database/PatientTreeKey.h"

#include <QFileInfo>

#include <algorithm>

namespace
{
// Every delete question ends with this text. Tests build the expected question as prefix, item
// label and Tail, for example "This will Delete patient 'Adams, Tom" + Tail.
const std::string Tail =
    "' from your database - are you sure you want to do this?  This operation cannot be undone.";

// Builds the message shown when the stored row no longer matches the tree. The argument fills the
// verb, so Changed("swapped") gives "...Nothing was swapped; the tree now shows what is stored."
std::string Changed(const std::string& nothingWas)
{
    return "Another program has changed this data since it was shown here. Nothing was " + nothingWas +
           "; the tree now shows what is stored.";
}
}

// Two patients: Adams with a Keratron exam (two lenses) and a typed-keratometry exam,
// Brown with a Medmont exam (one lens); exam files beside neighbours that must survive.
class MaintenanceTest : public TreeTest
{
protected:
    // The order matters: exams need their patient's id and lenses need their exam's id. The tree
    // is loaded last so that it shows every row added here.
    void SetUp() override
    {
        TreeTest::SetUp();
        adams = AddPatient("Adams", "Tom");
        brown = AddPatient("Brown", "Amy");
        adamsRight = AddExam(adams, "R", "2024-01-05 10:00:00", "Keratron", "KER1");
        adamsLeft = AddExam(adams, "L", "2024-01-06 00:00:00", "Manual", "MAN1");
        brownRight = AddExam(brown, "R", "2024-02-01 00:00:00", "Medmont", "MED2.mxf");
        lens1 = AddLens(adamsRight, "2024-01-07 00:00:00", "Velora", Null());
        lens2 = AddLens(adamsRight, "2024-01-08 00:00:00", "Nimbra", Null());
        lens3 = AddLens(brownRight, "2024-02-02 00:00:00", "Velora", Null());
        // A row in a table outside the patient data, so that Delete All Data can be shown to keep
        // it (the Optician count stays 1).
        Sql("INSERT INTO Optician (name) VALUES ('Optics Ltd')");

        outside = Root() + "/outside";
        ASSERT_TRUE(QDir().mkpath(outside));
        ASSERT_TRUE(QDir().mkpath(ExamFolder() + "/sub"));
        Touch(outside + "/target.txt");
        // KER1.ALB and KER1.TLB are the Keratron exam's files. Bare KER1, OTHER.ALB, MAN1.x and
        // sub/KER1.ALB are neighbours that share a name or extension but are not owned at this
        // level.
        for (const char* name : {"KER1", "KER1.ALB", "KER1.TLB", "OTHER.ALB", "MED2.mxf", "MAN1.x", "sub/KER1.ALB"})
            Touch(ExamFolder() + "/" + name);
        // A file link and a folder link, both pointing outside the exam folder. Deletions may
        // remove the links themselves, but outside/target.txt must always survive.
        ASSERT_TRUE(QFile::link(outside + "/target.txt", ExamFolder() + "/KER1.link"));
        ASSERT_TRUE(QFile::link(outside, ExamFolder() + "/linkedfolder"));
        ASSERT_TRUE(LoadPatientTree(*patientTree));
    }

    // Counts a link as present even when its target is gone. QFileInfo::exists follows links, so a
    // link alone could otherwise read as absent.
    bool InFolder(const QString& name) const
    {
        const QFileInfo fi(ExamFolder() + "/" + name);
        return fi.exists() || fi.isSymLink();
    }
    // Runs a query with one bound id and returns the first value as an int. Used for the Count(*)
    // checks.
    static int Rows(const char* sql, int id) { return One(sql, {id}).toInt(); }
    // Replaces the queue of scripted answers. Each question the code asks takes the next answer in
    // order, so {OK, No} confirms a move and then declines the follow-up question.
    void Answer(std::initializer_list<MsgAnswer> answers) { ui.answers.assign(answers); }

    // Row ids filled by SetUp, so each test refers to the rows it was given.
    int adams = 0, brown = 0, adamsRight = 0, adamsLeft = 0, brownRight = 0, lens1 = 0, lens2 = 0, lens3 = 0;
    QString outside;
};

TEST_F(MaintenanceTest, DeleteRefusesWhatIsNoPatientExamOrLens)
{
    // With nothing selected, the delete returns without showing any message.
    patientTree->clearSelection();
    DeleteSelectedItem();
    EXPECT_TRUE(ui.messages.empty());

    // Fake nodes with an unparsable id, an id that has no row, and an empty label.
    patientTree->AddNode("TOPLEVEL", "PATIENT-x", "Bad key", "Patient");
    patientTree->AddNode("TOPLEVEL", "PATIENT-999", "Gone", "Patient");
    patientTree->AddNode("TOPLEVEL", "PATIENT-998", "", "Patient");
    // The expected messages follow this order. The top node has no patient, the eye node is not a
    // patient, the empty-label node counts as no selection, and both the bad id and the missing id
    // are "could not be located".
    for (const char* key : {"TOPLEVEL", "EYER-1", "PATIENT-998", "PATIENT-x", "PATIENT-999"}) {
        if (std::string(key) == "EYER-1")
            Select(EyeNodeKey(adams, false));
        else
            Select(key);
        DeleteSelectedItem();
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "No patient item has been selected in the tree, item cannot be deleted.",
                           "The selected item is not a patient and cannot be deleted at this time.",
                           "No item has been selected in the tree, item cannot be deleted.",
                           "The selected item could not be located in the database.",
                           "The selected item could not be located in the database.",
                       }));
    EXPECT_EQ(ui.messages[0].title, "CORVIA");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    // No refusal removed a patient.
    EXPECT_EQ(Count("Patient"), 2);
}

TEST_F(MaintenanceTest, DeletePatientRemovesRowsBranchAndOnlyItsExamFiles)
{
    Select(PatientNodeKey(adams));
    // Answering No leaves rows and files as they were. The second attempt asks again, so its
    // question is message 1.
    Answer({MsgAnswer::No});
    DeleteSelectedItem();
    EXPECT_EQ(Count("Patient"), 2);
    EXPECT_TRUE(InFolder("KER1.ALB"));

    Answer({MsgAnswer::Yes});
    DeleteSelectedItem();
    // Exactly two messages means both questions and nothing after a successful delete.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "This will Delete patient 'Adams, Tom" + Tail);
    EXPECT_EQ(ui.messages[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Rows("SELECT Count(*) FROM Patient WHERE id = ?", adams), 0);
    EXPECT_EQ(Rows("SELECT Count(*) FROM Exam WHERE PatientID = ?", adams), 0);
    // Adams's two lenses go with his Keratron exam, and only Brown's lens stays.
    EXPECT_EQ(Count("Lens"), 1);
    EXPECT_EQ(Rows("SELECT Count(*) FROM Lens WHERE id = ?", lens3), 1);
    EXPECT_FALSE(Has(PatientNodeKey(adams)));
    EXPECT_FALSE(Has(ExamNodeKey(adams, adamsRight)));
    EXPECT_TRUE(Has(PatientNodeKey(brown)));
    for (const char* gone : {"KER1.ALB", "KER1.TLB"})
        EXPECT_FALSE(InFolder(gone)) << gone;
    // Neighbours, names the exam does not own, a subfolder, and a link (never followed) stay.
    for (const char* kept : {"KER1", "OTHER.ALB", "MED2.mxf", "MAN1.x", "sub/KER1.ALB", "KER1.link"})
        EXPECT_TRUE(InFolder(kept)) << kept;
    EXPECT_TRUE(QFile::exists(outside + "/target.txt"));
    EXPECT_EQ(mainWindow.calls, std::vector<std::string>{"ShowPatient"});
}

TEST_F(MaintenanceTest, EveryDeletingQuestionHasNoAsItsDefaultButton)
{
    // No answer is queued for these three questions, and the patient count at the end shows
    // nothing was deleted.
    for (const std::string& key : {PatientNodeKey(adams), ExamNodeKey(adams, adamsRight),
                                   LensNodeKey(adams, adamsRight, lens1)}) {
        Select(key);
        DeleteSelectedItem(); // the scripted user cancels
    }
    DeleteAllData();
    // The question after a paste of every exam.
    Select(PatientNodeKey(adams));
    ASSERT_TRUE(CutSelectedItem());
    Select(PatientNodeKey(brown));
    // OK confirms the move, and No declines the question that asks whether to delete the old
    // patient.
    Answer({MsgAnswer::OK, MsgAnswer::No});
    ASSERT_TRUE(PasteCutItems());
    const std::vector<std::string> deleting = {"This will Delete patient", "This will Delete exam",
                                               "This will Delete Lens", "This will Delete ALL data",
                                               "Exams moved. Do you now want to delete the old patient?"};
    for (const std::string& start : deleting) {
        // rfind(start, 0) == 0 is a prefix test, so each text start finds the first question that
        // begins with it.
        const auto asked = std::find_if(ui.messages.begin(), ui.messages.end(),
                                        [&](const FakeUi::Message& m) { return m.text.rfind(start, 0) == 0; });
        ASSERT_NE(asked, ui.messages.end()) << start;
        EXPECT_EQ(asked->buttons, MsgButtons::YesNo) << start;
        EXPECT_EQ(asked->defaultAnswer, MsgAnswer::No) << start;
    }
    EXPECT_EQ(Count("Patient"), 2);
}

TEST_F(MaintenanceTest, DeleteAllWithoutADatabaseSaysNoDatabaseIsOpenOnce)
{
    CloseDatabase();
    Answer({MsgAnswer::Yes});
    // Only one message is shown even though Yes is queued, so the missing database is reported
    // before any question is asked.
    DeleteAllData();
    EXPECT_EQ(Texts(), std::vector<std::string>{"No database is open."});
}

TEST_F(MaintenanceTest, DeletePatientFailingPartWayLeavesEverything)
{
    // The trigger aborts every delete on Exam, so the patient delete fails once it reaches the
    // exams.
    Sql("CREATE TRIGGER refuse BEFORE DELETE ON Exam BEGIN SELECT RAISE(ABORT, 'injected'); END");
    // Everything stays: the rows, the tree node and the exam file. Files go only after the rows
    // are gone.
    EXPECT_FALSE(DeletePatient(adams, {adamsRight, adamsLeft}));
    EXPECT_EQ(Rows("SELECT Count(*) FROM Patient WHERE id = ?", adams), 1);
    EXPECT_EQ(Rows("SELECT Count(*) FROM Exam WHERE PatientID = ?", adams), 2);
    EXPECT_EQ(Count("Lens"), 3);
    EXPECT_TRUE(Has(PatientNodeKey(adams)));
    EXPECT_TRUE(InFolder("KER1.ALB"));
    ASSERT_EQ(ui.messages.size(), 1u);
    // In the program's own words, never the engine's text.
    EXPECT_EQ(ui.messages[0].text, "The patient could not be deleted.\n\nThe database refused the operation.");
    EXPECT_TRUE(mainWindow.calls.empty());

    // Deleting a single exam hits the same trigger, and its two lenses stay.
    EXPECT_FALSE(DeleteExam(adams, adamsRight));
    EXPECT_EQ(Rows("SELECT Count(*) FROM Lens WHERE ExamID = ?", adamsRight), 2);
    EXPECT_TRUE(InFolder("KER1"));
}

TEST_F(MaintenanceTest, DeleteExamReloadsTheCurrentPatientSoASaveCannotBringItBack)
{
    CurrentPatient.id = adams;
    ASSERT_TRUE(LoadPatient(CurrentPatient));
    ASSERT_EQ(CurrentPatient.RightExamCount, 1);
    Select(ExamNodeKey(adams, adamsRight));
    Answer({MsgAnswer::Yes});
    DeleteSelectedItem();
    // The exam label shows the stored time "2024-01-05 10:00:00" as "05/01/2024 10:00:00".
    EXPECT_EQ(ui.messages.at(0).text, "This will Delete exam 'R 05/01/2024 10:00:00" + Tail);
    EXPECT_EQ(Rows("SELECT Count(*) FROM Exam WHERE id = ?", adamsRight), 0);
    EXPECT_EQ(Rows("SELECT Count(*) FROM Lens WHERE ExamID = ?", adamsRight), 0);
    EXPECT_EQ(Count("Lens"), 1);
    EXPECT_FALSE(Has(ExamNodeKey(adams, adamsRight)));
    EXPECT_FALSE(Has(LensNodeKey(adams, adamsRight, lens1)));
    EXPECT_TRUE(Has(ExamNodeKey(adams, adamsLeft)));
    // After the exam node is removed, the selection moves to its patient.
    EXPECT_EQ(Selected(), PatientNodeKey(adams));
    EXPECT_FALSE(InFolder("KER1.ALB"));
    EXPECT_TRUE(InFolder("OTHER.ALB"));

    // The deleted exam is no longer in the in-memory patient, so saving that patient cannot write
    // the exam back. Only the left exam remains.
    EXPECT_EQ(CurrentPatient.RightExamCount, 0);
    EXPECT_EQ(CurrentPatient.RightExams.Count(), 0);
    ASSERT_TRUE(DBSave(CurrentPatient, false));
    EXPECT_EQ(Rows("SELECT Count(*) FROM Exam WHERE PatientID = ?", adams), 1);
}

TEST_F(MaintenanceTest, DeleteExamLeavesNoCurrentExamToSaveALensUnder)
{
    CurrentPatient.id = adams;
    ASSERT_TRUE(LoadPatient(CurrentPatient));
    CurrentExam = GetExamByID(CurrentPatient, adamsRight);
    ASSERT_EQ(CurrentExam.id, adamsRight);
    CurrentLens.ExamID = adamsRight;
    Select(ExamNodeKey(adams, adamsRight));
    Answer({MsgAnswer::Yes});
    DeleteSelectedItem();
    // The shown exam and the exam id of the shown lens are reset to 0, so no lens can later be
    // saved under a deleted exam.
    EXPECT_EQ(CurrentExam.id, 0);
    EXPECT_EQ(CurrentLens.ExamID, 0);
}

TEST_F(MaintenanceTest, DeleteExamWithoutFileNameSaysSoAfterTheRowsAreGone)
{
    // An exam stored with an empty file name. It must not match every file by prefix.
    const int blank = AddExam(brown, "L", "2024-03-01 00:00:00", "Medmont", "");
    // The delete still succeeds and removes the row. The report comes afterwards and no file is
    // touched.
    EXPECT_TRUE(DeleteExam(brown, blank));
    EXPECT_EQ(Rows("SELECT Count(*) FROM Exam WHERE id = ?", blank), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Empty filename to delete. Please report this error."});
    for (const char* kept : {"KER1", "OTHER.ALB", "MED2.mxf", "MAN1.x"})
        EXPECT_TRUE(InFolder(kept)) << kept;
}

TEST_F(MaintenanceTest, DeleteLensRemovesRowAndNodeAndSelectsItsExam)
{
    Select(LensNodeKey(adams, adamsRight, lens2));
    Answer({MsgAnswer::Yes});
    DeleteSelectedItem();
    // The lens label shows only the date "08/01/2024" and the lens name.
    EXPECT_EQ(ui.messages.at(0).text, "This will Delete Lens '08/01/2024 Nimbra" + Tail);
    EXPECT_EQ(Rows("SELECT Count(*) FROM Lens WHERE id = ?", lens2), 0);
    EXPECT_EQ(Count("Lens"), 2);
    EXPECT_FALSE(Has(LensNodeKey(adams, adamsRight, lens2)));
    EXPECT_TRUE(Has(LensNodeKey(adams, adamsRight, lens1)));
    // After the lens node is removed, the selection moves to its exam.
    EXPECT_EQ(Selected(), ExamNodeKey(adams, adamsRight));
}

TEST_F(MaintenanceTest, ExamFilesAreDeletedOnlyForPlainNames)
{
    // Names with a separator, a wildcard, bracket syntax, "." or ".." delete nothing and show no
    // message. For example "KER*" would otherwise reach KER1.ALB.
    for (const char* name : {"../outside/target", "KER*", "sub/KER1", "..", ".", "K?R1", "[K]ER1", "sub\\KER1"})
        DeleteExamFiles("Keratron", name, "");
    for (const char* kept : {"KER1", "KER1.ALB", "KER1.TLB", "OTHER.ALB", "sub/KER1.ALB", "KER1.link"})
        EXPECT_TRUE(InFolder(kept)) << kept;
    EXPECT_TRUE(QFile::exists(outside + "/target.txt"));
    // A typed (Manual) exam owns no files, so MAN1.x stays.
    DeleteExamFiles("Manual", "MAN1", "");
    EXPECT_TRUE(InFolder("MAN1.x"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MaintenanceTest, ExamFilesDeletedAreExactlyThoseTheExamOwns)
{
    struct Case
    {
        const char* topographer;
        const char* fileName;
        std::vector<const char*> gone, kept;
    };
    // Medmont and Zeiss own only the exact name. Keratron owns the name plus .XLB, .ZLB, .TLB,
    // .ALB, .PUP and .PAT, but not the bare name, K70.ALB or .XLB2. Oculus owns .COR and .CRV, and
    // TopCon owns .TCN.
    const std::vector<Case> cases = {
        {"Medmont", "PFX.mxf", {"PFX.mxf"}, {"PFX.mxf-other.mxf", "PFX.mxf.bak"}},
        {"Medmont", "T", {"T"}, {"T0003.mxf", "T0004.mxf"}},
        {"Keratron", "K7", {"K7.XLB", "K7.ZLB", "K7.TLB", "K7.ALB", "K7.PUP", "K7.PAT"}, {"K7", "K70.ALB", "K7.XLB2"}},
        {"Oculus", "OC", {"OC.COR", "OC.CRV"}, {"OC", "OC.TCN", "OC2.COR"}},
        {"TopCon", "TC", {"TC.TCN"}, {"TC", "TC.COR", "TCX.TCN"}},
        {"Zeiss", "Z1.ZEI", {"Z1.ZEI"}, {"Z1.ZEI.ZEI", "Z10.ZEI"}},
    };
    for (const Case& c : cases) {
        // The files of every case are created just before that case runs. Names from different
        // cases do not overlap, so earlier files do not affect later checks.
        for (const auto* list : {&c.gone, &c.kept})
            for (const char* name : *list)
                Touch(ExamFolder() + "/" + name);
        DeleteExamFiles(c.topographer, c.fileName, "");
        for (const char* name : c.gone)
            EXPECT_FALSE(InFolder(name)) << c.topographer << " " << name;
        for (const char* name : c.kept)
            EXPECT_TRUE(InFolder(name)) << c.topographer << " " << name;
    }
}

// When the exam rows cannot be read, no file is known to be free of them: every file stays.
TEST_F(MaintenanceTest, ExamFilesStayWhenTheExamRowsCannotBeRead)
{
    Touch(ExamFolder() + "/PFX.mxf");
    // With Exam renamed, the ownership query fails and the file is kept.
    Sql("ALTER TABLE Exam RENAME TO ExamElsewhere");
    DeleteExamFiles("Medmont", "PFX.mxf", "");
    EXPECT_TRUE(InFolder("PFX.mxf"));
    // Once the table is back, the same call removes the file. This shows it was kept only because
    // of the failure.
    Sql("ALTER TABLE ExamElsewhere RENAME TO Exam");
    DeleteExamFiles("Medmont", "PFX.mxf", "");
    EXPECT_FALSE(InFolder("PFX.mxf"));
}

// A clash look-up that cannot read the rows says so, with the engine's reason, rather than
// answer that nothing clashes.
TEST_F(MaintenanceTest, AClashLookUpThatCannotReadTheRowsSaysSo)
{
    QSqlError failure;
    // The result is the existing exam file name that clashes, "" when there is none, and nullopt
    // when the rows cannot be read. For example, "KER" clashes with KER1 and "MED2.mxf.bak"
    // clashes with MED2.mxf.
    EXPECT_EQ(ClashingExamFileName("KER", "", &failure), std::optional<std::string>("KER1"));
    EXPECT_EQ(ClashingExamFileName("MED2.mxf.bak", "", &failure), std::optional<std::string>("MED2.mxf"));
    EXPECT_EQ(ClashingExamFileName("KER1", "", &failure), std::optional<std::string>(""));
    // Successful lookups leave the failure unset.
    EXPECT_FALSE(failure.isValid());
    Sql("ALTER TABLE Exam RENAME TO ExamElsewhere");
    EXPECT_EQ(ClashingExamFileName("PFX.mxf", "", &failure), std::nullopt);
    EXPECT_TRUE(failure.isValid());
    // InWords turns the engine error into a text that is not empty.
    EXPECT_FALSE(InWords(failure).isEmpty());
    Sql("ALTER TABLE ExamElsewhere RENAME TO Exam");
}

// The exams that own a file are those among whose files it is, whatever their make: a name
// that is another make's file included, byte for byte, in the file's own folder only.
TEST_F(MaintenanceTest, TheExamsOwningAFileAreThoseAmongWhoseFilesItIs)
{
    const int keratron = AddExam(brown, "L", "2024-03-01 00:00:00", "Keratron", "K1");
    const int medmont = AddExam(brown, "L", "2024-03-02 00:00:00", "Medmont", "K1.XLB");
    const int oculus = AddExam(adams, "R", "2024-03-03 00:00:00", "Oculus", "OC");
    // Spare1 holds the folder that the Oculus exam's files live in. Its files are looked up under
    // "Opt" and not at the top level.
    Sql("UPDATE Exam SET Spare1 = 'Opt' WHERE id = ?", {oculus});
    const struct
    {
        const char* file;
        const char* folder;
        std::vector<int> owners;
    } cases[] = {
        {"K1.XLB", "", {keratron, medmont}},
        {"K1.PAT", "", {keratron}},
        {"K1", "", {}},     // none of a Keratron exam's files bears its bare name
        {"k1.XLB", "", {}}, // the folder tells case apart
        {"K1.XLB.bak", "", {}},
        {"KER1.ALB", "", {adamsRight}},
        {"MED2.mxf", "", {brownRight}},
        {"MAN1", "", {}}, // a typed exam owns no file
        {"OC.CRV", "Opt", {oculus}},
        {"OC.CRV", "", {}},
        {"KER1.ALB", "Opt", {}},
    };
    for (const auto& c : cases) {
        QSqlError failure;
        // Each case must read the rows successfully. The owners come back in the order listed in
        // the case, here lower id first.
        const std::optional<std::vector<ExamRecord>> owners = ExamsOwningFile(c.file, c.folder, &failure);
        ASSERT_TRUE(owners) << c.file;
        std::vector<int> ids;
        for (const ExamRecord& e : *owners)
            ids.push_back(e.id);
        EXPECT_EQ(ids, c.owners) << c.file << " in \"" << c.folder << "\"";
    }
    Sql("ALTER TABLE Exam RENAME TO ExamElsewhere");
    QSqlError failure;
    // A failed read gives nullopt and sets the failure, never an empty list of owners.
    EXPECT_EQ(ExamsOwningFile("KER1.ALB", "", &failure), std::nullopt);
    EXPECT_TRUE(failure.isValid());
    Sql("ALTER TABLE ExamElsewhere RENAME TO Exam");
}

// A delete keeps the files of its exam that another exam owns: here a Medmont exam whose
// name is one of the Keratron exam's files.
TEST_F(MaintenanceTest, ADeleteKeepsTheFilesAnotherMakesExamOwns)
{
    Touch(ExamFolder() + "/KER1.XLB");
    // The Medmont exam is named after one of the Keratron exam's files.
    AddExam(brown, "L", "2024-03-02 00:00:00", "Medmont", "KER1.XLB");
    ASSERT_TRUE(DeleteExam(adams, adamsRight));
    // KER1.XLB survives the Keratron delete because the Medmont exam still owns it, while the
    // unshared ALB and TLB go.
    EXPECT_TRUE(InFolder("KER1.XLB"));
    EXPECT_FALSE(InFolder("KER1.ALB"));
    EXPECT_FALSE(InFolder("KER1.TLB"));
}

TEST_F(MaintenanceTest, DeleteExamRemovesFilesFromTheOpticianFolderItNames)
{
    // With Spare1 = 'sub', the delete works only inside sub. The top-level KER1 files are left
    // alone.
    Sql("UPDATE Exam SET Spare1 = 'sub' WHERE id = ?", {adamsRight});
    ASSERT_TRUE(DeleteExam(adams, adamsRight));
    EXPECT_FALSE(InFolder("sub/KER1.ALB"));
    for (const char* kept : {"KER1", "KER1.ALB", "KER1.TLB"})
        EXPECT_TRUE(InFolder(kept)) << kept;
}

TEST_F(MaintenanceTest, DeleteExamRefusesAFolderThatIsNoPlainName)
{
    Touch(outside + "/MED2.mxf");
    // The folder becomes a relative path that leaves the exam folder. That is not a plain name, so
    // neither copy of MED2.mxf is removed.
    Sql("UPDATE Exam SET Spare1 = ? WHERE id = ?", {QDir(ExamFolder()).relativeFilePath(outside), brownRight});
    // The row delete still succeeds even though no file is removed.
    ASSERT_TRUE(DeleteExam(brown, brownRight));
    EXPECT_TRUE(QFile::exists(outside + "/MED2.mxf"));
    EXPECT_TRUE(InFolder("MED2.mxf"));
}

TEST_F(MaintenanceTest, DeleteAllDataEmptiesTablesTreeAndOwnFoldersOnly)
{
    // A drop folder inside the program folder. Delete All Data empties it but keeps the folder
    // itself.
    const QString drop = ProgramFilePath("Data/KeratronTemp");
    Touch(drop + "/patient.XLB");
    Answer({MsgAnswer::No});
    // No leaves the rows and files in place, so the second request asks the question again as
    // message 1.
    DeleteAllData();
    EXPECT_EQ(Count("Patient"), 2);
    EXPECT_TRUE(InFolder("KER1"));

    Answer({MsgAnswer::Yes});
    DeleteAllData();
    EXPECT_EQ(ui.messages.at(1).text, "This will Delete ALL data from your database - are you sure you want to do "
                                      "this?  This operation cannot be undone.");
    EXPECT_EQ(Count("Patient"), 0);
    EXPECT_EQ(Count("Exam"), 0);
    EXPECT_EQ(Count("Lens"), 0);
    // Optician rows are kept, and only Patient, Exam and Lens are emptied.
    EXPECT_EQ(Count("Optician"), 1);
    // Only the top node remains in the tree.
    EXPECT_EQ(Lines(), std::vector<std::string>{"TOPLEVEL|CORVIA|CORVIA"});
    EXPECT_TRUE(QFileInfo(ExamFolder()).isDir());
    // The exam folder is kept but emptied of everything, including hidden entries, the subfolder
    // and both links.
    EXPECT_TRUE(QDir(ExamFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System |
                                             QDir::Hidden).isEmpty());
    EXPECT_FALSE(QFile::exists(drop + "/patient.XLB"));
    EXPECT_TRUE(QFileInfo(drop).isDir());
    // What the links pointed at is untouched.
    EXPECT_TRUE(QFile::exists(outside + "/target.txt"));
    // The database file itself survives. The default path is used when no current path is set.
    EXPECT_TRUE(QFileInfo::exists(CurrentDatabasePath.isEmpty() ? DefaultDatabasePath() : CurrentDatabasePath));
}

// Delete All Data keeps exactly what the exams stored by the time the folder is emptied own,
// folder by folder: an optician's folder stays for its owned file, and nothing else does.
TEST_F(MaintenanceTest, DeleteAllDataKeepsOnlyWhatExamsStoredMeanwhileOwn)
{
    ASSERT_TRUE(QDir().mkpath(ExamFolder() + "/sub/deeper"));
    for (const char* name : {"KER1.XLB", "sub/KER1.XLB", "sub/deeper/KER1.XLB"})
        Touch(ExamFolder() + "/" + name);
    // The hook runs when the main window refreshes during the clear. It uses a second connection
    // to store a Medmont exam that owns sub/KER1.XLB.
    mainWindow.onRefresh = [] {
        OtherProgram other(DBConnection().databaseName());
        other.Run("INSERT INTO Exam (PatientID, eye, Topographer, FileName, Spare1) VALUES (9, 'R', 'Medmont', "
                  "'KER1.XLB', 'sub')");
    };
    // The rows stored before the clear are removed, but the exam inserted by the hook stays, so
    // one exam remains.
    ASSERT_TRUE(ClearDatabase());
    EXPECT_EQ(Count("Exam"), 1);
    const auto all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden;
    // Of the three KER1.XLB copies, only the one in sub is owned, so only sub and that file
    // remain.
    EXPECT_EQ(QDir(ExamFolder()).entryList(all), QStringList{"sub"});
    EXPECT_EQ(QDir(ExamFolder() + "/sub").entryList(all), QStringList{"KER1.XLB"});
    EXPECT_TRUE(QFile::exists(outside + "/target.txt"));
}

TEST_F(MaintenanceTest, ClearDatabaseNeverEmptiesAFolderThatIsNotTheOpenDatabases)
{
    const QString elsewhere = Root() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere + "/deep"));
    Touch(elsewhere + "/keep.txt");
    // The exam folder now points somewhere that is not the open database's folder.
    ExamFilesDir = elsewhere.toStdString();
    // The rows are still cleared, but the files and subfolder in that folder stay.
    EXPECT_TRUE(ClearDatabase());
    EXPECT_EQ(Count("Patient"), 0);
    EXPECT_TRUE(QFile::exists(elsewhere + "/keep.txt"));
    EXPECT_TRUE(QFileInfo(elsewhere + "/deep").isDir());
}

TEST_F(MaintenanceTest, FolderContentsDepthGuardAndLinks)
{
    // The filesystem root and /tmp, with or without a trailing slash, are refused.
    EXPECT_FALSE(DeleteFolderContents("/"));
    EXPECT_FALSE(DeleteFolderContents("/tmp"));
    EXPECT_FALSE(DeleteFolderContents("/tmp/"));
    // A folder reached through a link is refused, so its target keeps target.txt.
    EXPECT_FALSE(DeleteFolderContents(ExamFolder() + "/linkedfolder"));
    EXPECT_TRUE(QFile::exists(outside + "/target.txt"));
    // The exam folder itself is emptied and kept. The subfolder and the folder link go, but the
    // link's target stays.
    EXPECT_TRUE(DeleteFolderContents(ExamFolder()));
    EXPECT_TRUE(QFileInfo(ExamFolder()).isDir());
    EXPECT_FALSE(InFolder("sub"));
    EXPECT_FALSE(InFolder("linkedfolder"));
    EXPECT_TRUE(QFile::exists(outside + "/target.txt"));
}

TEST_F(MaintenanceTest, SwapEyeRefusalsAndCancel)
{
    // Fake exam nodes with a missing id, an unparsable id and an empty label.
    patientTree->AddNode("TOPLEVEL", "EXAM-1-999", "Gone", "Topog");
    patientTree->AddNode("TOPLEVEL", "EXAM-1-x", "Bad", "Topog");
    patientTree->AddNode("TOPLEVEL", "EXAM-1-997", "", "Topog");
    // The message order: the empty label counts as no selection, the top node asks for a patient
    // first, a patient node is not an exam, and the missing and bad ids are "could not be
    // located".
    for (const std::string& key : {std::string("EXAM-1-997"), std::string("TOPLEVEL"), PatientNodeKey(adams),
                                   std::string("EXAM-1-999"), std::string("EXAM-1-x")}) {
        Select(key);
        SwapExamEye();
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"No item has been selected in the tree.",
                                                 "First select a patient, then an exam to swap.",
                                                 "The selected item is not an exam.",
                                                 "The selected item could not be located in the database.",
                                                 "The selected item could not be located in the database."}));
    ui.messages.clear();
    Select(ExamNodeKey(adams, adamsRight));
    // Cancel on the OKCancel question leaves the eye as R.
    Answer({MsgAnswer::Cancel});
    SwapExamEye();
    EXPECT_EQ(Texts(), std::vector<std::string>{"This will swap the eye of exam 'R 05/01/2024 10:00:00'"});
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OKCancel);
    EXPECT_EQ(One("SELECT eye FROM Exam WHERE id = ?", {adamsRight}).toString(), "R");
}

TEST_F(MaintenanceTest, SwapEyeOfAnExamMovedToAnotherPatientSinceTheTreeWasDrawnIsRefused)
{
    Select(ExamNodeKey(adams, adamsRight));
    // Another program moves the exam to Brown after the tree was drawn.
    Sql("UPDATE Exam SET PatientID = ? WHERE id = ?", {brown, adamsRight});
    const int exams = One("SELECT Count(*) FROM Exam").toInt();
    Answer({MsgAnswer::OK});
    SwapExamEye();
    EXPECT_EQ(ui.messages.back().text, Changed("swapped"));
    // The swap is refused. No exam row is added or removed, and both the eye and the new owner are
    // unchanged.
    EXPECT_EQ(One("SELECT Count(*) FROM Exam").toInt(), exams);
    EXPECT_EQ(One("SELECT eye FROM Exam WHERE id = ?", {adamsRight}).toString(), "R");
    EXPECT_EQ(One("SELECT PatientID FROM Exam WHERE id = ?", {adamsRight}).toInt(), brown);
}

TEST_F(MaintenanceTest, SwapEyeMovesTheExamAndASaveKeepsTheNewEye)
{
    // The exam is the one shown.
    CurrentPatient.id = adams;
    ASSERT_TRUE(LoadPatient(CurrentPatient));
    CurrentExam = GetExamByID(CurrentPatient, adamsRight);
    Select(ExamNodeKey(adams, adamsRight));
    Answer({MsgAnswer::OK});
    SwapExamEye();
    // Swapping turns R into L.
    EXPECT_EQ(One("SELECT eye FROM Exam WHERE id = ?", {adamsRight}).toString(), "L");
    QTreeWidgetItem* node = patientTree->FindNode(QString::fromStdString(ExamNodeKey(adams, adamsRight)));
    ASSERT_NE(node, nullptr);
    // The exam node moves under Adams's left-eye node and stays selected.
    EXPECT_EQ(PatientTree::NodeKey(node->parent()).toStdString(), EyeNodeKey(adams, true));
    EXPECT_EQ(Selected(), ExamNodeKey(adams, adamsRight));
    EXPECT_EQ(CurrentExam.id, adamsRight);
    EXPECT_TRUE(CurrentExam.IsLeftEye); // the shown exam names its new eye
    // Both lenses stay with the exam.
    EXPECT_EQ(Rows("SELECT Count(*) FROM Lens WHERE ExamID = ?", adamsRight), 2);
    EXPECT_EQ(mainWindow.calls, std::vector<std::string>{"RefreshShownRecords"});

    EXPECT_EQ(CurrentPatient.id, adams);
    // The in-memory patient is updated from one exam per eye to two left and none right, so saving
    // it keeps L.
    EXPECT_EQ(CurrentPatient.LeftExamCount, 2);
    EXPECT_EQ(CurrentPatient.RightExamCount, 0);
    ASSERT_TRUE(DBSave(CurrentPatient, false));
    EXPECT_EQ(One("SELECT eye FROM Exam WHERE id = ?", {adamsRight}).toString(), "L");
}

TEST_F(MaintenanceTest, CutAndPasteAPatientsExamsKeepingTheOldPatient)
{
    Select(EyeNodeKey(adams, true));
    // An eye node cannot be cut. Only a patient or an exam node can.
    EXPECT_FALSE(CutSelectedItem());
    Select(PatientNodeKey(adams));
    EXPECT_TRUE(CutSelectedItem());
    EXPECT_EQ(CutPatientID, adams);
    // Pasting onto the same patient is refused and the mark stays.
    EXPECT_FALSE(PasteCutItems());
    EXPECT_EQ(CutPatientID, adams);
    Select(ExamNodeKey(brown, brownRight));
    EXPECT_FALSE(PasteCutItems());

    Select(PatientNodeKey(brown));
    Answer({MsgAnswer::Cancel});
    // Cancel on the move question keeps the mark. The question appears twice in the texts below
    // because it is asked again before OK.
    EXPECT_FALSE(PasteCutItems());
    EXPECT_EQ(CutPatientID, adams);
    Answer({MsgAnswer::OK, MsgAnswer::No});
    EXPECT_TRUE(PasteCutItems());
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "Please select a Patient or Exam from the tree.",
                           "The exams of patient 'Adams, Tom' are now marked to be cut.",
                           "You are attempting to copy and paste between the same Patient.",
                           "Please select a Patient from the tree.",
                           "This will move the exams from patient 'Adams, Tom'\nto patient 'Brown, Amy'. Press OK to "
                           "confirm.",
                           "This will move the exams from patient 'Adams, Tom'\nto patient 'Brown, Amy'. Press OK to "
                           "confirm.",
                           "Exams moved. Do you now want to delete the old patient?",
                       }));
    EXPECT_EQ(CutPatientID, 0);
    // Brown now has his own exam plus Adams's two. Adams stays because the follow-up question was
    // answered No.
    EXPECT_EQ(Rows("SELECT Count(*) FROM Exam WHERE PatientID = ?", brown), 3);
    EXPECT_EQ(Rows("SELECT Count(*) FROM Patient WHERE id = ?", adams), 1);
    EXPECT_TRUE(Has(ExamNodeKey(brown, adamsRight)));
    EXPECT_TRUE(Has(LensNodeKey(brown, adamsRight, lens1)));
    EXPECT_FALSE(Has(ExamNodeKey(adams, adamsRight)));
    EXPECT_EQ(Selected(), PatientNodeKey(brown));
    // Brown becomes the current patient and now has two right exams.
    EXPECT_EQ(CurrentPatient.id, brown);
    EXPECT_EQ(CurrentPatient.RightExamCount, 2);
    EXPECT_EQ(mainWindow.calls, std::vector<std::string>{"ShowPatientFresh"});

    ui.messages.clear();
    // After a successful paste the mark is cleared, so another paste has nothing to move.
    EXPECT_TRUE(PasteCutItems());
    EXPECT_EQ(Texts(), std::vector<std::string>{"Did not find any data to paste."});
}

TEST_F(MaintenanceTest, PastingAPatientAndDeletingItKeepsTheMovedFiles)
{
    Select(PatientNodeKey(adams));
    ASSERT_TRUE(CutSelectedItem());
    Select(PatientNodeKey(brown));
    // Yes on the follow-up question deletes the old patient after the move.
    Answer({MsgAnswer::OK, MsgAnswer::Yes});
    EXPECT_TRUE(PasteCutItems());
    EXPECT_EQ(Rows("SELECT Count(*) FROM Patient WHERE id = ?", adams), 0);
    EXPECT_EQ(Count("Exam"), 3);
    EXPECT_EQ(Count("Lens"), 3);
    // The exam files stay because the exams now belong to Brown.
    EXPECT_TRUE(InFolder("KER1.ALB"));
    EXPECT_FALSE(Has(PatientNodeKey(adams)));
}

TEST_F(MaintenanceTest, MovingExamsFailingPartWayMovesNone)
{
    // The left exam is moved first, the right one fails.
    Sql("CREATE TRIGGER refuse BEFORE UPDATE ON Exam WHEN NEW.id = " + QString::number(adamsRight) +
        " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    Select(PatientNodeKey(adams));
    ASSERT_TRUE(CutSelectedItem());
    Select(PatientNodeKey(brown));
    Answer({MsgAnswer::OK});
    EXPECT_FALSE(PasteCutItems());
    // The move is all or nothing. The left exam, moved first, is back with Adams, and the mark
    // stays.
    EXPECT_EQ(Rows("SELECT Count(*) FROM Exam WHERE PatientID = ?", adams), 2);
    EXPECT_EQ(Rows("SELECT Count(*) FROM Exam WHERE PatientID = ?", brown), 1);
    EXPECT_EQ(CutPatientID, adams);
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Critical);
    EXPECT_TRUE(mainWindow.calls.empty());

    // One exam refused: not moved, told, the mark kept.
    Select(ExamNodeKey(adams, adamsRight));
    // Cutting just the refused exam also fails and keeps its mark.
    ASSERT_TRUE(CutSelectedItem());
    Select(PatientNodeKey(brown));
    Answer({MsgAnswer::OK});
    EXPECT_FALSE(PasteCutItems());
    EXPECT_EQ(One("SELECT PatientID FROM Exam WHERE id = ?", {adamsRight}).toInt(), adams);
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Critical);
    EXPECT_EQ(CutExamID, adamsRight);
}

TEST_F(MaintenanceTest, CutAndPasteOneExam)
{
    Select(ExamNodeKey(adams, adamsRight));
    ASSERT_TRUE(CutSelectedItem());
    EXPECT_EQ(ui.messages.back().text, "The exam 'R 05/01/2024 10:00:00' is now marked to be cut.");
    EXPECT_EQ(CutExamID, adamsRight);
    // The cut remembers the patient the exam came from, which the paste uses to check the exam has
    // not moved.
    EXPECT_EQ(CutExamPatientID, adams);
    Select(PatientNodeKey(brown));
    Answer({MsgAnswer::OK});
    EXPECT_TRUE(PasteCutItems());
    // The last message is the confirmation question, so no message follows a successful paste.
    EXPECT_EQ(ui.messages.back().text,
              "This will move the exam 'R 05/01/2024 10:00:00' from\npatient 'Adams, Tom' to patient 'Brown, Amy'.");
    EXPECT_EQ(CutExamID, 0);
    EXPECT_EQ(One("SELECT PatientID FROM Exam WHERE id = ?", {adamsRight}).toInt(), brown);
    // The lenses follow the exam to the new patient.
    EXPECT_EQ(Rows("SELECT Count(*) FROM Lens WHERE ExamID = ?", adamsRight), 2);
    EXPECT_TRUE(Has(LensNodeKey(brown, adamsRight, lens2)));
    EXPECT_EQ(CurrentPatient.id, brown);
    EXPECT_EQ(Selected(), PatientNodeKey(brown));
}

TEST_F(MaintenanceTest, PastingAnExamDeletedOrMovedSinceTheCutIsRefused)
{
    Select(ExamNodeKey(adams, adamsRight));
    ASSERT_TRUE(CutSelectedItem());
    // Moved to another patient meanwhile: the old patient no longer has it.
    Sql("UPDATE Exam SET PatientID = ? WHERE id = ?", {brown, adamsRight});
    const int carter = AddPatient("Carter", "Ann");
    // The tree is reloaded so that the new patient Carter has a node to select.
    ASSERT_TRUE(LoadPatientTree(*patientTree));
    Select(PatientNodeKey(carter));
    Answer({MsgAnswer::OK});
    EXPECT_FALSE(PasteCutItems());
    EXPECT_EQ(ui.messages.back().text, "The Exam to be copied was not found in the database.");
    const int exams = Count("Exam");

    // After the row is deleted, the paste is refused again and the mark stays.
    Sql("DELETE FROM Exam WHERE id = ?", {adamsRight});
    EXPECT_FALSE(PasteCutItems());
    EXPECT_EQ(ui.messages.back().text, "The Exam to be copied was not found in the database.");
    EXPECT_EQ(CutExamID, adamsRight);
    // The only change in the exam count comes from the DELETE, so the refused paste inserted
    // nothing.
    EXPECT_EQ(Count("Exam"), exams - 1);
}
