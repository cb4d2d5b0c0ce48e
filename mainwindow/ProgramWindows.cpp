#include "mainwindow/ProgramWindows.h"

#include "editors/ShowLensEditor.h"
#include "fitting/frmAEL1.h"
#include "fitting/frmCalculators.h"
#include "fitting/frmFitNewLens.h"
#include "fitting/frmFitSoftLens.h"
#include "fitting/frmSoftToricS5_A.h"
#include "mainwindow/frmEditPxManualData.h"
#include "mainwindow/frmNewPxManualData.h"
#include "exchange/frmEmailSelectData.h"
#include "orders/frmPrintSelect.h"

#include <QApplication>

// Entries whose windows are not built yet do nothing, as the base launcher does.

void ProgramWindows::NewPatient(int32_t& leftExamNo, int32_t& rightExamNo)
{
    frmNewPxManualData window(QApplication::activeWindow());
    window.exec();
    window.HandBackExamNumbers(leftExamNo, rightExamNo);
}

void ProgramWindows::EditPatient()
{
    frmEditPxManualData window(QApplication::activeWindow());
    window.exec();
}

void ProgramWindows::FitSoftLens()
{
    frmFitSoftLens::Open(QApplication::activeWindow());
}

void ProgramWindows::AddRigidMaterial()
{
    WindowLauncher::AddRigidMaterial();
}

void ProgramWindows::EditRigidMaterials()
{
    WindowLauncher::EditRigidMaterials();
}

void ProgramWindows::AddSoftMaterial()
{
    WindowLauncher::AddSoftMaterial();
}

void ProgramWindows::EditSoftMaterials()
{
    WindowLauncher::EditSoftMaterials();
}

void ProgramWindows::LinkToTopographer()
{
    WindowLauncher::LinkToTopographer();
}

void ProgramWindows::EccentricitySettings()
{
    WindowLauncher::EccentricitySettings();
}

void ProgramWindows::SoftToricMislocation()
{
    frmSoftToricS5_A window(QApplication::activeWindow());
    window.exec();
}

void ProgramWindows::AxialEdgeLift()
{
    frmAEL1 window(QApplication::activeWindow());
    window.exec();
}

void ProgramWindows::Calculators()
{
    frmCalculators window(QApplication::activeWindow());
    window.exec();
}

void ProgramWindows::User()
{
    WindowLauncher::User();
}

void ProgramWindows::About()
{
    WindowLauncher::About();
}

bool ProgramWindows::EditLens(int designCode)
{
    return ShowLensEditor(designCode);
}

void ProgramWindows::FitNewLens()
{
    frmFitNewLens window(QApplication::activeWindow());
    window.exec();
}

void ProgramWindows::PrintSelect()
{
    frmPrintSelect window(QApplication::activeWindow());
    window.exec();
}

void ProgramWindows::EmailSelectData()
{
    frmEmailSelectData window(QApplication::activeWindow());
    window.exec();
}

void ProgramWindows::Investigate()
{
    WindowLauncher::Investigate();
}
