#pragma once

#include "common/LensRecord.h"
#include "common/SpecRx.h"
#include "fitting/SoftLensRules.h"

#include <QDialog>

class PatientSummary;
class QComboBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;
class Spinex1;

// "Soft Lenses": suggests, edits, saves or deletes the soft lens of the tree node that
// opened it. Modeless; one window at a time, reloaded by the next soft lens click.
class frmFitSoftLens : public QDialog
{
    Q_OBJECT
public:
    // Shows the one window on the current patient, exam and lens, loading it afresh.
    static frmFitSoftLens* Open(QWidget* parent = nullptr);
    // The open window, or null.
    static frmFitSoftLens* Instance();

    explicit frmFitSoftLens(QWidget* parent = nullptr);
    ~frmFitSoftLens() override;

    // Form_Load: reads CurrentPatient, CurrentExam, CurrentLens and FinalSimK.
    void Form_Load();
    const LensRecord& WorkingLens() const { return m_lens; }

private:
    void cmbDesign_Click(int position);
    void cmdSuggestSoftLens_Click();
    void cmdSave_Click();
    void Command1_Click();
    void FieldEdited();
    void ResetLensFields();
    void ShowLensFields(int position);
    void FillFieldsFromLens();
    void ShowStoredSoftLens();
    void SetLensFieldsEnabled(bool on);
    void ShowDelete(bool on);
    bool LensFieldBlank() const;

    PatientSummary* m_summary = nullptr;
    QTextEdit* rtbComments = nullptr;
    QComboBox* cmbDesign = nullptr;
    QPushButton* cmdSuggestSoftLens = nullptr;
    Spinex1* spxBOZR = nullptr;
    Spinex1* spxTD = nullptr;
    Spinex1* spxBVP = nullptr;
    Spinex1* spxCyl = nullptr;
    Spinex1* spxAxis = nullptr;
    Spinex1* spxReadAddLens = nullptr;
    QLabel* Label10 = nullptr;
    QToolButton* Image1 = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* Command1 = nullptr;
    QWidget* m_cylAxisHeads = nullptr;
    QWidget* m_addRow = nullptr;
    std::string m_designText; // txtDesign: the design text Save stores

    LensRecord m_lens;
    SpecRx m_ocular;
    double m_readingAdd = 0;
    LensDesignCode m_code = 0;
    SoftLensOwner m_owner;
    int32_t m_lensId = 0;
    bool m_filling = false;
};
