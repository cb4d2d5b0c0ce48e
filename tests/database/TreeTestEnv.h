/*
 * Gives the tree tests their fixture. Each test opens the default test database, clears the cut
 * marks and gets a new PatientTree, and teardown undoes this in reverse. Static helpers insert
 * patient, exam and lens rows and return the new id. Member helpers read the tree back as lines,
 * by key or by its selection.
 */
#pragma once

#include "DatabaseTestEnv.h"
#include "FakeMainWindow.h"
#include "database/DatabaseMaintenance.h"
#include "database/PatientTree.h"

#include <QDir>

#include <memory>

// A small database of known rows, its exam-file folder and the tree of the main window.
class TreeTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        OpenDefault();
        // The cut marks are shared with the cut and paste commands; zeroing them keeps one test's
        // cut from reaching the next.
        CutPatientID = CutExamID = CutExamPatientID = 0;
        patientTree = std::make_unique<PatientTree>();
    }
    void TearDown() override
    {
        // The tree goes before the database it was filled from is torn down.
        patientTree.reset();
        CutPatientID = CutExamID = CutExamPatientID = 0;
        DatabaseTest::TearDown();
    }

    static int AddPatient(const QVariant& last, const QVariant& first)
    {
        // strPatientID and sourceid are both the last name joined to the first, so "Adams" and
        // "Tom" give "AdamsTom"; a null part adds nothing.
        Sql("INSERT INTO Patient (LastName, FirstName, strPatientID, sourceid) VALUES (?, ?, ?, ?)",
            {last, first, last.toString() + first.toString(), last.toString() + first.toString()});
        // The new row is taken to be the one with the largest id, which holds while ids grow with
        // each insert.
        return One("SELECT max(id) FROM Patient").toInt();
    }
    static int AddExam(int patient, const char* eye, const char* date, const QString& topographer = "Keratron",
                       const QString& fileName = {})
    {
        Sql("INSERT INTO Exam (PatientID, eye, \"date\", Topographer, FileName, strExamID) VALUES (?, ?, ?, ?, ?, ?)",
            {patient, eye, date, topographer, fileName, fileName});
        return One("SELECT max(id) FROM Exam").toInt();
    }
    static int AddLens(int exam, const QVariant& dateFitted, const QVariant& design, const QVariant& description)
    {
        Sql("INSERT INTO Lens (ExamID, date_fitted, design, blend_descript, is_rigid_lens) VALUES (?, ?, ?, ?, -1)",
            {exam, dateFitted, design, description});
        return One("SELECT max(id) FROM Lens").toInt();
    }
    // A null of string type, so the bound parameter writes SQL NULL rather than an empty string.
    static QVariant Null() { return QVariant(QMetaType(QMetaType::QString)); }

    QString ExamFolder() const { return QString::fromStdString(ExamFilesDir); }
    void Touch(const QString& path) { WriteBytes(path, "x"); }

    // The whole tree, one line a node: depth in blanks, key, "|", text, "|", image.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        // The walk is depth first, each node before its children, so the lines follow the order
        // the tree shows.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            out.push_back(std::string(depth, ' ') + PatientTree::NodeKey(item).toStdString() + "|" +
                          item->text(0).toStdString() + "|" + PatientTree::NodeImage(item).toStdString());
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < patientTree->topLevelItemCount(); ++i)
            walk(patientTree->topLevelItem(i), 0);
        return out;
    }
    std::string Selected() const { return PatientTree::NodeKey(patientTree->SelectedNode()).toStdString(); }
    bool Has(const std::string& key) const { return patientTree->FindNode(QString::fromStdString(key)) != nullptr; }
    // Fails the running test when no node has the key.
    void Select(const std::string& key) { ASSERT_TRUE(patientTree->SelectNode(QString::fromStdString(key))); }

    std::unique_ptr<PatientTree> patientTree;
    FakeMainWindow mainWindow;
};
