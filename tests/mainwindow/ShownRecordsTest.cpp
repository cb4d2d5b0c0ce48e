/*
 * Drives the whole main window over a test database built by the TreeTest fixture. Each test
 * clicks a tree node to load its page, or uses SelectNode to highlight one without loading it. It
 * queues answers for the message boxes in ui.answers and then triggers a menu action. It then
 * checks the CurrentPatient, CurrentExam and CurrentLens records, the shown page, the top bar and
 * the frame labels read through the fixture helpers. Two further tests check the tree's horizontal
 * scrolling and an Update that fails on a read-only file.
 */
#include "WindowTestEnv.h"

#include "database/DatabaseMaintenance.h"

#include <QScrollBar>

// What the pages, the top bar and the "Current File" frame show after the database lost or
// changed the records they name.

namespace {

// Adds readers for the frame and the top bar, plus one check shared by every test that ends with
// no patient shown.
class ShownRecordsTest : public TreeTest
{
protected:
    // Every line of the "Current File" frame, top to bottom.
    std::vector<std::string> Frame() const
    {
        std::vector<std::string> out;
        for (QLabel* l : {window.lblCurrentPatient, window.lblCurrentExam, window.lblCurrentEye, window.lblCurrentLens,
                          window.lblCurrBOZR, window.lblCurrTD, window.lblCurrBVP})
            out.push_back(l->text().toStdString());
        return out;
    }
    std::string TopBar() const { return window.lblTopBar->text().toStdString(); }

    void ExpectTitlePageWithNothingOfAPatient()
    {
        EXPECT_TRUE(window.picTitle->isVisible());
        EXPECT_FALSE(window.picPatient->isVisible());
        EXPECT_EQ(TopBar(), "");
        // Seven empty strings mean every line of the frame is blank.
        EXPECT_EQ(Frame(), std::vector<std::string>(7));
        EXPECT_FALSE(window.cmdEditPx->isEnabled());
        EXPECT_FALSE(window.mnuEditPatientDetails->isEnabled());
        EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
        EXPECT_EQ(window.picPatient->txtPxLastName->text(), "");
        // An id of 0 is what these records hold when nothing is loaded.
        EXPECT_EQ(CurrentPatient.id, 0);
        EXPECT_EQ(CurrentExam.id, 0);
        EXPECT_EQ(CurrentLens.id, 0);
    }

    // This only names lenses listed under the patient's first left exam.
    std::string LensKey(const PatientRecord& p, int32_t lensId) const
    {
        return LensNodeKey(p.id, p.LeftExams(1).id, lensId);
    }
};

} // namespace

TEST_F(ShownRecordsTest, DeletingTheShownPatientShowsTheTitlePageAndNothingOfThePatient)
{
    Click(PatientNodeKey(carl.id)); // entered from keratometry: "Edit Px" is on
    ASSERT_TRUE(window.cmdEditPx->isEnabled());
    // One Yes answers the delete confirmation. The size check that follows shows that no other box
    // was raised.
    ui.answers = {MsgAnswer::Yes};
    window.mnuDeleteSelected->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    ExpectTitlePageWithNothingOfAPatient();
}

TEST_F(ShownRecordsTest, DeletingAnotherPatientLeavesTheShownOne)
{
    Click(ExamKey(anna));
    window.trePatient->SelectNode(QString::fromStdString(PatientNodeKey(carl.id))); // arrow keys: nothing loaded
    ui.answers = {MsgAnswer::Yes};
    window.mnuDeleteSelected->trigger();
    // Only Carl's record went, so Anna's record, her page text and the frame stay as they were.
    EXPECT_EQ(CurrentPatient.id, anna.id);
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Berg");
    EXPECT_EQ(Frame()[0], "Anna Berg");
}

TEST_F(ShownRecordsTest, DeleteAllShowsTheTitlePageAndNothingOfAPatient)
{
    // The delete starts from a lens page, the deepest page, and still has to clear everything back
    // to the title page.
    Click(LensKey(carl, carlRigid));
    ui.answers = {MsgAnswer::Yes};
    window.mnuDeleteAllPatients->trigger();
    ExpectTitlePageWithNothingOfAPatient();
}

