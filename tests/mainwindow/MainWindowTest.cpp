/*
 * Tests drive the main window through two fixtures with gtest and QTest: WindowTest checks the
 * menus, the fixed size, the launcher calls, the patient page, the top bar and ending the program,
 * and TreeTest clicks or keys through the patient tree and checks which page, frame labels and
 * menu states follow. Each question the window asks takes its reply from the queue in ui.answers
 * and is recorded in ui.messages, and programEnds counts how often the program was ended. Stored
 * results are read back by loading a PatientRecord by id with LoadPatient, so those checks see the
 * database rather than the page.
 */
#include "WholeTexts.h"
#include "WindowTestEnv.h"
#include "mainwindow/ExamPage.h"
#include "mainwindow/LensPage.h"
#include "mainwindow/frmEditPxManualData.h"

// ---- Menus ----

TEST_F(WindowTest, MenusHoldTheirItemsWithHiddenOnesKeptHidden)
{
    // Start is called before any lookup, because every findChild below needs the window's menus to
    // exist.
    Start();
    // One expected row per menu action; a default-constructed key means the action must have no
    // shortcut at all.
    struct Item
    {
        const char* name;
        const char* text;
        QKeySequence key;
        bool visible;
    };
    const Item items[] = {
        {"mnuAddNewPatient", "Add New Patient (Keratometry and Rx) ...", QKeySequence("Ctrl+N"), true},
        {"mnuNewDatabase", "&New Database", {}, false},
        {"mnuOpenDatabase", "Open D&atabase ...", QKeySequence("Ctrl+A"), true},
        {"mnuSaveDatabaseAs", "Save Database As ...", {}, true},
        {"mnuOpenMedmontExam", "&Open Medmont Exam ...", {}, false},
        {"mnuOpenKeratronExam", "Open Keratron Exam ...", {}, false},
        {"mnuImportOculusKeratograph", "Import Oculus Keratograph Exam", {}, true},
        {"mnuImportOculusEasygraph", "Import Oculus Easygraph Exam", {}, true},
        {"mnuImportZeiss", "Import Zeiss Humphrey Exam...", {}, true},
        {"mnuImportTopCon", "Import TopCon Exam...", {}, true},
        {"mnuExit", "E&xit", QKeySequence("Ctrl+X"), true},
        {"mnuEditPatientDetails", "Edit Patient Details ...", QKeySequence("Ctrl+E"), true},
        {"mnuCopySelectedLens", "Copy Selected Lens", {}, true},
        {"mnuSwapEyeOfExam", "Swap Eye of Exam", {}, true},
        {"mnuDeleteSelected", "&Delete Selected [Patient, Exam or Lens]", {}, true},
        {"mnuDeleteAllPatients", "De&lete All Patients", {}, true},
        {"mnuAddRigidMaterial", "&Add New Rigid Lens Material ...", QKeySequence("Ctrl+M"), false},
        {"mnuEditRigidMaterials", "&Edit Rigid Lens Material List ...", {}, false},
        {"mnuAddSoftMaterial", "Add New Soft Lens Material", {}, false},
        {"mnuEditSoftMaterials", "Edit Soft Materials", {}, false},
        {"mnuLinkToTopographer", "Locate and Install link to Keratron and Medmont Topographers ...",
         QKeySequence("Ctrl+D"), true},
        {"mnuEccentricitySettings", "Eccentricity Settings", {}, false},
        {"mnuSoftToricMislocation", "Soft Toric Mislocation ...", {}, false},
        {"mnuAxialEdgeLift", "Axial Edge Lift Calculator", {}, false},
        {"mnuCalculators", "Contact Lens Calculators ...", {}, true},
        {"mnuUser", "&User", QKeySequence("Ctrl+U"), true},
        {"mnuAbout", "About ...", {}, true},
        {"mnuHelpTopics", "Help", QKeySequence("F1"), false},
    };
    // The action's object name is the lookup key, and streaming it into each assertion names the
    // failing row in the output.
    for (const Item& it : items) {
        auto* a = window.findChild<QAction*>(it.name);
        // ASSERT rather than EXPECT, because the checks below would dereference a null pointer for
        // a missing action.
        ASSERT_NE(a, nullptr) << it.name;
        EXPECT_EQ(a->text(), it.text) << it.name;
        EXPECT_EQ(a->shortcut(), it.key) << it.name;
        EXPECT_EQ(a->isVisible(), it.visible) << it.name;
    }
    // Only visible top-level entries are collected, so hidden menus on the bar do not break the
    // list comparison; only the Tools title keeps its ampersand.
    QStringList bar;
    for (QAction* a : window.menuBar()->actions())
        if (a->isVisible())
            bar << a->text();
    EXPECT_EQ(bar, QStringList({"File", "Edit", "&Tools", "Help"}));
    // The pop-up menu is not on the bar and starts with both items disabled.
    EXPECT_FALSE(window.menuBar()->actions().contains(window.mnuCopyPatientData->menuAction()));
    // Cut and Paste start disabled and only become enabled through tree selection and marking,
    // which the TreeTest cases check.
    EXPECT_FALSE(window.mnuCutSelectedData->isEnabled());
    EXPECT_FALSE(window.mnuPasteData->isEnabled());
}

TEST_F(WindowTest, TheWindowKeepsItsOneSizeAndCannotBeMaximised)
{
    Start();
    // The expected size works out to 831 by 700 pixels; width, minimum and maximum must all equal
    // it.
    const QSize fixed(12465 / 15, 10500 / 15);
    EXPECT_EQ(window.size(), fixed);
    EXPECT_EQ(window.minimumSize(), fixed);
    EXPECT_EQ(window.maximumSize(), fixed);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    // The resize runs on a shown window, and the events are processed before the size is read
    // again; the fixed minimum and maximum must undo the 600 by 500 request.
    window.show();
    window.resize(600, 500);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), fixed);
}

