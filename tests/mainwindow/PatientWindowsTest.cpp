/*
 * Tests the new-patient and edit-patient windows for typed keratometry against the default
 * database, opened in a temporary program folder. The windows are driven directly by setting
 * fields and calling Save or pressing close. The scripted `ui` records each message and returns
 * queued answers, while FakeMainWindow records the calls a window makes to the main window.
 * Results are read back from the database through Stored, Count and SourceId rather than from the
 * windows. EditPatientTest first stores a two-eye patient and makes it CurrentPatient, which the
 * edit window opens on. The last group types real keys under a decimal-point and a decimal-comma
 * locale.
 */
#include "FakeMainWindow.h"
#include "MainWindowTestEnv.h"
#include "TypedNumbers.h"
#include "WholeTexts.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"
#include "mainwindow/frmEditPxManualData.h"
#include "mainwindow/frmNewPxManualData.h"
#include "spinex1/Spinex1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

namespace {

// The exact question asked when the right eye's flat meridian and spectacle axis point in crossing
// directions.
const char* const ConflictRight = "CONFIRM: RIGHT EYE: Conflict in direction of flat meridian / spectacle "
                                  "prescription. Are you sure you have entered the values correctly?";

// The default database opened in a temporary program folder, the main window faked.
class PatientWindowsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QString path = DefaultDatabasePath();
        // Each test opens the default database from the fresh program folder, so it starts with no
        // patients or exams.
        ASSERT_TRUE(OpenDBAccess2000(path));
    }

    static int Count(const char* table)
    {
        QSqlQuery q(DBConnection());
        q.exec(QStringLiteral("SELECT Count(*) FROM ") + QString::fromLatin1(table));
        // Gives -1 when the count query returns no row.
        return q.next() ? q.value(0).toInt() : -1;
    }
    static PatientRecord Stored(int32_t id)
    {
        PatientRecord p;
        p.id = id;
        // A failed load marks the test failed but still returns the record, so the test can go on
        // reporting.
        EXPECT_TRUE(LoadPatient(p));
        return p;
    }
    static QString SourceId(int32_t id)
    {
        QSqlQuery q(DBConnection());
        // The source id is read straight from the Patient row, and comes back empty when no row
        // has that id.
        q.prepare(QStringLiteral("SELECT sourceid FROM Patient WHERE id = ?"));
        q.addBindValue(id);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }
    // A patient made by the new-patient window with only its names typed.
    int32_t AddByNames(const char* first, const char* last)
    {
        frmNewPxManualData w;
        w.txtPxFirstName->setText(QString::fromUtf8(first));
        w.txtPxLastName->setText(QString::fromUtf8(last));
        w.Save();
        EXPECT_TRUE(w.Saved());
        // A successful save makes the new patient current, so its id is read from CurrentPatient.
        return CurrentPatient.id;
    }

    // Records the main-window calls the windows make, such as showing the saved patient.
    FakeMainWindow mainWindow;
};

