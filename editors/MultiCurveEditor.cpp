/*
 * The logic behind the multi-curve editor and its keratoconus variant. Opening copies CurrentLens
 * into WorkingLens and UndoLens, picks an editing type from the design code and loads the lens's
 * zones into the boxes. Every later event (spins, typed zones, diameter sets, suggestions) ends in
 * ApplyLensEdit. ApplyLensEdit reads the boxes into WorkingLens through the setter for that type,
 * then either commits it to CurrentLens or puts it back. Save and Cancel then choose among
 * WorkingLens, the last stored lens and UndoLens. The Filling flag keeps handlers quiet while the
 * code itself fills the boxes.
 */
#include "editors/MultiCurveEditor.h"

#include "catalogue/MaterialStore.h"
#include "common/CheckedMath.h"
#include "common/Date.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "engine/CentreThickness.h"
#include "engine/Cornea.h"
#include "engine/CustomLenses.h"
#include "engine/LensGeometry.h"
#include "engine/LensStamp.h"
#include "engine/Prescriptions.h"
#include "engine/SagPrimitives.h"

#include <algorithm>
#include <cmath>

namespace {

// Diameters are typed to hundredths: a step compared on raw doubles would refuse 8.35 after
// 8.30, whose sum 8.30 + 0.05 lies a hair above 8.35.
constexpr double DiameterTolerance = 1e-9;

// A plain message under the program title with only an OK button.
void Tell(const std::string& text)
{
    Ui().MsgBox(text, ProgramTitle, MsgButtons::OK, MsgIcon::None);
}

// Beeps first, then shows the text under the "Range Check" title. CheckZoneRanges calls it before
// each of its range-fault returns.
void RangeFault(const char* text)
{
    Ui().Beep();
    Ui().MsgBox(text, "Range Check", MsgButtons::OK, MsgIcon::Exclamation);
}

// Sets the flag for the lifetime of the object, so no handler runs while a setter works.
class FillingScope
{
public:
    // Restores the earlier value rather than clearing it. If Filling was already true when a
    // setter opens a scope, it is still true when the scope ends.
    explicit FillingScope(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~FillingScope() { m_flag = m_was; }
    FillingScope(const FillingScope&) = delete;
    FillingScope& operator=(const FillingScope&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

// One suggested toric design: its zone count n, each zone's diameter d and lift z, and the message
// shown when its radii cannot be found.
struct ToricLayoutTable
{
    int n;
    double d[5];
    double z[5];
    const char* message;
};

} // namespace

MultiCurveEditor::MultiCurveEditor(bool keratoconus)
    : LensEditorShell(keratoconus ? EditorDesign::Keratoconus : EditorDesign::CustomMultiCurve), m_kera(keratoconus)
{
    spxN = EditorBox::Design(5, 1, 5, 1);
    spxN.decimals = 0;
    // Each row starts at 7.80 flat, 7.30 steep and 6.00 diameter. The keratoconus window passes
    // 0.10 in place of 0.05 for rows 2 and 3 and 0.20 for row 4. Steep rows 4 and 5 take 0.10 in
    // every window.
    for (int k = 0; k < Rows; ++k) {
        double step = 0.05;
        if (m_kera && (k == 1 || k == 2))
            step = 0.10;
        else if (m_kera && k == 3)
            step = 0.20;
        spxR[k] = EditorBox::Design(7.80, 0, 100, step);
        spxRS[k] = EditorBox::Design(7.30, 0, 100, k >= 3 ? 0.10 : 0.05);
        spxD[k] = EditorBox::Design(6.00, 0, 25, 0.10);
    }
    spxBVP = EditorBox::Design(-2.25, -50, 50, 0.25);
    spxSteepBVP = EditorBox::Design(-3.00, -50, 50, 0.25);
    spxFSTcyl = EditorBox::Design(-3.00, -50, 0, 0.25);
    spxFSTaxis = EditorBox::Design(180, 1, 180, 1);
    spxFSTaxis.decimals = 1;
    // The front-toric cylinder and axis stay hidden until ShowFrontToricControls.
    spxFSTcyl.visible = spxFSTaxis.visible = false;
    spxSphOR = EditorBox::Design(0, -7, 7, 0.25);
    spxCylOR = EditorBox::Design(0, -7, 0, 0.25);
    spxAxisOR = EditorBox::Design(180, 1, 180, 1);
    spxAxisOR.decimals = 1;
    spxKeraTD = EditorBox::Design(8.50, 8.50, 9.00, 0.50);
    // The keratoconus window has no count box; its diameters come from SetKeraDiameters.
    if (m_kera)
        spxN.visible = spxN.enabled = false;
    // The steep column appears only when a bitoric lens is loaded.
    SteepControlsVisible = false;
}

// ---- Opening ----

void MultiCurveEditor::OpenLensEditor()
{
    BusyPointer busy;
    Closed = false;
    // Both copies are needed: WorkingLens is what the boxes edit, and UndoLens is what Cancel goes
    // back to.
    WorkingLens = CurrentLens;
    UndoLens = CurrentLens;
    if (m_kera)
        FillMaterialCombo();
    else
        FillFixedMaterialList({"KT92", "KT210", "Brevan TX", "Brevan RV", "Brevan PL", "Nimbra I", "Nimbra II"},
                              "Brevan RV", true);
    SelectMaterial();

    // Taken again after the material lists are filled and selected, so both copies start from
    // CurrentLens as it stands after that step.
    WorkingLens = CurrentLens;
    UndoLens = CurrentLens;
    EditorMaterial = WorkingLens.rigid_material;
    EditorTint = WorkingLens.tint.Trimmed();
    MatText = EditorMaterial.mat_name.Trimmed();
    TintText = EditorTint;
    ShowPatientPanel();
    MonovisionOn = WorkingLens.include_prism;

    // Spherical code (70, or 406 in keratoconus) gives type 1, bitoric (72 or 408) type 2, and 73
    // type 3, which hides the over-refraction. Any other code gives type 0. ApplyLensEdit runs no
    // setter for type 0.
    const LensDesignCode code = WorkingLens.design_id;
    if (IsSphericalCode(code)) {
        EditingType = 1;
        OverRefractVisible = true;
    } else if (IsBitoricCode(code)) {
        EditingType = 2;
        OverRefractVisible = true;
    } else if (code == 73) {
        EditingType = 3;
        OverRefractVisible = false;
    } else {
        EditingType = 0;
    }
    if (!m_kera && EditingType != 0)
        SetMatchLinesText(EditingType == 2);

    // The zone table has five rows: a stored lens with none or more cannot be shown.
    if (WorkingLens.is_lens_ok && ZoneCountFits(WorkingLens.back_surface.n)) {
        // LoadLensIntoForm lowers Filling when it ends. The reset below lowers it again for the
        // path that skips loading.
        Filling = true;
        LoadLensIntoForm(WorkingLens);
    } else {
        // The opening still goes on, and the boxes keep the values they held.
        Tell(m_kera ? "VeloraKera: Lens not correctly set." : "Custom spherical: Lens not correctly set.");
    }

    // The form starts clean: over-refraction unticked, Apply and Save disabled, and the close
    // button reading Cancel.
    OverRefractTicked = false;
    ToggleOverRefraction(false);
    CloseCaption = "Cancel";
    ApplyEnabled = false;
    SaveEnabled = false;
    Filling = false;
    SuggestVisible = false;
    LensStored = false;
}

void MultiCurveEditor::LoadLensIntoForm(const LensRecord& lens)
{
    // Same guard as the opening, because the zone table cannot show fewer than one or more than
    // five zones.
    if (!lens.is_lens_ok || !ZoneCountFits(lens.back_surface.n))
        return;
    EditorMaterial = lens.rigid_material;
    MatText = EditorMaterial.mat_name.Trimmed();
    SelectMaterial();
    TintText = lens.tint.Trimmed();
    SelectTint();

    const BackSurface& bs = lens.back_surface;
    const int n = bs.n;
    const LensDesignCode code = lens.design_id;
    const bool toric = IsBitoricCode(code);
    // Only the three design codes this editor makes fill the boxes. Any other lens is still drawn.
    if (IsSphericalCode(code) || toric || code == 73) {
        ToricLayout = toric;
        SteepControlsVisible = spxSteepBVP.visible = toric;
        spxN.Set(n);
        // Filling is dropped for this one call because ChangeZoneCount does nothing while it is
        // raised. This shows n rows and clears the picture, and outside keratoconus it also offers
        // the suggestion for 3 to 5 zones. Filling is then raised again so the Set calls below
        // trigger nothing.
        Filling = false;
        ChangeZoneCount();
        Filling = true;
        ShowZonesOf(lens, toric);
        spxBVP.Set(lens.bvp);
        if (toric)
            spxSteepBVP.Set(SteepPowerToMake(lens));
        if (code == 73) {
            // A code-73 lens also shows its front cylinder and axis.
            ShowFrontToricControls();
            spxFSTcyl.Set(lens.cyl_power);
            spxFSTaxis.Set(lens.cyl_axis);
        }
        ShowMonovisionAtOpen(lens);
    }
    DrawPicture();
    FluoresceinDrawn = true;
    Filling = false;
}

void MultiCurveEditor::ShowZonesOf(const LensRecord& lens, bool toric)
{
    const BackSurface& bs = lens.back_surface;
    // Zones beyond the five rows are not shown. A lens reaching here has already passed
    // ZoneCountFits.
    for (int i = 1; i <= std::min<int>(bs.n, Rows); ++i) {
        spxR[i - 1].Set(bs.r(i));
        spxD[i - 1].Set(bs.d(i));
        if (toric)
            spxRS[i - 1].Set(bs.r_steep(i));
    }
    // The first radii become the reference the arrow steps use to change power.
    RememberedBOZR = bs.r(1);
    if (toric)
        RememberedSteepBOZR = bs.r_steep(1);
}

void MultiCurveEditor::SetMatchLinesText(bool toric)
{
    MatchLines = toric ? "Match the lens (solid green line) to the dotted blue line along the flat and the dotted red "
                         "line along the steep"
                       : "Match the lens (solid green line) to the dotted blue line";
}

void MultiCurveEditor::ShowFrontToricControls()
{
    FrontToricShown = true;
    spxFSTcyl.visible = spxFSTaxis.visible = true;
}

// ---- Zone table ----

void MultiCurveEditor::ShowZoneRows(int n)
{
    FillingScope filling(Filling);
    // The rows keep showing their values: what is shown is what Apply reads.
    RowsShown = std::clamp(n, 0, Rows);
    for (int k = 0; k < Rows; ++k) {
        const bool shown = k < RowsShown;
        spxR[k].visible = spxD[k].visible = shown;
        spxRS[k].visible = shown && ToricLayout;
    }
}

void MultiCurveEditor::ChangeZoneCount()
{
    // Skipped while the code itself sets the count.
    if (Filling)
        return;
    // Rounded, so 3.4 gives 3 rows.
    const int n = static_cast<int>(std::lround(spxN.value));
    ShowZoneRows(n);
    // The table no longer matches the drawn lens, so the picture is cleared until the next Apply.
    ClearPicture();
    FluoresceinDrawn = false;
    if (m_kera)
        return;
    // Only 3 to 5 zones have a suggested design. n = 4 gives the caption "Suggest C&4?".
    SuggestVisible = n >= 3 && n <= 5;
    if (SuggestVisible) {
        const std::string digit = std::to_string(n);
        SuggestCaption = "Suggest C&" + digit + "?";
        SuggestText = "Click to specify a basic " + digit + "-curve design";
    }
}

void MultiCurveEditor::ReadZoneRows(BackSurface& bs, const EditorBox& count, const std::array<EditorBox, Rows>& r,
                                    const std::array<EditorBox, Rows>& rs, const std::array<EditorBox, Rows>& d,
                                    bool steep)
{
    // The small margin guards against a count that is a hair below a whole number. 2.995 becomes
    // 3, while 2.98 becomes 2. A count of 0 is read as 1. Only zones 1 to n are written, so
    // back-surface zones past n keep what they held.
    const int n = std::clamp(static_cast<int>(std::floor(count.value + 0.01)), 1, Rows);
    bs.n = n;
    for (int i = 1; i <= n; ++i) {
        bs.r(i) = r[i - 1].value;
        bs.d(i) = d[i - 1].value;
        // Every zone is read as a plain sphere, so p is 1.
        bs.p(i) = 1.0;
        if (steep)
            bs.r_steep(i) = rs[i - 1].value;
    }
}

bool MultiCurveEditor::CheckAndLiftZones(BackSurface& bs, std::string& kind, int& row)
{
    if (!CheckZoneRanges(bs, kind, row)) {
        bs.bs_ok = false;
        return false;
    }
    // On success, kind is emptied but row keeps its value.
    CalcZoneLifts(bs);
    bs.bs_ok = true;
    kind.clear();
    return true;
}

void MultiCurveEditor::ReadToricZonesFromForm()
{
    // The bitoric path reads steep radii too. It runs no range check and no lifts here, because
    // its setter works from the rows as read.
    ReadZoneRows(WorkingLens.back_surface, spxN, spxR, spxRS, spxD, true);
}

void MultiCurveEditor::ReadZonesFromForm()
{
    ReadZoneRows(WorkingLens.back_surface, spxN, spxR, spxRS, spxD, false);
    // RangeError, FaultKind and FaultRow tell the window which box to focus.
    RangeError = !CheckAndLiftZones(WorkingLens.back_surface, FaultKind, FaultRow);
}

bool MultiCurveEditor::CheckZoneRanges(const BackSurface& bs, std::string& kind, int& row)
{
    try {
        // Only the base radius is range-checked. Peripheral radii pass as typed.
        if (bs.r(1) < 2.5 || bs.r(1) > 35) {
            RangeFault("Base Curve out of range");
            kind = "rad";
            row = 0;
            return false;
        }
        if (bs.d(1) < 0.5 || bs.d(1) > 25) {
            RangeFault("Diameter out of range");
            kind = "diam";
            row = 0;
            return false;
        }
        // Each diameter must step out by at least 0.05. After 8.30, the value 8.35 passes because
        // the bound is 8.35 − 1e-9. The value 8.32 fails with row 1, the 0-based row of zone 2.
        for (int i = 2; i <= bs.n; ++i) {
            if (bs.d(i) < bs.d(i - 1) + 0.05 - DiameterTolerance || bs.d(i) > 25) {
                RangeFault("Diameter out of range");
                kind = "diam";
                row = i - 1;
                return false;
            }
        }
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool MultiCurveEditor::CalcZoneLifts(BackSurface& bs)
{
    try {
        // The first zone is the base curve itself, so it has no lift. Each later z(i) is the base
        // sphere's sag at d(i) minus the multi-curve sag at d(i).
        bs.z(1) = 0;
        for (int i = 2; i <= bs.n; ++i)
            bs.z(i) = SphereSag(bs.r(1), bs.d(i)) - MultiCurveSag(bs.d(i), bs.n, bs.r, bs.d);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

// ---- Setters ----

bool MultiCurveEditor::SetSphericalFromForm(bool frontToric)
{
    // Keeps handlers quiet while the lens is being written.
    FillingScope filling(Filling);
    LensRecord& lens = WorkingLens;
    ReadZonesFromForm();
    if (RangeError) {
        lens.is_lens_ok = false;
        return false;
    }
    lens.bvp = spxBVP.value;
    if (frontToric) {
        lens.cyl_power = spxFSTcyl.value;
        lens.cyl_axis = spxFSTaxis.value;
    }
    double tc = 0;
    double da1 = 0;
    // The centre thickness and the first front diameter both come from the power. If they fail,
    // the lens is marked not set.
    if (!GetCentreThickness(lens.bvp, tc, da1)) {
        Tell("Error setting tc");
        lens.is_lens_ok = false;
        return false;
    }
    lens.tc = tc;
    lens.front_surface.da(1) = da1;
    // Turns the lens into code 73 with its "FS Toric" labels and the current date. This is how a
    // spherical lens with an incorporated over-refraction becomes front-surface toric.
    if (frontToric) {
        lens.toric_type = 3;
        lens.edge_rad = 0.06;
        const Date now = Date::Now();
        lens.date_fitted = now;
        lens.design_id = 73;
        lens.blend_descript = DesignTimeText(now);
        lens.design = "FS Toric";
        lens.engrave = "Eng";
        lens.range_name = "FS Toric";
        lens.supplier = "Lab";
        lens.general_ok = true;
    }
    lens.read_add1 = 0;
    lens.cd = true;
    lens.ptc_ok = true;
    // The front surface's outer diameter follows the last back zone diameter, so both surfaces end
    // together.
    lens.front_surface.da(2) = lens.back_surface.d(lens.back_surface.n);
    lens.front_surface.ta(2) = 0.12;
    // Any arithmetic fault in the front surface leaves the lens marked not set.
    try {
        CalcFrontSurface(lens);
    } catch (const ArithError&) {
        lens.is_lens_ok = false;
        return false;
    }
    lens.is_lens_ok = true;
    return true;
}

bool MultiCurveEditor::SetBitoricFromForm()
{
    FillingScope filling(Filling);
    LensRecord& lens = WorkingLens;
    ReadToricZonesFromForm();
    // When blend_in_x is 1 (within 0.001), the steep-power setter is used; any other value uses
    // the flat-power setter. Both receive the flat and steep box powers.
    const bool byFlat = std::fabs(lens.front_surface.blend_in_x - 1) >= 0.001;
    const bool ok = byFlat ? SetCustomToricByFlatPower(lens, spxBVP.value, spxSteepBVP.value)
                           : SetCustomToricBySteepPower(lens, spxBVP.value, spxSteepBVP.value);
    if (!ok) {
        Tell(byFlat ? "Unable to set bitoric" : "Unable to set bitoric: Most neg along flat: Call Tech support!");
        lens.is_lens_ok = false;
        return false;
    }
    lens.is_lens_ok = true;
    return true;
}

// ---- Apply, Save, Cancel ----

void MultiCurveEditor::ApplyLensEdit()
{
    BusyPointer busy;
    // The chosen material goes onto the lens before any setter runs.
    PutMaterialOnLens();
    // Type 0 runs no setter, so the lens is judged as it already stands.
    if (EditingType >= 1 && EditingType <= 3) {
        if (EditingType == 2)
            SetBitoricFromForm();
        else
            SetSphericalFromForm(EditingType == 3);
        if (!m_kera)
            SetMatchLinesText(EditingType == 2);
    }
    // ApplyTypedZone reads this flag to decide whether to keep or undo the typed value.
    m_applyFailed = !WorkingLens.is_lens_ok;
    if (m_applyFailed) {
        Tell("Edited lens is not correctly set\u00a3");
        // The half-set lens goes no further: Save keeps offering the last good one.
        WorkingLens = CurrentLens;
        return;
    }
    // On success, the window's lens becomes the edited one. Apply is disabled again until
    // something changes, and Save is enabled.
    CurrentLens = WorkingLens;
    DrawPicture();
    FluoresceinDrawn = true;
    ApplyEnabled = false;
    SaveEnabled = true;
    CloseCaption = "Cancel";
}

void MultiCurveEditor::SaveEditedLens()
{
    CurrentLens = WorkingLens;
    // Without stored saves, Save only commits and closes the window.
    if (!SaveLensOnEditorSave) {
        Closed = true;
        return;
    }
    StoreCurrentLens();
    // Kept so that a later Cancel answered "No" goes back to this stored lens instead of the
    // opening one.
    m_storedLens = CurrentLens;
    SaveEnabled = false;
    // The window stays open. The button now reads Close because nothing is left unsaved.
    CloseCaption = "Close";
    LensStored = true;
}

void MultiCurveEditor::CancelLensEdit()
{
    // Without stored saves, Cancel always goes back to the opening lens.
    if (!SaveLensOnEditorSave) {
        CurrentLens = UndoLens;
        Closed = true;
        return;
    }
    // Asked whenever an applied lens is not stored, also after an earlier stored Save;
    // "No" goes back to the lens the database holds.
    const LensRecord& goBackTo = LensStored ? m_storedLens : UndoLens;
    if (SaveEnabled) {
        const MsgAnswer answer = Ui().MsgBox("LENS HAS BEEN CHANGED: Do you want to save the change(s)?",
                                             WindowTitle(), MsgButtons::YesNoCancel, MsgIcon::Question);
        // Cancel in the question keeps the window open and changes nothing.
        if (answer == MsgAnswer::Cancel)
            return;
        if (answer == MsgAnswer::Yes)
            SaveEditedLens();
        else
            CurrentLens = goBackTo;
    } else if (!LensStored) {
        CurrentLens = UndoLens;
    }
    Closed = true;
}

// ---- Spins ----

void MultiCurveEditor::ApplyOnSpin()
{
    if (Filling)
        return;
    ApplyLensEdit();
}

void MultiCurveEditor::ApplyTypedZone()
{
    if (Filling)
        return;
    // The picture is cleared before Apply, and Apply redraws it only if the lens is made.
    ClearPicture();
    ApplyLensEdit();
    if (!m_applyFailed) {
        // A typed radius is the new start of the arrows' power steps.
        RememberedBOZR = spxR[0].value;
        RememberedSteepBOZR = spxRS[0].value;
        return;
    }
    // Refused: the rows show the lens that stands again.
    if (CurrentLens.is_lens_ok && ZoneCountFits(CurrentLens.back_surface.n)) {
        ShowZonesOf(CurrentLens, ToricLayout);
        DrawPicture();
    }
}

void MultiCurveEditor::StepRadius(int row, double radius, double& remembered, EditorBox& power)
{
    if (Filling)
        return;
    // Only the base-curve row changes power. The power is stepped before Apply so that Apply reads
    // the new value. Peripheral rows only re-apply.
    if (row == 0)
        StepPowerWithRadius(radius, remembered, power);
    ClearPicture();
    ApplyLensEdit();
}

void MultiCurveEditor::StepBaseCurve(int row)
{
    // The flat base radius goes with the flat power box, and the steep base radius with the steep
    // power box.
    StepRadius(row, spxR[0].value, RememberedBOZR, spxBVP);
}

void MultiCurveEditor::StepSteepBaseCurve(int row)
{
    StepRadius(row, spxRS[0].value, RememberedSteepBOZR, spxSteepBVP);
}

void MultiCurveEditor::SetKeraDiameters()
{
    if (Filling || !m_kera)
        return;
    BusyPointer busy;
    // The threshold is 8.99 rather than 9.00, so a value a hair below 9.00 still picks the large
    // set. A total of 8.50 gives 6.0, 7.0, 8.1, 8.5; a total of 9.00 gives 6.5, 7.5, 8.6, 9.0.
    // Only the first four rows are written.
    const bool large = spxKeraTD.value >= 8.99;
    const double small[] = {6.0, 7.0, 8.1, 8.5};
    const double big[] = {6.5, 7.5, 8.6, 9.0};
    for (int k = 0; k < 4; ++k)
        spxD[k].Set(large ? big[k] : small[k]);
    ApplyLensEdit();
}

// ---- Over-refraction ----

void MultiCurveEditor::ToggleOverRefraction(bool ticked)
{
    OverRefractTicked = ticked;
    OverRefractControlsShown = ticked;
    spxSphOR.visible = spxCylOR.visible = spxAxisOR.visible = ticked;
    // Ticking starts from a zero over-refraction at axis 180. Unticking hides the boxes but keeps
    // their values.
    if (ticked) {
        spxSphOR.Set(0);
        spxCylOR.Set(0);
        spxAxisOR.Set(180);
    }
}

bool MultiCurveEditor::AxisWithinRange(double a, double t, double w)
{
    // An axis above 180 never matches. An axis of 180 counts as 0.
    if (a > 180 || t > 180)
        return false;
    if (std::fabs(a - 180) < 0.01)
        a = 0;
    // The window a−w..a+w wraps round the half circle. For a = 10, w = 30, t = 170, lo becomes 160
    // and t matches. For a = 90, t = 100, t fails the lower half but lies in 90..120.
    double lo = a - w;
    if (lo < 0) {
        lo += 180;
        if (t <= 180 && t >= lo)
            return true;
        if (t >= 0 && t <= a)
            return true;
    }
    if (t >= lo && t <= a)
        return true;
    double hi = a + w;
    if (hi > 180) {
        hi -= 180;
        if (t >= 0 && t <= hi)
            return true;
        if (t <= 180 && t >= a)
            return true;
    }
    return t >= a && t <= hi;
}

void MultiCurveEditor::IncorporateOverRefraction()
{
    const double S = spxSphOR.value;
    const double C = spxCylOR.value;
    const double A = spxAxisOR.value;
    const double P = SpecAxis;
    // The meridian at right angles to P: P = 120 gives 30.
    double P90 = P + 90;
    if (P90 > 180)
        P90 -= 180;
    const LensDesignCode code = WorkingLens.design_id;
    // A keratoconus lens of code 408 becomes 72 at its first Apply; it is still edited as
    // a bitoric lens.
    const bool bitoric = IsBitoricCode(code) || (m_kera && EditingType == 2);
    // A spherical lens takes the sphere into its power and the cylinder and axis onto the front
    // surface. It becomes type 3, so the next Apply makes a code-73 lens.
    if (IsSphericalCode(code)) {
        ShowFrontToricControls();
        spxBVP.Set(spxBVP.value + S);
        spxFSTcyl.Set(C);
        spxFSTaxis.Set(A);
        SteepControlsVisible = spxSteepBVP.visible = false;
        EditingType = 3;
    } else if (bitoric) {
        // With box powers −2.25 flat and −3.00 steep, an over-refraction of −0.50/−0.75 near P
        // gives −2.75 flat and −4.25 steep. Near P90 it gives −3.50 flat and −3.75 steep.
        if (AxisWithinRange(A, P, 30)) {
            spxBVP.Set(spxBVP.value + S);
            spxSteepBVP.Set(spxSteepBVP.value + S);
            spxSteepBVP.Set(spxSteepBVP.value + C);
        } else if (AxisWithinRange(A, P90, 30)) {
            spxBVP.Set(spxBVP.value + S + C);
            spxSteepBVP.Set(spxSteepBVP.value + C);
        } else {
            // An axis near neither meridian changes nothing and leaves Apply as it was.
            Tell("ERROR: The over-refraction indicated lens mislocation, please check fit of lens and / or data");
            return;
        }
    } else if (code == 73) {
        Tell("Lens type is already front surface toric: Unable to incorporate further OR. Call Laboratory for help");
    }
    // Nothing is applied here. Only Apply is enabled, so the user applies the new powers.
    ApplyEnabled = true;
}

// ---- Suggested designs ----

bool MultiCurveEditor::SetToricC3(LensRecord& lens, double R, double Rs, double F, double Fs)
{
    return SetToricLayout(lens, R, Rs, F, Fs, 3);
}

bool MultiCurveEditor::SetToricC4(LensRecord& lens, double R, double Rs, double F, double Fs)
{
    return SetToricLayout(lens, R, Rs, F, Fs, 4);
}

bool MultiCurveEditor::SetToricC5(LensRecord& lens, double R, double Rs, double F, double Fs)
{
    return SetToricLayout(lens, R, Rs, F, Fs, 5);
}

bool MultiCurveEditor::SetToricLayout(LensRecord& lens, double R, double Rs, double F, double Fs, int zones)
{
    constexpr double E4 = 0.125;
    constexpr double E5 = 0.12;
    static const ToricLayoutTable tables[] = {
        {3, {7.8, 8.9, 9.5}, {0, 0.02, 0.1}, "Toric C3: Error calculating back surface radii"},
        {4, {7.4, 9.6 - 1.2, 9.6 - 0.4, 9.6}, {0, 0.16 * E4, 0.55 * E4, E4}, "Toric C4: Error calculating back surface radii"},
        {5,
         {7.5, 9.5 - 1.5, 9.5 - 1.0, 9.5 - 0.5, 9.5},
         {0, 0.0920467 * E5, 0.2837196 * E5, 0.583495 * E5, E5},
         "Toric C5: Error calculating back surface radii"},
    };
    // zones must be 3, 4 or 5. SuggestBasicDesign only calls with those.
    const ToricLayoutTable& t = tables[zones - 3];
    try {
        BackSurface& bs = lens.back_surface;
        bs.n = t.n;
        bs.r(1) = R;
        bs.r_steep(1) = Rs;
        for (int i = 1; i <= t.n; ++i) {
            // Fixed diameters and lifts for each design. C4 gives diameters 7.4, 8.4, 9.2, 9.6,
            // with lifts that are fractions of E4 rising to 0.125 at the edge.
            bs.d(i) = t.d[i - 1];
            bs.z(i) = t.z[i - 1];
        }
        // Every layout stops here: stale peripheral radii must not be marked set.
        if (!CalcBackRadiiFromSags(lens)) {
            Tell(t.message);
            return false;
        }
        // Each steep peripheral radius keeps the base offset. With R = 7.80 and Rs = 7.40, each
        // steep r is the flat r minus 0.40.
        for (int i = 2; i <= t.n; ++i)
            bs.r_steep(i) = bs.r(i) - (R - Rs);
        bs.bs_ok = true;
        lens.bvp = F;
        lens.bvp_steep = Fs;
        lens.cyl_axis = 180;
        lens.ptc_ok = true;
        CalcFrontSurface(lens);
        CalcSteepFrontSurface(lens);
        lens.front_surface.fs_ok = true;
        lens.is_lens_ok = true;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

void MultiCurveEditor::SuggestBasicDesign()
{
    if (m_kera)
        return;
    CorneaRecord cornea;
    if (!SetCornea(cornea)) {
        Tell("Error setting cornea. Call Technical Support!");
        return;
    }
    const bool left = CurrentExam.IsLeftEye;
    double S = left ? CurrentPatient.lt_sph_pwr : CurrentPatient.rt_sph_pwr;
    const double V = left ? CurrentPatient.lt_bvd : CurrentPatient.rt_bvd;
    // A zero sphere is replaced by 0.001 so that 1000 / S below does not divide by zero.
    if (std::fabs(S) < 0.001)
        S = 0.001;
    // Moves the spectacle sphere to the eye across vertex distance V. For S = −4.00 and V = 12:
    // 1000 / (−250 − 12) ≈ −3.82.
    const double F = 1000 / (1000 / S - V);
    const int n = static_cast<int>(std::lround(spxN.value));
    if (n >= 3 && n <= 5) {
        LensRecord& lens = WorkingLens;
        // A bitoric lens keeps its first radii and box powers. Spherical designs are rebuilt from
        // the cornea and the vertex-corrected power.
        if (EditingType == 2) {
            const double R = lens.back_surface.r(1);
            const double Rs = lens.back_surface.r_steep(1);
            SetToricLayout(lens, R, Rs, spxBVP.value, spxSteepBVP.value, n);
        } else if (n == 3) {
            FitCustomSpherical(lens, cornea, F);
        } else if (n == 4) {
            SetCustomSpherical4(lens, cornea.R0Flat, F);
        } else {
            SetCustomSpherical5(lens, cornea.R0Flat, F);
        }
        // The suggestion is loaded into the boxes first, because ApplyLensEdit reads the boxes.
        LoadLensIntoForm(lens);
        ApplyLensEdit();
    }
    // The button is hidden afterwards, even when the count was outside 3 to 5.
    SuggestVisible = false;
}
