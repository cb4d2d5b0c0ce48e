/*
 * Tests that clicking a node of the patient tree loads the matching rows into the working state
 * and reports the node's kind. SetUp builds one patient with two right exams, one left exam and a
 * soft lens on the second right exam, then loads the tree. It also swaps in an exam analyser that
 * records each analysed exam id, and TearDown removes it again. Click selects a node by key and
 * then calls ShowNodeItem, so every test drives ShowNodeItem through the tree's own selection.
 */
#include "TreeTestEnv.h"

#include "database/PatientTreeKey.h"
#include "database/TreeNodeClick.h"

class NodeClickTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        patient = AddPatient("Adams", "Tom");
        right1 = AddExam(patient, "R", "2024-01-01 00:00:00");
        right2 = AddExam(patient, "R", "2024-02-01 00:00:00");
        left1 = AddExam(patient, "L", "2024-03-01 00:00:00");
        // The lens row is then changed directly to be soft with a BVP of -2.5, so the lens test
        // can see those exact values come back.
        lens = AddLens(right2, "2024-02-02 00:00:00", "Soft one", Null());
        Sql("UPDATE Lens SET is_rigid_lens = 0, bvp = -2.5 WHERE id = ?", {lens});
        // The tree is loaded only after every row exists, so each node the tests select by key is
        // already there.
        ASSERT_TRUE(LoadPatientTree(*patientTree));
        // The analyser is set after the tree is loaded, so analysed holds only the exams analysed
        // by clicks in the test body.
        SetNodeExamAnalyser([this](ExamRecord& exam) { analysed.push_back(exam.id); });
    }
    void TearDown() override
    {
        // The lambda captures this, so it is cleared before the fixture goes away.
        SetNodeExamAnalyser(nullptr);
        TreeTest::TearDown();
    }
    // Returns what ShowNodeItem returns and leaves the node kind it reported in kind.
    bool Click(const std::string& key, std::string& kind)
    {
        Select(key);
        return ShowNodeItem(*patientTree, kind);
    }

    // Row ids of the rows added in SetUp; each stays 0 until SetUp runs.
    int patient = 0, right1 = 0, right2 = 0, left1 = 0, lens = 0;
    std::vector<int> analysed;
};

TEST_F(NodeClickTest, RootEyeAndOpticianNodesChangeNothing)
{
    // AddOptician reports only success, so the new optician's id is read back as the highest id in
    // its table.
    ASSERT_TRUE(AddOptician("Optics Ltd"));
    const int optician = One("SELECT max(id) FROM Optician").toInt();
    // 77 is a marker: if any of these clicks loaded a patient, the id would change.
    CurrentPatient.id = 77;
    for (const std::string& key : {std::string("TOPLEVEL"), EyeNodeKey(patient, true), EyeNodeKey(patient, false),
                                   OpticianNodeKey(optician)}) {
        std::string kind;
        EXPECT_TRUE(Click(key, kind)) << key;
        EXPECT_EQ(kind, "") << key;
    }
    EXPECT_EQ(CurrentPatient.id, 77);
    EXPECT_TRUE(mainWindow.calls.empty());
    EXPECT_TRUE(ui.messages.empty());
}

// Exam and lens fields are set first, so the checks below show the patient click empties them
// rather than finding them already zero.
TEST_F(NodeClickTest, PatientNodeLoadsThePatientAndEmptiesExamAndLens)
{
    CurrentExam.id = 5;
    CurrentLens.bvp = 3;
    std::string kind;
    ASSERT_TRUE(Click(PatientNodeKey(patient), kind));
    EXPECT_EQ(kind, "PATIENT");
    EXPECT_EQ(CurrentPatient.id, patient);
    EXPECT_EQ(CurrentPatient.LastName, "Adams");
    // RightExamCount is 2 because SetUp added right1 and right2.
    EXPECT_EQ(CurrentPatient.RightExamCount, 2);
    EXPECT_EQ(CurrentExam.id, 0);
    EXPECT_EQ(CurrentLens.bvp, 0);
    EXPECT_EQ(mainWindow.calls, std::vector<std::string>{"ShowPatientFresh"});
}

