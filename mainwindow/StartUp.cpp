/*
 * Calls each start-up step once, in a fixed order. The database opens before the patient tree and
 * material lists load, and the command-line import comes after the user, prefs and lens data are
 * read.
 */
#include "mainwindow/StartUp.h"

void RunStartUp(StartUpSteps& s)
{
    s.HideOpticianMenus();
    s.ClearPasteEnabled();
    s.SizeAndCentreWindow();
    s.InitialiseAnalyser();
    s.FillMapList();
    s.ReadDatabaseSettings();
    s.OpenDatabase();
    s.SetCaption();
    s.LoadPatientTree();
    s.LoadSoftMatList();
    s.LoadRigidMatList();
    s.InitVeloraTableA();
    s.InitVeloraTableB();
    s.PrepareTitlePage();
    s.CreateMD5();
    s.LoadUserAndPrefs();
    s.LoadBlendRadii();
    s.LoadSolutions();
    s.ClearEditorFlags();
    s.ImportFromCommandLine();
    s.ClearFitReturnPending();
    s.DisablePatientEditControls();
}
