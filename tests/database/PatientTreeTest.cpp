/*
 * Checks the patient tree built from the database. Each test adds rows through the TreeTest
 * fixture, loads or resets the tree, and then compares the whole tree or single nodes found by
 * key. Lines() flattens the tree into one "key|text|image" line per node. Refresh, select, copy
 * and optician commands are then run on the loaded tree, and their effect on selection, expansion
 * and order is checked. QTest input tells a user's click apart from a selection made by the
 * program. The last test parses node keys of every kind, good and malformed, without any database.
 */
#include "TreeTestEnv.h"

#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "database/PatientTreeKey.h"

#include <QSignalSpy>
#include <QTest>

using TreeLines = std::vector<std::string>;

TEST_F(TreeTest, EmptyDatabaseGivesTheRootAlone)
{
    ASSERT_TRUE(LoadPatientTree(*patientTree));
    // With no rows the tree holds only the root, keyed TOPLEVEL, and a load leaves it closed; a
    // later test shows that a reset opens it.
    EXPECT_EQ(Lines(), (TreeLines{"TOPLEVEL|CORVIA|CORVIA"}));
    EXPECT_FALSE(patientTree->topLevelItem(0)->isExpanded());
    // After a load, PatientTreeControl() must give back the very tree that was just loaded.
    EXPECT_EQ(PatientTreeControl(), patientTree.get());
}

TEST_F(TreeTest, SmallDatabaseInOrderWithKeysTextsAndImages)
{
    // Patients go in out of order and in mixed case, so the expected lines prove the sort ignores
    // case: "Adams", "brown, Amy", "Brown, Zoe", "Clark". Clark's null first name still gives a
    // node.
    const int brownZoe = AddPatient("Brown", "Zoe");
    const int adams = AddPatient("Adams", "Tom");
    const int brownAmy = AddPatient("brown", "Amy");
    const int clark = AddPatient("Clark", Null());
    // Exams go in out of date order. Under the right eye e3 (2023) comes before e1 (2024), and a
    // date at midnight shows without its time (05/03/2024).
    const int e1 = AddExam(brownAmy, "R", "2024-03-05 00:00:00");
    const int e2 = AddExam(brownAmy, "L", "2024-01-02 10:30:00");
    const int e3 = AddExam(brownAmy, "R", "2023-12-01 09:00:00");
    // l3 has no date, design or description, so its node reads "(lens)" and comes first. The dated
    // lenses follow by date, l2 on the 5th before l1 on the 6th, and l2's padded description shows
    // trimmed as "trial".
    const int l1 = AddLens(e1, "2024-03-06 11:00:00", "Velora", Null());
    const int l2 = AddLens(e1, "2024-03-05 00:00:00", "Nimbra", "  trial  ");
    const int l3 = AddLens(e1, Null(), Null(), Null());
    ASSERT_TRUE(LoadPatientTree(*patientTree));

    // Keys embed row ids, so the expected lines are built from the ids the inserts returned.
    auto n = [](int v) { return std::to_string(v); };
    const std::string a = n(brownAmy);
    // Every patient gets both eye nodes, right before left, even with no exams; each exam hangs
    // under the eye it was taken on.
    const TreeLines expected{
        "TOPLEVEL|CORVIA|CORVIA",
        " PATIENT-" + n(adams) + "|Adams, Tom|Patient",
        "  EYER-" + n(adams) + "|Right|Eye",
        "  EYEL-" + n(adams) + "|Left|Eye",
        " PATIENT-" + a + "|brown, Amy|Patient",
        "  EYER-" + a + "|Right|Eye",
        "   EXAM-" + a + "-" + n(e3) + "|01/12/2023 09:00:00|Topog",
        "   EXAM-" + a + "-" + n(e1) + "|05/03/2024|Topog",
        "    LENS-" + a + "-" + n(e1) + "-" + n(l3) + "|(lens)|Lens",
        "    LENS-" + a + "-" + n(e1) + "-" + n(l2) + "|05/03/2024 Nimbra trial|Lens",
        "    LENS-" + a + "-" + n(e1) + "-" + n(l1) + "|06/03/2024 11:00:00 Velora|Lens",
        "  EYEL-" + a + "|Left|Eye",
        "   EXAM-" + a + "-" + n(e2) + "|02/01/2024 10:30:00|Topog",
        " PATIENT-" + n(brownZoe) + "|Brown, Zoe|Patient",
        "  EYER-" + n(brownZoe) + "|Right|Eye",
        "  EYEL-" + n(brownZoe) + "|Left|Eye",
        " PATIENT-" + n(clark) + "|Clark, |Patient",
        "  EYER-" + n(clark) + "|Right|Eye",
        "  EYEL-" + n(clark) + "|Left|Eye",
    };
    EXPECT_EQ(Lines(), expected);
    // A load selects nothing.
    EXPECT_EQ(patientTree->SelectedNode(), nullptr);
}

