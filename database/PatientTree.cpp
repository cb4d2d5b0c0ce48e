/*
 * Builds and keeps the main window's patient tree: a root node, then one branch per patient with
 * "Right" and "Left" eye nodes, exams under their eye and lenses under their exam. Each node has a
 * string key, and the tree's key index (m_index) must hold every node in the tree so lookups,
 * removal and selection work by key. A fill or a single-patient add first reads all its rows with
 * forward-only queries, then builds whole branches with MakeNode, then inserts them in one
 * AddBranches call. LoadPatientTree must run first: it stores the tree in treeControl and
 * registers treeSync, and every free function here returns false or does nothing while treeControl
 * is null.
 */
#include "database/PatientTree.h"

#include "common/Date.h"
#include "common/FixedText.h"
#include "database/Columns.h"
#include "database/StoredValues.h"
#include "database/DatabaseFile.h"
#include "database/PatientTreeKey.h"
#include "database/PatientTreeSync.h"
#include "database/ScopedTransaction.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <vector>

namespace
{
// Key of the single root node. FillPatientTree creates it, and AddPatientNode refuses to add a
// branch while it is missing.
constexpr const char* RootKey = "TOPLEVEL";

// A QPointer, so it becomes null when the tree widget is destroyed and later calls find no tree
// instead of a dangling one.
QPointer<PatientTree> treeControl;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The tree's image keys, shared by every node that shows them.
const QString PatientImage = QStringLiteral("Patient");
const QString EyeImage = QStringLiteral("Eye");
const QString TopogImage = QStringLiteral("Topog");
const QString LensImage = QStringLiteral("Lens");

// A value as text; Null or missing gives the empty text.
QString ValueText(const QVariant& v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

int32_t IdOf(const QVariant& value)
{
    int32_t id = 0;
    ReadColumnValue(value, ColumnKind::Long, 0, &id);
    return id;
}

int32_t FieldId(const QSqlRecord& row, const char* name)
{
    return IdOf(row.value(name));
}

// A date column as date-time text; empty when Null or no date.
QString DateTimeText(const QVariant& value)
{
    // The stored form "yyyy-mm-dd hh:mm:ss" is read and written here directly: a large
    // tree turns tens of thousands of them into text. Any other form goes the general way.
    if (value.metaType().id() == QMetaType::QString) {
        const QString s = value.toString();
        // Takes the fast path only for exactly 19 characters with '-' at 4 and 7, a blank at 10
        // and ':' at 13 and 16.
        if (s.size() == 19 && s[4] == '-' && s[7] == '-' && s[10] == ' ' && s[13] == ':' && s[16] == ':') {
            // Start offset and digit count of year, month, day, hour, minute and second. For
            // example, the month is the two characters starting at offset 5.
            constexpr int at[6] = {0, 5, 8, 11, 14, 17};
            constexpr int digits[6] = {4, 2, 2, 2, 2, 2};
            int n[6] = {};
            bool ok = true;
            for (int i = 0; i < 6 && ok; ++i) {
                for (int k = 0; k < digits[i] && ok; ++k) {
                    const char16_t c = s[at[i] + k].unicode();
                    ok = c >= u'0' && c <= u'9';
                    n[i] = n[i] * 10 + (c - u'0');
                }
            }
            Date d;
            // A non-digit, a year below 1000, or a combination Date::Make rejects all fall through
            // to the general reading below.
            if (ok && n[0] >= 1000 && Date::Make(n[0], n[1], n[2], n[3], n[4], n[5], d)) {
                char text[80];
                // Output puts the day first, then the month, then the year. A midnight time is
                // left out, so exams without a time show only the date.
                if (d.IsMidnight())
                    std::snprintf(text, sizeof text, "%02d/%02d/%04d", n[2], n[1], n[0]);
                else
                    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", n[2], n[1], n[0], n[3], n[4],
                                  n[5]);
                return QString::fromLatin1(text);
            }
        }
    }
    Date d;
    // Any other stored form, or a value that is not a date, is read through DateFromStored. It
    // gives empty text when that fails.
    return DateFromStored(value, d) ? Q(DateText(d)) : QString();
}

bool TreeQueryFailed(const QSqlQuery& q)
{
    // Returns false so a reader can end with "return TreeQueryFailed(q)" after the user has seen
    // the database's message.
    ShowDatabaseError("The patient tree could not be read.", InWords(q.lastError()));
    return false;
}

QString PatientText(const QVariant& lastName, const QVariant& firstName)
{
    // Null names give empty parts, so a patient with neither name shows as ", ".
    return ValueText(lastName) + ", " + ValueText(firstName);
}

QString LensText(const QVariant& dateFitted, const QVariant& design, const QVariant& description)
{
    QString descript = ValueText(description);
    if (!descript.isEmpty())
        descript = " " + Q(TrimBlanks(descript.toStdString()));
    // Adds a trailing blank so the midnight time "00:00:00 " can be removed from the date part
    // alone. The design is appended only afterwards, so its text is never touched.
    QString text = DateTimeText(dateFitted) + " ";
    text.remove("00:00:00 ");
    text += ValueText(design);
    // With an empty date and design the trimmed part is empty. The description (with its leading
    // blank) then stands alone.
    return Q(TrimBlanks(text.toStdString())) + descript;
}

// The columns the nodes need, read whole before any node is made, so that a failing
// query leaves no half-built branch.
struct ExamRow
{
    int32_t id;
    // True for an exam on the left eye ("L"), false for the right.
    bool left;
    QString text;
};
struct LensRow
{
    int32_t id;
    QString text;
};
struct BranchRows
{
    QHash<int32_t, std::vector<ExamRow>> examsOfPatient; // in node order
    QHash<int32_t, std::vector<LensRow>> lensesOfExam;   // in node order
};

// The column order is fixed: ReadExamRows reads fields 0 to 3 by position, and ReadLensRows reads
// fields 0 to 4 of the lens list.
const char* const ExamColumnsSql = "SELECT id, PatientID, \"date\", eye FROM Exam ";
const char* const LensColumnsSql = "SELECT id, ExamID, date_fitted, design, blend_descript FROM Lens ";

// The query must already be prepared and bound. Rows are appended in the order the query returns
// them, so its ORDER BY decides the order of the nodes.
bool ReadExamRows(QSqlQuery& q, BranchRows& rows)
{
    if (!q.exec())
        return TreeQueryFailed(q);
    while (q.next()) {
        const QString eye = ValueText(q.value(3)).trimmed().toUpper();
        // Only "R" and "L" are ever stored; any other exam has no eye to hang under.
        if (eye != "R" && eye != "L")
            continue;
        rows.examsOfPatient[IdOf(q.value(1))].push_back({IdOf(q.value(0)), eye == "L", DateTimeText(q.value(2))});
    }
    return true;
}

bool ReadLensRows(QSqlQuery& q, BranchRows& rows)
{
    if (!q.exec())
        return TreeQueryFailed(q);
    while (q.next()) {
        QString text = LensText(q.value(2), q.value(3), q.value(4));
        // Only nodes built here get the "(lens)" fallback. LensNodeText, used for copied lenses,
        // can return empty text.
        if (text.isEmpty())
            text = "(lens)";
        rows.lensesOfExam[IdOf(q.value(1))].push_back({IdOf(q.value(0)), std::move(text)});
    }
    return true;
}

// One patient's branch, not yet in the tree: "Right" and "Left", the exams under their eye,
// the lenses under their exam.
QTreeWidgetItem* MakeBranch(const PatientTree& tree, int32_t id, const QString& text, const BranchRows& rows)
{
    // The nodes are only made here. They enter the key index when AddBranches remembers the whole
    // branch.
    QTreeWidgetItem* patient = tree.MakeNode(Q(PatientNodeKey(id)), text, PatientImage);
    QTreeWidgetItem* right = tree.MakeNode(Q(EyeNodeKey(id, false)), QStringLiteral("Right"), EyeImage);
    QTreeWidgetItem* left = tree.MakeNode(Q(EyeNodeKey(id, true)), QStringLiteral("Left"), EyeImage);
    QList<QTreeWidgetItem*> rightExams;
    QList<QTreeWidgetItem*> leftExams;
    // A patient with no exams still gets both eye nodes, with "Right" always before "Left".
    if (const auto exams = rows.examsOfPatient.constFind(id); exams != rows.examsOfPatient.cend()) {
        for (const ExamRow& e : *exams) {
            QTreeWidgetItem* exam = tree.MakeNode(Q(ExamNodeKey(id, e.id)), e.text, TopogImage);
            if (const auto lenses = rows.lensesOfExam.constFind(e.id); lenses != rows.lensesOfExam.cend()) {
                QList<QTreeWidgetItem*> items;
                items.reserve(static_cast<qsizetype>(lenses->size()));
                for (const LensRow& l : *lenses)
                    items.append(tree.MakeNode(Q(LensNodeKey(id, e.id, l.id)), l.text, LensImage));
                exam->addChildren(items);
            }
            (e.left ? leftExams : rightExams).append(exam);
        }
    }
    right->addChildren(rightExams);
    left->addChildren(leftExams);
    patient->addChildren({right, left});
    return patient;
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
    void RemovePatientNode(int32_t patientId) override
    {
        if (treeControl)
            treeControl->RemoveNode(Q(PatientNodeKey(patientId)));
    }
    void AddCopiedLensNode(int32_t patientId, const QSqlRecord& row) override
    {
        if (!treeControl)
            return;
        const int32_t examId = FieldId(row, "ExamID");
        // AddNode returns null and adds nothing when that exam node is not in the tree or the lens
        // key is already taken.
        treeControl->AddNode(Q(ExamNodeKey(patientId, examId)), Q(LensNodeKey(patientId, examId, FieldId(row, "id"))),
                             LensNodeText(row), "Lens");
    }
};

// The single sync object LoadPatientTree registers. It lives for the whole program, so the
// registered pointer stays valid.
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
    // itemClicked can also follow a middle-button press. m_leftPress, set in mousePressEvent,
    // limits nodeClicked to left clicks.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (m_leftPress)
            emit nodeClicked(item);
    });
}