TEST_F(WindowTest, NewPxEditPxAndThePictureCallTheWindowLauncher)
{
    // The launcher is created before Start, and its calls vector receives every request the window
    // forwards, in order.
    RecordingLauncher launcher;
    Start();
    window.CurrentLeftExamNo = 3;
    window.CurrentRightExamNo = 4;
    // The first call records 3 and 4, so the launcher receives the exam numbers as they were
    // before the click resets them to 1 and 2.
    QTest::mouseClick(window.cmdNewPx, Qt::LeftButton);
    EXPECT_EQ(window.CurrentLeftExamNo, 1);
    EXPECT_EQ(window.CurrentRightExamNo, 2);
    // The menu route records "NewPatient 1 2", the numbers the button just left behind.
    window.mnuAddNewPatient->trigger();
    // QAction::trigger does nothing on a disabled action, so this line adds no call to the list.
    window.mnuEditPatientDetails->trigger(); // disabled since start-up
    CurrentPatient.PhotoPath = "MANUAL"; // the only patients the window edits
    window.cmdEditPx->setEnabled(true);
    window.mnuEditPatientDetails->setEnabled(true);
    // After enabling, both the button and the menu item each add one "EditPatient" entry, making
    // five calls in all with About.
    QTest::mouseClick(window.cmdEditPx, Qt::LeftButton);
    window.mnuEditPatientDetails->trigger();
    window.findChild<QAction*>("mnuAbout")->trigger();
    EXPECT_EQ(launcher.calls, (std::vector<std::string>{"NewPatient 3 4", "NewPatient 1 2", "EditPatient",
                                                         "EditPatient", "About"}));
}

// Start is not called here; the spin boxes are read as the window holds them after the fixture's
// own setup.
TEST_F(WindowTest, EveryNumberOnThePatientPageIsASpinBoxWithItsStoredSettings)
{
    // Expected settings of one Spinex1, looked up by object name; min and max fall back to the
    // class defaults where the field sets no range.
    struct Spin
    {
        const char* name;
        double value;
        int decimals;
        bool isSigned;
        bool arrows;
        bool enabled;
        double min;
        double max;
        double increment;
    };
    const double lo = Spinex1::DefaultMin;
    const double hi = Spinex1::DefaultMax;
    // Only eight of the page's spin boxes are listed, a sample spread over both eyes, the plain
    // and the ocular Rx rows and the fields with arrows.
    const Spin spins[] = {
        {"spxSphRt", 0, 2, true, false, true, lo, hi, 0},      {"spxCylLt", 0, 2, true, false, true, lo, hi, 0},
        {"spxAxisRt", 180, 1, false, false, true, lo, hi, 0},  {"spxBVDLt", 10, 1, false, true, true, 0, 20, 1},
        {"spxReadingAddRt", 0, 2, true, true, true, 0, 4, 0.25}, {"spxHVIDLt", 11.8, 2, false, true, true, 0, 16, 0.1},
        {"spxOcularSphLt", 0, 2, true, false, false, lo, hi, 0}, {"spxOcularAxisRt", 180, 1, false, false, false, lo, hi, 0},
    };
    for (const Spin& s : spins) {
        auto* spx = window.findChild<Spinex1*>(s.name);
        ASSERT_NE(spx, nullptr) << s.name;
        EXPECT_DOUBLE_EQ(spx->Value(), s.value) << s.name;
        EXPECT_EQ(spx->DecimalPlaces(), s.decimals) << s.name;
        EXPECT_EQ(spx->Signed(), s.isSigned) << s.name;
        EXPECT_EQ(spx->SpinButtonVisible(), s.arrows) << s.name;
        EXPECT_EQ(spx->Enabled(), s.enabled) << s.name;
        EXPECT_DOUBLE_EQ(spx->Min(), s.min) << s.name;
        EXPECT_DOUBLE_EQ(spx->Max(), s.max) << s.name;
        EXPECT_DOUBLE_EQ(spx->Increment(), s.increment) << s.name;
    }
    // The count pins the page at 18 spin boxes, so one added or removed is noticed even though the
    // table lists fewer.
    EXPECT_EQ(window.picPatient->findChildren<Spinex1*>().size(), 18);
    // Numbers stand right, as every field of the program stores it.
    for (const Spinex1* spx : window.picPatient->findChildren<Spinex1*>())
        EXPECT_EQ(spx->Alignment(), 1) << spx->objectName().toStdString();
}

// ---- Patient page ----

TEST_F(WindowTest, ShowingAPatientFillsThePageWithoutEnablingUpdate)
{
    // ShowPatient is the guarded fill: the EnabledChanges counter must stay at zero, meaning
    // Update is never enabled even for a moment.
    Start();
    CurrentPatient = AddPatient("Anna", "Berg");
    EnabledChanges changes(window.picPatient->cmdSavePxDetails);
    window.ShowPatient();
    EXPECT_FALSE(window.picPatient->isHidden());
    EXPECT_TRUE(window.picTitle->isHidden());
    // The first-name field holds a trailing space after the name.
    EXPECT_EQ(window.picPatient->txtPxName->text(), "Anna ");
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Berg");
    EXPECT_EQ(window.picPatient->dtpDOB->date(), QDate(1970, 6, 15));
    EXPECT_DOUBLE_EQ(window.picPatient->spxSphRt->Value(), -2.5);
    EXPECT_DOUBLE_EQ(window.picPatient->spxCylRt->Value(), -0.75);
    EXPECT_DOUBLE_EQ(window.picPatient->spxBVDRt->Value(), 12);
    EXPECT_EQ(window.picPatient->rtbComments->toPlainText(), "first visit");
    EXPECT_EQ(window.lblTopBar->text(), "");
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
    EXPECT_EQ(changes.count, 0);
}

// ShowPatientControls is called directly, without the guard that ShowPatient applies.
TEST_F(WindowTest, FillingWithoutTheGuardEnablesUpdateOnTheWayAndEndsDisabled)
{
    Start();
    PatientRecord p = AddPatient("Anna", "Berg");
    EnabledChanges changes(window.picPatient->cmdSavePxDetails);
    window.ShowPatientControls(p);
    // Each filled field fires its change handler and enables Update, so at least two toggles are
    // seen; the method still has to leave the button disabled at the end.
    EXPECT_GE(changes.count, 2);
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
}