TEST_F(TreeTest, LensNodeTextFromBlankPaddedAndNullColumns)
{
    struct Case
    {
        QVariant date, design, description;
        std::string text;
    };
    // The expected texts pin down the joining. An all-null row gives an empty text, which the tree
    // shows as "(lens)". A midnight date drops its time and a blank-padded design loses its
    // blanks. A description of only blanks still leaves one trailing blank, while an empty one
    // adds nothing. A description with no date or design keeps a leading blank.
    const Case cases[] = {
        {Null(), Null(), Null(), ""},
        {"2024-03-05 00:00:00", "Velora" + QString(44, ' '), Null(), "05/03/2024 Velora"},
        {"2024-03-05 14:07:09", "Velora  ", QString(50, ' '), "05/03/2024 14:07:09 Velora "},
        {"2024-03-05 14:07:09", Null(), "  / COPY 01/01/2024  ", "05/03/2024 14:07:09 / COPY 01/01/2024"},
        {Null(), "Velora", "", "Velora"},
        {Null(), Null(), "desc", " desc"},
    };
    for (const Case& c : cases) {
        // The exam id plays no part here: only the lens record read back is handed to
        // LensNodeText.
        const int id = AddLens(1, c.date, c.design, c.description);
        QSqlQuery q = Sql("SELECT * FROM Lens WHERE id = ?", {id});
        ASSERT_TRUE(q.next());
        // The design is printed on failure to tell which case broke.
        EXPECT_EQ(LensNodeText(q.record()).toStdString(), c.text) << c.design.toString().toStdString();
    }
}

TEST_F(TreeTest, RefreshPatientNodeReAddsAMissingNodeSelectedAndSorted)
{
    const int zed = AddPatient("Zed", "A");
    ASSERT_TRUE(LoadPatientTree(*patientTree));
    // Added after the load: stands after the others until a sort.
    std::string source;
    PatientRecord added;
    // FindOrAddPatient with an empty number adds a patient with blank names after the load. Its
    // node, ", ", lands after Zed's rather than sorted in, and is selected.
    FindOrAddPatient(source, added, 0);
    // The rename changes only the row; the node already drawn keeps its text ", ".
    Sql("UPDATE Patient SET LastName = 'Able' WHERE id = ?", {added.id});
    EXPECT_EQ(patientTree->topLevelItem(0)->child(1)->text(0).toStdString(), ", ");
    EXPECT_EQ(Selected(), PatientNodeKey(added.id));

    // Removing the patient node takes its eye nodes with it.
    ASSERT_TRUE(patientTree->RemoveNode(QString::fromStdString(PatientNodeKey(zed))));
    EXPECT_FALSE(Has(EyeNodeKey(zed, false)));
    // The exam is added after the removal, so only a rebuild of the branch from the database can
    // show it.
    const int exam = AddExam(zed, "L", "2024-01-01 00:00:00");
    QSqlQuery q = Sql("SELECT * FROM Patient WHERE id = ?", {zed});
    ASSERT_TRUE(q.next());
    // RefreshPatientNode re-adds the missing branch with its exams read fresh, selects the patient
    // and sorts the root's children.
    ASSERT_TRUE(RefreshPatientNode(q.record()));
    EXPECT_EQ(Selected(), PatientNodeKey(zed));
    EXPECT_TRUE(Has(ExamNodeKey(zed, exam)));
    // The root's children sorted by their text: ", " before "Zed, A".
    QTreeWidgetItem* root = patientTree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(1)->text(0).toStdString(), "Zed, A");

    // Refreshing an existing branch replaces it: no duplicate node.
    ASSERT_TRUE(RefreshPatientNode(q.record()));
    EXPECT_EQ(root->childCount(), 2);
}

