/*
 * Runs a one-click first fit for a lens family. RunQuickFit takes the cornea of the last analysis,
 * gives a new lens the family's material and tint, fits it with the current eye's ocular
 * prescription, stores it and saves the patient, then has the host show it. RowOf's table supplies
 * each family's material, messages and fit routine. The wrappers choose toric or spherical designs
 * from the cornea's flat–steep difference.
 */
#include "mainwindow/QuickFit.h"

#include "catalogue/MaterialStore.h"
#include "common/CorneaRecord.h"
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
#include "engine/VeloraSetters.h"
#include "engine/Prescriptions.h"
#include "topography/CorneaModel.h"

#include <cmath>

namespace {

void Say(const std::string& text)
{
    // Messages here carry the program title and no icon.
    Ui().MsgBox(text, ProgramTitle, MsgButtons::OK, MsgIcon::None);
}

// What one click works with.
struct FitInput
{
    CorneaRecord cornea;
    SpecRx rx;              // the eye's prescription at the eye, vertex distance 0
    double ocularSphere = 0;
    double readingAdd = 0;
    double toricTest = 0;   // |flat - steep| apical radius, mm
};

using FitRoutine = bool (*)(LensRecord&, const FitInput&);

// One family: its default material and tint, the message when that material is missing, its fit
// routine, and its own fit-failure message or null for the generic one.
struct FamilyRow
{
    const char* name;
    const char* material;
    const char* tint;
    const char* missingMaterial;
    FitRoutine fit;
    const char* fitFailed;
};

bool FitVeloraFamily(LensRecord& lens, const FitInput& in)
{
    // A difference of 0.2999 mm or more chooses the toric design; for example, flat 7.80 and steep
    // 7.45 give 0.35, so the fit is toric.
    return in.toricTest >= 0.2999 ? FitVeloraToric(lens, in.cornea, in.rx) : FitVelora(lens, in.cornea, in.rx);
}

bool FitUltra(LensRecord& lens, const FitInput& in, bool varifocal, double add)
{
    // The varifocal flag and add reach both designs; the plain Ultra passes 0 as the add.
    return in.toricTest >= 0.2999 ? FitVeloraUltraToric(lens, in.cornea, in.rx, varifocal, add)
                                  : FitVeloraUltra(lens, in.cornea, in.rx, false, varifocal, add);
}

bool FitUltraFamily(LensRecord& lens, const FitInput& in)
{
    return FitUltra(lens, in, false, 0);
}

bool FitVarifocalFamily(LensRecord& lens, const FitInput& in)
{
    return FitUltra(lens, in, true, in.readingAdd);
}

bool FitNimbraFamily(LensRecord& lens, const FitInput& in)
{
    // The warning does not stop the fit: a spherical Nimbra is still fitted on the ocular sphere.
    if (in.toricTest >= 0.3)
        Say("K-readings suggest that a toric is required. Toric Nimbra not available, you may wish to try Velora or "
            "Velora Ultra toric options.");
    return FitNimbra(lens, in.cornea, in.ocularSphere);
}

bool FitOrthoKFamily(LensRecord& lens, const FitInput& in)
{
    // Sphere plus half the cylinder is the spherical equivalent; for example, sphere -3.00 with
    // cylinder -1.00 gives -3.50.
    return FitVeloraOK(lens, in.cornea, in.ocularSphere + in.rx.Cyl / 2, -0.75);
}

bool FitKeraFamily(LensRecord& lens, const FitInput& in)
{
    return FitVeloraKera(lens, in.cornea, in.ocularSphere);
}

bool FitCustomFamily(LensRecord& lens, const FitInput& in)
{
    return in.toricTest >= 0.3 ? FitCustomToric(lens, in.cornea, in.rx)
                               : FitCustomSpherical(lens, in.cornea, in.ocularSphere);
}

constexpr const char* VeloraMissing = "Velora: Default material Brevan RV Tint = Blue not found. Call Technical Support.";

const FamilyRow& RowOf(QuickFitFamily family)
{
    static const FamilyRow rows[] = {
        {"Velora", "Brevan RV", "Blue", VeloraMissing, FitVeloraFamily, nullptr},
        {"Velora Ultra", "Brevan RV", "Blue", VeloraMissing, FitUltraFamily, nullptr},
        {"Velora Varifocal", "Brevan RV", "Blue",
         "Velora Varifocal: Material Brevan RV with Tint = Blue not found. Call Technical Support.", FitVarifocalFamily,
         nullptr},
        {"Nimbra", "Nimbra I", "Ice Blue",
         "Nimbra: Material Nimbra I with Tint = Ice Blue not found. Call Technical Support.", FitNimbraFamily, nullptr},
        {"VeloraOK", "Brevan TX", "Blue",
         "VeloraOK: Material Brevan TX with Tint = Blue not found. Call Technical Support.", FitOrthoKFamily,
         "ERROR: Unable to set Ortho-k lens."},
        {"VeloraKera", "Brevan RV", "Blue",
         "VeloraKera: Material Brevan RV with Tint = Blue not found. Call Technical Support.", FitKeraFamily,
         "VeloraKera: Unable to fit the keratoconus lens to this cornea."},
        {"Custom Spherical", "Brevan RV", "Blue", VeloraMissing, FitCustomFamily, nullptr},
    };
    // Rows are indexed by the enumeration value, so their order must match QuickFitFamily's;
    // VeloraOK, value 4, reads the fifth row.
    return rows[static_cast<int>(family)];
}

} // namespace

