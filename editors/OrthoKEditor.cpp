/*
 * Carries the orthokeratology editor's state and decisions between its window and the lens record.
 * Opening copies the current lens into a working copy and an undo copy and fills the form boxes.
 * Each later spin or click reads the boxes back into the working lens and recomputes it, and OK or
 * Cancel decides which copy becomes current. The Filling flag is raised while the code itself sets
 * boxes, so the spin handlers those sets would trigger return at once. The compression factor both
 * sets the base curve and is stored in coeff(1), and the toric periphery solves steep radii from
 * the cornea's steep-meridian sag.
 */
#include "editors/OrthoKEditor.h"

#include "common/CheckedMath.h"
#include "common/Preferences.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "editors/MultiCurveEditor.h"
#include "engine/LensGeometry.h"
#include "engine/SagPrimitives.h"
#include "topography/PointQueries.h"
#include "topography/TearLayer.h"

#include <cmath>

namespace {

// The shape factor p = 1 − e², here 1 − 0.2025, used by ApplyPeriphery when the corneal model mode
// is neither 2 (instrument eccentricity) nor 3 (measured sag).
constexpr double DefaultCornealP = 0.7975; // e = 0.45

// Shows a message under the program title with only an OK button.
void Tell(const std::string& text)
{
    Ui().MsgBox(text, ProgramTitle, MsgButtons::OK, MsgIcon::None);
}

} // namespace

OrthoKEditor::OrthoKEditor(bool veloraOK)
    : LensEditorShell(veloraOK ? EditorDesign::VeloraOK : EditorDesign::Orthokeratology), m_veloraOK(veloraOK)
{
    // The zone count starts at 5 within 4 to 5, whole numbers only, and its box is disabled.
    spxN = EditorBox::Design(5, 4, 5, 1);
    spxN.decimals = 0;
    spxN.enabled = false;
    for (int k = 0; k < Rows; ++k) {
        // Radius boxes step 0.05 mm for zones 1 to 3 and 0.10 mm for zones 4 and 5; diameters step
        // 0.10 mm up to 25.
        const double step = k >= 3 ? 0.10 : 0.05;
        spxR[k] = EditorBox::Design(7.80, 0, 100, step);
        spxRS[k] = EditorBox::Design(7.30, 0, 100, step);
        spxD[k] = EditorBox::Design(6.00, 0, 25, 0.10);
    }
    // Zone 1's radii are not typed: ApplyCompressionFactor works them out from the flat K, the
    // factor and the prescription.
    spxR[0].enabled = spxRS[0].enabled = false;
    spxCompressionFactor = EditorBox::Design(0, -8, 8, 0.25);
    // Mode 3 of ApplyPeriphery reads the cornea through this hook, so a caller can replace the
    // exam's measured sag.
    SteepMeridianSag = [](double d) { return MeanSagAlongSteepMeridian(d); };
    // These windows never change their Apply and OK buttons.
    ApplyEnabled = SaveEnabled = true;
}

// ---- Opening ----

void OrthoKEditor::OpenLensEditor()
{
    BusyPointer busy;
    // Filling stays up through opening so the boxes set below fire no recomputes;
    // ToggleToricPeriphery's ticked branch also returns while it is set.
    Filling = true;
    Closed = false;
    // Edits go to WorkingLens; UndoLens is what Cancel restores.
    WorkingLens = CurrentLens;
    UndoLens = CurrentLens;
    FluoresceinDrawn = false;
    ShowPatientPanel();

    const LensRecord& lens = WorkingLens;
    if (lens.is_lens_ok) {
        // Only the plain and toric codes set the tick, and any other code leaves it as it was. The
        // unticked call runs only on the plain code, so it never meets 206 or 409 here and opening
        // never renames the design.
        if (lens.design_id == PlainCode()) {
            ToricTickedBox = false;
            ToggleToricPeriphery(false);
        } else if (lens.design_id == ToricCode()) {
            ToricTickedBox = true;
            ToggleToricPeriphery(true);
        }
        const BackSurface& bs = lens.back_surface;
        spxN.Set(bs.n);
        // ChangeZoneCount returns while Filling is set, so the flag is dropped for this one call
        // that shows the right number of rows.
        Filling = false;
        ChangeZoneCount();
        Filling = true;
        for (int i = 1; i <= std::min(bs.n, Rows); ++i) {
            spxR[i - 1].Set(bs.r(i));
            // Steep boxes are filled only for a toric periphery; otherwise they keep their last
            // values.
            if (ToricTickedBox)
                spxRS[i - 1].Set(bs.r_steep(i));
            spxD[i - 1].Set(bs.d(i));
        }
        // Reopening shows the factor the lens was made with, since coeff(1) holds it.
        spxCompressionFactor.Set(bs.coeff(1));
        DrawPicture();
        FluoresceinDrawn = true;
        ShowATLT();
    } else {
        Tell("Ortho-k: Lens not correctly set.");
    }
    Filling = false;
}