TEST_F(ShownRecordsTest, DeletingTheShownExamShowsItsPatientAndTheFrameNamesNoExam)
{
    Click(ExamKey(anna));
    // This check shows the exam was on screen, so the empty top bar afterwards comes from the
    // delete.
    ASSERT_EQ(TopBar(), "Anna Berg | Left Eye, Exam date: 03-Feb-11");
    ui.answers = {MsgAnswer::Yes};
    window.mnuDeleteSelected->trigger();
    EXPECT_EQ(CurrentExam.id, 0);
    EXPECT_TRUE(window.picPatient->isVisible());
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Berg");
    EXPECT_EQ(TopBar(), "");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Anna Berg", "", "", "", "", "", ""}));
}

TEST_F(ShownRecordsTest, DeletingTheShownLensShowsItsExamAndTheFrameNamesNoLens)
{
    // Anna's first left exam lists two lenses, annaRigid and annaSoft. Only the rigid one is
    // deleted here.
    Click(LensKey(anna, annaRigid));
    ASSERT_EQ(Frame()[3], "Velora / 01-Mar-11");
    ui.answers = {MsgAnswer::Yes};
    window.mnuDeleteSelected->trigger();
    EXPECT_EQ(CurrentLens.id, 0);
    // ShownLens and CurrentLens are both checked, because both still named the lens before the
    // delete.
    EXPECT_EQ(window.ShownLens.id, 0);
    EXPECT_EQ(CurrentExam.id, anna.LeftExams(1).id);
    EXPECT_EQ(window.ShownExam.id, anna.LeftExams(1).id);
    EXPECT_EQ(TopBar(), "Anna Berg | Left Eye, Exam date: 03-Feb-11");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Anna Berg", "03-Feb-11", "Left eye", "", "", "", ""}));
    // Its exam no longer lists it.
    ASSERT_EQ(CurrentExam.LensCount, 1);
    EXPECT_EQ(CurrentExam.LensRefs(1).LensID, annaSoft);
}

TEST_F(ShownRecordsTest, SwappingTheShownExamsEyeShowsTheNewEye)
{
    // The same swap runs once from Anna's exam page and once from Carl's lens page. Both exams
    // start as left-eye exams dated 03-Feb-11.
    for (const std::string& key : {ExamKey(anna), LensKey(carl, carlRigid)}) {
        Click(key);
        // On the lens page the exam's node is highlighted with the arrow keys, loading nothing.
        window.trePatient->SelectNode(QString::fromStdString(key == ExamKey(anna) ? key : ExamKey(carl)));
        ui.answers = {MsgAnswer::OK};
        window.mnuSwapEyeOfExam->trigger();
        const std::string name = CurrentPatient.id == anna.id ? "Anna Berg" : "Carl Dahl";
        EXPECT_FALSE(CurrentExam.IsLeftEye) << key;
        EXPECT_EQ(Frame()[2], "Right eye") << key;
        // rfind at position 0 is a prefix check, so whatever the top bar shows after the date does
        // not matter.
        EXPECT_EQ(TopBar().rfind(name + " | Right Eye, Exam date: 03-Feb-11", 0), 0u) << key << " " << TopBar();
        // The swapped exam becomes the patient's first right exam.
        EXPECT_EQ(window.CurrentRightExamNo, 1) << key;
    }
}

