/*
 * Drives the soft-lens fitting window end to end against a test patient tree. Each test opens the
 * window, works its controls by object name, and checks the labels, the Lens and Patient rows and
 * the messages recorded by the ui object. SetUp builds one patient with one right-eye exam and one
 * stored soft lens, loads the tree, and clicks the lens node so the current patient, exam and lens
 * are set before any Open. It then writes the spectacle Rx and final sim K the window reads.
 * TearDown deletes the window instance, so each test's Open starts from a new window. Save and
 * delete are checked against the patient and the tree node the window was opened on.
 */
#include "WholeTexts.h"
#include "TreeTestEnv.h"
#include "WindowTestSupport.h"
#include "common/FixedText.h"
#include "database/PatientStore.h"
#include "database/PatientTreeKey.h"
#include "database/TreeNodeClick.h"
#include "fitting/frmFitSoftLens.h"

#include <QComboBox>
#include <QPushButton>
#include <QTextEdit>

namespace {

// A patient with one right-eye exam and one stored soft lens, loaded as a tree click does.
class FitSoftLensWindow : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // An analyser that does nothing is installed for the node clicks; TearDown clears it again
        // with nullptr.
        SetNodeExamAnalyser([](ExamRecord&) {});
        patient = AddPatient("Soft", "Sam");
        exam = AddExam(patient, "R", "2024-03-05 09:00:00", "Manual");
        // The stored lens is soft, has pair_no 2 and a single back zone with base curve 8.6 and
        // diameter 14.5. The load test expects the design list to open at position 2 because of
        // this pair_no.
        Sql("INSERT INTO Lens (ExamID, date_fitted, design, is_rigid_lens, is_lens_ok, design_id, pair_no, bvp, "
            "r1, d1, n, cyl_power, cyl_axis) VALUES (?, '2024-03-05 10:00:00', 'Clarivue T', 0, -1, 213, 2, -2.0, "
            "8.6, 14.5, 1, -0.75, 90)",
            {exam});
        // The inserted row is taken to be the one with the highest id.
        lens = One("SELECT max(id) FROM Lens").toInt();
        ASSERT_TRUE(LoadPatientTree(*patientTree));
        // The Rx and sim K below are written after the click, so they are the values the window
        // reads when a test calls Open.
        Click(LensNodeKey(patient, exam, lens));
        // The vertex distance is zero, so the ocular Rx equals this Rx: -2.10 / -0.50 x 20. The
        // equivalent sphere is -2.10 - 0.25 = -2.35, which the suggest test expects as -2.25.
        CurrentPatient.rt_sph_pwr = -2.10;
        CurrentPatient.rt_cyl_pwr = -0.50;
        CurrentPatient.rt_axis = 20;
        CurrentPatient.rt_bvd = 0;
        CurrentPatient.rt_reading_add = 1.75;
        // Flat radius 7.84 rounds to 7.8 at a tenth, and adding 0.8 gives the 8.60 base curve the
        // suggest test expects. The Manual topographer makes the tilt label a dash.
        FinalSimK.FlatR0 = 7.84;
        FinalSimK.SteepR0 = 7.70;
        FinalSimK.Topographer = "Manual";
    }
    void TearDown() override
    {
        // Instance returns the open window if there is one. Deleting it here keeps one test's
        // window from carrying into the next.
        if (frmFitSoftLens* w = frmFitSoftLens::Instance())
            delete w;
        SetNodeExamAnalyser(nullptr);
        TreeTest::TearDown();
    }
    // Selects the node by key and shows its item as a tree click would; the kind returned is not
    // checked.
    void Click(const std::string& key)
    {
        Select(key);
        std::string kind;
        ASSERT_TRUE(ShowNodeItem(*patientTree, kind));
    }
    // Emits activated by hand, because setCurrentIndex only emits currentIndexChanged, not the
    // user-choice signal.
    static void Choose(QWidget* w, int position)
    {
        auto* combo = Child<QComboBox>(w, "cmbDesign");
        combo->setCurrentIndex(position);
        emit combo->activated(position);
    }

    int patient = 0, exam = 0, lens = 0;
};

} // namespace