TEST_F(WindowTest, AnyFieldChangeEnablesUpdate)
{
    Start();
    CurrentPatient = AddPatient("Anna", "Berg");
    // One edit per kind of field (line edit, date, rich text, spin box), each of which must enable
    // Update on its own.
    std::vector<std::function<void()>> edits = {
        [&] { QTest::keyClicks(window.picPatient->txtPxName, "x"); },
        [&] { QTest::keyClicks(window.picPatient->txtPxLastName, "x"); },
        [&] { window.picPatient->dtpDOB->setDate(QDate(1971, 1, 1)); },
        [&] { window.picPatient->rtbComments->setPlainText("changed"); },
        [&] { window.picPatient->spxCylLt->SetValue(-1); },
        [&] { window.picPatient->spxHVIDRt->SetValue(12); },
        [&] { window.picPatient->spxReadingAddRt->SetValue(1.5); },
    };
    // ShowPatient runs again before each edit so the button starts disabled, which the ASSERT
    // checks; otherwise an earlier edit would mask a field that enables nothing.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        window.ShowPatient();
        ASSERT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
        edits[i]();
        EXPECT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled()) << "edit " << i;
    }
}

TEST_F(WindowTest, UpdateStoresThePageAndSavesThePatient)
{
    Start();
    CurrentPatient = AddPatient("Anna", "Berg");
    // ShowPatientFresh fills the page from the current record; three edits then enable Update
    // before the click.
    window.ShowPatientFresh();
    window.picPatient->txtPxName->setText("Anna Maria");
    window.picPatient->spxSphLt->SetValue(-4.25);
    window.picPatient->rtbComments->setPlainText("second visit");
    ASSERT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled());
    QTest::mouseClick(window.picPatient->cmdSavePxDetails, Qt::LeftButton);
    // A successful Update disables the button again.
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());

    // A fresh record with only the id set is loaded so the assertions read the database, not the
    // in-memory CurrentPatient.
    PatientRecord stored;
    stored.id = CurrentPatient.id;
    ASSERT_TRUE(LoadPatient(stored));
    // The whole first-name field, space and all, lands in FirstName, and MiddleName stays empty.
    EXPECT_EQ(stored.FirstName, "Anna Maria");
    EXPECT_EQ(stored.MiddleName, "");
    EXPECT_DOUBLE_EQ(stored.lt_sph_pwr, -4.25);
    EXPECT_EQ(stored.Notes, "second visit");
    // The last name was not touched, so an Update must keep the other stored fields as they were.
    EXPECT_EQ(stored.LastName, "Berg");
}

TEST_F(WindowTest, EqualsRecomputesTheOcularRxFromTheFieldsAsTyped)
{
    Start();
    // No patient is loaded; the calculation works purely from the numbers typed into the page.
    window.ShowPatient();
    window.picPatient->spxSphRt->SetValue(-5);
    window.picPatient->spxCylRt->SetValue(1);
    window.picPatient->spxAxisRt->SetValue(90);
    window.picPatient->spxBVDRt->SetValue(12);
    QTest::mouseClick(window.picPatient->cmdCalcOcularRx, Qt::LeftButton);
    // Meridians -5 and -4 at 12 mm: 1000 / (1000 / F - 12) = -4.717 and -3.817.
    EXPECT_NEAR(window.picPatient->spxOcularSphRt->Value(), 1000.0 / (-250.0 - 12.0), 1e-9);
    // The expected values are minus-cylinder form: -5 +1 x 90 gives meridians -5 and -4, vertexed
    // to -4.717 and -3.817, so the sphere is -3.817, the cylinder -4.717 - (-3.817) = -0.900, and
    // the axis turns by 90 to 180.
    EXPECT_NEAR(window.picPatient->spxOcularCylRt->Value(), 1000.0 / (-200.0 - 12.0) - 1000.0 / (-250.0 - 12.0), 1e-9);
    EXPECT_NEAR(window.picPatient->spxOcularAxisRt->Value(), 180, 1e-9);
    // The text shows two decimals, so -3.8168 rounds to "-3.82" while Value keeps full precision.
    EXPECT_EQ(window.picPatient->spxOcularSphRt->Text(), "-3.82");
}

TEST_F(WindowTest, ShowPatientFreshTakesTheStoredCurrentExamNumbers)
{
    Start();
    CurrentPatient = AddPatient("Anna", "Berg");
    // These numbers must be overwritten; ShowPatientFresh takes the stored left exam 1 and right
    // exam 0.
    window.CurrentLeftExamNo = 5;
    window.CurrentRightExamNo = 6;
    window.ShowPatientFresh();
    EXPECT_EQ(window.CurrentLeftExamNo, CurrentPatient.CurrentLeftExam);
    EXPECT_EQ(window.CurrentLeftExamNo, 1);
    EXPECT_EQ(window.CurrentRightExamNo, 0);
}

// ---- Top bar and ShowExam ----

TEST_F(WindowTest, ShowExamChecksTheNumberAndSetsTheTopBar)
{
    // The patient added here has one left exam and no right ones, which decides the three error
    // cases below.
    Start();
    CurrentPatient = AddPatient("Anna", "Berg");
    CurrentExam = CurrentPatient.LeftExams(1);
    // Asking for the right eye gives the "No Exam" message, because that eye has no exams at all.
    window.ShowExam(false, 1, "", "");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "This patient currently has no right eye exams");
    EXPECT_EQ(ui.messages[0].title, "No Exam");
    // Number 2 is above the single left exam and number 0 is below the lowest, so both count as
    // invalid.
    window.ShowExam(true, 2, "", "");
    EXPECT_EQ(ui.messages.back().text, "Invalid left eye exam number");
    EXPECT_EQ(ui.messages.back().title, "Error");
    window.ShowExam(true, 0, "", "");
    EXPECT_EQ(ui.messages.back().text, "Invalid left eye exam number");
    // None of the failed calls may set the top bar.
    EXPECT_EQ(window.lblTopBar->text(), "");

    ui.messages.clear();
    // A valid call shows the caller's message under the caller's title, exactly one message, then
    // fills the top bar.
    window.ShowExam(true, 1, "Exam imported", "New Exam");
    EXPECT_EQ(window.CurrentLeftExamNo, 1);
    EXPECT_EQ(window.ShownExam.strExamID, "EX-Berg");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "New Exam");
    EXPECT_EQ(window.lblTopBar->text(), "Anna Berg | Left Eye, Exam date: 03-Feb-11");
    EXPECT_TRUE(window.lblTopBar->isVisibleTo(window.picTop));

    // Going back to the patient page empties the top bar again.
    window.ShowPatient();
    EXPECT_EQ(window.lblTopBar->text(), "");
}

