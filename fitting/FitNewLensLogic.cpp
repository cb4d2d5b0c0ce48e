/*
 * Drives the fitting assistant's Suggest, Edit, Save and Close cycle over the shared working
 * state. Load reads the exam eye's prescription into m_v. Suggest validates the cornea and design,
 * sets the family's default material and calls FitFamily, and the fitted lens becomes CurrentLens.
 * Edit stores CurrentLens in LensUndoCopy before the editor opens so PanelCancel can restore it,
 * Save stores it through the patient's WorkLens, and Close asks while Save is enabled. The enabled
 * flags mirror the window's buttons, and blnBusy makes design-list clicks do nothing during a fit.
 */
#include "fitting/FitNewLensLogic.h"

#include "fitting/QuadSymPanel.h"

#include "catalogue/MaterialStore.h"
#include "common/NumberFormat.h"
#include "common/SpecRx.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "engine/Cornea.h"
#include "engine/CustomLenses.h"
#include "engine/KeratoconusFit.h"
#include "engine/NimbraDesign.h"
#include "engine/OrthoKSetters.h"
#include "engine/Prescriptions.h"
#include "engine/ReferenceLenses.h"
#include "engine/VeloraSetters.h"
#include "mainwindow/WindowLauncher.h"

#include <cmath>

namespace {

struct FamilyEntry
{
    const char* Text;
    const char* Material;
    const char* Tint;
    const char* MissingMaterial;
};

// Indexed by the Family enum, so rows must keep its order and number FitDesignCount. Material and
// Tint are what SetLensMaterial looks up, and MissingMaterial is the message shown when that
// fails.
constexpr FamilyEntry Families[FitDesignCount] = {
    {"----- Select -----", "", "", ""},
    {"Velora", "Brevan RV", "Blue", "Velora: Default material Brevan RV Tint = Blue not found. Call Technical Support."},
    {"Velora Ultra", "Brevan RV", "Blue",
     "Velora Ultra: Default material Brevan RV Tint = Blue not found. Call Technical Support."},
    {"Velora Varifocal", "Brevan RV", "Blue",
     "Velora Varifocal: Material Brevan RV with Tint = Blue not found. Call Technical Support."},
    {"Nimbra", "Nimbra I", "Ice Blue", "Nimbra: Material Nimbra I with Tint = Ice Blue not found. Call Technical Support."},
    {"Velora OK", "Brevan TX", "Blue", "Velora OK: Default material Brevan TX Tint = Blue not found. Call Technical Support."},
    {"Velora Kera", "Brevan RV", "Blue",
     "Velora Kera: Material [Brevan RV with Tint = Blue] not found. Call Technical Support."},
    {"Custom Multicurve", "Brevan RV", "Blue",
     "Velora Kera: Material [Brevan RV with Tint = Blue] not found. Call Technical Support."},
};

enum Family { Select = 0, Velora, VeloraUltra, VeloraVarifocal, Nimbra, VeloraOK, VeloraKera, CustomMulticurve };

constexpr const char* PowerPicture = " +#0.00 ; -#0.00 ; #0 ";

void Tell(const std::string& text)
{
    Ui().MsgBox(text, ProgramTitle, MsgButtons::OK, MsgIcon::None);
}

} // namespace

const char* FitDesignText(int index)
{
    return index >= 0 && index < FitDesignCount ? Families[index].Text : "";
}

int MapKindOfMapType(int mapType)
{
    // A table lookup: map choice 1 gives kind 0, and out-of-range choices give -1 instead of
    // reading past the table.
    constexpr int kinds[4] = {3, 0, 1, 2};
    return mapType >= 0 && mapType < 4 ? kinds[mapType] : -1;
}

LensHeadline MakeLensHeadline(const LensRecord& lens)
{
    const BackSurface& bs = lens.back_surface;
    LensHeadline h;
    // These four design ids show a second value after a multiplication sign: the steep radius and
    // the power from SteepPowerToMake.
    const bool toric = lens.design_id == 72 || lens.design_id == 403 || lens.design_id == 404 || lens.design_id == 411;
    h.BOZR = Format(bs.r(1), "##0.00 ");
    h.BVP = Format(lens.bvp, PowerPicture);
    if (toric) {
        h.BOZR += " \u00D7 " + Format(bs.r_steep(1), "##0.00 ");
        h.BVP += " \u00D7 " + Format(SteepPowerToMake(lens), PowerPicture);
    }
    // d(bs.n) is read only for a zone count within 1..10, so an empty surface leaves TD blank
    // instead of indexing out of range.
    if (bs.n >= 1 && bs.n <= 10)
        h.TD = Format(bs.d(bs.n), "##0.00 ");
    return h;
}

