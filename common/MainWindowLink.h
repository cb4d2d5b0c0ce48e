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
    // A change of the database removed or changed records of the working state: the pages,
    // the top bar and the "Current File" frame show them afresh, and a page whose record is
    // gone gives way (the title page once the patient is gone).
    virtual void RefreshShownRecords() {}
};

MainWindowLink& MainWindow();
void SetMainWindow(MainWindowLink* link);