// ---- Zone rows ----

void OrthoKEditor::ShowZoneRows(int n)
{
    // Saved and restored rather than cleared, so a call made during opening leaves opening's guard
    // in place.
    const bool was = Filling;
    Filling = true;
    // Clamped, so a count of 7 shows 5 rows and a negative one shows none.
    RowsShown = std::clamp(n, 0, Rows);
    for (int k = 0; k < Rows; ++k) {
        spxR[k].visible = spxD[k].visible = k < RowsShown;
        // Without the tick, the steep boxes keep whatever visibility ShowSteepColumn gave them.
        if (ToricTickedBox)
            spxRS[k].visible = k < RowsShown;
    }
    Filling = was;
}

void OrthoKEditor::ShowSteepColumn()
{
    for (int k = 0; k < Rows; ++k)
        spxRS[k].visible = ToricTickedBox && k < static_cast<int>(std::lround(spxN.value));
    SteepControlsVisible = ToricTickedBox;
}

void OrthoKEditor::ChangeZoneCount()
{
    if (Filling)
        return;
    ShowZoneRows(static_cast<int>(std::lround(spxN.value)));
    // A new zone count invalidates the drawn fit, so the picture stays cleared until the next
    // apply.
    ClearPicture();
    FluoresceinDrawn = false;
}

void OrthoKEditor::ReadZonesFromForm()
{
    BackSurface& bs = WorkingLens.back_surface;
    MultiCurveEditor::ReadZoneRows(bs, spxN, spxR, spxRS, spxD, ToricTickedBox);
    // A failed check leaves FaultKind and FaultRow for the window, which focuses the faulty
    // diameter box.
    RangeError = !MultiCurveEditor::CheckAndLiftZones(bs, FaultKind, FaultRow);
}

// ---- Recompute ----

bool OrthoKEditor::SetOrthoLensFromForm()
{
    const bool was = Filling;
    // Raised while recomputing and restored afterwards, so any spin handler reached meanwhile
    // returns at once.
    Filling = true;
    LensRecord& lens = WorkingLens;
    bool ok = false;
    ReadZonesFromForm();
    if (!RangeError) {
        BackSurface& bs = lens.back_surface;
        bs.coeff(1) = spxCompressionFactor.value;
        // The power is the factor's negative: a factor of −0.75 D gives bvp +0.75 D.
        lens.bvp = -bs.coeff(1);
        double tc = 0;
        double da1 = 0;
        // When no thickness exists for this power, is_lens_ok is left untouched and the call
        // returns false.
        if (!GetOrthoKCentreThickness(lens.bvp, tc, da1)) {
            Tell("Error setting tc");
        } else {
            lens.tc = tc;
            lens.front_surface.da(1) = da1;
            lens.read_add1 = 0;
            lens.cd = true;
            lens.ptc_ok = true;
            // The second front zone takes the last back zone's diameter: on a 5-zone lens with
            // d(5) = 10.60 it is 10.60, with a fixed 0.12 in ta(2).
            lens.front_surface.da(2) = bs.d(bs.n);
            lens.front_surface.ta(2) = 0.12;
            try {
                CalcFrontSurface(lens);
                lens.is_lens_ok = true;
                ok = true;
            } catch (const ArithError&) {
                lens.is_lens_ok = false;
            }
        }
    }
    Filling = was;
    return ok;
}

void OrthoKEditor::ApplyLensEdit()
{
    BusyPointer busy;
    if (SetOrthoLensFromForm())
        CurrentLens = WorkingLens;
    else
        WorkingLens = CurrentLens; // a lens that failed its checks never reaches OK
    // The picture is drawn in either case, from the restored lens after a failure.
    DrawPicture();
    FluoresceinDrawn = true;
    ShowATLT();
}

void OrthoKEditor::ShowATLT()
{
    // 0, 0 asks for the clearance at the lens centre.
    ShowClearanceAt(ATLTText, 0, 0);
}

void OrthoKEditor::ApplyOnSpin()
{
    if (Filling)
        return;
    ApplyLensEdit();
}

void OrthoKEditor::SpinDiameter()
{
    if (Filling)
        return;
    // A diameter change does not recompute: the picture is cleared and waits for Apply or another
    // radius spin.
    ClearPicture();
    FluoresceinDrawn = false;
}

