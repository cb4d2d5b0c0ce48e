/*
 * Runs a lens editor window's logic without widgets: spin boxes are EditorBox values, and lists,
 * texts and panel strings are plain members. OpenLensEditor copies CurrentLens into WorkingLens
 * and UndoLens, then fills the material lists, the patient panel and the design's boxes with
 * Filling raised, so handlers that check it do not recompute. Spin and toggle handlers change
 * WorkingLens and call ApplyLensEdit, whose DesignStep runs the design's setter and copies a good
 * result into CurrentLens. SaveEditedLens and CancelLensEdit close the window, writing to the
 * database only when SaveLensOnEditorSave is set.
 */
#include "editors/LensEditorShell.h"

#include "catalogue/MaterialStore.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "engine/Cornea.h"
#include "engine/NimbraDesign.h"
#include "engine/Prescriptions.h"
#include "engine/StepRounding.h"
#include "engine/VeloraSetters.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr const char* PowerPicture = " +#0.00 ; -#0.00 ; #0 ";
constexpr const char* RatioPicture = "##0.000 ";

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

void Tell(const std::string& text)
{
    Ui().MsgBox(text, ProgramTitle, MsgButtons::OK, MsgIcon::None);
}

void TellMaterialNotSet()
{
    Ui().MsgBox("Error on selection: Material has not been set.", "Lens Specification", MsgButtons::OK,
                MsgIcon::Information);
}

bool SameRadius(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

} // namespace

// EditorDesign::Nimbra gets base-curve limits of 6.60..8.80 and a diameter range of 9.00..10.20 in
// 0.6 steps. Every other design gets 7.00..9.00 and 9.30..9.80. The steep power box starts
// disabled.
LensEditorShell::LensEditorShell(EditorDesign design) : m_design(design)
{
    const bool nimbra = design == EditorDesign::Nimbra;
    spxBOZR = EditorBox::Design(7.80, nimbra ? 6.60 : 7.00, nimbra ? 8.80 : 9.00, 0.05);
    spxTD = nimbra ? EditorBox::Design(9.80, 9.00, 10.20, 0.6) : EditorBox::Design(9.80, 9.30, 9.80, 0.5);
    spxBVP = EditorBox::Design(-3.00, -50, 50, 0.25);
    spxSteepBOZR = EditorBox::Design(7.85, 7.00, 9.00, 0.05);
    spxSteepBVP = EditorBox::Design(-3.00, -50, 50, 0.25);
    spxSteepBVP.enabled = false;
}

std::string LensEditorShell::DesignName() const
{
    switch (m_design) {
    case EditorDesign::Velora:
        return "Velora";
    case EditorDesign::Nimbra:
        return "Nimbra";
    case EditorDesign::VeloraUltra:
        return "Velora Ultra";
    case EditorDesign::VeloraVarifocal:
        return "Velora Varifocal";
    case EditorDesign::CustomMultiCurve:
        return "Custom Spherical";
    case EditorDesign::Keratoconus:
        return "VeloraKera";
    case EditorDesign::Orthokeratology:
        return "Orthokeratology";
    case EditorDesign::VeloraOK:
        return "Velora OK";
    }
    return {};
}

bool LensEditorShell::HasMonovision() const
{
    return m_design != EditorDesign::VeloraVarifocal && m_design != EditorDesign::Orthokeratology &&
           m_design != EditorDesign::VeloraOK;
}

bool LensEditorShell::HasToricBox() const
{
    return m_design == EditorDesign::Velora || m_design == EditorDesign::VeloraUltra ||
           m_design == EditorDesign::VeloraVarifocal;
}

std::string LensEditorShell::PowerText(double value)
{
    // The plano stand-in +0.001 keeps its plus sign, as the prescription it stands for.
    if (value > 0 && value < 0.005)
        return " +0.00 ";
    return Format(value, PowerPicture);
}

// ---- Opening ----