TEST_F(TreeTest, RefreshKeepsTheBranchOpenAndItsSelectionAndSortsWithoutCase)
{
    AddPatient("Evans", "Bob");
    const int p = AddPatient("Adams", "Tom");
    AddPatient("Zed", "A");
    const int e = AddExam(p, "R", "2024-01-01 00:00:00");
    const int l = AddLens(e, "2024-01-02 09:15:30", "Velora", Null());
    ASSERT_TRUE(ResetPatientTree(*patientTree));
    // These are the nodes opened by hand: root, patient, right eye (EyeNodeKey's false is right)
    // and exam. The lens inside is then selected.
    const std::vector<std::string> open = {"TOPLEVEL", PatientNodeKey(p), EyeNodeKey(p, false), ExamNodeKey(p, e)};
    for (const std::string& key : open)
        ASSERT_TRUE(patientTree->ExpandNode(QString::fromStdString(key)));
    Select(LensNodeKey(p, e, l));

    // "de Vries" sorts ahead of "Evans" and "Zed" only when case is ignored, since a lower-case
    // 'd' follows the capitals in plain byte order.
    Sql("UPDATE Patient SET LastName = 'de Vries' WHERE id = ?", {p});
    QSqlQuery q = Sql("SELECT * FROM Patient WHERE id = ?", {p});
    ASSERT_TRUE(q.next());
    // The refresh rebuilds the branch yet keeps its open nodes and the selected lens.
    ASSERT_TRUE(RefreshPatientNode(q.record()));
    EXPECT_EQ(Selected(), LensNodeKey(p, e, l));
    for (const std::string& key : open)
        EXPECT_TRUE(patientTree->FindNode(QString::fromStdString(key))->isExpanded()) << key;
    // The left eye, never opened, stays closed.
    EXPECT_FALSE(patientTree->FindNode(QString::fromStdString(EyeNodeKey(p, true)))->isExpanded());
    // The order the fill gives, without regard to case.
    const std::vector<std::string> refreshed = Lines();
    QTreeWidgetItem* root = patientTree->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0).toStdString(), "de Vries, Tom");
    EXPECT_EQ(root->child(1)->text(0).toStdString(), "Evans, Bob");
    // A full load must give the same lines as the refresh, so both order nodes alike.
    ASSERT_TRUE(LoadPatientTree(*patientTree));
    EXPECT_EQ(Lines(), refreshed);

    // A selection in another patient's branch gives way to the refreshed patient's node.
    ASSERT_TRUE(patientTree->ExpandNode("TOPLEVEL"));
    // With consecutive ids, p + 1 is Zed's patient node.
    Select(PatientNodeKey(p + 1));
    ASSERT_TRUE(RefreshPatientNode(q.record()));
    // A selection outside the refreshed branch gives way to the refreshed patient.
    EXPECT_EQ(Selected(), PatientNodeKey(p));
}

TEST_F(TreeTest, ResetExpandsTheRootAndCopiedLensGetsItsNode)
{
    const int p = AddPatient("Adams", "Tom");
    const int e = AddExam(p, "R", "2024-01-01 00:00:00");
    const int l = AddLens(e, "2024-01-02 00:00:00", "Velora", Null());
    ASSERT_TRUE(ResetPatientTree(*patientTree));
    EXPECT_TRUE(patientTree->topLevelItem(0)->isExpanded());

    // CopyLens adds a lens row under the same exam. Its node text ends with " / COPY " and the
    // fitted date of the source lens, 02/01/2024 here.
    ASSERT_TRUE(CopyLens(p, l));
    // The copy is the newest lens, so it has the largest id.
    const int copy = One("SELECT max(id) FROM Lens").toInt();
    QTreeWidgetItem* node = patientTree->FindNode(QString::fromStdString(LensNodeKey(p, e, copy)));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->text(0).endsWith(" / COPY 02/01/2024"));
    EXPECT_EQ(PatientTree::NodeImage(node).toStdString(), "Lens");
}