bool CorneaOfLastAnalysis(CorneaRecord& cornea)
{
    // SetCornea runs only when the analysis succeeded and both sim-K radii are nonzero.
    if (!CorneaModel.AnalysisOK || FinalSimK.FlatR0 == 0 || FinalSimK.SteepR0 == 0 || !SetCornea(cornea)) {
        Say("Error setting cornea. Call Technical Support!");
        return false;
    }
    return true;
}

bool RunQuickFit(QuickFitFamily family, QuickFitHost& host)
{
    const FamilyRow& row = RowOf(family);
    BusyPointer busy;
    FitInput in;
    if (!CorneaOfLastAnalysis(in.cornea))
        return false;
    LensRecord lens;
    bool found = false;
    // The material must both be set and be reported found.
    if (!SetLensMaterial(lens, row.material, row.tint, found) || !found) {
        Say(row.missingMaterial);
        return false;
    }
    // The prescription of this patient, not one left from an earlier import.
    SetOcularRxFromPatient(CurrentPatient);
    const bool left = CurrentExam.IsLeftEye;
    // The eye comes from the current exam, so a left-eye exam fits with the left ocular
    // prescription and the left reading add.
    const OcularEyeRx& eye = left ? OcularRx.Left : OcularRx.Right;
    in.rx = SpecRx{true, eye.Sph, eye.Cyl, eye.Axis, 0};
    in.ocularSphere = eye.Sph;
    in.readingAdd = left ? CurrentPatient.lt_reading_add : CurrentPatient.rt_reading_add;
    // This absolute difference of the apical radii, in mm, is what the wrappers compare against
    // their toric threshold.
    in.toricTest = std::fabs(in.cornea.R0Flat - in.cornea.R0Steep);

    if (!row.fit(lens, in)) {
        Say(row.fitFailed ? std::string(row.fitFailed)
                          : std::string(row.name) + ": The first fit failed for this cornea. No lens was stored.");
        return false;
    }
    CurrentLens = lens;
    CurrentPatient.WorkLens = CurrentLens;
    // The patient is saved only after the lens is stored under the exam; a failure of either
    // returns false with no message here.
    if (!SaveExamLens(CurrentExam, CurrentPatient.WorkLens) || !DBSave(CurrentPatient, true))
        return false;
    // Copied back after the saves, so CurrentLens matches the stored work lens.
    CurrentLens = CurrentPatient.WorkLens;
    host.ShowFittedLens(left);
    return true;
}