// With only names typed, every default is stored. Both eyes are included, the patient is male with
// a fixed birth date, HVID 11.8, BVD 12 and p 0.7975 (e 0.45). The radius is the unrounded 337.5 /
// 43.25, and the prescription is plano with axis 180. Both the patient id and the source id are
// the first and last name joined by a space.
TEST_F(PatientWindowsTest, NamesOnlyMakeAPairWithTwoManualExamsLeftFirst)
{
    frmNewPxManualData w;
    w.txtPxFirstName->setText(QStringLiteral("Anna"));
    w.txtPxLastName->setText(QStringLiteral("Berg"));
    w.Save();
    ASSERT_TRUE(w.Saved());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(mainWindow.calls, std::vector<std::string>{"ShowPatient"});

    const PatientRecord p = Stored(CurrentPatient.id);
    EXPECT_EQ(p.FirstName, "Anna");
    EXPECT_EQ(p.LastName, "Berg");
    EXPECT_EQ(p.strPatientID, "Anna Berg");
    EXPECT_EQ(p.PostCode, "PAIR");
    EXPECT_EQ(p.PhotoPath, "MANUAL");
    EXPECT_EQ(p.keratometer, "140411");
    EXPECT_TRUE(p.IsMale);
    EXPECT_EQ(p.DOB, (Date{2000, 12, 16, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(p.rt_hvid, 11.8);
    EXPECT_DOUBLE_EQ(p.lt_hvid, 11.8);
    EXPECT_DOUBLE_EQ(p.rt_p_value, 0.7975);
    EXPECT_DOUBLE_EQ(p.lt_p_value, 0.7975);
    EXPECT_DOUBLE_EQ(p.rt_flat_k, 337.5 / 43.25); // unrounded
    EXPECT_DOUBLE_EQ(p.lt_steep_k, 337.5 / 43.25);
    EXPECT_DOUBLE_EQ(p.rt_sph_pwr, 0);
    EXPECT_DOUBLE_EQ(p.rt_cyl_pwr, 0);
    EXPECT_DOUBLE_EQ(p.rt_axis, 180);
    EXPECT_DOUBLE_EQ(p.lt_bvd, 12);
    EXPECT_EQ(SourceId(p.id), "Anna Berg");
    ASSERT_EQ(p.LeftExamCount, 1);
    ASSERT_EQ(p.RightExamCount, 1);
    // The left exam is written first, so it has the lower row id.
    EXPECT_LT(p.LeftExams(1).id, p.RightExams(1).id); // left first
    for (const ExamRecord* e : {&p.LeftExams(1), &p.RightExams(1)}) {
        EXPECT_EQ(e->Topographer, "Manual");
        EXPECT_DOUBLE_EQ(e->R0Flat, 337.5 / 43.25);
        EXPECT_DOUBLE_EQ(e->PSteep, 0.7975);
        EXPECT_DOUBLE_EQ(e->FlatAxis, 180);
        // The exam id starts with the short date text and a space, 11 characters in all.
        EXPECT_EQ(e->strExamID.substr(0, 11), ShortDateText(e->date) + " ");
    }
    int32_t left = -1;
    int32_t right = -1;
    // The window hands back the new exam count of each eye, here 1 and 1.
    w.HandBackExamNumbers(left, right);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
}

TEST_F(PatientWindowsTest, RightOnlyWritesBothEyesMembersAndMakesOnlyTheRightExam)
{
    frmNewPxManualData w;
    w.txtPxFirstName->setText(QStringLiteral("Carl"));
    w.txtPxLastName->setText(QStringLiteral("Dahl"));
    // Clicking the left box unticks it, since both start ticked, and disables every left entry
    // field.
    w.chkIncludeLt->click();
    for (Spinex1* s : w.Lt.EntryFields())
        EXPECT_FALSE(s->Enabled());
    EXPECT_TRUE(w.Rt.RFlat->Enabled());
    // The left prescription can still be set while disabled and is stored in minus-cylinder form:
    // 1 +2 x 30 becomes 3 -2 x 120. Only the right eye gets an exam.
    w.Lt.Sph->SetValue(1);
    w.Lt.Cyl->SetValue(2);
    w.Lt.Axis->SetValue(30);
    w.Save();
    ASSERT_TRUE(w.Saved());
    const PatientRecord p = Stored(CurrentPatient.id);
    EXPECT_EQ(p.PostCode, "RIGHTONLY");
    EXPECT_EQ(p.LeftExamCount, 0);
    EXPECT_EQ(p.RightExamCount, 1);
    EXPECT_DOUBLE_EQ(p.lt_sph_pwr, 3); // minus-cylinder form
    EXPECT_DOUBLE_EQ(p.lt_cyl_pwr, -2);
    EXPECT_DOUBLE_EQ(p.lt_axis, 120);
    int32_t left = -1;
    int32_t right = -1;
    w.HandBackExamNumbers(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
}

TEST_F(PatientWindowsTest, MissingNamesAndNoEyeAreRefusedWithNothingWritten)
{
    struct Case
    {
        const char* first;
        const char* last;
        bool right;
        bool left;
        const char* message;
    };
    // Each case has one fault. It gives exactly one OK message with the program's title, and
    // nothing reaches the Patient or Exam tables.
    const Case cases[] = {
        {"", "Berg", true, true, "Please give the patient a first name"},
        {"Anna", "", true, true, "Please give the patient a last name"},
        {"Anna", "Berg", false, false, "Neither Right nor Left specified. Must have details of at least one eye."}};
    for (const Case& c : cases) {
        ui.messages.clear();
        frmNewPxManualData w;
        w.txtPxFirstName->setText(QString::fromLatin1(c.first));
        w.txtPxLastName->setText(QString::fromLatin1(c.last));
        w.chkIncludeRt->setChecked(c.right);
        w.chkIncludeLt->setChecked(c.left);
        w.Save();
        EXPECT_FALSE(w.Saved());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].title, "CORVIA");
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::OK);
    }
    EXPECT_EQ(Count("Patient"), 0);
    EXPECT_EQ(Count("Exam"), 0);
}

TEST_F(PatientWindowsTest, SteepRadiusAboveTheFlatOneIsRefusedWithTheFocusOnTheFlatRadius)
{
    frmNewPxManualData w;
    // The window is shown and made active so that the test can check keyboard focus.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txtPxFirstName->setText(QStringLiteral("Anna"));
    w.txtPxLastName->setText(QStringLiteral("Berg"));
    w.Lt.RFlat->SetValue(7.80);
    // 7.81 is 0.01 mm above the flat radius, beyond the 0.005 margin. The message speaks of K
    // while the check compares radii, and focus goes to the flat radius field.
    w.Lt.RSteep->SetValue(7.81);
    w.Save();
    EXPECT_FALSE(w.Saved());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "LEFT EYE: Flat K must be greater than steep K");
    EXPECT_TRUE(w.Lt.RFlat->TextField()->hasFocus());
    EXPECT_EQ(Count("Patient"), 0);
}

TEST_F(PatientWindowsTest, ConflictQuestionAnsweredNoWritesNothing)
{
    frmNewPxManualData w;
    w.txtPxFirstName->setText(QStringLiteral("Anna"));
    w.txtPxLastName->setText(QStringLiteral("Berg"));
    // Setting the value directly leaves the spectacle axis at its start of 180, so a flat meridian
    // of 90 against 180 is a conflict.
    w.Rt.AxisSimK->SetValue(90);
    // Answering No stops the save with nothing written. The same window then saves once Yes is
    // given.
    ui.answers = {MsgAnswer::No};
    w.Save();
    EXPECT_FALSE(w.Saved());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, ConflictRight);
    EXPECT_EQ(ui.messages[0].title, "New Patient Details");
    EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(Count("Patient"), 0);
    ui.answers = {MsgAnswer::Yes};
    w.Save();
    EXPECT_TRUE(w.Saved());
}