bool IsToricCornea(double flatR0, double steepR0, double threshold)
{
    // The 1e-9 slack lets a typed difference reach the threshold: 7.80 and 7.50 differ by 0.3 give
    // or take rounding error, and still count as toric at threshold 0.3.
    return std::fabs(flatR0 - steepR0) >= threshold - 1e-9;
}

bool IsFrontToricCandidate(double flatR0, double steepR0, double cylinder)
{
    // Within 1e-9 mm, so radii typed 0.35 mm apart are not "less than 0.35" by rounding.
    return std::fabs(flatR0 - steepR0) < 0.35 - 1e-9 && std::fabs(cylinder) >= 1.999;
}

void FitNewLensLogic::Load()
{
    // an import may have changed the patient since OcularRx was last worked out
    SetOcularRxFromPatient(CurrentPatient);
    m_v = EyePrescriptionOf(CurrentPatient, CurrentExam.IsLeftEye);
    m_saveEnabled = false;
    m_editEnabled = false;
    m_commandsEnabled = true;
    blnBusy = false;
}

PrescriptionTexts FitNewLensLogic::LoadTexts() const
{
    return MakePrescriptionTexts(CurrentPatient, CurrentExam, m_v);
}

void FitNewLensLogic::DesignChosen()
{
    // Suggest holds blnBusy while it works, so a list click arriving during a fit does not wipe
    // CurrentLens.
    if (blnBusy)
        return;
    CurrentLens = LensRecord{};
    m_saveEnabled = false;
    m_editEnabled = false;
}

bool FitNewLensLogic::FitFamily(int index, LensRecord& lens, const CorneaRecord& cornea)
{
    // The fits get the ocular sphere, cylinder and axis with BVD 0. Only the Velora, Velora Ultra
    // and custom toric fits take rx; the others take just a sphere or the spherical equivalent.
    SpecRx rx;
    rx.IsSet = true;
    rx.Sph = m_v.dblOcSph;
    rx.Cyl = m_v.dblOcCyl;
    rx.Axis = m_v.dblOcAxis;
    rx.BVD = 0;
    switch (index) {
    case Velora:
        // Velora and Velora Ultra switch to their toric fit at 0.2999, while Nimbra and Custom
        // Multicurve use 0.3.
        return IsToricCornea(cornea.R0Flat, cornea.R0Steep, 0.2999) ? FitVeloraToric(lens, cornea, rx)
                                                                     : FitVelora(lens, cornea, rx);
    case VeloraUltra:
    case VeloraVarifocal: {
        const bool varifocal = index == VeloraVarifocal;
        // Only the varifocal passes the patient's reading add; Velora Ultra fits with 0.
        const double add = varifocal ? m_v.dblReadingAdd : 0;
        return IsToricCornea(cornea.R0Flat, cornea.R0Steep, 0.2999)
                   ? FitVeloraUltraToric(lens, cornea, rx, varifocal, add)
                   : FitVeloraUltra(lens, cornea, rx, false, varifocal, add);
    }
    case Nimbra:
        // A toric cornea only draws a warning here; the spherical Nimbra is still fitted.
        if (IsToricCornea(cornea.R0Flat, cornea.R0Steep, 0.3))
            Tell("K-readings suggest that a toric is required. Toric Nimbra not available, you may wish to try Velora "
                 "or Velora Ultra toric options.");
        return FitNimbra(lens, cornea, m_v.dblOcSph);
    case VeloraOK:
        return FitVeloraOK(lens, cornea, dblOcSphEquiv(), -0.75);
    case VeloraKera:
        return FitVeloraKera(lens, cornea, m_v.dblOcSph);
    case CustomMulticurve:
        return IsToricCornea(cornea.R0Flat, cornea.R0Steep, 0.3) ? FitCustomToric(lens, cornea, rx)
                                                                 : FitCustomSpherical(lens, cornea, m_v.dblOcSph);
    default:
        return false;
    }
}

