#pragma once

#include "mainwindow/ManualPatientForm.h"

// "New Patient Based on Keratometry and Spectacle Prescription": a patient made from typed
// keratometry and spectacle prescription, with a Manual exam for each ticked eye.
class frmNewPxManualData : public ManualPatientForm
{
    Q_OBJECT

public:
    explicit frmNewPxManualData(QWidget* parent = nullptr);

    // "Add".
    void Save() override;

protected:
    // "Close": nothing saved, no question.
    void CloseClicked() override;
};