// ---- Ending ----

TEST_F(WindowTest, CtrlXInAFocusedTextFieldCutsAndDoesNotEndTheProgram)
{
    Start();
    // The window must be active for the key clicks to reach the focused field.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.ShowPatient();

    // The spin box's inner line edit is the widget that actually takes focus and keys.
    QLineEdit* spinText = window.picPatient->spxSphRt->TextField();
    // Three field kinds are tried: a line edit, the notes editor and a spin box's text field; each
    // gets text that is fully selected so Ctrl+X has something to cut.
    for (QWidget* field : {static_cast<QWidget*>(window.picPatient->txtPxName), static_cast<QWidget*>(window.picPatient->rtbComments),
                           static_cast<QWidget*>(spinText)}) {
        field->setFocus();
        if (field == window.picPatient->txtPxName) {
            window.picPatient->txtPxName->setText("Anna");
            window.picPatient->txtPxName->selectAll();
        } else if (field == window.picPatient->rtbComments) {
            window.picPatient->rtbComments->setPlainText("Anna");
            window.picPatient->rtbComments->selectAll();
        } else {
            spinText->setText("-2.50");
            spinText->selectAll();
        }
        // Ctrl+X is also the Exit shortcut; with focus in a text field it must act as Cut, so
        // programEnds stays 0.
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(programEnds, 0) << field->objectName().toStdString();
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_EQ(window.picPatient->txtPxName->text(), "");
    EXPECT_EQ(window.picPatient->rtbComments->toPlainText(), "");
    // Each cut replaces the clipboard, so only the last one, the spin box's "-2.50", is left on
    // it.
    EXPECT_EQ(QApplication::clipboard()->text(), "-2.50");

    // Elsewhere Ctrl+X is File > Exit (the typing above changed the page: its changes go).
    ui.answers = {MsgAnswer::No};
    // Focus on the tree, not a text field, so Ctrl+X reaches Exit; the cuts changed the page, so
    // Exit asks, and the queued No drops the changes and ends.
    window.trePatient->setFocus();
    QTest::keyClick(window.trePatient, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowTest, ClosingTheMainWindowEndsTheProgramWhileAModelessWindowIsOpen)
{
    Start();
    // A separate top-level widget stands for a modeless window; closing the main window must hide
    // it as well.
    QWidget modeless;
    modeless.setWindowTitle("Eccentricity Settings");
    modeless.show();
    window.show();
    ASSERT_TRUE(modeless.isVisible());
    window.close();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(modeless.isVisible());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowTest, ExitWithoutChangesEndsAtOnceWithoutAQuestion)
{
    Start();
    CurrentPatient = AddPatient("Anna", "Berg");
    window.show();
    // The guarded fill leaves nothing changed, so Exit must end at once with no question recorded.
    window.ShowPatient();
    window.mnuExit->trigger();
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(WindowTest, ExitAndClosingAskAboutChangedDetailsAndCancelKeepsTheProgramRunning)
{
    Start();
    CurrentPatient = AddPatient("Anna", "Berg");
    const int32_t id = CurrentPatient.id;
    // The lambda reloads the record by id each time it is called, so every case reads the database
    // as it stands after that case.
    const auto storedLastName = [id] {
        PatientRecord stored;
        stored.id = id;
        EXPECT_TRUE(LoadPatient(stored));
        return stored.LastName;
    };
    struct Case
    {
        MsgAnswer answer;
        bool byCloseBox;
        // programEnds is never reset in the loop, so these counts are cumulative: the No case
        // brings it to 1 and the Yes case to 2.
        int ends;               // program ends counted after this case
        const char* storedName; // the patient's last name in the database afterwards
    };
    const Case cases[] = {
        {MsgAnswer::Cancel, false, 0, "Berg"},
        {MsgAnswer::Cancel, true, 0, "Berg"},
        {MsgAnswer::No, true, 1, "Berg"},
        {MsgAnswer::Yes, false, 2, "Kept"},
    };
    // The window is shown and the page refilled each time, because a previous case may have closed
    // it and left edits on the page.
    for (const Case& c : cases) {
        window.show();
        window.ShowPatient();
        // Only the Yes case types "Kept"; every other case types "Dropped", which must never reach
        // the database.
        window.picPatient->txtPxLastName->setText(c.answer == MsgAnswer::Yes ? "Kept" : "Dropped");
        ASSERT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled());
        ui.messages.clear();
        ui.answers = {c.answer};
        if (c.byCloseBox)
            window.close();
        else
            window.mnuExit->trigger();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Patient details / notes have been changed. Do you want to keep the new values?");
        EXPECT_EQ(ui.messages[0].title, "Patient Details Changed");
        // Exit and the close box offer Cancel; tree navigation asks the same question with only
        // Yes and No.
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(programEnds, c.ends);
        // Only Cancel leaves the window visible; No and Yes both end the program.
        EXPECT_EQ(window.isVisible(), c.answer == MsgAnswer::Cancel);
        EXPECT_EQ(storedLastName(), c.storedName);
        if (c.answer == MsgAnswer::Cancel) {
            // Cancel keeps the edits on the page and leaves Update enabled.
            EXPECT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled()); // the edits stay on the page
            EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Dropped");
        }
    }
}

// ---- Tree navigation ----


TEST_F(TreeTest, PatientNodeShowsThePatientPageFillsTheFrameAndStampsTheBuild)
{
    // Click selects the tree node with that key, and each TreeTest starts from the fixture's
    // patients anna and carl.
    Click(PatientNodeKey(anna.id));
    EXPECT_FALSE(window.picPatient->isHidden());
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Berg");
    EXPECT_EQ(Text(window.lblCurrentPatient), "Anna Berg");
    for (QLabel* l : {window.lblCurrentEye, window.lblCurrentExam, window.lblCurrentLens, window.lblCurrBOZR,
                      window.lblCurrTD, window.lblCurrBVP})
        EXPECT_EQ(Text(l), "") << l->objectName().toStdString();
    // The page shows a stamp, and the same stamp must be written into the stored record's
    // keratometer field, as the reload below checks.
    EXPECT_EQ(Text(window.picPatient->lblVersionNumber), "Ver R140411");
    PatientRecord stored;
    stored.id = anna.id;
    ASSERT_TRUE(LoadPatient(stored));
    EXPECT_EQ(stored.keratometer, "140411");
    // Selecting the patient sets the current left exam number to 1 for this fixture patient.
    EXPECT_EQ(window.CurrentLeftExamNo, 1);
    // Cut is enabled on a patient node, but Paste stays off while nothing is marked.
    EXPECT_TRUE(window.mnuCutSelectedData->isEnabled());
    EXPECT_FALSE(window.mnuPasteData->isEnabled());
    // Edit Patient is off for this patient; the carl test below shows the opposite case.
    EXPECT_FALSE(window.cmdEditPx->isEnabled());
    EXPECT_FALSE(window.mnuEditPatientDetails->isEnabled());
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
    // The left sphere of -3 at 12 mm gives 1000 / (-333.33 - 12) = -2.896, so the ocular Rx is
    // computed as the patient is shown.
    EXPECT_NEAR(OcularRx.Left.Sph, 1000.0 / (1000.0 / -3.0 - 12.0), 1e-9);
}

// Edit Px renaming the patient shown: the frame names the new name at once.
TEST_F(TreeTest, TheFrameFollowsARenameInEditPx)
{
    Click(PatientNodeKey(carl.id));
    ASSERT_EQ(Text(window.lblCurrentPatient), "Carl Dahl");
    // The edit form is built directly, without the launcher, and its Save alone must update the
    // frame label of the patient on show.
    frmEditPxManualData edit;
    edit.txtPxFirstName->setText(QStringLiteral("Carla"));
    edit.txtPxLastName->setText(QStringLiteral("Dahlberg"));
    edit.Save();
    ASSERT_TRUE(edit.Saved());
    EXPECT_EQ(Text(window.lblCurrentPatient), "Carla Dahlberg");
}

TEST_F(TreeTest, PatientEnteredFromKeratometryEnablesEditPatientAndKeepsItsStamp)
{
    // The fixture patient carl is the one entered from keratometry, so Edit Patient is enabled and
    // the stamp already stored is shown unchanged.
    Click(PatientNodeKey(carl.id));
    EXPECT_TRUE(window.cmdEditPx->isEnabled());
    EXPECT_TRUE(window.mnuEditPatientDetails->isEnabled());
    EXPECT_EQ(Text(window.picPatient->lblVersionNumber), "Ver R130101");
    // Moving back to anna disables the button again, so the enabled state follows each selection.
    Click(PatientNodeKey(anna.id));
    EXPECT_FALSE(window.cmdEditPx->isEnabled());
}

TEST_F(TreeTest, ExamNodeFillsEyeAndDateAndEmptiesTheLensLines)
{
    // Stale text and a marked paste are set first, so the test proves the exam click clears the
    // BOZR line and withholds Paste.
    window.lblCurrBOZR->setText("old");
    window.PasteEnabled = true;
    Click(ExamKey(anna));
    EXPECT_EQ(Text(window.lblCurrentPatient), "Anna Berg");
    EXPECT_EQ(Text(window.lblCurrentEye), "Left eye");
    EXPECT_EQ(Text(window.lblCurrentExam), "03-Feb-11");
    EXPECT_EQ(Text(window.lblCurrentLens), "");
    EXPECT_EQ(Text(window.lblCurrBOZR), "");
    EXPECT_EQ(window.lblTopBar->text(), "Anna Berg | Left Eye, Exam date: 03-Feb-11");
    EXPECT_TRUE(window.mnuCutSelectedData->isEnabled());
    EXPECT_FALSE(window.mnuPasteData->isEnabled());
}

TEST_F(TreeTest, RigidLensNodeFillsTheLensLinesAndTheTopBar)
{
    // The lens key is built from the patient id, the exam id and the rigid lens id.
    Click(LensNodeKey(anna.id, anna.LeftExams(1).id, annaRigid));
    EXPECT_EQ(Text(window.lblCurrentLens), "Velora / 01-Mar-11");
    // The BOZR and TD lines carry a trailing space, and BVP carries a space on both sides.
    EXPECT_EQ(Text(window.lblCurrBOZR), "7.85 ");
    EXPECT_EQ(Text(window.lblCurrTD), "9.60 ");
    EXPECT_EQ(Text(window.lblCurrBVP), " -2.75 ");
    EXPECT_EQ(Text(window.lblCurrentEye), "Left eye");
    EXPECT_EQ(Text(window.lblCurrentPatient), "Anna Berg");
    EXPECT_EQ(window.lblTopBar->text(), "Anna Berg | Left Eye, Exam date: 03-Feb-11 | Velora / 01-Mar-11");
    EXPECT_EQ(window.ShownLens.id, annaRigid);
    // Cut is offered for patients and exams but not for a lens node.
    EXPECT_FALSE(window.mnuCutSelectedData->isEnabled());
}

TEST_F(TreeTest, ExamAndRigidLensClicksTakeTheEarlierPatientsPageOutOfView)
{
    // Each pass starts on anna's page, then clicks one of carl's non-patient nodes.
    for (const std::string& key : {ExamKey(carl), LensNodeKey(carl.id, carl.LeftExams(1).id, carlRigid)}) {
        Click(PatientNodeKey(anna.id));
        ASSERT_TRUE(window.picPatient->isVisible());
        Click(key);
        EXPECT_EQ(CurrentPatient.id, carl.id) << key;
        // Anna's fields are still on the page, so it must not be where Carl's Update is made.
        EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Berg") << key;
        // The page keeps anna's fields but is hidden, together with the title page, so an Update
        // cannot be made for carl from it.
        EXPECT_FALSE(window.picPatient->isVisible()) << key;
        EXPECT_FALSE(window.picTitle->isVisible()) << key;
    }
}

TEST_F(TreeTest, SoftLensNodeShowsThePatientPageOpensTheSoftLensWindowAndTheFrameNamesIt)
{
    // The first click, on a rigid lens, adds no launcher call, as the single-entry check below
    // shows.
    Click(LensNodeKey(anna.id, anna.LeftExams(1).id, annaRigid));
    const int32_t carlSoft = softLensId; // the last patient made was Carl
    Click(LensNodeKey(carl.id, carl.LeftExams(1).id, carlSoft));
    EXPECT_FALSE(window.picPatient->isHidden());
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Dahl");
    // Exactly one "FitSoftLens" call is recorded, made by the soft lens click.
    EXPECT_EQ(launcher.calls, std::vector<std::string>{"FitSoftLens"});
    // The frame follows the page: Carl's soft lens, not Anna's rigid one.
    EXPECT_EQ(Text(window.lblCurrentPatient), "Carl Dahl");
    EXPECT_EQ(Text(window.lblCurrentExam), "03-Feb-11");
    EXPECT_EQ(Text(window.lblCurrentEye), "Left eye");
    EXPECT_EQ(Text(window.lblCurrentLens), "Soft / 02-Mar-11");
    // A soft lens leaves the rigid-lens measure lines empty.
    for (QLabel* l : {window.lblCurrBOZR, window.lblCurrTD, window.lblCurrBVP})
        EXPECT_EQ(Text(l), "") << l->objectName().toStdString();
}

TEST_F(TreeTest, RootAndEyeNodesShowNothingNewAndEmptyNoLine)
{
    // An exam is selected first, so there are labels and a top bar that must survive the next
    // clicks.
    Click(ExamKey(anna));
    const QString top = window.lblTopBar->text();
    // The root node and an eye node load nothing: labels and top bar stay, and Cut and Paste are
    // both disabled.
    for (const std::string& key : {std::string("TOPLEVEL"), EyeNodeKey(anna.id, true)}) {
        Click(key);
        EXPECT_EQ(Text(window.lblCurrentExam), "03-Feb-11") << key;
        EXPECT_EQ(Text(window.lblCurrentPatient), "Anna Berg") << key;
        EXPECT_EQ(window.lblTopBar->text(), top) << key;
        EXPECT_FALSE(window.mnuCutSelectedData->isEnabled()) << key;
        EXPECT_FALSE(window.mnuPasteData->isEnabled()) << key;
    }
}

// Marking is faked by setting PasteEnabled directly; only the patient node then enables Paste.
TEST_F(TreeTest, PasteIsOfferedOnlyOnAPatientNodeWhileSomethingIsMarked)
{
    window.PasteEnabled = true;
    Click(PatientNodeKey(anna.id));
    EXPECT_TRUE(window.mnuPasteData->isEnabled());
    Click(ExamKey(anna));
    EXPECT_FALSE(window.mnuPasteData->isEnabled());
}

TEST_F(TreeTest, ChangedDetailsAreKeptOnYesOrDroppedOnNoAndTheClickedNodeIsShownEitherWay)
{
    // No comes first so "Dropped" never reaches the store; Yes then stores "Kept".
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        Click(PatientNodeKey(anna.id));
        window.picPatient->txtPxLastName->setText(answer == MsgAnswer::Yes ? "Kept" : "Dropped");
        ASSERT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled());
        ui.messages.clear();
        // push_back rather than assignment, so any answer already queued stays in front.
        ui.answers.push_back(answer);
        Click(PatientNodeKey(carl.id));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Patient details / notes have been changed. Do you want to keep the new values?");
        EXPECT_EQ(ui.messages[0].title, "Patient Details Changed");
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Question);
        // Either way carl's page is shown after the answer.
        EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Dahl");
        PatientRecord stored;
        stored.id = anna.id;
        ASSERT_TRUE(LoadPatient(stored));
        EXPECT_EQ(stored.LastName, answer == MsgAnswer::Yes ? "Kept" : "Berg");
    }
    // Nothing changed: no question.
    ui.messages.clear();
    // Clicking anna again after an unchanged page asks nothing.
    Click(PatientNodeKey(anna.id));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TreeTest, AnsweringNoDropsTheChangesSoALaterYesCannotStoreThemIntoAnotherPatient)
{
    Click(PatientNodeKey(anna.id));
    window.picPatient->txtPxLastName->setText("Dropped");
    ui.answers = {MsgAnswer::No};
    // The No answer drops the edits; the exam click loads carl but leaves anna's fields on the
    // hidden page.
    Click(ExamKey(carl)); // loads Carl; the page still holds Anna's edited fields
    // Update must be disabled here, or the later click would ask again.
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
    ui.messages.clear();
    ui.answers = {MsgAnswer::Yes};
    // No question may be asked, so the queued Yes goes unused and neither patient's stored last
    // name changes.
    Click(PatientNodeKey(anna.id));
    EXPECT_TRUE(ui.messages.empty());
    for (const PatientRecord& p : {anna, carl}) {
        PatientRecord stored;
        stored.id = p.id;
        ASSERT_TRUE(LoadPatient(stored));
        EXPECT_EQ(stored.LastName, p.LastName);
    }
}