TEST_F(FitSoftLensWindow, LoadShowsTheStoredLensAndThePatientsOcularRx)
{
    OcularRx.Right = {-9, -9, 9, 0}; // another patient's, left over
    frmFitSoftLens* w = frmFitSoftLens::Open();
    EXPECT_EQ(LabelText(w, "lblExam"), "Right Eye, Exam date: 05-Mar-24");
    EXPECT_EQ(LabelText(w, "lblPxName"), "Sam Soft");
    // The sphere and cylinder come from CurrentPatient, not the -9 values left in OcularRx, so the
    // window works out the ocular Rx again on load.
    EXPECT_EQ(LabelText(w, "lblOcSph"), " -2.10 ");
    EXPECT_EQ(LabelText(w, "lblOcCyl"), " -0.50 ");
    EXPECT_EQ(LabelText(w, "lblMapTilt"), "-");
    // The stored pair_no 2 selects list position 2.
    EXPECT_EQ(Child<QComboBox>(w, "cmbDesign")->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(Spin(w, "spxCyl")->Value(), -0.75);
    EXPECT_TRUE(Child<QLabel>(w, "Label10")->isVisibleTo(w));
    // Save starts disabled until something on the form changes.
    EXPECT_FALSE(Child<QPushButton>(w, "cmdSave")->isEnabled());
    SaveShot(w, "frmFitSoftLens.png");
    // No label text may be cut off by its widget's width.
    EXPECT_EQ(ClippedTexts(w), std::vector<std::string>{});
}

TEST_F(FitSoftLensWindow, SuggestThenSaveRewritesTheLensRow)
{
    frmFitSoftLens* w = frmFitSoftLens::Open();
    Choose(w, 3); // multifocal: equivalent sphere, the patient's add
    // Choosing a design clears the power, so the suggest button has to fill it.
    EXPECT_EQ(Spin(w, "spxBVP")->Text().toStdString(), "");
    Child<QPushButton>(w, "cmdSuggestSoftLens")->click();
    // Base curve 8.60 comes from flat K 7.84; power -2.25 is the rounded equivalent sphere.
    EXPECT_NEAR(Spin(w, "spxBOZR")->Value(), 8.60, 1e-4);
    EXPECT_NEAR(Spin(w, "spxBVP")->Value(), -2.25, 1e-4);
    EXPECT_NEAR(Spin(w, "spxReadAddLens")->Value(), 1.75, 1e-9);
    ASSERT_TRUE(Child<QPushButton>(w, "cmdSave")->isEnabled());
    Child<QTextEdit>(w, "rtbComments")->setPlainText("soft notes");
    Child<QPushButton>(w, "cmdSave")->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Count("Lens"), 1);
    // The save rewrites the one existing row rather than adding one. It stores the chosen design's
    // code, the list position as pair_no, and the design name when the design text is empty.
    EXPECT_EQ(One("SELECT design_id FROM Lens WHERE id=?", {lens}).toInt(), 231);
    EXPECT_EQ(One("SELECT pair_no FROM Lens WHERE id=?", {lens}).toInt(), 3);
    EXPECT_NEAR(One("SELECT bvp FROM Lens WHERE id=?", {lens}).toDouble(), -2.25, 1e-4);
    EXPECT_EQ(One("SELECT trim(design) FROM Lens WHERE id=?", {lens}).toString().toStdString(), "Clarivue +");
    // The comments box is stored on the Patient row as Notes, not on the lens.
    EXPECT_EQ(One("SELECT Notes FROM Patient WHERE id=?", {patient}).toString().toStdString(), "soft notes");
    // After a save, the form is locked again.
    EXPECT_FALSE(Child<QPushButton>(w, "cmdSave")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>(w, "cmbDesign")->isEnabled());
}