TEST_F(PatientWindowsTest, NewPatientAsksBeforeUpdatingAStoredPatientOfTheSameName)
{
    const int32_t first = AddByNames("Anna", "Berg");
    ui.messages.clear();
    {
        frmNewPxManualData w;
        w.txtPxFirstName->setText(QStringLiteral("Anna"));
        // The surrounding spaces are trimmed, so this matches the stored patient's name.
        w.txtPxLastName->setText(QStringLiteral(" Berg "));
        w.rtbComments->setPlainText(QStringLiteral("someone else"));
        ui.answers = {MsgAnswer::No};
        // CurrentPatient is cleared so that its id shows whether the refused save touched it.
        CurrentPatient = PatientRecord{};
        w.Save();
        EXPECT_FALSE(w.Saved());
        ASSERT_EQ(ui.messages.size(), 1u);
        // The question has Yes and No only, names the stored patient, and a No leaves that
        // patient's notes and exams as they were.
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_NE(ui.messages[0].text.find("Anna Berg"), std::string::npos);
        EXPECT_EQ(CurrentPatient.id, 0);
    }
    PatientRecord kept = Stored(first);
    EXPECT_EQ(kept.Notes, "");
    EXPECT_EQ(kept.LeftExamCount, 1);
    EXPECT_EQ(Count("Patient"), 1);

    frmNewPxManualData w;
    w.txtPxFirstName->setText(QStringLiteral("Anna"));
    w.txtPxLastName->setText(QStringLiteral("Berg"));
    // Yes updates the stored patient instead of adding one, so it gains a second left exam and the
    // row count stays 1.
    ui.answers = {MsgAnswer::Yes};
    w.Save();
    EXPECT_TRUE(w.Saved());
    EXPECT_EQ(Count("Patient"), 1);
    EXPECT_EQ(Stored(first).LeftExamCount, 2);
}

TEST_F(PatientWindowsTest, FailedSaveKeepsTheWindowOpenAndTheCurrentPatient)
{
    CurrentPatient.id = 42;
    CurrentPatient.LastName = "Shown";
    // Closing the database makes the save fail. The window keeps its text, CurrentPatient is
    // unchanged, the main window is not called, and the exam numbers passed in come back
    // untouched.
    CloseDatabase();
    frmNewPxManualData w;
    w.txtPxFirstName->setText(QStringLiteral("Anna"));
    w.txtPxLastName->setText(QStringLiteral("Berg"));
    w.Save();
    EXPECT_FALSE(w.Saved());
    EXPECT_FALSE(ui.messages.empty());
    EXPECT_EQ(CurrentPatient.id, 42);
    EXPECT_EQ(CurrentPatient.LastName, "Shown");
    EXPECT_EQ(w.txtPxFirstName->text(), "Anna");
    EXPECT_TRUE(mainWindow.calls.empty());
    int32_t left = 5;
    int32_t right = 6;
    w.HandBackExamNumbers(left, right);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 6);
}

TEST_F(PatientWindowsTest, AFailedFirstSaveLeavesNothingNewInTheTreeOrTheDatabase)
{
    PatientTree tree;
    ASSERT_TRUE(LoadPatientTree(tree));
    const int32_t kept = AddByNames("Anna", "Berg");
    ASSERT_NE(tree.FindNode(QString::fromStdString(PatientNodeKey(kept))), nullptr);
    const int patients = Count("Patient");
    const int exams = Count("Exam");
    // Children of the tree's first top-level node are counted before the failing save.
    const int nodes = tree.topLevelItem(0)->childCount();
    // The exams cannot be written, as on a full disk.
    QSqlQuery full(DBConnection());
    // A temporary trigger aborts every Exam insert, as a full disk would.
    ASSERT_TRUE(full.exec(QStringLiteral("CREATE TEMP TRIGGER NoRoom BEFORE INSERT ON Exam "
                                         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));
    ui.messages.clear();

    frmNewPxManualData w;
    w.txtPxFirstName->setText(QStringLiteral("Carl"));
    w.txtPxLastName->setText(QStringLiteral("Dahl"));
    w.Save();
    EXPECT_FALSE(w.Saved());
    EXPECT_EQ(ui.messages.size(), 1u);
    // Unchanged counts show that the patient row written before the exams is undone too. The tree
    // gains no node and keeps the earlier patient, which stays current.
    EXPECT_EQ(Count("Patient"), patients);
    EXPECT_EQ(Count("Exam"), exams);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), nodes);
    EXPECT_NE(tree.FindNode(QString::fromStdString(PatientNodeKey(kept))), nullptr);
    EXPECT_EQ(CurrentPatient.id, kept);
}

