#pragma once

#include <functional>
#include <string>

// The program's start-up, one step per call, run by RunStartUp in this fixed order. The
// main window provides the steps (ProgramStartUp); tests provide recording ones.
class StartUpSteps
{
public:
    virtual ~StartUpSteps() = default;

    virtual void HideOpticianMenus() = 0;       // the Optician menu and its ZIP item: hidden, disabled
    virtual void ClearPasteEnabled() = 0;
    virtual void SizeAndCentreWindow() = 0;     // 12465 x 10500 twips, centred
    virtual void InitialiseAnalyser() = 0;      // first call into the analysis library
    virtual void FillMapList() = 0;             // the exam page's map list, "Axial curvature" chosen
    virtual void ReadDatabaseSettings() = 0;    // CurrentDatabasePath from the settings store
    virtual void OpenDatabase() = 0;            // that database, else the "Open Database" dialog
    virtual void SetCaption() = 0;              // "CORVIA: " and the path
    virtual void LoadPatientTree() = 0;
    virtual void LoadSoftMatList() = 0;
    virtual void LoadRigidMatList() = 0;
    virtual void InitVeloraTableA() = 0;
    virtual void InitVeloraTableB() = 0;
    virtual void PrepareTitlePage() = 0;        // the logo page shown, the other pages hidden
    virtual void CreateMD5() = 0;               // the one digest object of the process
    virtual void LoadUserAndPrefs() = 0;        // USER.DAT and PREFS.DAT
    virtual void LoadBlendRadii() = 0;          // BLENDRADII.DAT
    virtual void LoadSolutions() = 0;           // SOLUTIONS.DAT
    virtual void ClearEditorFlags() = 0;        // EditorReturnPending, SaveLensOnEditorSave
    virtual void ImportFromCommandLine() = 0;   // the exam import named on the command line
    virtual void ClearFitReturnPending() = 0;
    virtual void DisablePatientEditControls() = 0; // "&Update", "Edit Patient Details ...", "Edit Px"
};

void RunStartUp(StartUpSteps& steps);

// The steps that belong to subsystems built elsewhere (the analyser, the exam page's map
// list, the importers' digest object and the command-line import). An empty one is
// skipped.
struct StartUpHooks
{
    std::function<void()> initialiseAnalyser;
    std::function<void()> fillMapList;
    std::function<void()> createMD5;
    std::function<void(const std::string& command)> importFromCommandLine;
    std::string commandLine; // everything after the program's name, as one text
};