void LensEditorShell::OpenLensEditor()
{
    BusyPointer busy;
    // Filling goes up first so that the Set calls and toggles made while filling skip their
    // recomputes. It comes down only at the end.
    Filling = true;
    Closed = false;
    // UndoLens is what Cancel's "No" restores. The design code at opening decides later whether
    // unticking toric restores the remembered steep radius.
    WorkingLens = CurrentLens;
    UndoLens = CurrentLens;
    m_codeAtOpen = CurrentLens.design_id;

    // The Nimbra window lists three fixed names, with untrimmed tints taken from the "Nimbra I"
    // catalogue entry. Every other window lists the whole catalogue.
    if (m_design == EditorDesign::Nimbra)
        FillFixedMaterialList({"Nimbra I", "Nimbra II", "Brevan TX2"}, "Nimbra I", false);
    else
        FillMaterialCombo();
    // Selecting the first item fills its tints, but the lines after this override the material,
    // tint and their texts with the lens's own. The ApplyEnabled that it raises is cleared at the
    // end.
    if (!MatItems.empty()) {
        MatText = MatItems.front();
        SelectMaterial();
    }

    EditorMaterial = WorkingLens.rigid_material;
    EditorTint = WorkingLens.tint.Trimmed();
    MatText = EditorMaterial.mat_name.Trimmed();
    TintText = EditorTint;

    if (HasToricBox())
        ShowToricBoxForCornea();
    ShowPatientPanel();

    // The lens decides, not an earlier opening of the window for another patient.
    MonovisionOn = HasMonovision() && WorkingLens.include_prism;
    // A lens not marked is_lens_ok gets only the message: its boxes keep their design values and
    // no picture is drawn.
    if (WorkingLens.is_lens_ok) {
        SetDesignControls();
        ShowMonovisionAtOpen(WorkingLens);
        DrawPicture();
        FluoresceinDrawn = true;
        // In the varifocal window this also reselects the material and tint, which raises
        // ApplyEnabled; the resets below clear it.
        LoadLensIntoForm(CurrentLens);
    } else {
        Tell(DesignName() + ": Lens not set correctly.");
    }

    Filling = false;
    ApplyEnabled = false;
    SaveEnabled = false;
    ClosingFromCancel = false;
}

void LensEditorShell::ShowToricBoxForCornea()
{
    CorneaRecord cornea;
    SetCornea(cornea);
    // The toric box shows when the flat and steep corneal radii differ by 0.25 or more. For
    // example, 7.80 and 7.50 differ by 0.30, so the box shows.
    ToricBoxVisible = std::fabs(cornea.R0Flat - cornea.R0Steep) >= 0.25;
}

void LensEditorShell::SetDesignControls()
{
    const LensDesignCode code = WorkingLens.design_id;
    const BackSurface& bs = WorkingLens.back_surface;
    // The flat radius is remembered so that the first base-curve step can tell its direction. The
    // diameter comes from the last back-surface zone, and only when there are 1..10 zones.
    auto flatBoxes = [&] {
        spxBOZR.Set(bs.r(1));
        RememberedBOZR = bs.r(1);
        if (bs.n >= 1 && bs.n <= 10)
            spxTD.Set(bs.d(bs.n));
        spxBVP.Set(WorkingLens.bvp);
    };
    // Run while Filling is raised, the toggle only records the tick. These lambdas then fill the
    // steep boxes themselves.
    auto toricBoxes = [&] {
        RememberedSteepBOZR = bs.r_steep(1);
        ToricTicked = true;
        ToggleToricBackSurface(true);
        flatBoxes();
        spxSteepBOZR.Set(bs.r_steep(1));
        spxSteepBVP.Set(SteepPowerShown());
    };
    auto sphericalBoxes = [&] {
        ToricTicked = false;
        ToggleToricBackSurface(false);
        flatBoxes();
    };

    // Each window acts only on its own spherical and toric codes, for example 400 and 403 for
    // EditorDesign::Velora. A lens with any other code leaves the boxes at their design values.
    switch (m_design) {
    case EditorDesign::Velora:
        if (code == 400)
            sphericalBoxes();
        else if (code == 403)
            toricBoxes();
        break;
    case EditorDesign::Nimbra:
        if (code == 402) {
            HideSteepControls();
            flatBoxes();
        }
        break;
    case EditorDesign::VeloraUltra:
        if (code == 401) {
            ToricBoxVisible = false;
            sphericalBoxes();
        } else if (code == 404) {
            ToricBoxVisible = true;
            toricBoxes();
        }
        break;
    case EditorDesign::VeloraVarifocal:
        if (code == 410)
            sphericalBoxes();
        else if (code == 411)
            toricBoxes();
        break;
    default:
        break;
    }
}

