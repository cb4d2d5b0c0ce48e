#pragma once

#include "editors/LensEditorWindow.h"
#include "editors/OrthoKEditor.h"

#include <array>

class QFrame;

// The window of the orthokeratology lenses (the overnight lens and the Velora OK lens):
// the patient's name, the zone rows, the compression factor, the toric periphery box, the
// ATLT read-out and the two help panels. It only wires: every decision is the editor's.
class OrthoKEditorWindow : public LensEditorWindow
{
    Q_OBJECT

public:
    OrthoKEditorWindow(bool veloraOK, QWidget* parent = nullptr);

    OrthoKEditor& Editor() { return m_editor; }
    LensEditorShell& Shell() override { return m_editor; }

    Spinex1* spxN = nullptr;
    QCheckBox* chkToricPeriphery = nullptr;
    std::array<Spinex1*, OrthoKEditor::Rows> spxR{}, spxRS{}, spxD{};
    std::array<QLabel*, OrthoKEditor::Rows> lblX{}, lblColon{};
    QLabel* Label1 = nullptr;  // "r" over the steep radii
    QLabel* lblSteep = nullptr;
    QLabel* Label30 = nullptr; // the diameter sign over the diameters
    QLabel* Label8 = nullptr;  // "Secondary:" (Velora OK)
    QLabel* lblATLT = nullptr;
    QPushButton* lblWhatIsATLT = nullptr;
    Spinex1* spxCompressionFactor = nullptr;
    QPushButton* Label7 = nullptr;
    QFrame* picInfo = nullptr;
    QPushButton* lblExplainATLT = nullptr;
    QLabel* lblExplainComp = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    // A click on "Secondary:" hides it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ReadForm() override;
    void ShowForm() override;

private:
    void BuildRows();
    void BuildReadOuts();
    void BuildHelp();
    void WireEvents();

    OrthoKEditor m_editor;
};