void PatientTree::SetImage(const QString& imageKey, const QIcon& icon)
{
    // Nodes take their picture from the list when drawn.
    m_images.insert(imageKey, icon);
    // Nodes read their picture each time they are drawn, so a repaint is enough to show a changed
    // picture on every node.
    viewport()->update();
}

namespace
{
// A node keeps its key and image key as members and takes its picture from the tree's
// image list when it is drawn: a large tree is built without a value list per role.
class PatientTreeNode final : public QTreeWidgetItem
{
public:
    PatientTreeNode(const QString& key, const QString& text, const QString& imageKey)
        : m_key(key), m_image(imageKey)
    {
        setText(0, text);
    }
    // Key and image key come from members, not stored item data. The picture is looked up in the
    // owning tree's image list on each draw, so a node outside a PatientTree shows none.
    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            if (role == PatientTree::KeyRole)
                return m_key;
            if (role == PatientTree::ImageRole)
                return m_image;
            if (role == Qt::DecorationRole) {
                const auto* tree = qobject_cast<const PatientTree*>(treeWidget());
                return tree ? QVariant(tree->ImageOf(m_image)) : QVariant();
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    // Without regard to case, as the fill orders the patients.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Used by sortChildren, so SortChildNodes orders names case-insensitively.
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }

private:
    QString m_key;
    QString m_image;
};
} // namespace

