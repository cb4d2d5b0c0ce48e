#pragma once

#include "mainwindow/ExamImportCommand.h"

#include <functional>
#include <string>

// The File menu's exam imports. The file commands ask for the export with Ui()'s chooser,
// starting in the program folder; a cancelled choice imports nothing. After a file import
// the patient page is refilled from CurrentPatient.
class ExamImportCommands
{
public:
    ExamImportCommands(ExamImporters importers, std::function<void()> refillPatientPage)
        : m_importers(std::move(importers)), m_refillPatientPage(std::move(refillPatientPage))
    {
    }

    void OpenMedmontExam();
    void OpenKeratronExam();
    void ImportZeissExam();
    void ImportTopConExam();
    // Oculus: no chooser; the busy pointer while it runs; the patient page is not refilled.
    void ImportOculusExam(int variant);

    const ExamImporters& Importers() const { return m_importers; }

private:
    // Asks for the file, imports it and refills the patient page; nothing when cancelled.
    void ImportChosen(const std::string& title, const std::string& filter,
                      const std::function<void(std::string&)>& importer);

    ExamImporters m_importers;
    std::function<void()> m_refillPatientPage;
};
