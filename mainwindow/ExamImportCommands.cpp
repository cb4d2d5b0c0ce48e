#include "mainwindow/ExamImportCommands.h"

#include "catalogue/ProgramFolder.h"
#include "common/UiServices.h"

std::string ExamImportCommands::Choose(const std::string& title, const std::string& filter)
{
    return Ui().ChooseOpenFile(title, ProgramFolder().toStdString(), filter);
}

void ExamImportCommands::Refill()
{
    if (m_refillPatientPage)
        m_refillPatientPage();
}

void ExamImportCommands::OpenMedmontExam()
{
    std::string path = Choose("Open Medmont Exam", "Medmont Export Files (*.mxf);;All Files (*)");
    if (path.empty() || !m_importers.medmont)
        return;
    m_importers.medmont(path);
    Refill();
}

void ExamImportCommands::OpenKeratronExam()
{
    const std::string path = Choose("Open Keratron Exam", "Keratron Exam File (*.XLB);;All Files (*)");
    if (path.empty() || !m_importers.keratron)
        return;
    m_importers.keratron(path);
    Refill();
}

void ExamImportCommands::ImportZeissExam()
{
    const std::string path = Choose("Open Zeiss Exam", "Zeiss Exam File (*.CSV);;All Files (*)");
    if (path.empty() || !m_importers.zeiss)
        return;
    m_importers.zeiss(path);
    Refill();
}

void ExamImportCommands::ImportTopConExam()
{
    const std::string path = Choose("Open TopCon Exam", "TopCon Export File (*.DAT);;All Files (*)");
    if (path.empty() || !m_importers.topCon)
        return;
    m_importers.topCon(path);
    Refill();
}

void ExamImportCommands::ImportOculusExam(int variant)
{
    if (!m_importers.oculus)
        return;
    BusyPointer busy;
    m_importers.oculus(variant);
}