FitNewLensLogic::SuggestResult FitNewLensLogic::Suggest(int index)
{
    CorneaRecord cornea;
    // The negated comparisons reject a radius of 0, a negative radius or NaN alike.
    if (!SetCornea(cornea) || !(cornea.R0Flat > 0) || !(cornea.R0Steep > 0)) {
        Tell("Error setting cornea. Call Technical Support!");
        return SuggestResult::Stopped;
    }
    if (index <= Select || index >= FitDesignCount) {
        Tell("No design selected. Select the design to use and try again");
        return SuggestResult::Stopped;
    }
    // Ortho-k needs a spherical equivalent at or below -0.25 D. Sphere -1.00 with cylinder -1.50
    // gives -1.75 and passes, and -0.25 itself passes through the slack. No message is shown here
    // because the window shows this stop's note.
    if (index == VeloraOK && dblOcSphEquiv() > -0.25 + 1e-9)
        return SuggestResult::OrthokPowerError;
    if (index == VeloraVarifocal && m_v.dblReadingAdd < 0.25 - 1e-9) {
        Tell("Varifocal selected. Reading add for this patient is less than +0.25. Check patient details.");
        return SuggestResult::Stopped;
    }
    // Every stop above returns before blnBusy is set, so only the stops below need to clear it.
    blnBusy = true;
    BusyPointer busy;
    LensRecord lens;
    lens.is_rigid_lens = true;
    bool found = false;
    const FamilyEntry& family = Families[index];
    if (!SetLensMaterial(lens, family.Material, family.Tint, found)) {
        Tell(family.MissingMaterial);
        blnBusy = false;
        return SuggestResult::Stopped;
    }
    if (!FitFamily(index, lens, cornea)) {
        Tell(index == VeloraOK ? std::string("ERROR: Unable to set Ortho-k lens.")
                               : "ERROR: Unable to set " + std::string(family.Text) + " lens.");
        blnBusy = false;
        return SuggestResult::Stopped;
    }
    // Ortho-k lenses also record the fit date in comments and keep the spherical equivalent in
    // cyl_power.
    if (index == VeloraOK) {
        lens.comments = "New fit: " + FormatDate(Date::Now(), "dd mmm yyyy");
        lens.cyl_power = dblOcSphEquiv();
    }
    lens.blend_descript = TrimBlanks(" / NEW FIT: " + DateText(Date::Now()));
    // CurrentLens is set before the reference lenses are worked out from the same lens. Other
    // families clear Lens1Set, so no earlier fit's reference lens stays marked as set.
    CurrentLens = lens;
    if (index == VeloraOK || index == CustomMulticurve)
        SetReferenceLenses(lens, cornea, m_v.dblOcSph);
    else
        ReferenceLensSet.Lens1Set = false;
    m_editEnabled = true;
    m_saveEnabled = true;
    blnBusy = false;
    return SuggestResult::Fitted;
}

bool FitNewLensLogic::Save(const std::string& notes)
{
    CurrentPatient.Notes = notes;
    // SaveExamLens stores the patient's WorkLens under the exam, and DBSave then writes the
    // patient with it.
    CurrentPatient.WorkLens = CurrentLens;
    if (!SaveExamLens(CurrentExam, CurrentPatient.WorkLens) || !DBSave(CurrentPatient, true))
        return false; // told to the user; Save stays enabled so Close still asks
    // Copying back the stored record's id and exam id keeps CurrentLens matching what was saved.
    CurrentLens.id = CurrentPatient.WorkLens.id;
    CurrentLens.ExamID = CurrentPatient.WorkLens.ExamID;
    m_saveEnabled = false;
    return true;
}

bool FitNewLensLogic::Edit()
{
    // Taken before the editor can change CurrentLens, because this is what PanelCancel restores.
    LensUndoCopy = CurrentLens;
    // Kept so a missing editor restores Save exactly; when the editor returns, CommandsBack
    // enables Save anyway.
    const bool saveWas = m_saveEnabled;
    m_commandsEnabled = false;
    m_saveEnabled = false;
    if (!Windows().EditLens(CurrentLens.design_id)) {
        // no editor for this code: the window stays as it was
        m_commandsEnabled = true;
        m_saveEnabled = saveWas;
        return false;
    }
    CommandsBack();
    return true;
}

bool FitNewLensLogic::Close(const std::string& notes)
{
    if (m_saveEnabled) {
        const MsgAnswer a = Ui().MsgBox("Lens parameters have been changed. Do you want to keep the new values?",
                                        "Fit New Lens", MsgButtons::YesNoCancel, MsgIcon::Question);
        // Cancel and a failed save both keep the window open, while No closes without saving.
        if (a == MsgAnswer::Cancel)
            return false;
        if (a == MsgAnswer::Yes && !Save(notes))
            return false;
    }
    ReferenceLensSet.Lens1Set = false;
    return true;
}

void FitNewLensLogic::CommandsBack()
{
    m_commandsEnabled = true;
    m_saveEnabled = true;
    m_editEnabled = true;
}

bool FitNewLensLogic::ApplyPanel(int n, const QuadrantZone* zones)
{
    blnBusy = true;
    const bool ok = ApplyQuadSymPanel(CurrentLens, n, zones, m_v.dblOcSph);
    blnBusy = false;
    return ok;
}

bool FitNewLensLogic::PanelOK(int n, const QuadrantZone* zones)
{
    if (!ApplyPanel(n, zones))
        return false; // the panel stays open to mend the entry
    CommandsBack();
    return true;
}

void FitNewLensLogic::PanelCancel()
{
    CurrentLens = LensUndoCopy;
    CommandsBack();
}
