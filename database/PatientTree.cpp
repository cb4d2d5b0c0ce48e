#include "database/PatientTree.h"

#include <QSqlRecord>

PatientTree::PatientTree(QWidget* parent) : QTreeWidget(parent) {}
void PatientTree::SetImage(const QString&, const QIcon&) {}
QTreeWidgetItem* PatientTree::AddNode(const QString&, const QString&, const QString&, const QString&) { return nullptr; }
bool PatientTree::RemoveNode(const QString&) { return false; }
QTreeWidgetItem* PatientTree::FindNode(const QString&) const { return nullptr; }
void PatientTree::ClearNodes() {}
bool PatientTree::SelectNode(const QString&) { return false; }
bool PatientTree::ExpandNode(const QString&) { return false; }
bool PatientTree::ScrollToNode(const QString&) { return false; }
bool PatientTree::SortChildNodes(const QString&) { return false; }
QTreeWidgetItem* PatientTree::SelectedNode() const { return nullptr; }
QString PatientTree::NodeKey(const QTreeWidgetItem*) { return {}; }
QString PatientTree::NodeImage(const QTreeWidgetItem*) { return {}; }
void PatientTree::mousePressEvent(QMouseEvent* event) { QTreeWidget::mousePressEvent(event); }
void PatientTree::keyReleaseEvent(QKeyEvent* event) { QTreeWidget::keyReleaseEvent(event); }
void PatientTree::Forget(QTreeWidgetItem*) {}

PatientTree* PatientTreeControl() { return nullptr; }
bool LoadPatientTree(PatientTree&) { return false; }
bool ResetPatientTree(PatientTree&) { return false; }
bool FillPatientTree() { return false; }
bool AddPatientNode(const QSqlRecord&, bool, bool) { return false; }
QString LensNodeText(const QSqlRecord&) { return {}; }
bool RefreshPatientNode(const QSqlRecord&) { return false; }
bool SelectPatientNode(int32_t) { return false; }
bool SelectLeftEyeNode(int32_t) { return false; }
bool SelectRightEyeNode(int32_t) { return false; }
bool SelectExamNode(const ExamRecord&) { return false; }
bool SelectLensNode(const ExamRecord&, int32_t) { return false; }
bool AddOptician(const std::string&) { return false; }