TEST_F(PatientWindowsTest, CloseWithoutASaveLeavesTheMainWindowsExamNumbers)
{
    AddByNames("Anna", "Berg");
    frmNewPxManualData w;
    // Closing without a save gives Rejected, asks nothing, and leaves the exam numbers it is
    // handed as they were.
    w.cmdExitProgram->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    int32_t left = 3;
    int32_t right = 4;
    w.HandBackExamNumbers(left, right);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 4);
    EXPECT_TRUE(ui.messages.empty());
}

// ---- Edit patient ----

class EditPatientTest : public PatientWindowsTest
{
protected:
    // A stored manual patient with distinct numbers per eye and exam 1 of p 0.64 / 0.36.
    int32_t MakePatient(const char* eyeWord)
    {
        // The patient is found or added by this source id. Each eye has distinct values, so a
        // mix-up between eyes would show.
        std::string id = "Eva Lund";
        PatientRecord p;
        FindOrAddPatient(id, p, 0);
        p.FirstName = "Eva";
        p.LastName = "Lund";
        p.PhotoPath = "MANUAL";
        p.PostCode = eyeWord;
        p.DOB = Date{1971, 4, 2, 0, 0, 0};
        p.rt_flat_k = 7.5;
        p.rt_steep_k = 7.4;
        p.rt_flat_along = 10;
        p.rt_sph_pwr = -2;
        p.rt_cyl_pwr = -0.5;
        p.rt_axis = 100;
        p.rt_bvd = 13;
        p.rt_reading_add = 1.5;
        p.rt_hvid = 11.5;
        p.lt_flat_k = 8;
        p.lt_steep_k = 7.9;
        p.lt_flat_along = 170;
        p.lt_sph_pwr = -3;
        p.lt_cyl_pwr = -1;
        p.lt_axis = 80;
        p.lt_bvd = 14;
        p.lt_reading_add = 2;
        p.lt_hvid = 12.2;
        p.Notes = "first visit";
        for (bool left : {false, true}) {
            ExamRecord e;
            e.Topographer = "Manual";
            e.IsLeftEye = left;
            // Exam p-values 0.64 and 0.36 make the derived eccentricities 0.6 and 0.8.
            e.PFlat = 0.64;
            e.PSteep = 0.36;
            e.date = Date{2020, 1, 1, 0, 0, 0};
            (left ? p.LeftExams : p.RightExams).Add(e);
            (left ? p.LeftExamCount : p.RightExamCount) = 1;
        }
        EXPECT_TRUE(DBSave(p, false));
        // The edit window reads CurrentPatient when it is built, so the stored patient is made
        // current.
        CurrentPatient = p;
        return p.id;
    }
};

TEST_F(EditPatientTest, EyeBoxesFollowTheEyeWord)
{
    struct Case
    {
        const char* word;
        bool right;
        bool left;
    };
    const Case cases[] = {{"PAIR", true, true}, {"RIGHTONLY", true, false}, {"LEFTONLY", false, true}, {"", true, true},
                          {"other", true, true}};
    for (const Case& c : cases) {
        // Only the eye word is set here: an unknown or empty word ticks both eyes, each eye's
        // fields follow its box, and Update starts disabled.
        CurrentPatient.PostCode = c.word;
        frmEditPxManualData w;
        EXPECT_EQ(w.chkIncludeRt->isChecked(), c.right) << c.word;
        EXPECT_EQ(w.chkIncludeLt->isChecked(), c.left) << c.word;
        EXPECT_EQ(w.Rt.Sph->Enabled(), c.right) << c.word;
        EXPECT_EQ(w.Lt.ReadingAdd->Enabled(), c.left) << c.word;
        EXPECT_FALSE(w.cmdSavePxDetails->isEnabled());
    }
}

TEST_F(EditPatientTest, FieldsComeFromTheRecordAndExamOne)
{
    MakePatient("PAIR");
    frmEditPxManualData w;
    EXPECT_EQ(w.windowTitle(), "Edit Patient");
    EXPECT_EQ(w.txtPxFirstName->text(), "Eva");
    EXPECT_DOUBLE_EQ(w.Rt.RFlat->Value(), 7.5);
    EXPECT_DOUBLE_EQ(w.Rt.FlatD->Value(), 45);
    // The flat meridian is 10, yet the spectacle axis shows the stored 100. Filling the window
    // does not make the axis follow the meridian.
    EXPECT_DOUBLE_EQ(w.Rt.AxisSimK->Value(), 10);
    EXPECT_DOUBLE_EQ(w.Rt.Axis->Value(), 100); // not the flat meridian: filled, not followed
    // The stored left steep radius 7.9 gives K = 337.5 / 7.9, unrounded.
    EXPECT_DOUBLE_EQ(w.Lt.SteepD->Value(), 337.5 / 7.9);
    EXPECT_DOUBLE_EQ(w.Lt.BVD->Value(), 14);
    EXPECT_EQ(w.rtbComments->toPlainText(), "first visit");
    const ManualPatientFields f = w.ReadFields();
    EXPECT_NEAR(f.Right.FlatE, 0.6, 1e-12);
    EXPECT_NEAR(f.Left.SteepE, 0.8, 1e-12);
    EXPECT_DOUBLE_EQ(f.Left.Rx.HVID, 12.2);
    EXPECT_EQ(f.DOB, (Date{1971, 4, 2, 0, 0, 0}));
    // The prescription at the eye is shown: -2.00 / -0.50 x 100 at 13 mm, corrected by hand:
    // meridians -2 and -2.5 become -2/(1+0.026) and -2.5/(1+0.0325).
    EXPECT_NEAR(w.Rt.OcularSph->Value(), -2 / 1.026, 1e-9);
    // BVD 13 mm is 0.013 m, and each meridian F becomes F / (1 + 0.013 F)... with F negative, 1 -
    // 0.013 F gives 1.026 for -2 and 1.0325 for -2.5. The cylinder is the second meridian minus
    // the first: -2.4213 + 1.9493 = -0.472.
    EXPECT_NEAR(w.Rt.OcularCyl->Value(), -2.5 / 1.0325 + 2 / 1.026, 1e-9);
    EXPECT_NEAR(w.Rt.OcularAxis->Value(), 100, 1e-9);
    EXPECT_FALSE(w.cmdSavePxDetails->isEnabled());
}

