/*
 * Builds the reference lenses that the tear-layer view compares against, and their apical tear
 * layer. SetReferenceLenses picks a builder by design code. Each builder builds its lens(es) on
 * fresh LensRecord copies that carry the edited lens's material, then copies them into the shared
 * ReferenceLensSet with the reference cornea's radius and p. RefATLT comes from CalcATLT (which
 * finds the low spot through FindLowSpot and LowSpotAlong), from the common ortho-k clearance or
 * from ArcadyneClearance. ArithError from the builders is caught in SetReferenceLenses.
 */
#include "engine/ReferenceLenses.h"

#include "common/CheckedMath.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "engine/ArcadyneDesign.h"
#include "engine/CustomLenses.h"
#include "engine/OrthoKSetters.h"
#include "engine/SagPrimitives.h"
#include "engine/StepRounding.h"

#include <algorithm>

ReferenceLensSetRecord ReferenceLensSet;

namespace {

// With the eccentricity 0.45 set below, p = 1 - 0.45^2 = 0.7975.
constexpr double ReferenceP = 0.7975;

// Rotationally symmetric cornea: both meridians get the same r0, so corneaB differs from corneaA
// only in radius.
CorneaRecord ReferenceCornea(double r0)
{
    CorneaRecord c;
    c.R0Flat = r0;
    c.R0Steep = r0;
    c.FlatAxis = 180;
    c.PFlat = ReferenceP;
    c.PSteep = ReferenceP;
    c.EFlat = 0.45;
    c.ESteep = 0.45;
    c.Topographer = "Manual";
    c.FlatEValid = true;
    c.IsSet = true;
    return c;
}

// Chord of the lowest (cornea - lens) along one meridian, 0 when never below the lens.
double LowSpotAlong(const BackSurface& bs, double R0, double p)
{
    const double dn = bs.d(bs.n);
    double lowest = 0;
    double at = 0;
    auto consider = [&](double D) {
        const double diff = Checked(ConicSag(R0, p, D / 2) - MultiCurveSag(D, bs.n, bs.r, bs.d));
        if (diff < lowest) {
            lowest = diff;
            at = D;
        }
    };
    // Chords run 0, 0.02, and so on up to d(n). The 1e-9 slack keeps the last step when rounding
    // puts k * 0.02 a hair above d(n), and min clamps it back to d(n).
    for (int k = 0;; ++k) {
        const double D = k * 0.02;
        if (D > dn + 1e-9)
            break;
        consider(std::min(D, dn));
    }
    // Zone diameters are tested exactly, so a junction between sampling steps is not missed; with
    // a strict <, a tie keeps the first chord found.
    for (int i = 1; i <= bs.n; ++i)
        consider(bs.d(i));
    return at;
}

bool SphericalReferences(const LensRecord& lens, const CorneaRecord& corneaA, LensRecord R1)
{
    const BackSurface& bs = lens.back_surface;
    const double flat = InstrumentSimK.FlatR0;
    double ozd = bs.d(1);  // a copy: the edited lens keeps its optic zone
    if (SetReferenceSpherical(R1, bs.r(1), bs.d(bs.n), ozd, -3.00)) {
        CalcATLT(R1.back_surface, corneaA, ReferenceLensSet.RefATLT);
        ReferenceLensSet.Lens1 = R1;
        ReferenceLensSet.Cornea1R0 = flat;
        ReferenceLensSet.CorneaP = ReferenceP;
        ReferenceLensSet.Lens1Set = true;
        ReferenceLensSet.Lens2Set = false;
    } else {
        ShowMessage("Spherical Rx: Error setting reference lens: Call Gorvald!", ProgramTitle, MsgIcon::None);
        ReferenceLensSet.Lens1Set = false;
    }
    // True in both branches: a failed build only shows the message and clears Lens1Set.
    return true;
}

bool ToricReferences(const LensRecord& lens, const CorneaRecord& corneaA, const CorneaRecord& corneaB,
                     bool againstTheRule, LensRecord R1, LensRecord R2)
{
    const BackSurface& bs = lens.back_surface;
    const double flat = InstrumentSimK.FlatR0;
    const double steep = InstrumentSimK.SteepR0;
    // The flat-meridian lens uses the flat radius passed through RoundToStep005; the steep one
    // adds 0.05 before rounding.
    const double rf = RoundToStep005(flat);
    const double rs = RoundToStep005(steep + 0.05);
    double ozd1 = bs.d(1);
    double ozd2 = bs.d(1);
    // Both lenses are attempted before either result is used, so one meridian's failure does not
    // stop the other.
    const bool ok1 = SetReferenceSpherical(R1, rf, bs.d(bs.n), ozd1, -3.00);
    const bool ok2 = SetReferenceSpherical(R2, rs, bs.d(bs.n), ozd2, -3.00);
    if (ok1) {
        ReferenceLensSet.Lens1 = R1;
        ReferenceLensSet.Cornea1R0 = flat;
        ReferenceLensSet.CorneaP = ReferenceP;
        ReferenceLensSet.Lens1Set = true;
    } else {
        ShowMessage("Spherical Rx Toric, Flat meridian: Error setting reference lens: Call Gorvald!", ProgramTitle,
                    MsgIcon::None);
        ReferenceLensSet.Lens1Set = false;
    }
    if (ok2) {
        ReferenceLensSet.Lens2 = R2;
        ReferenceLensSet.Cornea2R0 = steep;
        ReferenceLensSet.CorneaP = ReferenceP;
        ReferenceLensSet.Lens2Set = true;
    } else {
        ShowMessage("Spherical Rx Toric, Steep meridian: Error setting reference lens: Call Gorvald!", ProgramTitle,
                    MsgIcon::None);
        ReferenceLensSet.Lens2Set = false;
    }
    // Against-the-rule corneas take the tear layer from the steep lens on the steep-radius cornea;
    // others take it from the flat lens on the flat-radius cornea.
    if (againstTheRule)
        CalcATLT(R2.back_surface, corneaB, ReferenceLensSet.RefATLT);
    else
        CalcATLT(R1.back_surface, corneaA, ReferenceLensSet.RefATLT);
    return true;
}

bool OrthoKReference(const LensRecord& lens, double target, LensRecord R1)
{
    const BackSurface& bs = lens.back_surface;
    const bool fiveCurve = lens.design_id == 407 || lens.design_id == 409;
    R1.back_surface.n = bs.n;
    // The reference keeps the edited lens's zone count, diameters and coeff(1); coeff(1) is also
    // passed as the allowance.
    for (int i = 1; i <= 5; ++i)
        R1.back_surface.d(i) = bs.d(i);
    R1.back_surface.coeff(1) = bs.coeff(1);
    OrthoKOffsets offsets;
    // Clearances map c(1..5) to offsets(1..5), c(9) to the common term offsets(11) and c(10) to
    // offsets(12).
    for (int i = 1; i <= 5; ++i)
        offsets(i) = bs.c(i);
    offsets(11) = bs.c(9);
    offsets(12) = bs.c(10);
    const double flat = InstrumentSimK.FlatR0;
    const bool ok = fiveCurve ? SetOrthoKLens(R1, flat, ReferenceP, target, bs.coeff(1), offsets)
                              : SetClassicVesperine(R1, flat, ReferenceP, target, bs.coeff(1), offsets);
    if (!ok) {
        ShowMessage(fiveCurve ? "Error calculating Orthokeratology reference lens."
                              : "Error calculating Orthokeratology reference lens. Call Gorvald",
                    ProgramTitle, MsgIcon::None);
        return false;
    }
    ReferenceLensSet.Lens1 = R1;
    ReferenceLensSet.Cornea1R0 = flat;
    ReferenceLensSet.CorneaP = ReferenceP;
    // The common clearance offsets(11) serves as the reference tear layer.
    ReferenceLensSet.RefATLT = offsets(11);
    ReferenceLensSet.Lens1Set = true;
    ReferenceLensSet.Lens2Set = false;
    return true;
}

bool AsphericReference(const LensRecord& lens, const CorneaRecord& corneaA, LensRecord R1)
{
    const BackSurface& bs = lens.back_surface;
    // The bevel width and sag reduction are passed only when n is at least 1; otherwise 0 is
    // passed.
    const bool band = bs.n >= 1;
    if (!SetArcadyneLens(R1, bs.r(1), bs.d(1), bs.z(1), bs.d(2), bs.n, band ? bs.ski_bevel_width : 0,
                         band ? bs.ski_bevel_sag_reduction : 0, true, 0.06, -3.00, 0.15, 7.8, 0.12, 0, 0)) {
        ShowMessage("Arcadyne A: Error setting reference lens: Call Gorvald!", ProgramTitle, MsgIcon::None);
        return false;
    }
    double edge = 0;
    // edge is computed and discarded, so only RefATLT is kept; Lens2Set is left as it was.
    ArcadyneClearance(R1.back_surface, corneaA, ReferenceLensSet.RefATLT, edge);
    ReferenceLensSet.Lens1 = R1;
    ReferenceLensSet.Cornea1R0 = InstrumentSimK.FlatR0;
    ReferenceLensSet.CorneaP = ReferenceP;
    ReferenceLensSet.Lens1Set = true;
    return true;
}

} // namespace