TEST_F(TreeTest, ArrowKeysInTheTreeShowTheNodeTheyLandOnAndDeleteSelectedDeletesIt)
{
    const int32_t annaExam = anna.LeftExams(1).id;
    const int32_t carlExam = carl.LeftExams(1).id;
    Click(ExamKey(anna));
    // Keys go straight to the tree, and the key of the selected node is read back after each step.
    auto key = [this](Qt::Key k) { QTest::keyClick(window.trePatient, k); };
    auto selected = [this] { return PatientTree::NodeKey(window.trePatient->SelectedNode()).toStdString(); };

    // From anna's exam the order runs rigid lens, soft lens, then carl's patient node, and each
    // landing shows its page as a click would.
    key(Qt::Key_Down);
    ASSERT_EQ(selected(), LensNodeKey(anna.id, annaExam, annaRigid));
    EXPECT_EQ(CurrentLens.id, annaRigid);
    EXPECT_TRUE(window.picLens->isVisible());
    EXPECT_EQ(Text(window.lblCurrentLens), "Velora / 01-Mar-11");
    key(Qt::Key_Down);
    ASSERT_EQ(selected(), LensNodeKey(anna.id, annaExam, annaSoft));
    EXPECT_EQ(CurrentLens.id, annaSoft);
    // Landing on the soft lens opens the soft lens window through the launcher, once.
    EXPECT_EQ(launcher.calls, std::vector<std::string>{"FitSoftLens"});
    key(Qt::Key_Down);
    ASSERT_EQ(selected(), PatientNodeKey(carl.id));
    EXPECT_EQ(CurrentPatient.id, carl.id);
    EXPECT_TRUE(window.picPatient->isVisible());
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Dahl");
    // Three steps up return from carl's patient node to anna's exam.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    ASSERT_EQ(selected(), ExamKey(anna));
    EXPECT_EQ(CurrentPatient.id, anna.id);
    EXPECT_EQ(CurrentExam.id, annaExam);
    EXPECT_TRUE(window.picExam->isVisible());

    // Down to Carl's exam: the page shows it, and "Delete Selected" deletes it, not Anna's.
    for (int i = 0; i < 6; ++i)
        key(Qt::Key_Down);
    // Six steps down from anna's exam are expected to land on carl's exam.
    ASSERT_EQ(selected(), ExamKey(carl));
    EXPECT_EQ(CurrentPatient.id, carl.id);
    EXPECT_EQ(CurrentExam.id, carlExam);
    EXPECT_TRUE(window.picExam->isVisible());
    EXPECT_EQ(Text(window.lblCurrentPatient), "Carl Dahl");
    ui.messages.clear();
    // Two Yes answers are queued for the delete confirmations; the first message must start with
    // the exam deletion text.
    ui.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    window.mnuDeleteSelected->trigger();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text.rfind("This will Delete exam", 0), 0u) << ui.messages[0].text;
    // Only carl's exam is gone: anna keeps 1 left exam and carl has 0.
    for (const auto& [id, left] : {std::pair{anna.id, 1}, std::pair{carl.id, 0}}) {
        PatientRecord stored;
        stored.id = id;
        ASSERT_TRUE(LoadPatient(stored));
        EXPECT_EQ(stored.LeftExamCount, left) << id;
    }
}