void LensEditorShell::LoadLensIntoForm(const LensRecord& lens)
{
    if (m_design == EditorDesign::VeloraVarifocal) {
        // This window also re-selects the lens's material and tint.
        EditorMaterial = lens.rigid_material;
        MatText = EditorMaterial.mat_name.Trimmed();
        SelectMaterial();
        TintText = lens.tint.Trimmed();
        SelectTint();
    }
    const BackSurface& bs = lens.back_surface;
    // Set refuses out-of-range values with two beeps, so a lens outside this window's limits
    // leaves a box at its previous value.
    spxBOZR.Set(bs.r(1));
    if (bs.n >= 1 && bs.n <= 10)
        spxTD.Set(bs.d(bs.n));
    spxBVP.Set(lens.bvp);
}

// ---- Patient panel and units ----

void LensEditorShell::ShowPatientPanel()
{
    const bool left = CurrentExam.IsLeftEye;
    const PatientRecord& px = CurrentPatient;
    Panel.PxEye = Upper(TrimBlanks(px.FirstName) + " " + TrimBlanks(px.LastName) + " / ") +
                  (left ? "LEFT EYE" : "RIGHT EYE");
    SpecSphere = left ? px.lt_sph_pwr : px.rt_sph_pwr;
    SpecCylinder = left ? px.lt_cyl_pwr : px.rt_cyl_pwr;
    SpecAxis = left ? px.lt_axis : px.rt_axis;
    SpecVertex = left ? px.lt_bvd : px.rt_bvd;
    ReadingAdd = left ? px.lt_reading_add : px.rt_reading_add;
    // A sphere smaller than 0.001 in size, zero included, becomes +0.001. It then shows as " +0.00
    // " and enters the monovision and toric fits as positive.
    if (std::fabs(SpecSphere) < 0.001)
        SpecSphere = 0.001;

    const OcularEyeRx& ocular = left ? OcularRx.Left : OcularRx.Right;
    OcSphere = ocular.Sph;
    Panel.OcSph = PowerText(ocular.Sph);
    Panel.OcCyl = PowerText(ocular.Cyl);
    Panel.OcAxis = Format(ocular.Axis, " ##0 ");
    Panel.RxSph = PowerText(SpecSphere);
    Panel.RxCyl = PowerText(SpecCylinder);
    Panel.RxAxis = Format(SpecAxis, " ##0 ");
    Panel.BVD = Format(SpecVertex, "##0.0 ");
    Panel.ReadingAdd = PowerText(ReadingAdd);

    ToggleRadiusUnits(UnitsDioptres);
    // For p = 0.84 the shape factor is 0.160 and the eccentricity is sqrt(0.16) = 0.400.
    auto shape = [](double p, std::string& pText, std::string& sfText, std::string& eText) {
        pText = Format(p, RatioPicture);
        sfText = Format(1 - p, RatioPicture);
        // No eccentricity for an oblate meridian: the dash the exam panel shows.
        eText = p <= 1 ? Format(std::sqrt(1 - p), RatioPicture) : "- ";
    };
    shape(FinalSimK.FlatP, Panel.FlatP, Panel.FlatSF, Panel.FlatE);
    shape(FinalSimK.SteepP, Panel.SteepP, Panel.SteepSF, Panel.SteepE);
}

void LensEditorShell::ToggleRadiusUnits(bool dioptres)
{
    UnitsDioptres = dioptres;
    auto radius = [dioptres](double r) {
        if (!dioptres)
            return Format(r, "##0.00 ");
        // In dioptres a radius shows as 337.5 / r; for example, 7.50 gives 45.00. A zero or
        // negative radius shows blank rather than being divided.
        return r > 0 ? Format(337.5 / r, "##0.00 ") : std::string();
    };
    Panel.FlatR = radius(FinalSimK.FlatR0);
    Panel.SteepR = radius(FinalSimK.SteepR0);
}

// ---- Material and tint ----

void LensEditorShell::FillMaterialCombo()
{
    MatItems.clear();
    TintItems.clear();
    for (const RigidMatSimple& m : RigidMatList)
        MatItems.push_back(m.mat_name.Trimmed());
    MatText = MatItems.empty() ? std::string() : MatItems.front();
    // The catalogue list is indexed from 1. The first entry's tints, at most 10 and counted from
    // 1, fill the tint list.
    if (RigidMatList.Count() > 0) {
        const RigidMatSimple& first = RigidMatList[1];
        for (int i = 1; i <= std::clamp(first.num_tints, 0, 10); ++i)
            TintItems.push_back(TrimBlanks(first.tint[i]));
    }
    TintText = TintItems.empty() ? std::string() : TintItems.front();
}

