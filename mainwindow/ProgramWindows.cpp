/*
 * Opens the program's windows for the launcher's entries in three ways. Some run a dialog with
 * exec over the active window. Some pass a window to ShowModal under LaunchParent. A few keep a
 * single modeless window through a static QPointer. Some entries call a subsystem function
 * instead, such as the lens editor or order printing.
 */
#include "mainwindow/ProgramWindows.h"

#include "catalogue/frmAboutCorvia_A.h"
#include "catalogue/frmAddRGP.h"
#include "catalogue/frmAddSoftMat.h"
#include "catalogue/frmEditRGP.h"
#include "catalogue/frmEditSoftMat.h"
#include "catalogue/frmSettings2.h"
#include "catalogue/frmUser.h"
#include "editors/ShowLensEditor.h"
#include "fitting/frmAEL1.h"
#include "fitting/frmCalculators.h"
#include "fitting/frmFitNewLens.h"
#include "fitting/frmFitSoftLens.h"
#include "fitting/frmSoftToricS5_A.h"
#include "import/links/frmLinkToTopographer.h"
#include "mainwindow/ModalWindows.h"
#include "mainwindow/frmEditPxManualData.h"
#include "mainwindow/frmInvestigate.h"
#include "mainwindow/frmNewPxManualData.h"
#include "exchange/frmEmailSelectData.h"
#include "exchange/Opticians.h"
#include "exchange/frmOpticianName.h"
#include "orders/OrderPrinter.h"
#include "orders/frmPrintSelect.h"

#include <QApplication>
#include <QPointer>

namespace {

// A modeless window the program keeps once: shown again (brought forward) while it is open.
template <class Window>
void ShowSingle(QPointer<Window>& window)
{
    // QPointer turns null once the window is deleted on close, so a closed window is built afresh
    // on the next call.
    if (!window) {
        window = new Window(LaunchParent());
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

// Entries whose windows are not built yet do nothing, as the base launcher does.

void ProgramWindows::NewPatient(int32_t& leftExamNo, int32_t& rightExamNo)
{
    frmNewPxManualData window(QApplication::activeWindow());
    window.exec();
    // The exam numbers are handed back once the dialog closes, whatever button closed it.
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
    // Unlike the exec entries, this window is parented to LaunchParent and run through ShowModal.
    frmAddRGP window(LaunchParent());
    ShowModal(window);
}

void ProgramWindows::EditRigidMaterials()
{
    frmEditRGP window(LaunchParent());
    ShowModal(window);
}

void ProgramWindows::AddSoftMaterial()
{
    // The static pointer keeps one window for this entry across calls.
    static QPointer<frmAddSoftMat> window;
    ShowSingle(window);
}

void ProgramWindows::EditSoftMaterials()
{
    frmEditSoftMat window(LaunchParent());
    ShowModal(window);
}

void ProgramWindows::LinkToTopographer()
{
    frmLinkToTopographer window(LaunchParent(), ShowModal);
    ShowModal(window);
}

void ProgramWindows::EccentricitySettings()
{
    static QPointer<frmSettings2> window;
    ShowSingle(window);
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
    frmUser window(LaunchParent());
    ShowModal(window);
}

void ProgramWindows::About()
{
    frmAboutCorvia_A window(LaunchParent());
    ShowModal(window);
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

void ProgramWindows::PrintOrder()
{
    // When OrderPrinter gives no printer, nothing is printed.
    if (const std::optional<QPrinterInfo> printer = OrderPrinter())
        PrintOrderOn(*printer);
}

void ProgramWindows::EmailSelectData()
{
    frmEmailSelectData window(QApplication::activeWindow());
    window.exec();
}

void ProgramWindows::Investigate()
{
    frmInvestigate window(LaunchParent());
    ShowModal(window);
}

bool ProgramWindows::OpticianName(std::string& name)
{
    // Kept loaded, so the box offers the last name typed.
    static QPointer<frmOpticianName> window;
    // The window has no delete-on-close, so it survives closing and this pointer stays set.
    if (!window)
        window = new frmOpticianName(LaunchParent());
    // The result is reset before each showing, so a box closed without accepting reads as rejected
    // rather than repeating the last answer.
    window->setResult(QDialog::Rejected);
    ShowModal(*window);
    // OpticianToAdd gets whether the box was accepted and the typed name, and it decides what goes
    // into name and what is returned.
    return OpticianToAdd(window->result() == QDialog::Accepted, window->Name(), name);
}

bool ProgramWindows::OpenOpticianZip(const std::string& opticianId)
{
    return OpenOpticianZipFile(opticianId);
}
