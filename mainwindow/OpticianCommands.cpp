#include "mainwindow/OpticianCommands.h"

#include "common/MainWindowLink.h"
#include "common/UiServices.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"
#include "mainwindow/WindowLauncher.h"

void AddNewOptician()
{
    std::string name;
    if (Windows().OpticianName(name))
        AddOptician(name);
}

void OpenOpticianZip(const std::string& selectedKey)
{
    // The optician id is taken from an optician's node only, never from another key's number.
    TreeKeyParts key;
    if (!ParsePatientTreeKey(selectedKey, key) || key.kind != "TOPLEVEL" || !key.hasDash) {
        ShowMessage("Please select an optician first");
        return;
    }
    if (Windows().OpenOpticianZip(std::to_string(key.patientId)))
        MainWindow().ShowPatient();
}
