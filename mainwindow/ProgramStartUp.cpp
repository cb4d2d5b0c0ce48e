/*
 * Carries out the start-up steps on the main window. Each step sets a window flag or widget, calls
 * the loader of the same name, or runs a hook given at construction. The material lists load only
 * when a database is open. The command-line import first shows and paints the window when there is
 * a command line.
 */
#include "mainwindow/ProgramStartUp.h"

#include "catalogue/MaterialStore.h"
#include "catalogue/PrefsFiles.h"
#include "common/WorkingState.h"
#include "catalogue/ProgramFolder.h"
#include "common/UiServices.h"
#include "database/DatabaseFile.h"
#include "database/PatientTree.h"
#include "engine/NimbraDesign.h"
#include "engine/VeloraTables.h"
#include "mainwindow/PatientPage.h"
#include "mainwindow/frmTopographerInterface_A.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// An empty hook is skipped, so a step whose subsystem gave no hook does nothing.
void Run(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// Shows the window and lets it paint, so that a message over it does not stand on an
// empty (black) frame while start-up holds the event loop.
void ShowPainted(QWidget& window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    // Waits in 20 ms slices until the platform reports the window exposed, giving up after 2000
    // ms; user input is not processed meanwhile, so no click acts mid start-up.
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 2000) {
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Paints at once, since being exposed does not mean the frame has been drawn.
    window.repaint();
}

} // namespace

ProgramStartUp::ProgramStartUp(frmTopographerInterface_A& window, StartUpHooks hooks)
    : w(window), m_hooks(std::move(hooks))
{
}

void ProgramStartUp::HideOpticianMenus()
{
    w.mnuOptician->menuAction()->setVisible(false);
    w.mnuOptician->setEnabled(false);
    w.mnuFileXML->setVisible(false);
    w.mnuFileXML->setEnabled(false);
}

void ProgramStartUp::ClearPasteEnabled()
{
    w.PasteEnabled = false;
}

void ProgramStartUp::SizeAndCentreWindow()
{
    constexpr int Twips = 15;
    // 12465 / 15 gives 831 and 10500 / 15 gives 700, so the window is fixed at 831 by 700 pixels.
    const int width = 12465 / Twips;
    const int height = 10500 / Twips;
    w.setFixedSize(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres on the primary screen's full geometry; with no screen the window keeps its
        // position.
        w.move(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2);
    }
}

void ProgramStartUp::InitialiseAnalyser()
{
    Run(m_hooks.initialiseAnalyser);
}

void ProgramStartUp::FillMapList()
{
    Run(m_hooks.fillMapList);
}

void ProgramStartUp::ReadDatabaseSettings()
{
    ::ReadDatabaseSettings();
}

// Three tries in order: the current path, then the window's database command, then a check that
// something opened. The message appears only when all three fail.
void ProgramStartUp::OpenDatabase()
{
    // An empty path becomes the default database here.
    if (!OpenDBAccess2000(CurrentDatabasePath) && !w.DatabaseCommandSet().OpenDatabase() && !IsDatabaseOpen())
        ShowMessage("No database is open.");
}

void ProgramStartUp::SetCaption()
{
    w.setWindowTitle(WindowCaption());
}

void ProgramStartUp::LoadPatientTree()
{
    ::LoadPatientTree(*w.trePatient);
}

// Without a database the lists stay empty; that was told once already.
void ProgramStartUp::LoadSoftMatList()
{
    if (IsDatabaseOpen())
        ::LoadSoftMatList();
}

void ProgramStartUp::LoadRigidMatList()
{
    if (IsDatabaseOpen())
        ::LoadRigidMatList();
}

void ProgramStartUp::InitVeloraTableA()
{
    ::InitVeloraTableA();
}

void ProgramStartUp::InitVeloraTableB()
{
    ::InitVeloraTableB();
}

void ProgramStartUp::PrepareTitlePage()
{
    w.PreparePages();
}

void ProgramStartUp::CreateMD5()
{
    Run(m_hooks.createMD5);
}

void ProgramStartUp::LoadUserAndPrefs()
{
    ::LoadUserAndPrefs();
}

void ProgramStartUp::LoadBlendRadii()
{
    ::LoadBlendRadii(ProgramFilePath(QStringLiteral("BLENDRADII.DAT")).toStdString());
}

void ProgramStartUp::LoadSolutions()
{
    ::LoadSolutions();
}

void ProgramStartUp::ClearEditorFlags()
{
    EditorReturnPending = false;
    SaveLensOnEditorSave = false;
}

void ProgramStartUp::ImportFromCommandLine()
{
    if (!m_hooks.importFromCommandLine)
        return;
    // The window is painted only when there is a command line, so anything shown during the import
    // stands over a drawn window.
    if (!m_hooks.commandLine.empty())
        ShowPainted(w);
    m_hooks.importFromCommandLine(m_hooks.commandLine);
}

void ProgramStartUp::ClearFitReturnPending()
{
    w.FitReturnPending = false;
}

void ProgramStartUp::DisablePatientEditControls()
{
    // Both the page's Update button and the window's patient editing start off.
    w.picPatient->SetUpdateEnabled(false);
    w.SetEditPatientEnabled(false);
}