TEST_F(TreeTest, AnsweringNoShowsThePatientAsStored)
{
    Click(PatientNodeKey(anna.id));
    // Typing into the notes, not setting text, checks that real keystrokes enable Update too.
    window.picPatient->rtbComments->setFocus();
    QTest::keyClicks(window.picPatient->rtbComments, QStringLiteral(" typed"));
    ASSERT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled());
    ui.messages.clear();
    ui.answers = {MsgAnswer::No};
    // The eye node loads nothing, so after No the page, still in view, shows the stored notes
    // again with Update disabled.
    Click(EyeNodeKey(anna.id, true)); // an eye node loads nothing: the page stays in view
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(window.picPatient->isVisible());
    EXPECT_EQ(window.picPatient->rtbComments->toPlainText(), "first visit");
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
}

TEST_F(TreeTest, DeleteKeyInTheTreeRunsDeleteSelectedItem)
{
    Click(PatientNodeKey(anna.id));
    ui.messages.clear();
    ui.answers.push_back(MsgAnswer::No);
    // Delete on the tree asks the same question as Delete Selected; No keeps the patient.
    QTest::keyClick(window.trePatient, Qt::Key_Delete);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("This will Delete patient 'Berg, Anna'", 0), 0u) << ui.messages[0].text;
}

