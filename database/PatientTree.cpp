#include "database/PatientTree.h"

#include "common/Date.h"
#include "common/FixedText.h"
#include "database/Columns.h"
#include "database/StoredValues.h"
#include "database/DatabaseFile.h"
#include "database/PatientTreeKey.h"
#include "database/PatientTreeSync.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <vector>

namespace
{
constexpr const char* RootKey = "TOPLEVEL";

QPointer<PatientTree> treeControl;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A column as text; Null or missing gives the empty text.
QString FieldText(const QSqlRecord& row, const char* name)
{
    const QVariant v = row.value(name);
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

int32_t FieldId(const QSqlRecord& row, const char* name)
{
    int32_t id = 0;
    ReadColumnValue(row.value(name), ColumnKind::Long, 0, &id);
    return id;
}

// A date column as date-time text; empty when Null or no date.
QString DateTimeText(const QVariant& value)
{
    Date d;
    return DateFromStored(value, d) ? Q(DateText(d)) : QString();
}

bool TreeQueryFailed(const QSqlQuery& q)
{
    ShowDatabaseError("The patient tree could not be read.", q.lastError().text());
    return false;
}

// Keeps the tree in step with the database operations below the tree.
class TreeSyncToTree final : public PatientTreeSync
{
public:
    void AddPatientNode(const QSqlRecord& row, bool select, bool sortRoot) override
    {
        ::AddPatientNode(row, select, sortRoot);
    }
    void RefreshPatientNode(const QSqlRecord& row) override { ::RefreshPatientNode(row); }
    void AddCopiedLensNode(int32_t patientId, const QSqlRecord& row) override
    {
        if (!treeControl)
            return;
        const int32_t examId = FieldId(row, "ExamID");
        treeControl->AddNode(Q(ExamNodeKey(patientId, examId)), Q(LensNodeKey(patientId, examId, FieldId(row, "id"))),
                             LensNodeText(row), "Lens");
    }
};

TreeSyncToTree treeSync;
} // namespace

PatientTree::PatientTree(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    // Whole texts, with a horizontal scroll bar when they are wider than the tree.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (m_leftPress)
            emit nodeClicked(item);
    });
}

void PatientTree::SetImage(const QString& imageKey, const QIcon& icon)
{
    m_images.insert(imageKey, icon);
    for (QTreeWidgetItem* item : std::as_const(m_index))
        if (NodeImage(item) == imageKey)
            item->setIcon(0, icon);
}

QTreeWidgetItem* PatientTree::AddNode(const QString& parentKey, const QString& key, const QString& text,
                                      const QString& imageKey)
{
    if (key.isEmpty() || m_index.contains(key))
        return nullptr;
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = FindNode(parentKey);
        if (!parent)
            return nullptr;
    }
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    item->setData(0, ImageRole, imageKey);
    if (m_images.contains(imageKey))
        item->setIcon(0, m_images.value(imageKey));
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    m_index.insert(key, item);
    return item;
}

void PatientTree::Forget(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        Forget(item->child(i));
    m_index.remove(NodeKey(item));
}

bool PatientTree::RemoveNode(const QString& key)
{
    QTreeWidgetItem* item = FindNode(key);
    if (!item)
        return false;
    Forget(item);
    delete item;
    return true;
}

QTreeWidgetItem* PatientTree::FindNode(const QString& key) const
{
    return m_index.value(key, nullptr);
}

void PatientTree::ClearNodes()
{
    m_index.clear();
    clear();
}

bool PatientTree::SelectNode(const QString& key)
{
    QTreeWidgetItem* item = FindNode(key);
    if (!item)
        return false;
    setCurrentItem(item);
    item->setSelected(true);
    return true;
}

bool PatientTree::ExpandNode(const QString& key)
{
    QTreeWidgetItem* item = FindNode(key);
    if (!item)
        return false;
    item->setExpanded(true);
    return true;
}

bool PatientTree::ScrollToNode(const QString& key)
{
    QTreeWidgetItem* item = FindNode(key);
    if (!item)
        return false;
    scrollToItem(item);
    return true;
}

bool PatientTree::SortChildNodes(const QString& key)
{
    QTreeWidgetItem* item = FindNode(key);
    if (!item)
        return false;
    item->sortChildren(0, Qt::AscendingOrder);
    return true;
}