bool SetReferenceLenses(const LensRecord& lens, const CorneaRecord& cornea, double target)
{
    try {
        const double a = cornea.FlatAxis;
        // A flat axis from 46 to 134 inclusive counts as against the rule: 90 is, while 45 and 180
        // are not.
        const bool againstTheRule = 46 <= a && a <= 134;
        const CorneaRecord corneaA = ReferenceCornea(InstrumentSimK.FlatR0);
        const CorneaRecord corneaB = ReferenceCornea(InstrumentSimK.SteepR0);
        // R2 starts as a copy of R1, so both reference lenses carry the edited lens's rigid
        // material.
        LensRecord R1;
        R1.rigid_material = lens.rigid_material;
        LensRecord R2 = R1;
        switch (lens.design_id) {
        case 70: case 73:
            return SphericalReferences(lens, corneaA, R1);
        case 72:
            return ToricReferences(lens, corneaA, corneaB, againstTheRule, R1, R2);
        case 205: case 206: case 220: case 221: case 407: case 409:
            return OrthoKReference(lens, target, R1);
        case 208: case 210: case 215:
            return AsphericReference(lens, corneaA, R1);
        default:
            ShowMessage("Error setting reference lenses. Reference tear layer may not display correctly", ProgramTitle,
                        MsgIcon::None);
            return true;
        }
    } catch (const ArithError&) {
        return false;
    }
}