void OrthoKEditor::ApplyCompressionFactor()
{
    BusyPointer busy;
    const double F = spxCompressionFactor.value;
    // The spherical equivalent, as the first fit takes it: on a toric prescription the
    // sphere alone would re-base the lens the fit made at its own compression.
    const OcularEyeRx& eye = CurrentExam.IsLeftEye ? OcularRx.Left : OcularRx.Right;
    // For example, sphere −2.00 with cylinder −1.00 gives S = −2.50.
    const double S = eye.Sph + eye.Cyl / 2;
    const double Rf = InstrumentSimK.FlatR0;
    // Traced: a flat K radius of 7.80 mm gives 337.5/7.80 ≈ 43.27; with F = 0 and S = −2.50 the
    // sum is ≈ 40.77, so r0 = 337.5/40.77 ≈ 8.28 mm. An Rf of zero or less forces the sum to 0, so
    // nothing is divided by zero.
    const double sum = Rf > 0 ? 337.5 / Rf + F + S : 0;
    if (Rf <= 0 || sum <= 0) {
        // No flat K from the instrument, or a factor and prescription that leave no
        // positive base-curve power: nothing to work a base curve out from.
        Tell("No base curve can be worked out: the exam gives no flat K, or the compression factor and the "
             "prescription leave none.");
        // The box goes back to the factor stored in the lens, so the form never shows a factor
        // that was not applied.
        spxCompressionFactor.Set(WorkingLens.back_surface.coeff(1));
        return;
    }
    const double r0 = 337.5 / sum;
    spxR[0].Set(r0);
    // The steep column's base curve gets the same radius.
    if (ToricTickedBox)
        spxRS[0].Set(r0);
    // The recompute reads the new zone-1 radius and the factor back from the boxes.
    ApplyLensEdit();
}

// ---- Toric periphery ----

void OrthoKEditor::FillSteepBoxes()
{
    const BackSurface& bs = WorkingLens.back_surface;
    // Shows the steep radii the lens now holds, for the zones that have a row.
    for (int j = 1; j <= std::min(bs.n, Rows); ++j)
        spxRS[j - 1].Set(bs.r_steep(j));
}

void OrthoKEditor::ToggleToricPeriphery(bool ticked)
{
    // The tick and steep column update first, even when the lens is unusable and nothing is
    // recomputed.
    ToricTickedBox = ticked;
    ShowSteepColumn();
    LensRecord& lens = WorkingLens;
    if (!ticked) {
        if (!lens.is_lens_ok)
            return;
        // Unticking turns a toric-periphery design back into its plain one (206 to 205 overnight,
        // 409 to 407 on Velora OK) and recomputes; other codes are left unchanged.
        if (!m_veloraOK && lens.design_id == 206) {
            lens.design_id = 205;
            lens.design = "Vesperine";
            ApplyLensEdit();
        } else if (m_veloraOK && lens.design_id == 409) {
            lens.design_id = 407;
            lens.design = "VeloraOK";
            ApplyLensEdit();
        }
        return;
    }
    // During opening, Filling stops the solve: OpenLensEditor fills the steep boxes itself.
    if (!lens.is_lens_ok || Filling)
        return;
    if (lens.design_id == PlainCode()) {
        // is_ski_bevel selects the second set of offsets.
        const bool second = lens.back_surface.is_ski_bevel;
        const bool ok = second ? SetToricPeriphery2(lens) : SetToricPeriphery(lens);
        if (!ok) {
            if (second)
                Tell(m_veloraOK ? "Error calculating toric periphery." : "Error calculating toric periphery (V2)");
            else
                Tell("Error calculating toric periphery");
            return;
        }
        FillSteepBoxes();
        ApplyLensEdit();
    } else if (lens.design_id == ToricCode()) {
        // A lens already on the toric code needs no solving, only its steep radii shown.
        FillSteepBoxes();
    }
}

bool OrthoKEditor::SetToricPeriphery(LensRecord& lens)
{
    // C holds per-zone offsets at indices 2 to 5 and A a shared offset; ApplyPeriphery subtracts A
    // − C[i] from the target sag.
    static const PeripheryOffsets overnight{{0, 0, 0.01, 0, 0.065, 0.145}, 0.005, 206, "Vesperine Toric Periphery",
                                            "Fatal Error: Unable to calculate Vesperine"};
    static const PeripheryOffsets velora{{0, 0, 0.01, 0, 0.065, 0.145}, 0.005, 409, "VeloraOK Toric Periphery",
                                         "Fatal Error: Unable to calculate ortho-k lens."};
    return ApplyPeriphery(lens, m_veloraOK ? velora : overnight);
}

