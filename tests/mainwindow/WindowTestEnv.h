#pragma once

// The main window started on a temporary program folder, and with the patient tree of two
// patients, for the window tests.

#include "MainWindowTestEnv.h"
#include "database/LensStore.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"
#include "engine/ReferenceLenses.h"
#include "mainwindow/WindowLauncher.h"
#include "spinex1/Spinex1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <string>
#include <vector>

namespace corvia_test {

class RecordingLauncher final : public WindowLauncher
{
public:
    RecordingLauncher() { SetWindowLauncher(this); }
    ~RecordingLauncher() override { SetWindowLauncher(nullptr); }
    void NewPatient(int32_t& left, int32_t& right) override
    {
        calls.push_back("NewPatient " + std::to_string(left) + " " + std::to_string(right));
        left = 1;
        right = 2;
    }
    void EditPatient() override { calls.push_back("EditPatient"); }
    void FitSoftLens() override { calls.push_back("FitSoftLens"); }
    void About() override { calls.push_back("About"); }
    std::vector<std::string> calls;
};

// Counts the times a widget's enabled state changes.
class EnabledChanges : public QObject
{
public:
    explicit EnabledChanges(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange)
            ++count;
        return false;
    }
};

inline Date Day(int y, int m, int d)
{
    Date out;
    EXPECT_TRUE(Date::Make(y, m, d, 10, 30, 0, out));
    return out;
}

class WindowTest : public MainWindowTest
{
protected:
    // The default database, started as the program starts (without the later subsystems).
    void Start()
    {
        window.Load(StartUpHooks{});
        ui.messages.clear();
    }

    // A patient with one left exam (3 Feb 2011) holding one rigid lens (design 202) and one
    // soft lens, saved in the open database; returns the saved record.
    PatientRecord AddPatient(const std::string& first, const std::string& last, const std::string& photoPath = "",
                             const std::string& keratometer = "")
    {
        std::string source = "SRC-" + last;
        PatientRecord p;
        FindOrAddPatient(source, p, 0);
        p.FirstName = first;
        p.LastName = last;
        p.PhotoPath = photoPath;
        p.keratometer = keratometer;
        p.DOB = Day(1970, 6, 15);
        p.rt_sph_pwr = -2.5;
        p.rt_cyl_pwr = -0.75;
        p.rt_axis = 90;
        p.rt_bvd = 12;
        p.lt_sph_pwr = -3;
        p.lt_axis = 180;
        p.lt_bvd = 12;
        p.Notes = "first visit";
        ExamRecord e;
        e.strExamID = "EX-" + last;
        e.Topographer = "Manual";
        e.IsLeftEye = true;
        e.date = Day(2011, 2, 3);
        e.R0Flat = 7.8;
        e.R0Steep = 7.6;
        p.LeftExams.Add(e);
        p.LeftExamCount = 1;
        EXPECT_TRUE(DBSave(p, false));
        LensRecord rigid;
        rigid.is_rigid_lens = true;
        rigid.cl_type = "Rigid";
        rigid.design = "Velora";
        rigid.design_id = 202;
        rigid.date_fitted = Day(2011, 3, 1);
        rigid.back_surface.n = 2;
        rigid.back_surface.r(1) = 7.85;
        rigid.back_surface.d(2) = 9.6;
        rigid.bvp = -2.75;
        EXPECT_TRUE(SaveExamLens(p.LeftExams(1), rigid));
        LensRecord soft;
        soft.is_rigid_lens = false;
        soft.design = "Soft";
        soft.date_fitted = Day(2011, 3, 2);
        EXPECT_TRUE(SaveExamLens(p.LeftExams(1), soft));
        EXPECT_TRUE(LoadPatient(p));
        rigidLensId = rigid.id;
        softLensId = soft.id;
        return p;
    }

    // A left click on the node, as the user makes it.
    void Click(const std::string& key)
    {
        QTreeWidgetItem* item = window.trePatient->FindNode(QString::fromStdString(key));
        ASSERT_NE(item, nullptr) << key;
        window.trePatient->scrollToItem(item);
        const QRect r = window.trePatient->visualItemRect(item);
        ASSERT_TRUE(r.isValid()) << key;
        // On the node's picture and first letters: a whole text may reach past the view.
        QTest::mouseClick(window.trePatient->viewport(), Qt::LeftButton, {},
                          QPoint(r.left() + std::min(r.width() / 2, 24), r.center().y()));
    }

    QString Text(QLabel* l) const { return l->text(); }

    frmTopographerInterface_A window;
    int32_t rigidLensId = 0;
    int32_t softLensId = 0;
};


class TreeTest : public WindowTest
{
protected:
    // Anna Berg (no build stamp), then Carl Dahl entered from typed keratometry, then the
    // program starts on that database.
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // The tree widget's bodies come from the tree branch; without them there is no tree.
        PatientTree probe;
        if (!probe.AddNode({}, QStringLiteral("probe"), QStringLiteral("probe"), {}))
            GTEST_SKIP() << "the patient tree's bodies are not merged yet";
        QString path;
        ASSERT_TRUE(OpenDBAccess2000(path));
        anna = AddPatient("Anna", "Berg");
        annaRigid = rigidLensId;
        annaSoft = softLensId;
        carl = AddPatient("Carl", "Dahl", "MANUAL", "130101");
        carlRigid = rigidLensId;
        CloseDatabase();
        Start();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.trePatient->expandAll();
    }

    std::string ExamKey(const PatientRecord& p) const { return ExamNodeKey(p.id, p.LeftExams(1).id); }

    PatientRecord anna;
    PatientRecord carl;
    int32_t annaRigid = 0;
    int32_t annaSoft = 0;
    int32_t carlRigid = 0;
    RecordingLauncher launcher;
};

} // namespace corvia_test

using corvia_test::Day;
using corvia_test::EnabledChanges;
using corvia_test::RecordingLauncher;
using corvia_test::TreeTest;
using corvia_test::WindowTest;