TEST_F(TreeTest, SelectOperationsAndImages)
{
    const int p = AddPatient("Adams", "Tom");
    const int e = AddExam(p, "L", "2024-01-01 00:00:00");
    const int l = AddLens(e, "2024-01-02 00:00:00", "Velora", Null());
    QPixmap pix(8, 8);
    pix.fill(Qt::red);
    // Only "Topog" gets an image, so exam nodes carry an icon and lens nodes none.
    patientTree->SetImage("Topog", QIcon(pix));
    ASSERT_TRUE(LoadPatientTree(*patientTree));
    // The spy counts nodeClicked emissions; the program's own selections below must raise none.
    QSignalSpy clicked(patientTree.get(), &PatientTree::nodeClicked);

    ExamRecord exam;
    // Only id and PatientID are set: enough for the exam and lens selectors to build their keys.
    exam.id = e;
    exam.PatientID = p;
    EXPECT_TRUE(SelectPatientNode(p));
    EXPECT_EQ(Selected(), PatientNodeKey(p));
    // EyeNodeKey's true means left, so the left-eye selector lands on EYEL.
    EXPECT_TRUE(SelectLeftEyeNode(p));
    EXPECT_EQ(Selected(), EyeNodeKey(p, true));
    EXPECT_TRUE(SelectRightEyeNode(p));
    EXPECT_EQ(Selected(), EyeNodeKey(p, false));
    EXPECT_TRUE(SelectExamNode(exam));
    EXPECT_EQ(Selected(), ExamNodeKey(p, e));
    EXPECT_TRUE(SelectLensNode(exam, l));
    EXPECT_EQ(Selected(), LensNodeKey(p, e, l));
    // A lens id with no node fails and leaves the selection where it was.
    EXPECT_FALSE(SelectLensNode(exam, l + 1));
    EXPECT_EQ(Selected(), LensNodeKey(p, e, l));
    // A selection made by the program is no click.
    EXPECT_EQ(clicked.count(), 0);

    EXPECT_FALSE(patientTree->FindNode(QString::fromStdString(ExamNodeKey(p, e)))->icon(0).isNull());
    EXPECT_TRUE(patientTree->FindNode(QString::fromStdString(LensNodeKey(p, e, l)))->icon(0).isNull());
    // Keys are unique.
    EXPECT_EQ(patientTree->AddNode("TOPLEVEL", QString::fromStdString(PatientNodeKey(p)), "x", "Patient"), nullptr);
    // AddNode also gives null when no node has the parent key.
    EXPECT_EQ(patientTree->AddNode("NOPARENT", "PATIENT-999", "x", "Patient"), nullptr);
}

TEST_F(TreeTest, OnlyTheUsersLeftClickOrSelectionKeyRaisesNodeClickAndRightPressKeepsSelection)
{
    AddPatient("Adams", "Tom");
    AddPatient("Brown", "Amy");
    ASSERT_TRUE(ResetPatientTree(*patientTree));
    // The tree must be sized and shown for visualItemRect to give points QTest can click.
    patientTree->resize(300, 300);
    patientTree->show();
    QTreeWidgetItem* root = patientTree->topLevelItem(0);
    QTreeWidgetItem* first = root->child(0);
    QTreeWidgetItem* second = root->child(1);
    QSignalSpy clicked(patientTree.get(), &PatientTree::nodeClicked);
    QSignalSpy popup(patientTree.get(), &PatientTree::popupMenuRequested);
    QSignalSpy del(patientTree.get(), &PatientTree::deleteKeyReleased);

    // A user's left click raises nodeClicked with the node and selects it.
    QTest::mouseClick(patientTree->viewport(), Qt::LeftButton, {}, patientTree->visualItemRect(first).center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<QTreeWidgetItem*>(), first);
    EXPECT_EQ(patientTree->SelectedNode(), first);

    // A right click asks for the popup menu but neither selects the node nor counts as a click.
    QTest::mouseClick(patientTree->viewport(), Qt::RightButton, {}, patientTree->visualItemRect(second).center());
    EXPECT_EQ(popup.count(), 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(patientTree->SelectedNode(), first);

    // Delete raises deleteKeyReleased; another key such as A does not.
    QTest::keyClick(patientTree.get(), Qt::Key_Delete);
    EXPECT_EQ(del.count(), 1);
    QTest::keyClick(patientTree.get(), Qt::Key_A);
    EXPECT_EQ(del.count(), 1);

    // A key that moves the selection is a click on the node it lands on; one that does not
    // move it is none.
    QTest::keyClick(patientTree.get(), Qt::Key_Down);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).value<QTreeWidgetItem*>(), second);
    EXPECT_EQ(patientTree->SelectedNode(), second);
    // Down on the last visible node moves nothing, so there is no click.
    QTest::keyClick(patientTree.get(), Qt::Key_Down);
    EXPECT_EQ(clicked.count(), 2);
    QTest::keyClick(patientTree.get(), Qt::Key_Up);
    ASSERT_EQ(clicked.count(), 3);
    EXPECT_EQ(clicked.at(2).at(0).value<QTreeWidgetItem*>(), first);
}