bool OrthoKEditor::SetToricPeriphery2(LensRecord& lens)
{
    // Differs from the first set in A and in which zones carry offsets; the Velora OK set keeps
    // code 409.
    static const PeripheryOffsets overnight{{0, 0, 0.01, 0, 0, 0.11}, 0.015, 221, "Orthokeratology Toric Periphery",
                                            "Fatal Error: Unable to calculate Vesperine 2"};
    static const PeripheryOffsets velora{{0, 0, 0.01, 0.005, 0, 0.09}, 0.005, 409, "VeloraOK Toric Periphery",
                                         "Fatal Error: Unable to calculate VeloraOK"};
    return ApplyPeriphery(lens, m_veloraOK ? velora : overnight);
}

bool OrthoKEditor::ApplyPeriphery(LensRecord& lens, const PeripheryOffsets& o)
{
    // A whole copy, so every exit except success leaves the lens exactly as it came in.
    const LensRecord kept = lens;
    try {
        BackSurface& bs = lens.back_surface;
        const double Rs = InstrumentSimK.SteepR0;
        const double e = InstrumentSimK.SteepE;
        // Mode 2 takes p from the instrument's steep eccentricity: e = 0.5 gives p = 0.75.
        const double p = CornealModelMode == 2 ? 1 - e * e : DefaultCornealP;
        const double B = bs.r(1);
        // Zone 1 keeps the base-curve radius B; target sags are set from zone 2 on.
        for (int i = 2; i <= std::min(bs.n, Rows); ++i) {
            const double y = bs.d(i) / 2;
            const double s = CornealModelMode == 3 ? SteepMeridianSag(y) : ConicSag(Rs, p, y);
            // With the first overnight set, zone 4's target is lowered by 0.005 and zone 5's
            // raised by 0.14 (−0.005 + 0.145).
            bs.z(i) = SphereSag(B, bs.d(i)) - (s + o.A - o.C[i]);
        }
        // CalcBackRadiiFromSags turns the target sags into radii, writing them into the lens in
        // place.
        if (!CalcBackRadiiFromSags(lens)) {
            Tell(o.failure);
            lens = kept;
            return false;
        }
        // Starts from the untouched copy, so only r_steep, code and design change; the flat radii
        // and the sags written above are dropped.
        LensRecord result = kept;
        for (int j = 1; j <= bs.n; ++j)
            result.back_surface.r_steep(j) = bs.r(j);
        result.design_id = o.code;
        result.design = o.design;
        lens = result;
        return true;
    } catch (const ArithError&) {
        // The steep targets written so far must not stay in the lens OK stores.
        lens = kept;
        return false;
    }
}

// ---- OK and Cancel ----

void OrthoKEditor::SaveEditedLens()
{
    // A lens left on the plain code, after unticking for instance, has its first steep radius
    // zeroed before it is stored.
    if (WorkingLens.design_id == (m_veloraOK ? 407 : 205))
        WorkingLens.back_surface.r_steep(1) = 0;
    CurrentLens = WorkingLens;
    StoreLensWhenAsked();
    Closed = true;
}

void OrthoKEditor::CancelLensEdit()
{
    // Cancel returns to the lens as it was at opening, dropping applied edits too, since
    // ApplyLensEdit wrote them into CurrentLens.
    CurrentLens = UndoLens;
    Closed = true;
}

// ---- Help panels ----

void OrthoKEditor::ShowCompressionHelp()
{
    InfoShown = true;
    // InfoLeft differs between the two windows; the window's ShowForm moves the panel there.
    InfoLeft = m_veloraOK ? 3030 : 1290;
    InfoTop = 5100;
    // Only one explanation shows at a time.
    ExplainCompShown = true;
    ExplainATLTShown = false;
}

void OrthoKEditor::ShowATLTHelp()
{
    InfoShown = true;
    InfoLeft = m_veloraOK ? 2400 : 660;
    InfoTop = 4260;
    ExplainATLTShown = true;
    ExplainCompShown = false;
}

void OrthoKEditor::HideOrthoHelp()
{
    // Hides the panel only; the explanation flags stay, and the next help button sets them again.
    InfoShown = false;
}

void OrthoKEditor::HideATLTHelp()
{
    // Hides the ATLT text but leaves the panel up.
    ExplainATLTShown = false;
}

void OrthoKEditor::HideSecondaryLabel()
{
    SecondaryLabelShown = false;
}
