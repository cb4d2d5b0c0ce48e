/*
 * Tests that LoadPatientTree's bulk fill builds the same tree as adding each patient with
 * AddPatientNode, and pins down what that tree holds: node order, text, image key, parent and
 * icon. Nodes flattens the tree in iteration order into one string per node, ending with the
 * centre pixel of its icon, so two builds compare as plain vectors. The fixture gives each image
 * key a solid colour, so icons are told apart by that pixel.
 */
#include "TreeTestEnv.h"
#include "database/PatientTreeKey.h"

#include <QIcon>
#include <QPixmap>
#include <QSqlField>
#include <QSqlRecord>
#include <QTreeWidgetItemIterator>

namespace {

QIcon Colour(Qt::GlobalColor c)
{
    // An 8 by 8 pixmap of one colour, so the pixel at (4, 4) gives the colour.
    QPixmap pix(8, 8);
    pix.fill(c);
    return QIcon(pix);
}

// The tree with each node's parent and picture as well as its key, text and image key.
std::vector<std::string> Nodes(const PatientTree& tree)
{
    std::vector<std::string> out;
    // The iterator takes a non-const tree; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<PatientTree*>(&tree)); *it; ++it) {
        const QTreeWidgetItem* item = *it;
        out.push_back(PatientTree::NodeKey(item).toStdString() + "|" + item->text(0).toStdString() + "|" +
                      PatientTree::NodeImage(item).toStdString() + "|" +
                      PatientTree::NodeKey(item->parent()).toStdString() + "|" +
                      std::to_string(item->icon(0).pixmap(8, 8).toImage().pixel(4, 4)));
    }
    return out;
}

class TreeFillTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        patientTree->SetImage("CORVIA", Colour(Qt::blue));
        patientTree->SetImage("Patient", Colour(Qt::green));
        patientTree->SetImage("Eye", Colour(Qt::gray));
        patientTree->SetImage("Topog", Colour(Qt::yellow));
        patientTree->SetImage("Lens", Colour(Qt::magenta));
    }

    // The same tree built the slow way: the root, then AddPatientNode for each patient row.
    std::vector<std::string> PatientByPatient()
    {
        patientTree->ClearNodes();
        EXPECT_TRUE(patientTree->AddNode({}, "TOPLEVEL", "CORVIA", "CORVIA"));
        // Rows are sorted by last name, first name and id, and AddPatientNode is called with both
        // flags false.
        QSqlQuery q = Sql("SELECT * FROM Patient ORDER BY lastname, firstname, id");
        std::vector<QSqlRecord> rows;
        while (q.next())
            rows.push_back(q.record());
        for (const QSqlRecord& row : rows)
            EXPECT_TRUE(AddPatientNode(row, false, false));
        return Nodes(*patientTree);
    }
};

TEST_F(TreeFillTest, FillEqualsThePatientByPatientBuild)
{
    // The rows cover a patient without exams, quotes, Cyrillic and Greek names, exams sharing a
    // date, eyes other than R or L, and an unreadable date.
    const int alone = AddPatient("Østergaard", "Jens");          // no exams
    const int quoted = AddPatient("O'Brien", "Siobhán \"Shiv\""); // quotes
    const int cyrillic = AddPatient("Иванова", "Мария");
    const int greek = AddPatient("Παπαδόπουλος", "Ελένη");
    AddExam(quoted, "R", "2024-03-01 10:00:00");
    const int sameDateL = AddExam(quoted, "L", "2024-03-01 10:00:00");
    const int sameDateR = AddExam(quoted, "R", "2024-03-01 10:00:00");
    const int noEye = AddExam(quoted, "X", "2024-01-01 00:00:00"); // neither eye: skipped
    AddLens(noEye, "2024-01-02 00:00:00", "Velora", Null());
    AddExam(quoted, "", "2024-01-05 00:00:00");
    const int withLenses = AddExam(cyrillic, "l", "2023-05-05 08:30:00");
    AddLens(withLenses, "2023-05-06 00:00:00", "Nimbra", "  trial  ");
    AddLens(withLenses, "2023-05-06 00:00:00", "Arcadyne", Null()); // same date: id order
    AddLens(withLenses, Null(), Null(), Null());                    // empty text, first
    AddExam(greek, "R", "2022-02-02 00:00:00");
    AddExam(greek, "L", "not a date");

    ASSERT_TRUE(LoadPatientTree(*patientTree));
    const std::vector<std::string> filled = Nodes(*patientTree);
    EXPECT_EQ(filled, PatientByPatient());

    // What both builds agree on is what the tree should hold.
    EXPECT_EQ(filled.size(), 1u + 4 * 3 + 6 + 3);
    EXPECT_TRUE(Has(PatientNodeKey(alone)));
    EXPECT_FALSE(Has(ExamNodeKey(quoted, noEye)));
    const QTreeWidgetItem* left = patientTree->FindNode(QString::fromStdString(EyeNodeKey(quoted, true)));
    const QTreeWidgetItem* right = patientTree->FindNode(QString::fromStdString(EyeNodeKey(quoted, false)));
    ASSERT_EQ(left->childCount(), 1);
    ASSERT_EQ(right->childCount(), 2);
    // Right exams with the same date keep id order, so sameDateR comes second.
    EXPECT_EQ(PatientTree::NodeKey(right->child(1)).toStdString(), ExamNodeKey(quoted, sameDateR));
    EXPECT_EQ(PatientTree::NodeKey(left->child(0)).toStdString(), ExamNodeKey(quoted, sameDateL));
    const QTreeWidgetItem* exam = patientTree->FindNode(QString::fromStdString(ExamNodeKey(cyrillic, withLenses)));
    ASSERT_EQ(exam->childCount(), 3);
    // The lens with no date and no text comes first as "(lens)"; the two with the same date follow
    // in id order, each shown as the date in dd/mm/yyyy with its trimmed text after it.
    EXPECT_EQ(exam->child(0)->text(0).toStdString(), "(lens)");
    EXPECT_EQ(exam->child(1)->text(0).toStdString(), "06/05/2023 Nimbra trial");
    EXPECT_EQ(exam->child(2)->text(0).toStdString(), "06/05/2023 Arcadyne");
    // Patient nodes read "last name, first name".
    EXPECT_EQ(patientTree->FindNode(QString::fromStdString(PatientNodeKey(quoted)))->text(0).toStdString(),
              "O'Brien, Siobhán \"Shiv\"");
    // Exam nodes use the Topog image, yellow here.
    EXPECT_EQ(exam->icon(0).pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::yellow));
}