bool CalcATLT(const BackSurface& bs, const CorneaRecord& cornea, double& ATLT)
{
    double Df = 0, Ds = 0;
    if (!FindLowSpot(bs, cornea, Df, Ds)) {
        ShowMessage("Error: Unable to calculate ATLT, spherical Rx design. Call Gorvald.", ProgramTitle, MsgIcon::None);
        return false;
    }
    try {
        double b = MultiCurveSag(Df, bs.n, bs.r, bs.d) - ConicSag(cornea.R0Flat, cornea.PFlat, Df / 2);
        // A gap below zero, with the lens under the cornea, counts as no tear layer.
        if (b < 0)
            b = 0;
        // The steep meridian with its own shape factor, as its low spot was found.
        double s = MultiCurveSag(Ds, bs.n, bs.r, bs.d) - ConicSag(cornea.R0Steep, cornea.PSteep, Ds / 2);
        if (s < 0)
            s = 0;
        // Example: a flat gap of 0.012 and a steep gap of 0.018 give an ATLT of 0.018.
        ATLT = Checked(s > b ? s : b);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool FindLowSpot(const BackSurface& bs, const CorneaRecord& cornea, double& flatChord, double& steepChord)
{
    try {
        const double f = LowSpotAlong(bs, cornea.R0Flat, cornea.PFlat);
        const double s = LowSpotAlong(bs, cornea.R0Steep, cornea.PSteep);
        flatChord = f;
        steepChord = s;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}