TEST_F(NodeClickTest, ExamNodeShowsTheExamAtItsListPosition)
{
    std::string kind;
    ASSERT_TRUE(Click(ExamNodeKey(patient, right2), kind));
    EXPECT_EQ(kind, "EXAM");
    EXPECT_EQ(CurrentExam.id, right2);
    ASSERT_TRUE(Click(ExamNodeKey(patient, left1), kind));
    EXPECT_EQ(CurrentExam.id, left1);
    // ShowExam gets the eye letter and the exam's 1-based place in that eye's list: right2 is the
    // second right exam, giving "R 2", and left1 is the only left exam, giving "L 1".
    EXPECT_EQ(mainWindow.calls, (std::vector<std::string>{"ShowExam R 2", "ShowExam L 1"}));
    EXPECT_EQ(mainWindow.lastMessage, "");
    EXPECT_EQ(mainWindow.lastTitle, "");

    // A stale exam node: an empty exam at position 0, for ShowExam to refuse.
    Sql("DELETE FROM Exam WHERE id = ?", {right1});
    // The node of the deleted exam is still in the tree, so the click still returns true, but the
    // exam comes back empty and ShowExam gets position 0.
    ASSERT_TRUE(Click(ExamNodeKey(patient, right1), kind));
    EXPECT_EQ(CurrentExam.id, 0);
    EXPECT_EQ(mainWindow.calls.back(), "ShowExam R 0");
}

TEST_F(NodeClickTest, LensNodeLoadsASoftLensIntoACleanRecordAndAnalysesItsExam)
{
    // Stale values in CurrentLens and the work lens show that the lens is loaded into a fresh
    // record: fields the row leaves empty come back blank instead of keeping these.
    CurrentLens.comments = "from the lens shown before";
    CurrentLens.tint = "Red";
    CurrentLens.is_rigid_lens = true;
    CurrentPatient.WorkLens.comments = "old work lens";
    std::string kind;
    ASSERT_TRUE(Click(LensNodeKey(patient, right2, lens), kind));
    EXPECT_EQ(kind, "LENS");
    EXPECT_EQ(CurrentExam.id, right2);
    EXPECT_EQ(CurrentLens.id, lens);
    EXPECT_FALSE(CurrentLens.is_rigid_lens);
    EXPECT_DOUBLE_EQ(CurrentLens.bvp, -2.5);
    EXPECT_TRUE(CurrentLens.comments.IsBlank());
    EXPECT_TRUE(CurrentLens.tint.IsBlank());
    EXPECT_EQ(CurrentPatient.WorkLens.id, lens);
    EXPECT_TRUE(CurrentPatient.WorkLens.comments.IsBlank());
    // The lens's own exam becomes the current exam and is analysed exactly once.
    EXPECT_EQ(analysed, std::vector<int>{right2});
    EXPECT_TRUE(mainWindow.calls.empty());
}

TEST_F(NodeClickTest, MalformedKeyOrMissingRowsGiveFalseWithoutAMessage)
{
    // These nodes are added by hand because the tree fill would not make them: a key with text
    // after the number, a patient with no row, a lens with no row and an exam key with one part
    // too many.
    patientTree->AddNode("TOPLEVEL", "PATIENT-1 OR 1=1", "Bad", "Patient");
    patientTree->AddNode("TOPLEVEL", "PATIENT-999", "Gone", "Patient");
    patientTree->AddNode(QString::fromStdString(ExamNodeKey(patient, right2)),
                         QString::fromStdString(LensNodeKey(patient, right2, 999)), "Gone lens", "Lens");
    patientTree->AddNode("TOPLEVEL", "EXAM-1-2-3", "Bad exam", "Topog");
    CurrentPatient.id = 77;
    for (const std::string& key : {std::string("PATIENT-1 OR 1=1"), std::string("PATIENT-999"),
                                   std::string("EXAM-1-2-3")}) {
        std::string kind;
        EXPECT_FALSE(Click(key, kind)) << key;
        EXPECT_EQ(kind, "") << key;
        EXPECT_EQ(CurrentPatient.id, 77) << key;
    }
    // The patient is loaded before the lens is found missing, and stays loaded.
    std::string kind;
    // Lens 999 sits under a real patient and exam, so the patient is loaded before the missing
    // lens gives false.
    EXPECT_FALSE(Click(LensNodeKey(patient, right2, 999), kind));
    EXPECT_EQ(CurrentPatient.id, patient);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(analysed.empty());
}

TEST_F(NodeClickTest, NodeWithoutTextOrSelectionLoadsNothing)
{
    // A node whose text is empty: clicking it returns true without loading anything.
    patientTree->AddNode("TOPLEVEL", "PATIENT-12345", "", "Patient");
    std::string kind;
    EXPECT_TRUE(Click("PATIENT-12345", kind));
    patientTree->clearSelection();
    // With nothing selected the call still returns true and reports no kind.
    EXPECT_TRUE(ShowNodeItem(*patientTree, kind));
    EXPECT_EQ(kind, "");
    EXPECT_TRUE(mainWindow.calls.empty());
}
