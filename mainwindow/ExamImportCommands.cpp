#include "mainwindow/ExamImportCommands.h"

#include "catalogue/ProgramFolder.h"
#include "common/UiServices.h"

void ExamImportCommands::ImportChosen(const std::string& title, const std::string& filter,
                                      const std::function<void(std::string&)>& importer)
{
    std::string path = Ui().ChooseOpenFile(title, ProgramFolder().toStdString(), filter);
    if (path.empty() || !importer)
        return;
    importer(path);
    if (m_refillPatientPage)
        m_refillPatientPage();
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
    if (!m_importers.oculus)
        return;
    BusyPointer busy;
    m_importers.oculus(variant);
}
