#pragma once

#include "editors/LensEditorShell.h"
#include "editors/LensEditorWindow.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class Spinex1;

// The window of the single-zone designs (Velora, Nimbra, Velora Ultra, Velora Varifocal):
// the patient panel, material and tint, the five lens boxes, Apply, Save and Cancel and
// the fluorescein picture. It only wires: every decision is the shell's.
class SingleZoneEditorWindow : public LensEditorWindow
{
    Q_OBJECT

public:
    SingleZoneEditorWindow(SingleZoneDesign design, QWidget* parent = nullptr);

    void Open() override;
    LensEditorShell& Shell() { return m_shell; }

    QLabel* lblPxEye = nullptr;
    QLabel *lblFlatR = nullptr, *lblFlatE = nullptr, *lblFlatP = nullptr, *lblFlatSF = nullptr;
    QLabel *lblSteepR = nullptr, *lblSteepE = nullptr, *lblSteepP = nullptr, *lblSteepSF = nullptr;
    QRadioButton* optUnitsRadius[2] = {nullptr, nullptr};
    QLabel *lblRxSph = nullptr, *lblRxCyl = nullptr, *lblRxAxis = nullptr, *lblBVD = nullptr;
    QLabel *lblOcSph = nullptr, *lblOcCyl = nullptr, *lblOcAxis = nullptr;
    QLabel* lblReadingAdd = nullptr;
    QCheckBox* chkMakeMonovision = nullptr;
    QLabel *lblMonoOcSph = nullptr, *lblMonoOcCyl = nullptr, *lblMonoOcAxis = nullptr;
    QLabel *lblMonoSlash = nullptr, *lblMonoX = nullptr;
    QComboBox* cmbMat = nullptr;
    QComboBox* cmbTint = nullptr;
    QCheckBox* chkToricBackSurface = nullptr;
    Spinex1 *spxBOZR = nullptr, *spxTD = nullptr, *spxBVP = nullptr;
    Spinex1 *spxSteepBOZR = nullptr, *spxSteepBVP = nullptr;
    QLabel* Label1 = nullptr; // "x" between the base curves
    QLabel* Label2 = nullptr; // "x" between the powers
    QPushButton* cmdEditApply = nullptr;
    QPushButton* cmdEditOK = nullptr;
    QPushButton* cmdEditClose = nullptr;

protected:
    void CancelClicked() override;

private:
    void BuildPanel();
    void BuildLensBoxes();
    void BuildButtons();
    Spinex1* AddBox(const EditorBox& box, int left, int top, bool isSigned);
    void WireEvents();
    // Runs one shell operation on the boxes' current values, then shows the result.
    template <class Op>
    void Run(Op op);
    void ReadBoxes();
    void ShowShell();
    void CloseWhenDone();

    LensEditorShell m_shell;
};