void LensEditorShell::FillFixedMaterialList(std::vector<std::string> names, const std::string& tintMaterial,
                                            bool trimTints)
{
    MatItems = std::move(names);
    MatText = MatItems.empty() ? std::string() : MatItems.front();
    TintItems.clear();
    RigidMat source;
    // Tints come from the named catalogue material, not from the listed names. If that material is
    // not found, the tint list stays empty and TintText stays blank.
    if (TryFindRigidMatByName(tintMaterial, source)) {
        for (int i = 1; i <= std::clamp(source.num_tints, 0, 10); ++i)
            TintItems.push_back(trimTints ? source.Tint(i).Trimmed() : source.Tint(i).Raw());
    }
    TintText = TintItems.empty() ? std::string() : TintItems.front();
}

void LensEditorShell::SelectMaterial()
{
    // An index of 0 or below counts as no match: the tints and EditorMaterial stay as they were,
    // yet Apply is still enabled.
    const int32_t index = FindRigidMatIndex(TrimBlanks(MatText));
    if (index > 0) {
        const RigidMatSimple& entry = RigidMatList[index];
        TintItems.clear();
        for (int i = 1; i <= std::clamp(entry.num_tints, 0, 10); ++i)
            TintItems.push_back(TrimBlanks(entry.tint[i]));
        if (!DBFindRigidMatByID(entry.mat_id, EditorMaterial))
            TellMaterialNotSet();
        TintText = TintItems.empty() ? std::string() : TintItems.front();
    }
    // Any change of material or tint needs a fresh Apply before Save. Save stays disabled until
    // ApplyLensEdit succeeds.
    ApplyEnabled = true;
    SaveEnabled = false;
}

void LensEditorShell::SelectTint()
{
    EditorTint = TrimBlanks(TintText);
    ApplyEnabled = true;
    SaveEnabled = false;
}

void LensEditorShell::PutMaterialOnLens()
{
    // The material named in MatText is looked up again before it is copied onto the lens. With no
    // match, the last EditorMaterial is used, and the tint comes from the box text rather than
    // from EditorTint.
    const int32_t index = FindRigidMatIndex(TrimBlanks(MatText));
    if (index > 0 && !DBFindRigidMatByID(RigidMatList[index].mat_id, EditorMaterial))
        TellMaterialNotSet();
    WorkingLens.rigid_material = EditorMaterial;
    WorkingLens.mat_id = EditorMaterial.mat_id;
    WorkingLens.tint = TrimBlanks(TintText);
}

// ---- Apply, Save, Cancel ----

void LensEditorShell::ApplyLensEdit()
{
    BusyPointer busy;
    // Every design puts the chosen material on the lens; the Nimbra one too, since it
    // offers the choice.
    PutMaterialOnLens();
    if (!DesignStep()) {
        // The setters leave a half-built lens; the last good one stays the working lens,
        // so neither Save nor Cancel's "Yes" can store the failed one.
        WorkingLens = CurrentLens;
        return;
    }
    // After a successful step CurrentLens holds the new lens, so the boxes are reloaded from it
    // and Save becomes possible.
    DrawPicture();
    spxSteepBVP.Set(SteepPowerShown());
    FluoresceinDrawn = true;
    LoadLensIntoForm(CurrentLens);
    ApplyEnabled = false;
    SaveEnabled = true;
}

// With monovision on and offered by the design, the fit uses the monovision ocular sphere,
// cylinder and axis. Otherwise it uses the spectacle ones. The vertex distance is always the
// spectacle one.
SpecRx LensEditorShell::ToricPrescription() const
{
    SpecRx rx;
    rx.IsSet = true;
    const bool mono = MonovisionOn && HasMonovision();
    rx.Sph = mono ? MonoOcSphere : SpecSphere;
    rx.Cyl = mono ? MonoOcCylinder : SpecCylinder;
    rx.Axis = mono ? MonoOcAxis : SpecAxis;
    rx.BVD = SpecVertex;
    return rx;
}

