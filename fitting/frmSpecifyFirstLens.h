#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QuadrantRows;
class Spinex1;

// "Specify Custom Freeform Lens": builds the freeform diagnostic lens, FittingLenses(6),
// from a base curve or zone by zone.
class frmSpecifyFirstLens : public QDialog
{
    Q_OBJECT
public:
    explicit frmSpecifyFirstLens(QWidget* parent = nullptr);

    void reject() override;

private:
    void cmdApplySelection_Click();
    bool cmdApply_Click();
    void Edited();

    QComboBox* cmbBOZR = nullptr;
    Spinex1* spxNumBSCurves = nullptr;
    QuadrantRows* m_rows = nullptr;
    Spinex1* spxBVP = nullptr;
    QPushButton* cmdApply = nullptr;
    bool m_filling = false;
};
