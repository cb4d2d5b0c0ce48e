#pragma once

#include "topography/MeridianHandle.h"

#include <QWidget>

class PictureBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The lens page: CurrentLens's fluorescein pattern with the meridian handle and the
// tear-layer read-out, the tear-layer profile, the lens summary and the sim K. The main
// window places it and wires "Copy This Lens" and "Edit Lens ...".
class LensPage : public QWidget
{
    Q_OBJECT

public:
    explicit LensPage(QWidget* parent);

    // The fluorescein view, the summary and the sim K of CurrentLens; "Edit Lens ..." enabled.
    void ShowLens();
    // The pattern, handle and profile drawn again (ShowFluorescein).
    void ShowFluoresceinView();
    void ShowLensSummary();
    void ShowLensSimK();
    // The fluorescein and profile pictures cleared (before an exam is shown).
    void ClearPictures();

    // Mouse on the fluorescein picture (picture pixels).
    void picFlu_MouseDown(float x, float y);
    void picFlu_MouseMove(float x, float y);
    void picFlu_MouseUp(float x, float y);

    PictureBox* picFlu = nullptr;
    PictureBox* picFluUnder = nullptr;
    PictureBox* picTearLayer = nullptr;
    QLabel* lblLensDesign = nullptr;
    QLabel* lblLensBOZR = nullptr;
    QLabel* lblLensTD = nullptr;
    QLabel* lblLensBVP = nullptr;
    QLabel* lblLensMaterial = nullptr;
    QLabel* lblSimKFlat = nullptr;
    QLabel* lblSimKSteep = nullptr;
    QLabel* lblSimKFlatP = nullptr;
    QLabel* lblSimKSteepP = nullptr;
    QLabel* lblSimKFlatE = nullptr;
    QLabel* lblSimKSteepE = nullptr;
    QLabel* lblgTilt = nullptr;
    QPushButton* cmdCopylens = nullptr;  // "Copy This Lens"
    QPushButton* Command1 = nullptr;     // "?"
    QWidget* picExplainCopy = nullptr;
    QPushButton* Command2 = nullptr;     // "OK" on the explanation
    QPushButton* cmdEditLens = nullptr;  // "Edit Lens ..."
    QPushButton* cmdSaveLens = nullptr;  // hidden
    QPushButton* cmdPrintLens = nullptr; // hidden
    QTextEdit* txtLensComments = nullptr; // hidden
    QCheckBox* chkContinuous = nullptr;  // hidden, checked

    MeridianHandle FluoresceinHandle;
};
