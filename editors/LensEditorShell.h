#pragma once

#include "common/CorneaRecord.h"
#include "common/LensRecord.h"
#include "common/RigidMat.h"
#include "common/SpecRx.h"
#include "editors/EditorBox.h"

#include <functional>
#include <string>
#include <vector>

// The design families of the editor windows: four single-zone ones, the custom multi-curve
// and keratoconus ones, and the two orthokeratology ones.
enum class EditorDesign
{
    Velora,
    Nimbra,
    VeloraUltra,
    VeloraVarifocal,
    CustomMultiCurve,
    Keratoconus,
    Orthokeratology,
    VeloraOK,
};

// The texts of the editor's patient panel, as its labels show them.
struct PatientPanelTexts
{
    std::string PxEye;
    std::string FlatR, FlatE, FlatP, FlatSF;
    std::string SteepR, SteepE, SteepP, SteepSF;
    std::string RxSph, RxCyl, RxAxis, BVD;
    std::string OcSph, OcCyl, OcAxis;
    std::string ReadingAdd;
    std::string MonoOcSph, MonoOcCyl, MonoOcAxis;
    bool MonoVisible = false; // the monovision prescription with its "/" and "x"
};

// What a window shows of the lens: it draws CurrentLens (fluorescein, handle, tear layer)
// and clears the picture before a spin's recompute. Tests leave both empty.
struct LensPictureHooks
{
    std::function<void()> draw;
    std::function<void()> clear;
};

// Decisions of a lens editor window, without the window: the working and undo copies of
// CurrentLens, the opening, the patient panel, material and tint, Apply, Save and Cancel,
// the spin rules, monovision and the toric box of the single-zone designs. The window
// mirrors the public form members into its controls and calls one operation per event.
// Lengths mm, powers D, axes degrees.
class LensEditorShell
{
public:
    explicit LensEditorShell(EditorDesign design);
    virtual ~LensEditorShell() = default;

    // ---- The form: what the controls show ----
    EditorBox spxBOZR, spxTD, spxBVP, spxSteepBOZR, spxSteepBVP;
    bool SteepControlsVisible = true;
    bool ToricBoxVisible = false;
    bool ToricTicked = false;
    bool MonovisionTicked = false;
    bool UnitsDioptres = false; // optUnitsRadius(1) "D" selected
    std::vector<std::string> MatItems, TintItems;
    std::string MatText, TintText;
    bool ApplyEnabled = false;
    bool SaveEnabled = false;
    bool Closed = false;
    PatientPanelTexts Panel;

    // ---- Editor state ----
    bool Filling = false;
    LensRecord WorkingLens;
    LensRecord UndoLens;
    bool FluoresceinDrawn = false;
    double SpecSphere = 0, SpecCylinder = 0, SpecAxis = 0, SpecVertex = 0;
    double OcSphere = 0;
    double ReadingAdd = 0;
    bool MonovisionOn = false;
    double MonoOcSphere = 0, MonoOcCylinder = 0, MonoOcAxis = 0;
    double RememberedSteepBOZR = 0;
    bool MonovisionAtOpen = false;
    double BvpAtOpen = 0;
    double RememberedBOZR = 0;
    RigidMat EditorMaterial;
    std::string EditorTint;
    bool ClosingFromCancel = false;

    LensPictureHooks Picture;

    EditorDesign Design() const { return m_design; }
    // The window's title after "Edit Lens > ", and the design's name in its messages.
    std::string DesignName() const;
    bool HasMonovision() const;
    bool HasToricBox() const;

    // ---- Operations, one per event ----
    virtual void OpenLensEditor();
    void ToggleRadiusUnits(bool dioptres);
    void SelectMaterial();     // after MatText was chosen
    void SelectTint();         // after TintText was chosen
    void ToggleMonovision(bool ticked);
    void ToggleToricBackSurface(bool ticked);
    virtual void ApplyLensEdit();
    virtual void SaveEditedLens();
    virtual void CancelLensEdit();
    void StepBaseCurve();      // spxBOZR's arrows moved its value
    virtual void ApplyOnSpin(); // spxBVP, spxTD or spxSteepBOZR's arrows
    void SpinSteepPower();     // spxSteepBVP's arrows (the varifocal window only)

    // ---- Shared steps, also used by the other editor families ----
    // Names, prescriptions, sim K of the current eye into the state and Panel.
    void ShowPatientPanel();
    void FillMaterialCombo();
    // Material record and tint of the combo boxes onto the working lens (Apply's step 2).
    void PutMaterialOnLens();
    // Stores CurrentLens under CurrentExam while SaveLensOnEditorSave is set, then clears it.
    static void StoreLensWhenAsked();
    // Stores CurrentLens under CurrentExam (the patient's lens slot, then the patient) and
    // takes the stored id and exam id back into CurrentLens. The lens goes with the fitting
    // date its design setter stamped. False when the lens was refused.
    static bool StoreCurrentLens();
    // " +#0.00 ; -#0.00 ; #0 ", a tiny positive value keeping its plus sign.
    static std::string PowerText(double value);

protected:
    // The monovision state of the lens being opened: its flag and power, the box and the
    // monovision prescription shown or hidden.
    void ShowMonovisionAtOpen(const LensRecord& lens);
    void CalcMonovisionRx();
    void ClearMonovisionRx();
    void HideMonovisionRx();
    void DrawPicture();
    void ClearPicture();
    // One base-curve arrow step: the power moves 0.25 D with the radius (more plus when
    // flatter); a step the box clamped at its limit leaves the power.
    void StepPowerWithRadius(double radius, double& remembered, EditorBox& power);

    // A fixed list of material names, with the tints of one catalogue material (as stored,
    // or trimmed) in the tint box.
    void FillFixedMaterialList(std::vector<std::string> names, const std::string& tintMaterial, bool trimTints);

private:
    void ShowToricBoxForCornea();
    void SetDesignControls();
    void LoadLensIntoForm(const LensRecord& lens);
    bool DesignStep();
    bool SetToricDesign(bool varifocal);
    SpecRx ToricPrescription() const;
    // The steep power the steep box shows for the working lens.
    double SteepPowerShown() const;
    void ShowSteepControls() { SteepControlsVisible = spxSteepBOZR.visible = spxSteepBVP.visible = true; }
    void HideSteepControls() { SteepControlsVisible = spxSteepBOZR.visible = spxSteepBVP.visible = false; }
    void SeedSteepValuesWhenMissing();
    bool DiameterGroupA() const { return spxTD.value < 9.5; }

    EditorDesign m_design;
    LensDesignCode m_codeAtOpen = 0;
};
