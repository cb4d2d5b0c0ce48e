#pragma once

#include "mainwindow/ManualPatientForm.h"

#include <cstdint>

// "Edit Patient": corrects the current patient, entered from typed keratometry, and adds a
// Manual exam for each ticked eye. It saves the patient it was opened on, by row id.
class frmEditPxManualData : public ManualPatientForm
{
    Q_OBJECT

public:
    explicit frmEditPxManualData(QWidget* parent = nullptr);

    // "Update".
    void Save() override;

protected:
    // "Close": asks first when something was changed.
    void CloseClicked() override;

private:
    void FieldChanged();

    int32_t m_patientId = 0;
    UpdateButtonRule m_update;
};
