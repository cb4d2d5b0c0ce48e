/*
 * Creates a new patient on the shared manual-entry form. It opens on empty fields, Add saves
 * through the entry's SaveNewPatient, and Close leaves without asking.
 */
#include "mainwindow/frmNewPxManualData.h"

frmNewPxManualData::frmNewPxManualData(QWidget* parent)
    : ManualPatientForm({QStringLiteral("New Patient Based on Keratometry and Spectacle Prescription"),
                         QStringLiteral("&First name"), QStringLiteral("&Last name"), QStringLiteral("Keratometry"),
                         QStringLiteral("Spectacle prescription"), QStringLiteral("Right"), QStringLiteral("Left"),
                         QStringLiteral("Add"), 0.5, 10740, 9975, 8370},
                        parent)
{
    setObjectName(QStringLiteral("frmNewPxManualData"));
    // Filling is set while the empty fields are shown, so loading them does not count as an edit.
    Entry().Filling = true;
    ShowFields(ManualPatientFields{});
    Entry().Filling = false;
}

void frmNewPxManualData::Save()
{
    FinishSave(Entry().SaveNewPatient(ReadFields()));
}

void frmNewPxManualData::CloseClicked()
{
    Unload();
}
