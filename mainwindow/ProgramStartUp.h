/*
 * Declares the start-up steps bound to one main window; the steps with no direct call run a hook
 * taken from StartUpHooks.
 */
#pragma once

#include "mainwindow/StartUp.h"

class frmTopographerInterface_A;

// The real start-up steps on the main window; the steps of subsystems built elsewhere
// come from the hooks.
class ProgramStartUp : public StartUpSteps
{
public:
    // The hooks are moved in; the window is held by reference and must outlive this object.
    ProgramStartUp(frmTopographerInterface_A& window, StartUpHooks hooks);

    void HideOpticianMenus() override;
    void ClearPasteEnabled() override;
    void SizeAndCentreWindow() override;
    void InitialiseAnalyser() override;
    void FillMapList() override;
    void ReadDatabaseSettings() override;
    void OpenDatabase() override;
    void SetCaption() override;
    void LoadPatientTree() override;
    void LoadSoftMatList() override;
    void LoadRigidMatList() override;
    void InitVeloraTableA() override;
    void InitVeloraTableB() override;
    void PrepareTitlePage() override;
    void CreateMD5() override;
    void LoadUserAndPrefs() override;
    void LoadBlendRadii() override;
    void LoadSolutions() override;
    void ClearEditorFlags() override;
    void ImportFromCommandLine() override;
    void ClearFitReturnPending() override;
    void DisablePatientEditControls() override;

protected:
    frmTopographerInterface_A& w;
    // Any hook may be empty; its step then does nothing.
    StartUpHooks m_hooks;
};