TEST_F(TreeTest, RightButtonShowsThePopUpMenuWithoutMovingTheSelection)
{
    Click(PatientNodeKey(anna.id));
    QTreeWidgetItem* exam = window.trePatient->FindNode(QString::fromStdString(ExamKey(carl)));
    ASSERT_NE(exam, nullptr);
    // The right click is aimed at the centre of carl's exam row in viewport coordinates.
    QTest::mouseClick(window.trePatient->viewport(), Qt::RightButton, {},
                      window.trePatient->visualItemRect(exam).center());
    EXPECT_TRUE(window.mnuCopyPatientData->isVisible());
    // The selection stays on anna's patient node, so the pop-up acts on what was selected, not on
    // the row clicked.
    EXPECT_EQ(PatientTree::NodeKey(window.trePatient->SelectedNode()), QString::fromStdString(PatientNodeKey(anna.id)));
    // The open pop-up is closed so it does not stay open after the test.
    window.mnuCopyPatientData->close();
}

TEST_F(TreeTest, CopySelectedLensNeedsALensNode)
{
    Click(ExamKey(anna));
    window.mnuCopySelectedLens->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Please select a lens to copy before using this feature.");
    // Counts lens rows straight from the database; -1 means the query returned no row.
    const auto lensCount = [] {
        QSqlQuery q(DBConnection());
        q.exec("SELECT Count(*) FROM Lens");
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int before = lensCount();
    Click(LensNodeKey(anna.id, anna.LeftExams(1).id, annaRigid));
    window.mnuCopySelectedLens->trigger();
    // Copying the selected rigid lens adds exactly one row.
    EXPECT_EQ(lensCount(), before + 1);
}

TEST_F(TreeTest, ScreenshotShowsTheTreeAndThePatientPage)
{
    Click(PatientNodeKey(anna.id));
    QTreeWidgetItem* root = window.trePatient->FindNode("TOPLEVEL");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "CORVIA");
    // The root has one child per fixture patient, in the order anna then carl.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_TRUE(root->child(0)->text(0).contains("Berg"));
    EXPECT_TRUE(root->child(1)->text(0).contains("Dahl"));
    EXPECT_EQ(window.picPatient->txtPxName->text(), "Anna ");
    EXPECT_EQ(window.picPatient->spxSphRt->Text(), "-2.50");
    EXPECT_TRUE(window.picPatient->isVisible());
    EXPECT_TRUE(window.trePatient->isVisible());

    QApplication::processEvents(); // let the page lay out its new texts
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The patient page is painted over the black client area.
    const QPoint onPage = window.picPatient->mapTo(&window, QPoint(window.picPatient->width() - 5, 5));
    EXPECT_NE(shot.pixelColor(onPage), QColor(Qt::black));
    // The artefact directory is created if needed before the image is saved.
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/mainwindow-patient-page.png")));
    // ClippedTexts must report no widget whose text is cut off in the laid-out window.
    EXPECT_EQ(ClippedTexts(&window), std::vector<std::string>{});
}

