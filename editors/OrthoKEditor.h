#pragma once

#include "editors/LensEditorShell.h"

#include <array>
#include <functional>
#include <string>

// Decisions of the orthokeratology editors: the overnight lens (codes 220, 221, and the
// 205, 206 it can take while open) and the Velora OK lens (407, 409). Four or five back
// zones, the base curve set by the compression factor from the instrument's flat K and the
// ocular sphere, the toric periphery worked out along the cornea's steep meridian, OK and
// Cancel. Lengths mm, powers D; the compression factor is kept in coeff(1), bvp = -factor.
class OrthoKEditor : public LensEditorShell
{
public:
    static constexpr int Rows = 5;

    // veloraOK: the Velora OK window (407, 409), else the overnight lens window.
    explicit OrthoKEditor(bool veloraOK);

    bool VeloraOK() const { return m_veloraOK; }

    // ---- The form ----
    EditorBox spxN;
    std::array<EditorBox, Rows> spxR, spxRS, spxD;
    EditorBox spxCompressionFactor;
    int RowsShown = 5;
    bool ToricTickedBox = false; // chkToricPeriphery
    std::string ATLTText;
    bool InfoShown = false;          // picInfo
    bool ExplainATLTShown = false;   // lblExplainATLT
    bool ExplainCompShown = false;   // lblExplainComp
    int InfoLeft = 0, InfoTop = 0;   // twips
    bool SecondaryLabelShown = true; // Label8, Velora OK window
    std::string FaultKind;
    int FaultRow = 0;
    bool RangeError = false;

    // The measured corneal sag (mm) at a distance (mm) from the apex along the steep
    // meridian, for corneal model mode 3; the current exam's by default.
    std::function<double(double)> SteepMeridianSag;

    // ---- Operations, one per event ----
    void OpenLensEditor() override;
    void ApplyLensEdit() override;
    void SaveEditedLens() override;
    void CancelLensEdit() override;
    void ApplyOnSpin() override; // a radius or steep radius box
    void SpinDiameter();
    void ChangeZoneCount();
    void ApplyCompressionFactor();
    void ToggleToricPeriphery(bool ticked);
    void ShowCompressionHelp();
    void ShowATLTHelp();
    void HideOrthoHelp();
    void HideATLTHelp();
    void HideSecondaryLabel();
    // The apical tear layer (lens less cornea at the centre, less the minimum clearance) in
    // whole micrometres into ATLTText; unchanged while the exam analysis is not usable.
    void ShowATLT();

    // The zones, power, thickness and front surface from the boxes. False, the lens as it
    // was, on a range fault or when no thickness exists for the power.
    bool SetOrthoLensFromForm();
    // Steep radii of zones 2..n making the lens clear the cornea's steep meridian by the
    // routine's offsets; the code and design of a toric periphery on success. False (the
    // lens as it was at the start) when the radii cannot be found.
    bool SetToricPeriphery(LensRecord& lens);
    bool SetToricPeriphery2(LensRecord& lens);

private:
    struct PeripheryOffsets
    {
        double C[6]; // C(2)..C(5) at [2]..[5]
        double A;
        LensDesignCode code;
        const char* design;
        const char* failure;
    };
    bool ApplyPeriphery(LensRecord& lens, const PeripheryOffsets& offsets);
    void ShowZoneRows(int n);
    void ReadZonesFromForm();
    void ShowSteepColumn();
    void FillSteepBoxes();
    LensDesignCode PlainCode() const { return m_veloraOK ? 407 : 220; }
    LensDesignCode ToricCode() const { return m_veloraOK ? 409 : 221; }

    bool m_veloraOK;
};