QTreeWidgetItem* PatientTree::SelectedNode() const
{
    QTreeWidgetItem* current = currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QString PatientTree::NodeKey(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString PatientTree::NodeImage(const QTreeWidgetItem* item)
{
    return item ? item->data(0, ImageRole).toString() : QString();
}

void PatientTree::mousePressEvent(QMouseEvent* event)
{
    m_leftPress = event->button() == Qt::LeftButton;
    if (event->button() == Qt::RightButton) {
        // The pop-up menu acts on the node already selected: the press selects nothing.
        event->accept();
        emit popupMenuRequested(event->globalPosition().toPoint());
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void PatientTree::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && !event->isAutoRepeat())
        emit deleteKeyReleased();
    QTreeWidget::keyReleaseEvent(event);
}

PatientTree* PatientTreeControl()
{
    return treeControl.data();
}

bool LoadPatientTree(PatientTree& tree)
{
    treeControl = &tree;
    SetPatientTreeSync(&treeSync);
    tree.ClearNodes();
    return FillPatientTree();
}

bool ResetPatientTree(PatientTree& tree)
{
    tree.ClearNodes();
    const bool filled = LoadPatientTree(tree);
    tree.ExpandNode(RootKey);
    tree.ScrollToNode(RootKey);
    return filled;
}

bool FillPatientTree()
{
    if (!treeControl || !treeControl->AddNode({}, RootKey, "CORVIA", "CORVIA"))
        return false;
    if (!IsDatabaseOpen())
        return false;
    QSqlQuery q(DBConnection());
    if (!q.exec("SELECT * FROM Patient ORDER BY lastname, firstname, id"))
        return TreeQueryFailed(q);
    std::vector<QSqlRecord> rows;
    while (q.next())
        rows.push_back(q.record());
    q.finish();
    bool ok = true;
    for (const QSqlRecord& row : rows)
        ok = AddPatientNode(row, false, false) && ok;
    return ok;
}

bool AddPatientNode(const QSqlRecord& patientRow, bool select, bool sortRoot)
{
    if (!treeControl)
        return false;
    PatientTree& tree = *treeControl;
    const int32_t id = FieldId(patientRow, "id");
    const QString patientKey = Q(PatientNodeKey(id));
    if (!tree.AddNode(RootKey, patientKey, PatientNodeText(patientRow), "Patient"))
        return false;
    if (sortRoot)
        tree.SortChildNodes(RootKey);
    tree.AddNode(patientKey, Q(EyeNodeKey(id, false)), "Right", "Eye");
    tree.AddNode(patientKey, Q(EyeNodeKey(id, true)), "Left", "Eye");

    QSqlQuery exams(DBConnection());
    exams.prepare("SELECT * FROM Exam WHERE PatientID = ? ORDER BY \"date\", eye, id");
    exams.addBindValue(id);
    if (!exams.exec())
        return TreeQueryFailed(exams);
    while (exams.next()) {
        const QSqlRecord exam = exams.record();
        const int32_t examId = FieldId(exam, "id");
        const QString eye = FieldText(exam, "eye").trimmed().toUpper();
        // Only "R" and "L" are ever stored; any other exam has no eye to hang under.
        if (eye != "R" && eye != "L")
            continue;
        const QString examKey = Q(ExamNodeKey(id, examId));
        if (!tree.AddNode(Q(EyeNodeKey(id, eye == "L")), examKey, ExamNodeText(exam), "Topog"))
            continue;
        QSqlQuery lenses(DBConnection());
        lenses.prepare("SELECT * FROM Lens WHERE ExamID = ? ORDER BY date_fitted, id");
        lenses.addBindValue(examId);
        if (!lenses.exec())
            return TreeQueryFailed(lenses);
        while (lenses.next()) {
            const QSqlRecord lens = lenses.record();
            QString text = LensNodeText(lens);
            if (text.isEmpty())
                text = "(lens)";
            tree.AddNode(examKey, Q(LensNodeKey(id, examId, FieldId(lens, "id"))), text, "Lens");
        }
    }
    if (select)
        tree.SelectNode(patientKey);
    return true;
}

QString PatientNodeText(const QSqlRecord& patientRow)
{
    return FieldText(patientRow, "lastname") + ", " + FieldText(patientRow, "firstname");
}

QString ExamNodeText(const QSqlRecord& examRow)
{
    return DateTimeText(examRow.value("date"));
}

QString LensNodeText(const QSqlRecord& lensRow)
{
    QString description = FieldText(lensRow, "blend_descript");
    if (!description.isEmpty())
        description = " " + Q(TrimBlanks(description.toStdString()));
    QString text = DateTimeText(lensRow.value("date_fitted")) + " ";
    text.remove("00:00:00 ");
    text += FieldText(lensRow, "design");
    return Q(TrimBlanks(text.toStdString())) + description;
}

bool RefreshPatientNode(const QSqlRecord& patientRow)
{
    if (!treeControl)
        return false;
    treeControl->RemoveNode(Q(PatientNodeKey(FieldId(patientRow, "id"))));
    return AddPatientNode(patientRow, true, true);
}

bool SelectPatientNode(int32_t patientId)
{
    return treeControl && treeControl->SelectNode(Q(PatientNodeKey(patientId)));
}

bool SelectLeftEyeNode(int32_t patientId)
{
    return treeControl && treeControl->SelectNode(Q(EyeNodeKey(patientId, true)));
}

bool SelectRightEyeNode(int32_t patientId)
{
    return treeControl && treeControl->SelectNode(Q(EyeNodeKey(patientId, false)));
}

bool SelectExamNode(const ExamRecord& exam)
{
    return treeControl && treeControl->SelectNode(Q(ExamNodeKey(exam.PatientID, exam.id)));
}

bool SelectLensNode(const ExamRecord& exam, int32_t lensId)
{
    return treeControl && treeControl->SelectNode(Q(LensNodeKey(exam.PatientID, exam.id, lensId)));
}

bool AddOptician(const std::string& name)
{
    QSqlQuery q(DBConnection());
    q.prepare("INSERT INTO Optician (name) VALUES (?)");
    q.addBindValue(Q(name));
    if (!q.exec()) {
        ShowDatabaseError("The optician could not be added.", q.lastError().text());
        return false;
    }
    const int32_t id = q.lastInsertId().toInt();
    return treeControl && treeControl->AddNode({}, Q(OpticianNodeKey(id)), Q(name), "CORVIA");
}