// The reading add reaches the setter only in the varifocal window. On failure the message is shown
// and ApplyLensEdit puts the last good lens back.
bool LensEditorShell::SetToricDesign(bool varifocal)
{
    CorneaRecord cornea;
    if (!SetCornea(cornea)) {
        Tell("Error setting cornea. Call Technical Support!");
        return false;
    }
    if (!SetVeloraUltraToric(WorkingLens, DiameterGroupA(), spxBOZR.value, spxSteepBOZR.value, spxBVP.value, cornea,
                             ToricPrescription(), varifocal, varifocal ? ReadingAdd : 0)) {
        Tell(varifocal ? "ERROR: Unable to set Velora Varifocal Toric" : "ERROR: Unable to set Velora Ultra Toric");
        return false;
    }
    return true;
}

// Returns true without touching CurrentLens when the window has no setter for the lens's code.
// Only a successful setter copies WorkingLens into CurrentLens.
bool LensEditorShell::DesignStep()
{
    const LensDesignCode code = WorkingLens.design_id;
    bool ok = true;
    switch (m_design) {
    case EditorDesign::Velora:
        if (code == 400) {
            ok = SetVelora(WorkingLens, DiameterGroupA(), spxBOZR.value, spxBVP.value);
            if (!ok)
                Tell("ERROR: Unable to set Velora");
        } else if (code == 403) {
            CorneaRecord cornea;
            if (!SetCornea(cornea)) {
                Tell("Error setting cornea. Call Technical Support!");
                return false;
            }
            // Here the steep power is read from its box; the ultra and varifocal toric setters
            // work theirs out.
            ok = SetVeloraToric(WorkingLens, DiameterGroupA(), spxBOZR.value, spxSteepBOZR.value, spxBVP.value,
                                spxSteepBVP.value);
            if (!ok)
                Tell("ERROR: Unable to set Velora Toric");
        } else {
            return true; // no setter for another code: CurrentLens stays
        }
        break;
    case EditorDesign::Nimbra:
        if (code != 402)
            return true;
        ok = SetSpecificNimbra(WorkingLens, spxBOZR.value, spxTD.value, spxBVP.value);
        if (!ok)
            Tell("ERROR: Unable to set Nimbra.");
        break;
    case EditorDesign::VeloraUltra:
    case EditorDesign::VeloraVarifocal: {
        const bool varifocal = m_design == EditorDesign::VeloraVarifocal;
        // The ultra and varifocal windows share this branch, each picking its own codes: 401/404
        // for ultra and 410/411 for varifocal.
        if (code == (varifocal ? 410 : 401)) {
            ok = SetVeloraUltra(WorkingLens, DiameterGroupA(), spxBOZR.value, spxBVP.value, varifocal,
                                varifocal ? ReadingAdd : 0);
            if (!ok)
                Tell(varifocal ? "ERROR: Unable to set Velora Varifocal" : "ERROR: Unable to set Velora Ultra");
        } else if (code == (varifocal ? 411 : 404)) {
            ok = SetToricDesign(varifocal);
        } else {
            return true;
        }
        break;
    }
    default:
        return true; // the other families have their own Apply
    }
    if (ok)
        CurrentLens = WorkingLens;
    return ok;
}

// The lens is saved under the current exam through the patient's work lens, and then the patient
// is saved. The id and exam id the lens save left on the work lens are copied back into
// CurrentLens.
bool LensEditorShell::StoreCurrentLens()
{
    CurrentPatient.WorkLens = CurrentLens;
    if (!SaveExamLens(CurrentExam, CurrentPatient.WorkLens))
        return false;
    const int32_t id = CurrentPatient.WorkLens.id;
    const int32_t examId = CurrentPatient.WorkLens.ExamID;
    DBSave(CurrentPatient, true);
    CurrentLens.id = id;
    CurrentLens.ExamID = examId;
    return true;
}

void LensEditorShell::StoreLensWhenAsked()
{
    // Stores only when asked, and lowers the request afterwards whatever the store returned, so
    // one request stores at most once.
    if (!SaveLensOnEditorSave)
        return;
    StoreCurrentLens();
    SaveLensOnEditorSave = false;
}

void LensEditorShell::SaveEditedLens()
{
    WorkingLens.front_surface.blended_junction = false;
    CurrentLens = WorkingLens;
    StoreLensWhenAsked();
    // Save closes the window. When it comes from Cancel's "Yes", only the varifocal window closes
    // here, and CancelLensEdit closes the rest.
    if (!ClosingFromCancel || m_design == EditorDesign::VeloraVarifocal)
        Closed = true;
}

