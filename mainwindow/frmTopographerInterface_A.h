#pragma once

#include "common/ExamRecord.h"
#include "common/LensRecord.h"
#include "common/MainWindowLink.h"
#include "common/PatientRecord.h"
#include "mainwindow/DatabaseCommands.h"
#include "mainwindow/PatientPageRules.h"
#include "mainwindow/QuickFit.h"
#include "mainwindow/StartUp.h"

#include <QMainWindow>
#include <QPalette>

#include <cstdint>
#include <functional>
#include <string>

class ExamPage;
class LensPage;
class PatientPage;
class PatientTree;
class Spinex1;
class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextEdit;
class QTreeWidgetItem;

// The program's main window: the patient tree with its "Current File" frame, the top bar,
// the title and patient pages, and the menus. It is the first window the program opens
// and the only one that stays open for the whole run; closing it ends the program.
class frmTopographerInterface_A : public QMainWindow,
                                  public MainWindowLink,
                                  private DatabaseCommandsHost,
                                  private QuickFitHost
{
    Q_OBJECT
    friend class ProgramStartUp;

public:
    explicit frmTopographerInterface_A(QWidget* parent = nullptr);
    ~frmTopographerInterface_A() override;

    // The start-up (window load), in its fixed order.
    void Load(const StartUpHooks& hooks);

    // MainWindowLink.
    void ShowPatient() override;
    void ShowPatientFresh() override;
    void ShowExam(bool isLeftEye, int32_t examNumber, const std::string& message,
                  const std::string& title) override;
    void GetPatientDetails() override;
    void RefreshShownRecords() override;

    // The patient page filled from the record (PatientPage::ShowPatientControls).
    void ShowPatientControls(const PatientRecord& patient);
    // Before an import the user started: the patient page's unsaved changes are saved or
    // dropped. False when the user chose to stay (or the save failed).
    bool SettleEditsBeforeImport() { return SettlePendingEdits(); }
    // After an import: the page in view belongs to CurrentPatient (the patient page when
    // the import could not show an exam), the tree selects that page's node, and the
    // "Current File" frame and "Edit Px" follow.
    void FollowImport();

    // Tells the user in the top bar that a topographer's exam waits for the patient page's
    // changes to be saved or dropped (on), or takes the notice away (off).
    void ShowImportWaiting(bool on);

    // What ends the program once the main window has closed (QCoreApplication::quit
    // unless a test replaces it).
    static void SetProgramEndHook(std::function<void()> hook);

    // Main window members shared with the other windows.
    int32_t CurrentLeftExamNo = 0;
    int32_t CurrentRightExamNo = 0;
    ExamRecord ShownExam;
    LensRecord ShownLens;
    bool PasteEnabled = false;
    bool FitReturnPending = false;

    // Tree and "Current File" frame.
    PatientTree* trePatient = nullptr;
    QGroupBox* fraCurrentFile = nullptr;
    QLabel* lblCurrentPatient = nullptr;
    QLabel* lblCurrentExam = nullptr;
    QLabel* lblCurrentEye = nullptr;
    QLabel* lblCurrentLens = nullptr;
    QLabel* lblCurrBOZR = nullptr;
    QLabel* lblCurrTD = nullptr;
    QLabel* lblCurrBVP = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label4 = nullptr;

    // Top bar.
    QWidget* picTop = nullptr;
    QLabel* lblTopBar = nullptr;
    QPushButton* cmdNewPx = nullptr;
    QPushButton* cmdEditPx = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* lblImportWaiting = nullptr;

    // Pages.
    QLabel* picTitle = nullptr;
    PatientPage* picPatient = nullptr;
    ExamPage* picExam = nullptr;
    LensPage* picLens = nullptr;

    // Menus.
    QMenu* mnuFile = nullptr;
    QAction* mnuAddNewPatient = nullptr;
    QAction* mnuNewDatabase = nullptr;
    QAction* mnuOpenDatabase = nullptr;
    QAction* mnuSaveDatabaseAs = nullptr;
    QAction* mnuOpenMedmontExam = nullptr;
    QAction* mnuOpenKeratronExam = nullptr;
    QAction* mnuImportOculusKeratograph = nullptr;
    QAction* mnuImportOculusEasygraph = nullptr;
    QAction* mnuImportZeiss = nullptr;
    QAction* mnuImportTopCon = nullptr;
    QAction* mnuFileXML = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditPatientDetails = nullptr;
    QAction* mnuCopySelectedLens = nullptr;
    QAction* mnuSwapEyeOfExam = nullptr;
    QAction* mnuDeleteSelected = nullptr;
    QAction* mnuDeleteAllPatients = nullptr;
    QMenu* mnuOptician = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuHelp = nullptr;
    QMenu* mnuCopyPatientData = nullptr; // the tree's pop-up menu
    QAction* mnuCutSelectedData = nullptr;
    QAction* mnuPasteData = nullptr;

    // Commands.
    void trePatient_NodeClick();
    // False when the patient could not be saved.
    bool cmdSavePxDetails_Click();
    // True when the lens was copied.
    bool mnuCopySelectedLens_Click();
    void cmdEditLens_Click();
    void cmdFitNewLens_Click();
    void cmdCopylens_Click();
    // The lens page for CurrentLens (fluorescein view, summary, sim K).
    void ShowLensPage();
    void mnuCutSelectedData_Click();
    void mnuPasteData_Click();
    void mnuAddNewPatient_Click();
    void mnuEditPatientDetails_Click();

    DatabaseCommands& DatabaseCommandSet() { return m_databaseCommands; }
    const UpdateButtonRule& UpdateRule() const;

signals:
    // The window closes for good: the patient page's changes have been saved or dropped,
    // and the program ends once the handlers return.
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // DatabaseCommandsHost.
    void ShowCaption(const QString& caption) override;
    void RefillPatientTree() override;
    bool SettlePendingEdits() override;
    void ForgetShownRecords() override;

    void BuildMenus();
    void BuildTreeAndFrame(QWidget* client);
    void BuildTopBar(QWidget* client);
    int PageHeight() const;
    void BuildTitlePage(QWidget* client);
    void WirePatientPage();
    void PreparePages();
    // Which page is in view; the exam and lens pages are told apart for the top bar.
    enum class ShownPage { Title, Patient, Exam, Lens };
    void ShowOnlyPage(QWidget* page);
    void ShowTitlePage();
    void ShowPatientKeepingEdits();
    void ShowCurrentFile();
    void SetEditPatientEnabled(bool on);
    void BuildExamAndLensPages(QWidget* client);
    // QuickFitHost.
    void ShowFittedLens(bool leftEye) override;
    // Back from a lens editor: the lens page redrawn from CurrentLens, both flags cleared.
    void TakeBackFromEditor();
    // Back from the fitting assistant: the patient's node selected and its page shown.
    void TakeBackFromAssistant();
    void EndProgram();

    ShownPage m_shown = ShownPage::Title;
    int32_t m_shownPatientId = 0; // whose record the page in view shows
    std::string m_currentFileKind; // the kind of node the "Current File" frame shows
    QPalette m_panelPalette; // the pages and panels over the black client area
    DatabaseCommands m_databaseCommands;
};
