/*
 * Runs the menu-driven imports through the importer callbacks and window hooks this object was
 * built with. ImportChosen fixes the shared order: settle, choose, import, refill, follow.
 */
#include "mainwindow/ExamImportCommands.h"

#include "catalogue/ProgramFolder.h"
#include "common/UiServices.h"

bool ExamImportCommands::Settled() const
{
    // A missing settle hook counts as settled.
    return !m_window.settleEdits || m_window.settleEdits();
}

void ExamImportCommands::Followed() const
{
    if (m_window.followImport)
        m_window.followImport();
}

void ExamImportCommands::ImportChosen(const std::string& title, const std::string& filter,
                                      const std::function<void(std::string&)>& importer)
{
    // Settling comes before the chooser, so the chooser never appears when the user declines to
    // leave the edits.
    if (!importer || !Settled())
        return;
    std::string path = Ui().ChooseOpenFile(title, ProgramFolder().toStdString(), filter);
    // A cancelled chooser returns here, so neither the refill nor the follow runs.
    if (path.empty())
        return;
    importer(path);
    if (m_window.refillPatientPage)
        m_window.refillPatientPage();
    Followed();
}

void ExamImportCommands::OpenMedmontExam()
{
    ImportChosen("Open Medmont Exam", "Medmont Export Files (*.mxf);;All Files (*)", m_importers.medmont);
}

void ExamImportCommands::OpenKeratronExam()
{
    ImportChosen("Open Keratron Exam", "Keratron Exam File (*.XLB);;All Files (*)", m_importers.keratron);
}

void ExamImportCommands::ImportZeissExam()
{
    ImportChosen("Open Zeiss Exam", "Zeiss Exam File (*.CSV);;All Files (*)", m_importers.zeiss);
}

void ExamImportCommands::ImportTopConExam()
{
    ImportChosen("Open TopCon Exam", "TopCon Export File (*.DAT);;All Files (*)", m_importers.topCon);
}

void ExamImportCommands::ImportOculusExam(int variant)
{
    if (!m_importers.oculus || !Settled())
        return;
    {
        BusyPointer busy;
        m_importers.oculus(variant);
    }
    Followed();
}