QIcon PatientTree::ImageOf(const QString& imageKey) const
{
    return m_images.value(imageKey);
}

QTreeWidgetItem* PatientTree::MakeNode(const QString& key, const QString& text, const QString& imageKey) const
{
    // The caller owns the node until a tree or parent takes it.
    return new PatientTreeNode(key, text, imageKey);
}

QTreeWidgetItem* PatientTree::AddNode(const QString& parentKey, const QString& key, const QString& text,
                                      const QString& imageKey)
{
    // Empty or duplicate keys are refused, so each key in the index maps to exactly one node.
    if (key.isEmpty() || m_index.contains(key))
        return nullptr;
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = FindNode(parentKey);
        if (!parent)
            return nullptr;
    }
    QTreeWidgetItem* item = MakeNode(key, text, imageKey);
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    // Only this node is indexed. That is enough because a node added here has no children.
    m_index.insert(key, item);
    return item;
}

bool PatientTree::AddBranches(const QString& parentKey, const QList<QTreeWidgetItem*>& branches)
{
    // The parent is looked up once. When parentKey is given but not found, every branch is deleted
    // in the loop below.
    QTreeWidgetItem* parent = parentKey.isEmpty() ? nullptr : FindNode(parentKey);
    QList<QTreeWidgetItem*> taken;
    taken.reserve(branches.size());
    for (QTreeWidgetItem* branch : branches) {
        // Only the branch's own key is checked against the index. Keys of its descendants are not
        // checked.
        if ((!parentKey.isEmpty() && !parent) || NodeKey(branch).isEmpty() || m_index.contains(NodeKey(branch))) {
            delete branch;
            continue;
        }
        // The branch is indexed before it is inserted, because the whole list goes in with a
        // single addChildren call.
        Remember(branch);
        taken.append(branch);
    }
    if (parent)
        parent->addChildren(taken);
    else
        addTopLevelItems(taken);
    // False when any branch was deleted. The branches that were accepted are still inserted.
    return taken.size() == branches.size();
}

