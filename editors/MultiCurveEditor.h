#pragma once

#include "editors/LensEditorShell.h"

#include <array>
#include <string>

// Decisions of the custom multi-curve editor (codes 70, 72, 73) and of its keratoconus
// variant (406, 408, 73): the zone table of up to five back zones with its range check and
// lifts, the three setters chosen by the editing type, the over-refraction, the suggested
// designs and the multi-curve Save and Cancel. Built on the shell's patient panel,
// material, monovision and picture. Lengths mm, powers D, axes degrees.
class MultiCurveEditor : public LensEditorShell
{
public:
    static constexpr int Rows = 5;

    // keratoconus: the keratoconus window (catalogue materials, fixed diameter sets, no
    // suggestions), else the custom multi-curve one.
    explicit MultiCurveEditor(bool keratoconus);

    bool Keratoconus() const { return m_kera; }
    // The window's caption, which titles its save question too.
    const char* WindowTitle() const { return m_kera ? "Edit VeloraKera" : "Edit Custom Spherical"; }

    // ---- The form ----
    EditorBox spxN;
    std::array<EditorBox, Rows> spxR, spxRS, spxD;
    EditorBox spxFSTcyl, spxFSTaxis;
    EditorBox spxSphOR, spxCylOR, spxAxisOR;
    EditorBox spxKeraTD;
    int RowsShown = 5;
    bool FrontToricShown = false;
    bool OverRefractVisible = true;
    bool OverRefractTicked = false;
    bool OverRefractControlsShown = false;
    bool SuggestVisible = false;
    std::string SuggestCaption, SuggestText;
    std::string MatchLines;
    std::string CloseCaption = "Cancel";
    // The box a failed range check puts the focus in: "rad" (spxR) or "diam" (spxD), and its row.
    std::string FaultKind;
    int FaultRow = 0;

    // ---- State ----
    int EditingType = 0; // 1 spherical, 2 bitoric, 3 front-surface toric, 0 none
    bool ToricLayout = false;
    bool RangeError = false;
    bool LensStored = false;

    // ---- Operations, one per event ----
    void OpenLensEditor() override;
    void ApplyLensEdit() override;
    void SaveEditedLens() override;
    void CancelLensEdit() override;
    void ChangeZoneCount();
    void StepBaseCurve(int row);
    void StepSteepBaseCurve(int row);
    void ApplyOnSpin() override;
    // A zone value typed and left: applied as an arrow step would be, or, when the lens
    // cannot be made with it, refused and the rows put back to the lens that stands.
    void ApplyTypedZone();
    void ToggleOverRefraction(bool ticked);
    void IncorporateOverRefraction();
    void SuggestBasicDesign();
    void SetKeraDiameters();

    // ---- The zone-table model ----
    void ShowZoneRows(int n);
    void ReadZonesFromForm();
    void ReadToricZonesFromForm();
    // r(1) in 2.5..35, d(1) in 0.5..25, each d(i) at least d(i-1) + 0.05 and at most 25.
    // False at the first fault, after a beep and its "Range Check" message; kind "rad" or
    // "diam" and the row (0-based) of the box at fault.
    static bool CheckZoneRanges(const BackSurface& bs, std::string& kind, int& row);
    // z(1) = 0 and z(i) the lift of the zone table below the base-curve sphere at d(i).
    // False when a sag cannot be worked out, the lifts so far kept.
    static bool CalcZoneLifts(BackSurface& bs);
    // n (the count box to the whole number below, within 1..5) and rows 1..n of the boxes
    // into the back surface: r, d, p = 1, and r_steep when steep is set.
    static void ReadZoneRows(BackSurface& bs, const EditorBox& count, const std::array<EditorBox, Rows>& r,
                             const std::array<EditorBox, Rows>& rs, const std::array<EditorBox, Rows>& d, bool steep);
    // CheckZoneRanges; when it passes the lifts and bs_ok, else bs_ok cleared.
    static bool CheckAndLiftZones(BackSurface& bs, std::string& kind, int& row);
    // Whether axis t lies within w degrees of axis a on the half circle (0 and 180 the same).
    static bool AxisWithinRange(double a, double t, double w);
    // The suggested toric designs of 3, 4 and 5 zones on base radii R (flat) and Rs (steep).
    // False, with the message of the design, when the peripheral radii cannot be found.
    static bool SetToricC3(LensRecord& lens, double R, double Rs, double F, double Fs);
    static bool SetToricC4(LensRecord& lens, double R, double Rs, double F, double Fs);
    static bool SetToricC5(LensRecord& lens, double R, double Rs, double F, double Fs);

private:
    static bool SetToricLayout(LensRecord& lens, double R, double Rs, double F, double Fs, int zones);
    void LoadLensIntoForm(const LensRecord& lens);
    // The lens's zones into the rows, and its first radii as the arrows' remembered ones.
    void ShowZonesOf(const LensRecord& lens, bool toric);
    void SetMatchLinesText(bool toric);
    void ShowFrontToricControls();
    bool SetSphericalFromForm(bool frontToric);
    bool SetBitoricFromForm();
    void StepRadius(int row, double radius, double& remembered, EditorBox& power);
    bool IsSphericalCode(LensDesignCode code) const { return code == (m_kera ? 406 : 70); }
    bool IsBitoricCode(LensDesignCode code) const { return code == (m_kera ? 408 : 72); }
    bool ZoneCountFits(int n) const { return n >= 1 && n <= Rows; }

    bool m_kera;
    bool m_applyFailed = false; // the last Apply could not make the lens
    LensRecord m_storedLens; // the lens the last stored Save wrote
};
