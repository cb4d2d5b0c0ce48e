#pragma once

#include <cstdint>
#include <string>

// The main window's operations that lower layers call (the tree's node click, the
// database maintenance, the importers). The main window registers itself at start-up;
// tests register a recording fake. With none registered the calls do nothing.
class MainWindowLink
{
public:
    virtual ~MainWindowLink() = default;

    // Shows the patient page for CurrentPatient.
    virtual void ShowPatient() = 0;
    // Takes CurrentPatient's current exam numbers as the shown ones, then ShowPatient.
    virtual void ShowPatientFresh() = 0;
    // Analyses and shows exam examNumber (1-based) of CurrentPatient's eye; a non-empty
    // message is shown in a box with the title afterwards.
    virtual void ShowExam(bool isLeftEye, int32_t examNumber, const std::string& message,
                          const std::string& title) = 0;
    // Copies the patient page's fields into CurrentPatient; saves nothing.
    virtual void GetPatientDetails() = 0;
};

MainWindowLink& MainWindow();
void SetMainWindow(MainWindowLink* link);
