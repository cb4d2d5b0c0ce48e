#pragma once

#include "editors/LensEditorShell.h"
#include "editors/LensEditorWindow.h"

// The window of the single-zone designs (Velora, Nimbra, Velora Ultra, Velora Varifocal):
// the shared panel, the toric box and the five lens boxes. It only wires: every decision
// is the shell's.
class SingleZoneEditorWindow : public LensEditorWindow
{
    Q_OBJECT

public:
    SingleZoneEditorWindow(EditorDesign design, QWidget* parent = nullptr);

    LensEditorShell& Shell() override { return m_shell; }

    QCheckBox* chkToricBackSurface = nullptr;
    Spinex1 *spxBOZR = nullptr, *spxTD = nullptr, *spxBVP = nullptr;
    Spinex1 *spxSteepBOZR = nullptr, *spxSteepBVP = nullptr;
    QLabel* Label1 = nullptr; // "x" between the base curves
    QLabel* Label2 = nullptr; // "x" between the powers

protected:
    void ReadForm() override;
    void ShowForm() override;

private:
    void BuildLensBoxes();
    void WireEvents();

    LensEditorShell m_shell;
};
