#pragma once

#include "common/ExamRecord.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <cstdint>
#include <string>

class QSqlRecord;

// The main window's patient tree: a tree view whose nodes carry a unique key (item data
// KeyRole, found through a key index) and an image key (ImageRole) naming a picture of
// the tree's image list ("CORVIA", "Patient", "Eye", "Topog", "Lens"). Children are
// sorted only on demand. A left click by the user, or a key that moves the selection,
// raises nodeClicked; a selection made in code raises nothing of this class. A right
// button press asks for the pop-up menu without moving the selection.
class PatientTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit PatientTree(QWidget* parent = nullptr);

    // The image list: the picture shown for nodes of that image key.
    void SetImage(const QString& imageKey, const QIcon& icon);
    // The picture of an image key; a null icon when the list has none.
    QIcon ImageOf(const QString& imageKey) const;

    // Adds a node as the last child of the node `parentKey`, or at the root level when
    // parentKey is empty. Null (nothing added) when the parent is missing or the key is
    // already taken.
    QTreeWidgetItem* AddNode(const QString& parentKey, const QString& key, const QString& text,
                             const QString& imageKey);
    // A node not yet in the tree, with its key, text and image key.
    QTreeWidgetItem* MakeNode(const QString& key, const QString& text, const QString& imageKey) const;
    // Adds whole branches made with MakeNode as the last children of `parentKey` (the root
    // level when empty) in one insertion, and indexes every node of them. A branch whose
    // key is taken, or every branch when the parent is missing, is deleted: false then.
    bool AddBranches(const QString& parentKey, const QList<QTreeWidgetItem*>& branches);
    // Removes the node with its branch; false when there is no such node.
    bool RemoveNode(const QString& key);
    QTreeWidgetItem* FindNode(const QString& key) const;
    // Clears every node and the key index.
    void ClearNodes();
    // Makes the node the selected one; false when there is no such node.
    bool SelectNode(const QString& key);
    bool ExpandNode(const QString& key);
    bool ScrollToNode(const QString& key);
    // Sorts the node's children by their text without regard to case, as the fill orders
    // the patients; false when there is no such node.
    bool SortChildNodes(const QString& key);
    // The keys of the expanded nodes of the branch `key` (the node itself included), or of
    // the whole tree when key is empty.
    QStringList ExpandedKeys(const QString& key = {}) const;
    void ExpandNodes(const QStringList& keys);
    // Whether the node lies in the branch `key` (the node itself included).
    bool InBranch(const QString& key, const QTreeWidgetItem* item) const;
    // The selected node; null when none is.
    QTreeWidgetItem* SelectedNode() const;

    static QString NodeKey(const QTreeWidgetItem* item);
    static QString NodeImage(const QTreeWidgetItem* item);

signals:
    // The user clicked a node with the left button, or moved the selection to it with a
    // key (the node is now selected).
    void nodeClicked(QTreeWidgetItem* item);
    // The right button was pressed over the tree: show the pop-up menu at globalPos.
    void popupMenuRequested(const QPoint& globalPos);
    // The Delete key was released in the tree.
    void deleteKeyReleased();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Remember(QTreeWidgetItem* item);
    void Forget(QTreeWidgetItem* item);

    QHash<QString, QTreeWidgetItem*> m_index;
    QHash<QString, QIcon> m_images;
    bool m_leftPress = false;
};

// The tree LoadPatientTree remembered (null before the first load or once it is gone).
PatientTree* PatientTreeControl();

// Remembers the tree, registers it to be kept in step by the database operations,
// clears it and fills it. False when the tree could not be filled (no database open, a
// failing query, told to the user).
bool LoadPatientTree(PatientTree& tree);
// Clears the tree, LoadPatientTree, then expands the root and scrolls it into view.
bool ResetPatientTree(PatientTree& tree);
// Adds the root and one branch per patient (by last name, then first name) to the
// remembered tree, which must hold no nodes.
bool FillPatientTree();
// Adds the branch of the patient in `patientRow` (a row of table Patient): the patient
// under the root, "Right" and "Left", the exams by date then eye, their lenses by fitting
// date. select: the patient's node is selected at the end; sortRoot: the root's children
// are sorted after the patient's node is added.
bool AddPatientNode(const QSqlRecord& patientRow, bool select, bool sortRoot);
// A patient node's text from a row of table Patient: "<lastname>, <firstname>".
QString PatientNodeText(const QSqlRecord& patientRow);
// An exam node's text from a row of table Exam: its date-time; empty when Null or no date.
QString ExamNodeText(const QSqlRecord& examRow);
// A lens node's text from a row of table Lens: fitting date-time, the design, and the
// trimmed description after a blank when the description is not Null or empty.
QString LensNodeText(const QSqlRecord& lensRow);
// Replaces the patient's branch (adding it when it is missing), root sorted. The branch
// keeps its expanded nodes, and its selected node when that one is still there; otherwise
// the patient's node is selected.
bool RefreshPatientNode(const QSqlRecord& patientRow);

// Select the node of that record; false when the tree has no such node.
bool SelectPatientNode(int32_t patientId);
bool SelectLeftEyeNode(int32_t patientId);
bool SelectRightEyeNode(int32_t patientId);
bool SelectExamNode(const ExamRecord& exam);
bool SelectLensNode(const ExamRecord& exam, int32_t lensId);

// Adds an optician row and its node at the root level ("TOPLEVEL-" + id).
bool AddOptician(const std::string& name);
