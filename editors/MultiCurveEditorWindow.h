#pragma once

#include "editors/LensEditorWindow.h"
#include "editors/MultiCurveEditor.h"

#include <array>

// The window of the custom multi-curve lenses and of the keratoconus lens: the shared
// panel, the zone table, the powers, the front-surface cylinder, the over-refraction and
// (custom lenses) the suggested designs. It only wires: every decision is the editor's.
class MultiCurveEditorWindow : public LensEditorWindow
{
    Q_OBJECT

public:
    MultiCurveEditorWindow(bool keratoconus, QWidget* parent = nullptr);

    MultiCurveEditor& Editor() { return m_editor; }
    LensEditorShell& Shell() override { return m_editor; }

    Spinex1* spxN = nullptr;
    std::array<Spinex1*, MultiCurveEditor::Rows> spxR{}, spxRS{}, spxD{};
    std::array<QLabel*, MultiCurveEditor::Rows> lblX{}, lblColon{};
    QLabel* Label27 = nullptr;   // "r" or "rF" over the radius column
    QLabel* Label1_3 = nullptr;  // "rS" over the steep column
    QLabel* Label30 = nullptr;   // over the diameter column
    Spinex1 *spxBVP = nullptr, *spxSteepBVP = nullptr;
    QLabel* Label18 = nullptr;
    Spinex1 *spxFSTcyl = nullptr, *spxFSTaxis = nullptr;
    QLabel *lblFSTslash = nullptr, *lblFSTx = nullptr;
    QCheckBox* chkOverRefract = nullptr;
    QLabel* Label20 = nullptr;
    Spinex1 *spxSphOR = nullptr, *spxCylOR = nullptr, *spxAxisOR = nullptr;
    QLabel *lblSlashOR = nullptr, *lblXOR = nullptr;
    QPushButton* cmdIncOR = nullptr;
    QPushButton* cmdSuggestC4C5 = nullptr;
    QLabel* lblSuggest = nullptr;
    QLabel* lblMatchLines = nullptr;
    Spinex1* spxKeraTD = nullptr;

protected:
    void ReadForm() override;
    void ShowForm() override;

private:
    void BuildZoneTable();
    void BuildPowerAndOverRefraction();
    void WireEvents();
    // A value typed into a zone box is applied when the field is left.
    void WireTypedZone(Spinex1* box, const EditorBox& shown);

    MultiCurveEditor m_editor;
};
