#pragma once

#include "mainwindow/ExamImportCommand.h"

#include <functional>
#include <string>

// The File menu's exam imports. The file commands ask for the export with Ui()'s chooser,
// starting in the program folder; a cancelled choice imports nothing. Before any of them
// the patient page's unsaved changes are saved or dropped (or the command ends), so an
// import never replaces the patient under them; after a file import the patient page is
// refilled from CurrentPatient, and after every import the window follows what it showed.
class ExamImportCommands
{
public:
    struct WindowHooks
    {
        std::function<bool()> settleEdits;      // false: the user stays with the edits
        std::function<void()> refillPatientPage;
        std::function<void()> followImport;
    };

    ExamImportCommands(ExamImporters importers, WindowHooks window)
        : m_importers(std::move(importers)), m_window(std::move(window))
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

    bool Settled() const;
    void Followed() const;

    ExamImporters m_importers;
    WindowHooks m_window;
};