void PatientTree::Remember(QTreeWidgetItem* item)
{
    m_index.insert(NodeKey(item), item);
    for (int i = 0; i < item->childCount(); ++i)
        Remember(item->child(i));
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
    // A removed selection leaves none, rather than moving on to a neighbour that nothing
    // has loaded.
    if (InBranch(key, currentItem())) {
        setCurrentItem(nullptr);
        clearSelection();
    }
    // Must run before the delete: deleting the item also deletes its children, and without this
    // the index would still point at them.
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
    // The index is emptied along with clear(), which deletes every item, so no stale pointers
    // remain.
    m_index.clear();
    clear();
}

bool PatientTree::SelectNode(const QString& key)
{
    QTreeWidgetItem* item = FindNode(key);
    if (!item)
        return false;
    setCurrentItem(item);
    // Setting the current item alone may not select it, so the item is selected explicitly as
    // well.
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

QStringList PatientTree::ExpandedKeys(const QString& key) const
{
    QStringList keys;
    QList<const QTreeWidgetItem*> pending;
    if (key.isEmpty()) {
        for (int i = 0; i < topLevelItemCount(); ++i)
            pending.append(topLevelItem(i));
    } else if (const QTreeWidgetItem* item = FindNode(key)) {
        pending.append(item);
    }
    // Works depth-first with a stack (takeLast), so keys do not come out in tree order. A
    // collapsed node stops the walk, so expanded nodes below it are not reported.
    while (!pending.isEmpty()) {
        const QTreeWidgetItem* item = pending.takeLast();
        if (!item->isExpanded())
            continue;
        keys.append(NodeKey(item));
        for (int i = 0; i < item->childCount(); ++i)
            pending.append(item->child(i));
    }
    return keys;
}

void PatientTree::ExpandNodes(const QStringList& keys)
{
    // Keys that are no longer in the tree are skipped, because ExpandNode returns false for them.
    for (const QString& key : keys)
        ExpandNode(key);
}

bool PatientTree::InBranch(const QString& key, const QTreeWidgetItem* item) const
{
    // Walks from the item up through its parents and compares keys. A null item is never in any
    // branch.
    for (; item; item = item->parent()) {
        if (NodeKey(item) == key)
            return true;
    }
    return false;
}

QTreeWidgetItem* PatientTree::SelectedNode() const
{
    QTreeWidgetItem* current = currentItem();
    // Prefers the current item when it is selected. Otherwise it uses the first of the selected
    // items.
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QString PatientTree::NodeKey(const QTreeWidgetItem* item)
{
    // Reads KeyRole, which PatientTreeNode answers from its member. A null item gives the empty
    // key.
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString PatientTree::NodeImage(const QTreeWidgetItem* item)
{
    return item ? item->data(0, ImageRole).toString() : QString();
}

void PatientTree::mousePressEvent(QMouseEvent* event)
{
    // Remembered for the itemClicked handler connected in the constructor.
    m_leftPress = event->button() == Qt::LeftButton;
    if (event->button() == Qt::RightButton) {
        // The pop-up menu acts on the node already selected: the press selects nothing.
        event->accept();
        emit popupMenuRequested(event->globalPosition().toPoint());
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void PatientTree::keyPressEvent(QKeyEvent* event)
{
    // A selection moved by the keyboard is a click on the node it lands on, so the page
    // always shows the selected node.
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* now = SelectedNode();
    // A key that leaves the selection where it was, or clears it, raises nothing.
    if (now && now != before)
        emit nodeClicked(now);
}

void PatientTree::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat releases are ignored, so holding Delete down signals only once.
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
    // Must clear first: FillPatientTree adds the root with AddNode, which fails when the root key
    // is already taken.
    tree.ClearNodes();
    return FillPatientTree();
}

bool ResetPatientTree(PatientTree& tree)
{
    tree.ClearNodes();
    // LoadPatientTree clears again. The root is expanded even when the fill failed after adding
    // the root.
    const bool filled = LoadPatientTree(tree);
    tree.ExpandNode(RootKey);
    tree.ScrollToNode(RootKey);
    return filled;
}

bool FillPatientTree()
{
    // The root is added before the database check. A closed database therefore leaves a tree that
    // holds only the root, and the call returns false.
    if (!treeControl || !treeControl->AddNode({}, RootKey, "CORVIA", "CORVIA"))
        return false;
    if (!IsDatabaseOpen())
        return false;
    PatientTree& tree = *treeControl;
    // Three queries for the whole tree: patients in node order, exams grouped by patient,
    // lenses grouped by exam.
    QSqlQuery patients(DBConnection());
    patients.setForwardOnly(true);
    // The SQL order here is the node order of the patients. AddPatientNode later re-sorts the
    // root's children by case-insensitive text instead.
    if (!patients.exec("SELECT id, lastname, firstname FROM Patient ORDER BY lastname, firstname, id"))
        return TreeQueryFailed(patients);
    std::vector<std::pair<int32_t, QString>> patientRows;
    while (patients.next())
        patientRows.emplace_back(IdOf(patients.value(0)), PatientText(patients.value(1), patients.value(2)));
    // Releases the patient result before the exam and lens queries run on the same connection.
    patients.finish();

    BranchRows rows;
    QSqlQuery exams(DBConnection());
    exams.setForwardOnly(true);
    // Groups exams by patient, then orders them by date, eye and id within each patient.
    exams.prepare(QString::fromLatin1(ExamColumnsSql) + "ORDER BY PatientID, \"date\", eye, id");
    if (!ReadExamRows(exams, rows))
        return false;
    QSqlQuery lenses(DBConnection());
    lenses.setForwardOnly(true);
    lenses.prepare(QString::fromLatin1(LensColumnsSql) + "ORDER BY ExamID, date_fitted, id");
    if (!ReadLensRows(lenses, rows))
        return false;

    QList<QTreeWidgetItem*> branches;
    branches.reserve(static_cast<qsizetype>(patientRows.size()));
    // All branches are built before any insertion. A failed exam or lens query above therefore
    // leaves only the root.
    for (const auto& [id, text] : patientRows)
        branches.append(MakeBranch(tree, id, text, rows));
    // One insertion, without a relayout per node.
    const bool updates = tree.updatesEnabled();
    tree.setUpdatesEnabled(false);
    const bool added = tree.AddBranches(RootKey, branches);
    tree.setUpdatesEnabled(updates);
    return added;
}

bool AddPatientNode(const QSqlRecord& patientRow, bool select, bool sortRoot)
{
    if (!treeControl)
        return false;
    PatientTree& tree = *treeControl;
    const int32_t id = FieldId(patientRow, "id");
    const QString patientKey = Q(PatientNodeKey(id));
    // Refuses to add a patient already in the tree, or any patient while the root is missing.
    if (tree.FindNode(patientKey) || !tree.FindNode(RootKey))
        return false;
    BranchRows rows;
    QSqlQuery exams(DBConnection());
    exams.setForwardOnly(true);
    exams.prepare(QString::fromLatin1(ExamColumnsSql) + "WHERE PatientID = ? ORDER BY \"date\", eye, id");
    exams.addBindValue(id);
    if (!ReadExamRows(exams, rows))
        return false;
    QSqlQuery lenses(DBConnection());
    lenses.setForwardOnly(true);
    lenses.prepare(QString::fromLatin1(LensColumnsSql) +
                   "WHERE ExamID IN (SELECT id FROM Exam WHERE PatientID = ?) ORDER BY ExamID, date_fitted, id");
    lenses.addBindValue(id);
    if (!ReadLensRows(lenses, rows))
        return false;
    // AddBranches deletes the branch and returns false if its key was taken after the check above.
    if (!tree.AddBranches(RootKey, {MakeBranch(tree, id, PatientNodeText(patientRow), rows)}))
        return false;
    if (sortRoot)
        tree.SortChildNodes(RootKey);
    if (select)
        tree.SelectNode(patientKey);
    return true;
}

QString PatientNodeText(const QSqlRecord& patientRow)
{
    return PatientText(patientRow.value("lastname"), patientRow.value("firstname"));
}

QString ExamNodeText(const QSqlRecord& examRow)
{
    return DateTimeText(examRow.value("date"));
}

QString LensNodeText(const QSqlRecord& lensRow)
{
    return LensText(lensRow.value("date_fitted"), lensRow.value("design"), lensRow.value("blend_descript"));
}

bool RefreshPatientNode(const QSqlRecord& patientRow)
{
    if (!treeControl)
        return false;
    PatientTree& tree = *treeControl;
    // The user finds the branch as it was left: a save does not fold it up or move the
    // selection off the lens or exam that was saved.
    const QString patientKey = Q(PatientNodeKey(FieldId(patientRow, "id")));
    // The expanded keys and the selected key are saved before RemoveNode, which forgets every node
    // of the branch.
    const QStringList expanded = tree.ExpandedKeys(patientKey);
    const QTreeWidgetItem* selected = tree.SelectedNode();
    // Keeps a selection only when it lies in this patient's branch. A selection elsewhere is left
    // as it is.
    const QString selectedKey = tree.InBranch(patientKey, selected) ? PatientTree::NodeKey(selected) : QString();
    tree.RemoveNode(patientKey);
    // Returns false without restoring anything when the new branch cannot be built. The old branch
    // has already been removed at that point.
    if (!AddPatientNode(patientRow, true, true))
        return false;
    tree.ExpandNodes(expanded);
    // AddPatientNode has already selected the patient node. That selection remains when the saved
    // key no longer exists, because SelectNode then changes nothing.
    if (!selectedKey.isEmpty())
        tree.SelectNode(selectedKey);
    return true;
}

bool SelectPatientNode(int32_t patientId)
{
    // False when there is no remembered tree or no node with that key.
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
    ScopedTransaction transaction;
    QSqlQuery q(DBConnection());
    q.prepare("INSERT INTO Optician (name) VALUES (?)");
    q.addBindValue(Q(name));
    // Stops at the first step that fails, so when the transaction did not begin the insert is
    // never run.
    if (!transaction.Begun() || !q.exec() || !transaction.Commit()) {
        // The query's error is chosen when it has one. Otherwise the transaction's error is used,
        // which covers a failed begin or commit.
        const QSqlError failure = q.lastError().isValid() ? q.lastError() : transaction.Error();
        transaction.Rollback();
        ShowDatabaseError("The optician could not be added.", InWords(failure));
        return false;
    }
    // Read from the query after the commit succeeded, and used to build the new node's key.
    const int32_t id = q.lastInsertId().toInt();
    // The root-level node uses the "CORVIA" image. The row stays committed even when there is no
    // tree or the key is already taken, and false is returned.
    return treeControl && treeControl->AddNode({}, Q(OpticianNodeKey(id)), Q(name), "CORVIA");
}