TEST_F(EditPatientTest, UpdateIsEnabledOnlyByTheVisibleFieldsAndTheNotes)
{
    MakePatient("PAIR");
    frmEditPxManualData w;
    // A name change and unticking an eye do not enable Update; a notes change does.
    w.txtPxFirstName->setText(QStringLiteral("Eve"));
    w.chkIncludeLt->click();
    EXPECT_FALSE(w.cmdSavePxDetails->isEnabled());
    w.rtbComments->setPlainText(QStringLiteral("changed"));
    EXPECT_TRUE(w.cmdSavePxDetails->isEnabled());
    // Every entry field of each eye is changed on a fresh window, so one change cannot mask
    // another. The value steps up by 1, or down by 1 when up would pass the field's maximum.
    for (bool left : {false, true}) {
        for (Spinex1* s : w.Eye(left).EntryFields()) {
            frmEditPxManualData fresh;
            Spinex1* same = fresh.findChild<Spinex1*>(s->objectName());
            ASSERT_NE(same, nullptr);
            same->SetValue(same->Value() + 1 <= same->Max() ? same->Value() + 1 : same->Value() - 1);
            EXPECT_TRUE(fresh.cmdSavePxDetails->isEnabled()) << s->objectName().toStdString();
        }
    }
}

TEST_F(EditPatientTest, EachSaveAppendsOneManualExamPerTickedEye)
{
    const int32_t id = MakePatient("PAIR");
    // Two saves each append one manual exam per ticked eye, taking each side from 1 exam to 3. The
    // notes keep the last save's text.
    for (int round = 0; round < 2; ++round) {
        frmEditPxManualData w;
        w.rtbComments->setPlainText(QStringLiteral("visit %1").arg(round));
        w.Save();
        EXPECT_TRUE(w.Saved());
    }
    const PatientRecord p = Stored(id);
    EXPECT_EQ(p.LeftExamCount, 3);
    EXPECT_EQ(p.RightExamCount, 3);
    EXPECT_EQ(p.Notes, "visit 1");
    // The edit stores the prescription as typed, and the eye word and birth date are kept.
    EXPECT_DOUBLE_EQ(p.rt_sph_pwr, -2); // as typed
    EXPECT_DOUBLE_EQ(p.rt_axis, 100);
    EXPECT_EQ(p.PostCode, "PAIR");
    EXPECT_EQ(p.DOB, (Date{1971, 4, 2, 0, 0, 0}));
    // The new exam carries p-values that went from exam 1 through the eccentricity fields and
    // back, unchanged to 1e-12.
    EXPECT_NEAR(p.RightExams(3).PFlat, 0.64, 1e-12);
    EXPECT_NEAR(p.LeftExams(3).PSteep, 0.36, 1e-12);
    EXPECT_EQ(Count("Patient"), 1);
}

TEST_F(EditPatientTest, UntickedEyeKeepsItsStoredValuesOnSave)
{
    const int32_t id = MakePatient("RIGHTONLY");
    frmEditPxManualData w;
    // The unticked left eye shows its stored values in disabled fields.
    EXPECT_FALSE(w.Lt.RFlat->Enabled());
    EXPECT_DOUBLE_EQ(w.Lt.RFlat->Value(), 8);
    w.Rt.Sph->SetValue(-2.25);
    w.Save();
    ASSERT_TRUE(w.Saved());
    // Only the right eye changes and gains an exam. Every left member and the left exam count stay
    // as stored.
    const PatientRecord p = Stored(id);
    EXPECT_DOUBLE_EQ(p.rt_sph_pwr, -2.25);
    EXPECT_DOUBLE_EQ(p.lt_flat_k, 8);
    EXPECT_DOUBLE_EQ(p.lt_steep_k, 7.9);
    EXPECT_DOUBLE_EQ(p.lt_sph_pwr, -3);
    EXPECT_DOUBLE_EQ(p.lt_axis, 80);
    EXPECT_DOUBLE_EQ(p.lt_hvid, 12.2);
    EXPECT_EQ(p.LeftExamCount, 1);
    EXPECT_EQ(p.RightExamCount, 2);
    int32_t left = -1;
    int32_t right = -1;
    // The exam counts come back as 1 for the left eye and 2 for the right.
    w.UpdateRLFromManual(left, right);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 2);
}