TEST_F(ShownRecordsTest, SwappingAnotherPatientsExamLeavesTheShownPatientAlone)
{
    // The unsaved edit on Anna's page must live through a swap on another patient's exam.
    Click(PatientNodeKey(anna.id));
    window.picPatient->txtPxLastName->setText("Edited");
    window.trePatient->SelectNode(QString::fromStdString(ExamKey(carl))); // arrow keys: nothing loaded
    ui.answers = {MsgAnswer::OK};
    window.mnuSwapEyeOfExam->trigger();
    EXPECT_EQ(CurrentPatient.id, anna.id);
    // Update still stores the page into the patient it shows.
    ASSERT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled());
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Edited");
    window.picPatient->cmdSavePxDetails->click();
    PatientRecord stored;
    stored.id = carl.id;
    ASSERT_TRUE(LoadPatient(stored));
    EXPECT_EQ(stored.LastName, "Dahl");
    // Carl's stored record keeps its name, which shows Update wrote to Anna. It also counts one
    // right exam, which shows the swap was stored.
    EXPECT_EQ(stored.RightExamCount, 1);
}

TEST_F(TreeTest, TheTreeShowsWholeTextsWithAHorizontalScrollBarWhenTheyAreWider)
{
    const QString longName = QStringLiteral("Brown-Smith-Fairweather, Amelia-Josephine Alexandra");
    // The name is made long enough to be wider than the tree, so the check below about overflow
    // means something.
    AddPatient("Amelia-Josephine Alexandra", "Brown-Smith-Fairweather");
    ResetPatientTree(*window.trePatient);
    window.trePatient->expandAll();
    QApplication::processEvents();
    PatientTree* tree = window.trePatient;
    QTreeWidgetItem* node = nullptr;
    // Patients sit under the first top-level node, and each node's text reads "Last, First
    // Middle".
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
        if (tree->topLevelItem(0)->child(i)->text(0) == longName)
            node = tree->topLevelItem(0)->child(i);
    ASSERT_NE(node, nullptr);

    // The column takes the whole text, past the tree's width, and the scroll bar reaches it.
    const int textWidth = tree->fontMetrics().horizontalAdvance(longName);
    // This check confirms the precondition: without it, the width checks that follow would pass
    // trivially.
    EXPECT_GT(textWidth, tree->viewport()->width());
    EXPECT_GE(tree->visualItemRect(node).width(), textWidth);
    EXPECT_EQ(tree->textElideMode(), Qt::ElideNone);
    EXPECT_TRUE(tree->horizontalScrollBar()->isVisible());
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
    // The exam's date and time are whole too.
    QTreeWidgetItem* exam = tree->FindNode(QString::fromStdString(ExamKey(anna)));
    ASSERT_NE(exam, nullptr);
    EXPECT_GE(tree->visualItemRect(exam).width(), tree->fontMetrics().horizontalAdvance(exam->text(0)));

    QApplication::processEvents();
    // The first image is the whole window. The second is only the tree after scrolling fully
    // right. Both go to the artefact folder for a person to look over.
    const QImage start = window.grab().toImage();
    tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage scrolled = tree->grab().toImage();
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(start.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/mainwindow-tree-whole-texts.png")));
    EXPECT_TRUE(scrolled.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/mainwindow-tree-scrolled-right.png")));
}

TEST_F(WindowTest, AFailedUpdateKeepsTheEditsAndUpdateOnForAnotherTry)
{
    Start();
    CurrentPatient = AddPatient("Anna", "Berg");
    window.show();
    window.ShowPatient();
    window.picPatient->txtPxLastName->setText("Edited");
    QSqlQuery(DBConnection()).exec("PRAGMA query_only = 1"); // the file cannot be written now
    ui.messages.clear();
    window.picPatient->cmdSavePxDetails->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    // The single message must name the read-only state rather than some other fault.
    EXPECT_NE(ui.messages[0].text.find("read-only"), std::string::npos) << ui.messages[0].text;
    EXPECT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled());
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Edited");
    // The next try, once the file can be written, stores the same edits.
    QSqlQuery(DBConnection()).exec("PRAGMA query_only = 0");
    window.picPatient->cmdSavePxDetails->click();
    // A save that succeeds turns Update off. The stored record shows the edits kept from the
    // failed try are the ones written.
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
    PatientRecord stored;
    stored.id = CurrentPatient.id;
    ASSERT_TRUE(LoadPatient(stored));
    EXPECT_EQ(stored.LastName, "Edited");
}