void LensEditorShell::CancelLensEdit()
{
    if (ApplyEnabled || SaveEnabled) {
        const MsgAnswer answer =
            Ui().MsgBox("Lens parameters have been changed. Do you want to save the new values?", "Edit Lens",
                        MsgButtons::YesNoCancel, MsgIcon::Question);
        if (answer == MsgAnswer::Cancel)
            return;
        // "Yes" applies the boxes, then saves with ClosingFromCancel raised. "No" puts back the
        // lens as it was at opening.
        if (answer == MsgAnswer::Yes) {
            ApplyLensEdit();
            ClosingFromCancel = true;
            SaveEditedLens();
        } else {
            CurrentLens = UndoLens;
        }
    }
    Closed = true;
}

// ---- Spin rules ----

void LensEditorShell::StepBaseCurve()
{
    if (Filling)
        return;
    // Each base-curve step moves the power by 0.25 in the same direction, then recomputes the
    // lens. The varifocal window keeps Apply enabled even after a successful recompute.
    StepPowerWithRadius(spxBOZR.value, RememberedBOZR, spxBVP);
    ClearPicture();
    ApplyLensEdit();
    if (m_design == EditorDesign::VeloraVarifocal)
        ApplyEnabled = true;
}

void LensEditorShell::StepPowerWithRadius(double radius, double& remembered, EditorBox& power)
{
    // An arrow the box clamped at its limit left the radius as it was: the power stays.
    if (!SameRadius(radius, remembered)) {
        Filling = true;
        power.Set(power.value + (radius >= remembered ? 0.25 : -0.25));
        Filling = false;
    }
    remembered = radius;
}

void LensEditorShell::ApplyOnSpin()
{
    ClearPicture();
    ApplyLensEdit();
    if (m_design == EditorDesign::VeloraVarifocal)
        ApplyEnabled = true;
}

void LensEditorShell::SpinSteepPower()
{
    ApplyEnabled = true;
}

// ---- Monovision ----

void LensEditorShell::ToggleMonovision(bool ticked)
{
    // The tick is recorded even while filling or in a design without monovision; in those cases
    // the lens is left unchanged.
    MonovisionTicked = ticked;
    if (Filling || !HasMonovision())
        return;
    // With a monovision ocular sphere of -2.40, the multi-curve designs set -2.50 and the others
    // set -2.25.
    if (ticked) {
        MonovisionOn = true;
        ClearMonovisionRx();
        CalcMonovisionRx();
        WorkingLens.include_prism = true;
        // The multi-curve designs take the nearest step, the single-zone ones the step above.
        const bool nearest = m_design == EditorDesign::CustomMultiCurve || m_design == EditorDesign::Keratoconus;
        spxBVP.Set(nearest ? RoundToStep025(MonoOcSphere) : RoundUpToStep025(MonoOcSphere));
    } else {
        MonovisionOn = false;
        HideMonovisionRx();
        WorkingLens.include_prism = false;
        // Unticking returns to the power at opening. If the lens was opened with monovision, that
        // power was the monovision one, so the ocular sphere rounded down to a 0.25 step is used
        // instead.
        spxBVP.Set(MonovisionAtOpen ? RoundDownToStep025(OcSphere) : BvpAtOpen);
    }
    ApplyLensEdit();
}

// The lens's monovision state and power are recorded for a later untick even in designs without
// monovision. Only designs with monovision show the tick and the panel.
void LensEditorShell::ShowMonovisionAtOpen(const LensRecord& lens)
{
    MonovisionAtOpen = lens.include_prism;
    BvpAtOpen = lens.bvp;
    if (!HasMonovision())
        return;
    MonovisionTicked = MonovisionAtOpen;
    if (MonovisionAtOpen) {
        ClearMonovisionRx();
        CalcMonovisionRx();
    } else {
        HideMonovisionRx();
    }
}

void LensEditorShell::CalcMonovisionRx()
{
    // The reading add goes onto the spectacle sphere; for example, -3.00 with a +2.00 add enters
    // GetOcularRx as -1.00, together with cylinder, axis and vertex.
    GetOcularRx(SpecSphere + ReadingAdd, SpecCylinder, SpecAxis, SpecVertex, MonoOcSphere, MonoOcCylinder,
                MonoOcAxis);
    Panel.MonoOcSph = PowerText(MonoOcSphere);
    Panel.MonoOcCyl = PowerText(MonoOcCylinder);
    Panel.MonoOcAxis = Format(MonoOcAxis, "##0.0 ");
}