TEST_F(TreeTest, AddOpticianBindsTheNameAndAddsARootLevelNode)
{
    ASSERT_TRUE(LoadPatientTree(*patientTree));
    // The name carries a quote and SQL text. Finding the row again by that exact name shows it was
    // stored as a value, not run.
    ASSERT_TRUE(AddOptician("O'Brien'); DELETE FROM Patient; --"));
    const int id = One("SELECT id FROM Optician WHERE name = ?", {"O'Brien'); DELETE FROM Patient; --"}).toInt();
    ASSERT_GT(id, 0);
    QTreeWidgetItem* node = patientTree->FindNode(QString::fromStdString(OpticianNodeKey(id)));
    ASSERT_NE(node, nullptr);
    // Optician nodes sit at the top level beside the root, not under it, with the CORVIA image.
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(PatientTree::NodeImage(node).toStdString(), "CORVIA");
}

TEST(PatientTreeKey, EveryKindAndMalformedKeys)
{
    struct Case
    {
        const char* key;
        bool ok;
        const char* kind;
        bool dash;
        int32_t p, e, l;
    };
    // Ids must be plain digits that fit int32: 2147483647 passes, 2147483648 fails, and no sign,
    // blank, dot or extra part is taken. EXAM needs two ids and LENS three, TOPLEVEL takes one
    // optional id, and the unknown kind OTHER parses with its ids left at zero.
    const Case cases[] = {
        {"TOPLEVEL", true, "TOPLEVEL", false, 0, 0, 0},
        {"TOPLEVEL-7", true, "TOPLEVEL", true, 7, 0, 0},
        {"PATIENT-12", true, "PATIENT", true, 12, 0, 0},
        {"EYER-3", true, "EYER", true, 3, 0, 0},
        {"EYEL-3", true, "EYEL", true, 3, 0, 0},
        {"EXAM-3-45", true, "EXAM", true, 3, 45, 0},
        {"LENS-3-45-2147483647", true, "LENS", true, 3, 45, 2147483647},
        {"OTHER-x-y", true, "OTHER", true, 0, 0, 0},
        {"PATIENT-", false, "", false, 0, 0, 0},
        {"PATIENT-abc", false, "", false, 0, 0, 0},
        {"PATIENT-1-2", false, "", false, 0, 0, 0},
        {"PATIENT- 1", false, "", false, 0, 0, 0},
        {"PATIENT-+1", false, "", false, 0, 0, 0},
        {"PATIENT-1 OR 1=1", false, "", false, 0, 0, 0},
        {"PATIENT-2147483648", false, "", false, 0, 0, 0},
        {"PATIENT-99999999999", false, "", false, 0, 0, 0},
        {"EYER-", false, "", false, 0, 0, 0},
        {"EXAM-3", false, "", false, 0, 0, 0},
        {"EXAM-3-", false, "", false, 0, 0, 0},
        {"EXAM-3-4.5", false, "", false, 0, 0, 0},
        {"LENS-1-2", false, "", false, 0, 0, 0},
        {"LENS-1-2-3-4", false, "", false, 0, 0, 0},
        {"TOPLEVEL-x", false, "", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TreeKeyParts parts;
        // The kind is preset so a failed parse can be shown to leave the parts untouched.
        parts.kind = "untouched";
        ASSERT_EQ(ParsePatientTreeKey(c.key, parts), c.ok) << c.key;
        if (!c.ok) {
            EXPECT_EQ(parts.kind, "untouched") << c.key;
            continue;
        }
        EXPECT_EQ(parts.kind, c.kind) << c.key;
        EXPECT_EQ(parts.hasDash, c.dash) << c.key;
        EXPECT_EQ(parts.patientId, c.p) << c.key;
        EXPECT_EQ(parts.examId, c.e) << c.key;
        EXPECT_EQ(parts.lensId, c.l) << c.key;
    }
    // The key builders give the same form the parser reads.
    EXPECT_EQ(LensNodeKey(3, 45, 6), "LENS-3-45-6");
    EXPECT_EQ(ExamNodeKey(3, 45), "EXAM-3-45");
    EXPECT_EQ(EyeNodeKey(3, true), "EYEL-3");
    EXPECT_EQ(EyeNodeKey(3, false), "EYER-3");
}
