#pragma once

#include "common/PatientRecord.h"
#include "mainwindow/PatientPageRules.h"

#include <QWidget>

class Spinex1;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The patient page: names, date of birth, the spectacle and ocular prescription grids, the
// notes and "&Update", which any change of a field enables unless the page is being filled.
// The main window places it and wires "&Update" to its save.
class PatientPage : public QWidget
{
    Q_OBJECT

public:
    explicit PatientPage(QWidget* parent);

    // Fills the page from the record and disables "&Update"; leaves Filling alone, so the
    // fields' change handlers run unless the caller has set it.
    void ShowPatientControls(const PatientRecord& patient);
    // The same with Filling set, so "&Update" stays off.
    void FillFrom(const PatientRecord& patient);
    // The prescription at the eye of each eye whose flag is set, from its spectacle fields.
    void ShowOcularRx(bool right, bool left);
    PatientPageFields ReadPageFields() const;

    void SetUpdateEnabled(bool on);
    // A save failed: "&Update" stays on for another try.
    void KeepUpdateEnabled();
    const UpdateButtonRule& UpdateRule() const { return m_update; }

    QLineEdit* txtPxName = nullptr;
    QLineEdit* txtPxLastName = nullptr;
    QDateEdit* dtpDOB = nullptr;
    Spinex1* spxSphRt = nullptr;
    Spinex1* spxCylRt = nullptr;
    Spinex1* spxAxisRt = nullptr;
    Spinex1* spxSphLt = nullptr;
    Spinex1* spxCylLt = nullptr;
    Spinex1* spxAxisLt = nullptr;
    Spinex1* spxBVDRt = nullptr;
    Spinex1* spxBVDLt = nullptr;
    Spinex1* spxReadingAddRt = nullptr;
    Spinex1* spxReadingAddLt = nullptr;
    Spinex1* spxHVIDRt = nullptr;
    Spinex1* spxHVIDLt = nullptr;
    Spinex1* spxOcularSphRt = nullptr;
    Spinex1* spxOcularCylRt = nullptr;
    Spinex1* spxOcularAxisRt = nullptr;
    Spinex1* spxOcularSphLt = nullptr;
    Spinex1* spxOcularCylLt = nullptr;
    Spinex1* spxOcularAxisLt = nullptr;
    QTextEdit* rtbComments = nullptr;
    QPushButton* cmdCalcOcularRx = nullptr;
    QPushButton* cmdSavePxDetails = nullptr;
    QLabel* lblVersionNumber = nullptr;
    QPushButton* cmdPrintRecord = nullptr;
    QPushButton* cmdEmail = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FieldChanged();

    UpdateButtonRule m_update;
};
