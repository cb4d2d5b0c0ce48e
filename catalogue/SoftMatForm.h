#pragma once

#include "catalogue/MaterialRules.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTextEdit;
class Spinex1;

// The fields of the soft material windows. The add window's permeability field (spxDk,
// 5 to 300) stands fourth and its comments are a multi-line box; the edit window's
// (spxDkFatt, 0 to 250) stands sixth and its comments are one line (fptComments).
class SoftMatForm : public QWidget
{
    Q_OBJECT

public:
    SoftMatForm(QWidget* parent, bool editing);

    QLineEdit* txtMatName = nullptr;
    Spinex1* spxWaterContent = nullptr;
    Spinex1* spxWetRefractiveIndex = nullptr;
    Spinex1* spxDk = nullptr; // spxDkFatt in the edit window
    Spinex1* spxLinExp = nullptr;
    Spinex1* spxRadExp = nullptr;
    QRadioButton* optUVBlockYes = nullptr; // optUVBlock index 0
    QRadioButton* optUVBlockNo = nullptr;  // optUVBlock index 1
    QLineEdit* txtLotNum = nullptr;
    QDateEdit* dtmStartDate = nullptr;
    QTextEdit* txtComments = nullptr;   // add window
    QLineEdit* fptComments = nullptr;   // edit window

    SoftMatFields Fields() const;
    // Shows a stored material, each number as stored even outside its field's limits.
    void ShowSoftMat(const SoftMat& material);
    // Empties the name and the comments.
    void ClearSoftMatForm();
    void FocusOn(SoftField field);

private:
    bool m_editing;
};

// The soft material windows' pale yellow background and dark blue labels.
void PaintSoftMaterialWindow(QWidget* window);