// The edit saves the patient it was opened on by row id, even when the new name matches another
// stored patient. That namesake keeps its values and exam count, and the renamed row's source id
// takes the new name.
TEST_F(EditPatientTest, RenameSavesThePatientItWasOpenedOnByRowId)
{
    const int32_t namesake = AddByNames("Ada", "Moss");
    const int32_t id = MakePatient("PAIR");
    frmEditPxManualData w;
    w.txtPxFirstName->setText(QStringLiteral("Ada"));
    w.txtPxLastName->setText(QStringLiteral("Moss"));
    w.Rt.Sph->SetValue(-4);
    w.Save();
    ASSERT_TRUE(w.Saved());
    EXPECT_EQ(CurrentPatient.id, id);
    const PatientRecord p = Stored(id);
    EXPECT_EQ(p.FirstName, "Ada");
    EXPECT_EQ(p.strPatientID, "Ada Moss");
    EXPECT_EQ(SourceId(id), "Ada Moss");
    EXPECT_DOUBLE_EQ(p.rt_sph_pwr, -4);
    EXPECT_EQ(p.RightExamCount, 2);
    EXPECT_EQ(Count("Patient"), 2);
    const PatientRecord other = Stored(namesake);
    EXPECT_DOUBLE_EQ(other.rt_sph_pwr, 0);
    EXPECT_EQ(other.RightExamCount, 1);
    // Opened again, it saves under its new name as well.
    frmEditPxManualData again;
    again.rtbComments->setPlainText(QStringLiteral("renamed"));
    again.Save();
    EXPECT_TRUE(again.Saved());
    EXPECT_EQ(Stored(id).Notes, "renamed");
}

TEST_F(EditPatientTest, OneNameIsEnoughAndNoNameIsRefused)
{
    MakePatient("PAIR");
    frmEditPxManualData w;
    w.txtPxFirstName->clear();
    w.txtPxLastName->clear();
    w.Save();
    EXPECT_FALSE(w.Saved());
    ASSERT_EQ(ui.messages.size(), 1u);
    // Both names empty is refused. One name is enough, and the patient id then begins with the
    // space left by the empty first name.
    EXPECT_EQ(ui.messages[0].text, "Please give the patient a name");
    w.txtPxLastName->setText(QStringLiteral("Lund"));
    w.Save();
    EXPECT_TRUE(w.Saved());
    EXPECT_EQ(CurrentPatient.strPatientID, " Lund");
}

TEST_F(EditPatientTest, CloseRuleAsksOnlyAfterAChangeAndNoClosesWithoutSaving)
{
    const int32_t id = MakePatient("PAIR");
    {
        frmEditPxManualData w;
        w.txtPxLastName->setText(QStringLiteral("Other"));
        // Changing only the name is no change for the close rule, so close asks nothing and
        // rejects.
        w.cmdExitProgram->click();
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    frmEditPxManualData w;
    w.show();
    w.Rt.Sph->SetValue(-5);
    // The answers are used in order: Cancel for the first close keeps the window open, and No for
    // the second closes it without saving.
    ui.answers = {MsgAnswer::Cancel, MsgAnswer::No};
    w.cmdExitProgram->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "VALUES HAVE BEEN CHANGED: Do you want to save the changes?");
    EXPECT_EQ(ui.messages[0].title, "Edit Patient Details");
    EXPECT_TRUE(w.isVisible());
    w.cmdExitProgram->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_DOUBLE_EQ(Stored(id).rt_sph_pwr, -2);
}

// Shows the window active and types the text at the end of its notes.
void ShowAndTypeIntoNotes(frmEditPxManualData& w, const QString& text)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.rtbComments->setFocus();
    QTest::keyClick(w.rtbComments, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w.rtbComments, text);
}

TEST_F(EditPatientTest, EscAndTheCloseRequestTakeTheCloseRule)
{
    const int32_t id = MakePatient("PAIR");
    struct Way
    {
        const char* name;
        std::function<void(frmEditPxManualData&)> leave;
    };
    // Esc and a plain close request both go through the same save question.
    const Way ways[] = {
        {"Esc", [](frmEditPxManualData& w) { QTest::keyClick(w.rtbComments, Qt::Key_Escape); }},
        {"close", [](frmEditPxManualData& w) { w.close(); }},
    };
    for (const Way& way : ways) {
        frmEditPxManualData w;
        ShowAndTypeIntoNotes(w, QStringLiteral(" and more"));
        ASSERT_TRUE(w.cmdSavePxDetails->isEnabled());
        ui.messages.clear();
        // Cancel keeps the window open with the typed notes, and No closes it with the stored
        // notes unchanged.
        ui.answers = {MsgAnswer::Cancel};
        way.leave(w);
        ASSERT_EQ(ui.messages.size(), 1u) << way.name;
        EXPECT_EQ(ui.messages[0].text, "VALUES HAVE BEEN CHANGED: Do you want to save the changes?") << way.name;
        EXPECT_EQ(ui.messages[0].title, "Edit Patient Details") << way.name;
        EXPECT_TRUE(w.isVisible()) << way.name;
        EXPECT_EQ(w.rtbComments->toPlainText(), "first visit and more") << way.name;
        ui.answers = {MsgAnswer::No};
        way.leave(w);
        EXPECT_FALSE(w.isVisible()) << way.name;
        EXPECT_EQ(Stored(id).Notes, "first visit") << way.name;
    }
    frmEditPxManualData w;
    ShowAndTypeIntoNotes(w, QStringLiteral(" kept"));
    // Yes saves the appended notes, then the window closes.
    ui.answers = {MsgAnswer::Yes};
    QTest::keyClick(w.rtbComments, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Saved());
    EXPECT_EQ(Stored(id).Notes, "first visit kept");
}