TEST_F(TreeTest, TabWalksThroughThePatientPageAndItsNotesWithoutChangingAnything)
{
    Click(PatientNodeKey(anna.id));
    PatientPage& page = *window.picPatient;
    const QString notes = page.rtbComments->toPlainText();
    ASSERT_EQ(notes, "first visit");
    QTest::mouseClick(page.txtPxName, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), page.txtPxName);

    // Round the whole window with Tab, back to the first name.
    std::vector<QWidget*> walked;
    // The empty check lets the first step run even though focus starts on the first name; 200 is
    // an upper bound so a focus loop cannot hang the test.
    for (int i = 0; i < 200 && (walked.empty() || QApplication::focusWidget() != page.txtPxName); ++i) {
        walked.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), page.txtPxName);
    const auto atNotes = std::find(walked.begin(), walked.end(), page.rtbComments);
    ASSERT_NE(atNotes, walked.end());
    // The notes may be neither first nor last in the walk, because the Ctrl+Tab and Shift+Tab
    // checks below need a neighbour on each side.
    ASSERT_NE(atNotes, walked.begin());
    ASSERT_NE(atNotes + 1, walked.end());
    // Seen once only: Tab must leave the notes rather than stay in them.
    EXPECT_EQ(std::count(walked.begin(), walked.end(), page.rtbComments), 1);
    const std::vector<QWidget*> fields = {page.txtPxLastName, page.dtpDOB, page.spxSphRt->TextField(),
                                          page.spxReadingAddRt->TextField(), page.spxHVIDLt->TextField()};
    for (QWidget* field : fields)
        EXPECT_NE(std::find(walked.begin(), walked.end(), field), walked.end()) << field->objectName().toStdString();
    // Tab moves on instead of inserting text, so the notes and name are unchanged and Update stays
    // disabled.
    EXPECT_EQ(page.rtbComments->toPlainText(), notes);
    EXPECT_EQ(page.txtPxName->text(), "Anna ");
    EXPECT_FALSE(page.cmdSavePxDetails->isEnabled());

    // Ctrl+Tab leaves the notes too; Shift+Tab goes back to the field before them.
    page.rtbComments->setFocus();
    // Ctrl+Tab must land on the field the plain Tab walk reached after the notes.
    QTest::keyClick(page.rtbComments, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), *(atNotes + 1));
    page.rtbComments->setFocus();
    // Shift+Tab must land on the field the walk reached just before them.
    QTest::keyClick(page.rtbComments, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), *(atNotes - 1));
    EXPECT_EQ(page.rtbComments->toPlainText(), notes);
    EXPECT_FALSE(page.cmdSavePxDetails->isEnabled());
}

TEST_F(TreeTest, CutOffersPasteAndAPasteThatMovedTheExamsWithdrawsIt)
{
    Click(PatientNodeKey(anna.id));
    // Cutting the patient marks it, and Paste is then offered on another patient node.
    window.mnuCutSelectedData->trigger();
    EXPECT_TRUE(window.PasteEnabled);
    EXPECT_TRUE(window.mnuPasteData->isEnabled());
    Click(PatientNodeKey(carl.id));
    ASSERT_TRUE(window.mnuPasteData->isEnabled());

    ui.answers = {MsgAnswer::Cancel};
    window.mnuPasteData->trigger();
    // Cancel refuses the paste, so the mark and the menu item both stay.
    EXPECT_TRUE(window.PasteEnabled); // refused: still marked
    EXPECT_TRUE(window.mnuPasteData->isEnabled());

    // OK accepts the paste and No answers the next question; the exams move and the mark is
    // withdrawn.
    ui.answers = {MsgAnswer::OK, MsgAnswer::No};
    window.mnuPasteData->trigger();
    EXPECT_FALSE(window.PasteEnabled);
    EXPECT_FALSE(window.mnuPasteData->isEnabled());
    PatientRecord moved;
    moved.id = carl.id;
    ASSERT_TRUE(LoadPatient(moved));
    // Carl's left exams rise to 2, so anna's exam moved across.
    EXPECT_EQ(moved.LeftExamCount, 2);
}

TEST_F(TreeTest, ComingBackFromTheFittingAssistantSelectsThePatientAndShowsItsPage)
{
    Click(ExamKey(anna));
    window.picPatient->txtPxLastName->setText("Changed");
    // SaveLensOnEditorSave is set so the return path can be seen to reset it.
    SaveLensOnEditorSave = true;
    window.picExam->cmdFitNewLens->click(); // the launcher's assistant returns at once
    EXPECT_FALSE(window.FitReturnPending);
    EXPECT_FALSE(SaveLensOnEditorSave);
    EXPECT_EQ(PatientTree::NodeKey(window.trePatient->SelectedNode()), QString::fromStdString(PatientNodeKey(anna.id)));
    EXPECT_FALSE(window.picPatient->isHidden());
    // The patient is reloaded from the store, so the edited last name is gone and Update stays
    // disabled.
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Berg");
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
}