TEST_F(TreeFillTest, QueryFailurePartWayLeavesNoHalfBuiltBranch)
{
    const int p = AddPatient("Adams", "Tom");
    const int e = AddExam(p, "R", "2024-01-01 00:00:00");
    AddLens(e, "2024-01-02 00:00:00", "Velora", Null());
    // With the lens table renamed, reading lenses fails part way through the fill.
    Sql("ALTER TABLE Lens RENAME TO LensGone");

    EXPECT_FALSE(LoadPatientTree(*patientTree));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("The patient tree could not be read."), std::string::npos);
    // The fill returns false with one message, and the tree holds the root alone.
    EXPECT_EQ(Nodes(*patientTree).size(), 1u); // the root alone
    EXPECT_FALSE(Has(PatientNodeKey(p)));

    QSqlQuery row = Sql("SELECT * FROM Patient WHERE id = ?", {p});
    ASSERT_TRUE(row.next());
    // AddPatientNode also returns false, adds neither the patient nor an eye node, and shows a
    // second message.
    EXPECT_FALSE(AddPatientNode(row.record(), true, true));
    EXPECT_FALSE(Has(PatientNodeKey(p)));
    EXPECT_FALSE(Has(EyeNodeKey(p, false)));
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(TreeFillTest, ImagesSetAfterTheFillReachEveryNodeOfThatImage)
{
    const int p = AddPatient("Adams", "Tom");
    const int e = AddExam(p, "R", "2024-01-01 00:00:00");
    ASSERT_TRUE(LoadPatientTree(*patientTree));
    // An image changed after the fill reaches the existing nodes with that key and no others.
    patientTree->SetImage("Topog", Colour(Qt::red));
    const QTreeWidgetItem* exam = patientTree->FindNode(QString::fromStdString(ExamNodeKey(p, e)));
    EXPECT_EQ(exam->icon(0).pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));
    const QTreeWidgetItem* patient = patientTree->FindNode(QString::fromStdString(PatientNodeKey(p)));
    EXPECT_EQ(patient->icon(0).pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::green));
}

TEST_F(TreeFillTest, StoredDatesReadTheSameOnEveryPath)
{
    struct Case
    {
        QVariant stored;
        const char* text;
    };
    // Dates with a space or a T, surrounding blanks or no time all read the same; a midnight time
    // is dropped, and an impossible date, bad digits and NULL give empty text.
    const Case cases[] = {{QString("2024-03-01 10:05:09"), "01/03/2024 10:05:09"},
                          {QString("2024-03-01 00:00:00"), "01/03/2024"},
                          {QString(" 2024-03-01 10:05:09 "), "01/03/2024 10:05:09"},
                          {QString("2024-03-01T10:05:09"), "01/03/2024 10:05:09"},
                          {QString("2024-02-30 10:00:00"), ""},
                          {QString("2024-03-01 1a:00:00"), ""},
                          {QString("2024-03-01"), "01/03/2024"},
                          {45352.5, "01/03/2024 12:00:00"},
                          {Null(), ""}};
    for (const Case& c : cases) {
        QSqlRecord row;
        // Each row is a single date field of the stored value's own type, so both text and number
        // reach ExamNodeText.
        row.append(QSqlField("date", c.stored.metaType()));
        row.setValue("date", c.stored);
        EXPECT_EQ(ExamNodeText(row).toStdString(), c.text) << c.stored.toString().toStdString();
    }
}

} // namespace