TEST_F(PatientWindowsTest, NewPatientEscAndTheCloseRequestCloseAsItsCloseDoesWithNothingSaved)
{
    const int before = Count("Patient");
    // The new-patient window closes at once on Esc or a close request, even after typing, with no
    // question and no row written.
    for (bool byEsc : {true, false}) {
        frmNewPxManualData w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtPxFirstName->setFocus();
        QTest::keyClicks(w.txtPxFirstName, QStringLiteral("Ines"));
        if (byEsc)
            QTest::keyClick(w.txtPxFirstName, Qt::Key_Escape);
        else
            w.close();
        EXPECT_FALSE(w.isVisible()) << byEsc;
        EXPECT_FALSE(w.Saved()) << byEsc;
    }
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Count("Patient"), before);
}

TEST_F(EditPatientTest, CloseYesWithAFailingCheckStaysOpenWithTheEdits)
{
    const int32_t id = MakePatient("PAIR");
    frmEditPxManualData w;
    w.show();
    // 7.6 against the stored flat radius 7.5 is 0.1 mm above it. Answering Yes runs the checks,
    // which add a second message, so the window stays open with the edit and the stored steep
    // radius stays 7.4.
    w.Rt.RSteep->SetValue(7.6); // 0.1 mm above the flat radius
    ui.answers = {MsgAnswer::Yes};
    w.cmdExitProgram->click();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "RIGHT EYE: Flat K must be greater than steep K");
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Saved());
    EXPECT_DOUBLE_EQ(w.Rt.RSteep->Value(), 7.6);
    EXPECT_DOUBLE_EQ(Stored(id).rt_steep_k, 7.4);
}

TEST_F(EditPatientTest, EveryNumberOfBothWindowsStandsRight)
{
    MakePatient("PAIR");
    frmNewPxManualData add;
    frmEditPxManualData edit;
    // Both windows must hold at least 20 number fields, and every one of them must report
    // alignment 1.
    for (const QWidget* w : {static_cast<QWidget*>(&add), static_cast<QWidget*>(&edit)}) {
        const QList<Spinex1*> fields = w->findChildren<Spinex1*>();
        EXPECT_GE(fields.size(), 20) << w->objectName().toStdString();
        for (const Spinex1* spx : fields)
            EXPECT_EQ(spx->Alignment(), 1) << w->objectName().toStdString() << " " << spx->objectName().toStdString();
    }
}