void LensEditorShell::ClearMonovisionRx()
{
    Panel.MonoOcSph.clear();
    Panel.MonoOcCyl.clear();
    Panel.MonoOcAxis.clear();
    Panel.MonoVisible = true;
}

void LensEditorShell::HideMonovisionRx()
{
    Panel.MonoVisible = false;
}

// ---- Toric back surface ----

void LensEditorShell::SeedSteepValuesWhenMissing()
{
    LensRecord& lens = WorkingLens;
    // A steep radius above zero means the lens already has toric values, and they are kept.
    if (lens.back_surface.r_steep(1) > 0)
        return;
    // A lens that never was toric: start from the cornea and the prescription, as the
    // first toric fit does, not from a steep power of zero.
    CorneaRecord cornea;
    SetCornea(cornea);
    lens.back_surface.r_steep(1) = RoundToStep005(cornea.R0Steep);
    const SpecRx rx = ToricPrescription();
    double sph = 0, cyl = 0, axis = 0, P1 = 0, P2 = 0;
    // If transposition or the meridional powers fail, the steep radius is still seeded but the
    // steep power stays as it was.
    if (TransposeToMinusCyl(rx.Sph, rx.Cyl, rx.Axis, sph, cyl, axis) && CalcMeridionalPowers(sph, cyl, rx.BVD, P1, P2))
        lens.bvp_steep = P2;
}

void LensEditorShell::ToggleToricBackSurface(bool ticked)
{
    ToricTicked = ticked;
    const bool velora = m_design == EditorDesign::Velora;
    const bool varifocal = m_design == EditorDesign::VeloraVarifocal;
    // The Velora window uses 400/403 and the varifocal window 410/411. Every other design, the
    // ultra one included, uses 401/404.
    const LensDesignCode spherical = velora ? 400 : (varifocal ? 410 : 401);
    const LensDesignCode toric = velora ? 403 : (varifocal ? 411 : 404);
    if (!ticked) {
        HideSteepControls();
        if (m_codeAtOpen == toric)
            spxSteepBOZR.Set(RememberedSteepBOZR);
        // While filling, unticking changes only the controls. Otherwise the lens becomes spherical
        // and is recomputed at once.
        if (!Filling) {
            WorkingLens.design_id = spherical;
            ApplyLensEdit();
        }
        return;
    }
    // While filling, ticking only records the tick; SetDesignControls fills the steep boxes
    // itself.
    if (Filling)
        return;
    WorkingLens.design_id = toric;
    CorneaRecord cornea;
    if (!SetCornea(cornea)) {
        Tell("Error setting cornea. Call Technical Support!");
        return;
    }
    // The Velora window keeps existing steep values or seeds missing ones. The ultra and varifocal
    // windows refit through FitVeloraUltraToric from the cornea and the prescription.
    if (velora)
        SeedSteepValuesWhenMissing();
    else
        FitVeloraUltraToric(WorkingLens, cornea, ToricPrescription(), varifocal, varifocal ? ReadingAdd : 0);
    ShowSteepControls();
    spxSteepBOZR.Set(WorkingLens.back_surface.r_steep(1));
    // The Velora box is the steep power Apply reads; the others show what the setter makes.
    spxSteepBVP.Set(velora ? RoundDownToStep025(WorkingLens.bvp_steep) : SteepPowerShown());
    // Recompute at once, so CurrentLens, the picture and Save agree with the boxes.
    ApplyLensEdit();
}

double LensEditorShell::SteepPowerShown() const
{
    // A Velora steep power is typed in steps; the ultra and varifocal setters work theirs
    // out, and the lens is made, shown and ordered at the nearest step.
    return m_design == EditorDesign::Velora ? WorkingLens.bvp_steep : SteepPowerToMake(WorkingLens);
}

// ---- Picture ----

void LensEditorShell::DrawPicture()
{
    // Drawing and clearing go through optional callbacks, so an editor with none set skips them.
    if (Picture.draw)
        Picture.draw();
}

void LensEditorShell::ClearPicture()
{
    if (Picture.clear)
        Picture.clear();
}