TEST_F(FitSoftLensWindow, AfterSaveTheLensStaysSelectedAndOpenSoDeleteTakesIt)
{
    // The tree is expanded first so the test can check that the save keeps the lens node's parents
    // expanded.
    patientTree->expandAll();
    frmFitSoftLens* w = frmFitSoftLens::Open();
    Choose(w, 2);
    Child<QPushButton>(w, "cmdSuggestSoftLens")->click();
    Child<QPushButton>(w, "cmdSave")->click();
    ASSERT_TRUE(ui.messages.empty());
    EXPECT_EQ(Selected(), LensNodeKey(patient, exam, lens));
    for (const std::string& key : {PatientNodeKey(patient), EyeNodeKey(patient, false), ExamNodeKey(patient, exam)})
        EXPECT_TRUE(patientTree->FindNode(QString::fromStdString(key))->isExpanded()) << key;
    ui.answers.push_back(MsgAnswer::Yes);
    // The delete link on Label10 asks for confirmation, and the queued Yes answers it.
    emit Child<QLabel>(w, "Label10")->linkActivated("delete");
    ASSERT_FALSE(ui.messages.empty());
    // The message is the confirmation, not the refusal for a changed selection, because the save
    // left the lens node selected.
    EXPECT_EQ(ui.messages[0].text.find("Another item is selected"), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(Count("Lens"), 0);
}

TEST_F(FitSoftLensWindow, ATypedValueEnablesSaveButABlankFieldRefusesIt)
{
    frmFitSoftLens* w = frmFitSoftLens::Open();
    Choose(w, 1);
    EXPECT_FALSE(Child<QPushButton>(w, "cmdSave")->isEnabled());
    // Typing a power enables Save. The other fields are still blank after the design change,
    // though, so the save is refused and the row keeps its -2.0 power.
    Spin(w, "spxBVP")->SetValue(-1.25);
    ASSERT_TRUE(Child<QPushButton>(w, "cmdSave")->isEnabled());
    Child<QPushButton>(w, "cmdSave")->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Please fill in every lens field before saving.");
    EXPECT_NEAR(One("SELECT bvp FROM Lens WHERE id=?", {lens}).toDouble(), -2.0, 1e-9);
}

TEST_F(FitSoftLensWindow, SaveAndDeleteRefusedOnceAnotherPatientIsShown)
{
    frmFitSoftLens* w = frmFitSoftLens::Open();
    Choose(w, 2);
    Child<QPushButton>(w, "cmdSuggestSoftLens")->click();
    const int other = AddPatient("Other", "Olga");
    CurrentPatient.id = other; // the main window moved on to another patient
    Child<QPushButton>(w, "cmdSave")->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Another patient or exam is shown now"), std::string::npos);
    // A refused save leaves Save enabled so the user can try again.
    EXPECT_TRUE(Child<QPushButton>(w, "cmdSave")->isEnabled());
    EXPECT_NEAR(One("SELECT bvp FROM Lens WHERE id=?", {lens}).toDouble(), -2.0, 1e-9);

    // With the exam node selected instead of the lens, the delete is refused, and neither the lens
    // nor the exam row is removed.
    Select(ExamNodeKey(patient, exam));
    ui.answers.push_back(MsgAnswer::Yes);
    emit Child<QLabel>(w, "Label10")->linkActivated("delete");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_NE(ui.messages[1].text.find("Another item is selected"), std::string::npos);
    EXPECT_EQ(Count("Lens"), 1);
    EXPECT_EQ(Count("Exam"), 1);
}

TEST_F(FitSoftLensWindow, DeleteOnItsOwnNodeAsksAndCloses)
{
    // The lens node is still selected, so a confirmed delete removes the row.
    frmFitSoftLens::Open();
    ui.answers.push_back(MsgAnswer::Yes);
    emit Child<QLabel>(frmFitSoftLens::Instance(), "Label10")->linkActivated("delete");
    EXPECT_EQ(Count("Lens"), 0);
}

TEST_F(FitSoftLensWindow, LeftEyeAndANewClickReloadTheOneWindow)
{
    frmFitSoftLens* first = frmFitSoftLens::Open();
    CurrentExam.IsLeftEye = true;
    CurrentPatient.lt_sph_pwr = 0;
    // The left cylinder -0.19 rounds past zero, so the toric suggestion saves cylinder 0.
    CurrentPatient.lt_cyl_pwr = -0.19;
    CurrentPatient.lt_axis = 90;
    CurrentPatient.lt_bvd = 0;
    frmFitSoftLens* second = frmFitSoftLens::Open();
    // Open hands back the same window and reloads it from the current exam, which is now the left
    // eye.
    EXPECT_EQ(first, second);
    EXPECT_EQ(LabelText(second, "lblExam"), "Left Eye, Exam date: 05-Mar-24");
    EXPECT_EQ(LabelText(second, "lblRxSph"), " +0.00 "); // plano shows through the plus section
    Choose(second, 2);
    Child<QPushButton>(second, "cmdSuggestSoftLens")->click();
    Child<QPushButton>(second, "cmdSave")->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_DOUBLE_EQ(One("SELECT cyl_power FROM Lens WHERE id=?", {lens}).toDouble(), 0.0);
}