TEST_F(EditPatientTest, ScreenshotsOfBothWindows)
{
    MakePatient("RIGHTONLY");
    // Screenshots of both windows are saved to the artefact folder.
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    frmNewPxManualData add;
    add.show();
    QApplication::processEvents();
    const QImage a = add.grab().toImage();
    // The left column is the logo's band, the rest of the window white.
    EXPECT_EQ(a.pixelColor(5, a.height() - 5), QColor(0, 70, 120));
    EXPECT_EQ(a.pixelColor(a.width() - 5, a.height() - 5), QColor(Qt::white));
    EXPECT_TRUE(a.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/frmNewPxManualData.png")));
    // ClippedTexts must report nothing for either window.
    EXPECT_EQ(ClippedTexts(&add), std::vector<std::string>{});
    frmEditPxManualData edit;
    edit.show();
    QApplication::processEvents();
    const QImage e = edit.grab().toImage();
    // The left column is the logo's band, the rest of the window white.
    EXPECT_EQ(e.pixelColor(5, e.height() - 5), QColor(0, 70, 120));
    EXPECT_EQ(e.pixelColor(e.width() - 5, e.height() - 5), QColor(Qt::white));
    EXPECT_TRUE(e.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/frmEditPxManualData.png")));
    EXPECT_EQ(ClippedTexts(&edit), std::vector<std::string>{});
}

// ---- Typing under a decimal-point and a decimal-comma locale ----

using TypingTest = TypedWindowTest<PatientWindowsTest, frmNewPxManualData>;

// Runs under each locale named at the end. Typed K 45 gives the radius 7.5, shown with two
// decimals; a typed radius of 8.4375 gives K 40, with no spin message or beep.
TEST_P(TypingTest, TypedKAndRadiusFollowEachOtherOnLeavingTheField)
{
    TypeAndLeave(window->Rt.FlatD, L("45.00"));
    EXPECT_DOUBLE_EQ(window->Rt.RFlat->Value(), 7.5);
    EXPECT_EQ(window->Rt.RFlat->Text(), L("7.50"));
    TypeAndLeave(window->Lt.RSteep, L("8.4375"));
    EXPECT_DOUBLE_EQ(window->Lt.SteepD->Value(), 40);
    EXPECT_TRUE(spinMessages.isEmpty());
    EXPECT_EQ(beeps, 0);
}

// Presses Tab in the focused field until the focus reaches `target`.
void TabUntil(QWidget* target)
{
    // At most 80 Tab presses are made, so a focus cycle that never reaches the target fails
    // instead of looping forever.
    for (int i = 0; i < 80 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), target);
}

// Passing through fields without typing must not round the start values. K stays 43.25 and the
// radii stay 337.5 / 43.25 rather than the shown 7.80 turned back into K.
TEST_P(TypingTest, PassingThroughTheFieldsKeepsTypedAndStartKeratometryAsItWas)
{
    // Tabbing from the right flat radius through every field to the notes.
    QTest::mouseClick(window->Rt.RFlat->TextField(), Qt::LeftButton);
    TabUntil(window->rtbComments);
    for (bool left : {false, true}) {
        const auto& e = window->Eye(left);
        for (Spinex1* k : {e.FlatD, e.SteepD}) {
            EXPECT_NEAR(k->Value(), 43.25, 1e-9) << left;
            EXPECT_EQ(k->Text(), L("43.25")) << left;
        }
        for (Spinex1* r : {e.RFlat, e.RSteep})
            EXPECT_NEAR(r->Value(), 337.5 / 43.25, 1e-12) << left;
    }
    // A typed K, then the radius before it passed through without typing, and on to the end.
    TypeAndLeave(window->Rt.SteepD, L("44.50"));
    QTest::mouseClick(window->Rt.RSteep->TextField(), Qt::LeftButton);
    TabUntil(window->rtbComments);
    EXPECT_NEAR(window->Rt.SteepD->Value(), 44.5, 1e-9);
    EXPECT_EQ(window->Rt.SteepD->Text(), L("44.50"));
    EXPECT_EQ(window->Rt.RSteep->Text(), L("7.58"));
    window->txtPxFirstName->setText(QStringLiteral("Ines"));
    window->txtPxLastName->setText(QStringLiteral("Kraus"));
    QTest::mouseClick(window->cmdSavePxDetails, Qt::LeftButton);
    ASSERT_TRUE(window->Saved());
    const PatientRecord p = Stored(CurrentPatient.id);
    EXPECT_NEAR(p.rt_steep_k, 337.5 / 44.5, 1e-12);
    EXPECT_NEAR(p.rt_flat_k, 337.5 / 43.25, 1e-12);
    EXPECT_NEAR(p.lt_flat_k, 337.5 / 43.25, 1e-12);
}

TEST_P(TypingTest, TypedFlatMeridianSetsTheSpectacleAxisUntilTheAxisIsTyped)
{
    // Leaving the flat meridian field sets the spectacle axis to 175. A later typed axis stands,
    // and the flat meridian does not change.
    TypeAndLeave(window->Rt.AxisSimK, QStringLiteral("175"));
    EXPECT_DOUBLE_EQ(window->Rt.Axis->Value(), 175);
    TypeAndLeave(window->Rt.Axis, L("90.0"));
    EXPECT_DOUBLE_EQ(window->Rt.Axis->Value(), 90);
    EXPECT_DOUBLE_EQ(window->Rt.AxisSimK->Value(), 175);
}

TEST_P(TypingTest, RadiusFieldsRefuseARadiusNoKCanMatch)
{
    // 0, 3.5 and 14 lie outside 3.75 to 13.5. Each gives one out-of-range message and leaves both
    // the radius and its paired K at their start values.
    for (const char* bad : {"0", "3.5", "14"}) {
        spinMessages.clear();
        TypeAndLeave(window->Rt.RFlat, L(bad));
        EXPECT_EQ(spinMessages, QStringList{QStringLiteral("Value is out of range.")}) << bad;
        EXPECT_DOUBLE_EQ(window->Rt.RFlat->Value(), 337.5 / 43.25) << bad;
        EXPECT_DOUBLE_EQ(window->Rt.FlatD->Value(), 43.25) << bad;
    }
}

TEST_P(TypingTest, TypedPrescriptionIsSavedInMinusCylinderForm)
{
    window->txtPxFirstName->setText(QStringLiteral("Ines"));
    window->txtPxLastName->setText(QStringLiteral("Kraus"));
    TypeAndLeave(window->Rt.Sph, L("1.00"));
    TypeAndLeave(window->Rt.Cyl, L("2.00"));
    TypeAndLeave(window->Rt.Axis, QStringLiteral("30"));
    // The ocular calculation fills the ocular fields, and the save still stores the spectacle
    // prescription, transposed from 1 +2 x 30 to 3 -2 x 120.
    QTest::mouseClick(window->cmdCalcOcularRx, Qt::LeftButton);
    EXPECT_NE(window->Rt.OcularSph->Value(), 0);
    QTest::mouseClick(window->cmdSavePxDetails, Qt::LeftButton);
    ASSERT_TRUE(window->Saved());
    const PatientRecord p = Stored(CurrentPatient.id);
    EXPECT_DOUBLE_EQ(p.rt_sph_pwr, 3);
    EXPECT_DOUBLE_EQ(p.rt_cyl_pwr, -2);
    EXPECT_DOUBLE_EQ(p.rt_axis, 120);
}

// LocaleName gives each instance its locale's name.
INSTANTIATE_TEST_SUITE_P(Locales, TypingTest, ::testing::Values("en_US", "de_DE"), LocaleName);

} // namespace
