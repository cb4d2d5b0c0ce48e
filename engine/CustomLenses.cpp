/*
 * Builds the laboratory's custom multi-curve rigid lenses. Each setter lays out the back zones and
 * sets bvp. FrontSetUp then takes tc and the front optic zone from the thickness table, lays a
 * two-zone front and solves it against that back. Finish stamps code, name, supplier, engraving
 * and the current date. The back and bvp must be in place before FrontSetUp, because the front
 * solver reads both. Arithmetic failures arrive as ArithError, which each setter catches and
 * passes to FailLens.
 */
#include "engine/CustomLenses.h"

#include "common/CheckedMath.h"
#include "common/UiServices.h"
#include "engine/CentreThickness.h"
#include "engine/LensGeometry.h"
#include "engine/LensStamp.h"
#include "engine/Prescriptions.h"
#include "engine/SagPrimitives.h"
#include "engine/StepRounding.h"

#include <string>

namespace {

constexpr const char* SphericalName = "Custom Spherical";
constexpr const char* ToricName = "Custom Toric";

void Finish(LensRecord& lens, LensDesignCode code, const char* name, const char* supplier, const char* engrave)
{
    // One Date::Now reading feeds both the design-time text and dateFitted, so the two agree.
    const Date now = Date::Now();
    StampRigidLens(lens, {.code = code,
                          .name = name,
                          .supplier = supplier,
                          .engrave = engrave,
                          .blendDescript = DesignTimeText(now),
                          .dateFitted = now});
}

void FinishSpherical(LensRecord& lens)
{
    // Code 70 is used for every spherical variant, whether it has 3, 4 or 5 zones.
    Finish(lens, 70, SphericalName, "Supplier Name", "Dot Rt");
}

// Thickness and front optic zone from the thickness power, a two-zone spherical front
// meeting the back at its edge with the given thickness. The caller sets bvp.
void FrontSetUp(LensRecord& lens, double thicknessPower, double edge)
{
    // The zones are marked rigid and spherical first, so the front solver uses the rigid
    // material's index.
    MarkRigidSphericalZones(lens);
    double tc = 0;
    double da1 = 0;
    // The return value is ignored because this table always fills tc and da1.
    GetCentreThickness(thicknessPower, tc, da1);
    LayTwoZoneFront(lens, tc, da1, edge);
    CalcFrontSurface(lens);
}

// Peripheral zones 2 and 3 at +0.7 and +1.5 from the optic zone; on a toric back each keeps
// the optic zone's toricity.
void PeripheralRadii(BackSurface& bs, bool toric)
{
    // Example: r(1) = 7.80 gives r(2) = 8.50 and r(3) = 10.00.
    bs.r(2) = bs.r(1) + 0.7;
    bs.r(3) = bs.r(2) + 1.5;
    if (toric) {
        // dr is the flat optic radius minus the steep one. Subtracting it from each flat
        // peripheral radius keeps the same gap: 7.80/7.50 gives steep radii of 8.20 and 9.70.
        double dr = bs.r(1) - bs.r_steep(1);
        bs.r_steep(2) = bs.r(2) - dr;
        bs.r_steep(3) = bs.r(3) - dr;
    }
}

bool IsVertical(double a)
{
    return a >= 60 && a <= 120;
}

bool IsHorizontal(double a)
{
    // Axes strictly between 30 and 60 or between 120 and 150 pass neither test, so such an oblique
    // axis never counts.
    return (a >= 0 && a <= 30) || (a >= 150 && a <= 180);
}

// Four- or five-zone back from the lifts z(2..n) over the base sphere, then the front.
bool SetLiftedSpherical(LensRecord& lens, double R, double F, int n, const double* d, double lastLift,
                        const double* liftShares)
{
    try {
        BackSurface& bs = lens.back_surface;
        bs.n = n;
        // Only the base radius is given here; r(2..n) come from CalcBackRadiiFromSags.
        bs.r(1) = RoundToStep005(R);
        for (int i = 1; i <= n; ++i)
            bs.d(i) = d[i - 1];
        bs.z(1) = 0;
        // Inner lifts are fractions of the edge lift. For the four-zone lens, zone 2 gets 0.125 ×
        // 0.16 = 0.02 mm and zone 3 gets 0.125 × 0.55 = 0.06875 mm.
        for (int i = 2; i < n; ++i)
            bs.z(i) = lastLift * liftShares[i - 2];
        bs.z(n) = lastLift;
        // On failure the message is shown and the lens is failed before any front is computed.
        if (!CalcBackRadiiFromSags(lens)) {
            ShowMessage("Error calculating back surface radii", ProgramTitle, MsgIcon::None);
            return FailLens(lens);
        }
        lens.bvp = RoundToStep025(F);
        // The thickness table is read at the rounded power, and the lifted designs use a 0.12 mm
        // edge.
        FrontSetUp(lens, lens.bvp, 0.12);
        FinishSpherical(lens);
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}

bool SetCustomToricByPower(LensRecord& lens, double Fflat, double Fsteep, bool bySteep)
{
    try {
        lens.bvp = Fflat;
        lens.bvp_steep = Fsteep;
        // Only the by-steep path writes blend_in_x; the by-flat path leaves the caller's value.
        if (bySteep)
            lens.front_surface.blend_in_x = 1.0;
        // The back surface is not touched here, so it must already hold the toric zones the front
        // is solved against.
        FrontSetUp(lens, bySteep ? Fsteep : Fflat, 0.15);
        Finish(lens, 72, ToricName, "Lab", "R");
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}

} // namespace

bool RadiusFromSag(double d, double s, double& R)
{
    // Zero sag would divide by zero, so it is rejected before the division and R stays untouched.
    if (s == 0)
        return false;
    try {
        // Example: d = 7.8 and s = 0.5 give (15.21 + 0.25) / 1.0 = 15.46 mm.
        R = CheckedDiv((d / 2) * (d / 2) + s * s, 2 * s);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool MostNegAlongFlat(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx)
{
    const double a = cornea.FlatAxis;
    const double x = rx.Axis;
    // Example: a flat axis of 90 with a cylinder axis of 180 sets the flag. A flat axis of 90 with
    // an axis of 45 does not, because 45 lies in neither band.
    bool set = (IsVertical(a) && IsHorizontal(x)) || (IsHorizontal(a) && IsVertical(x));
    lens.front_surface.blend_in_x = set ? 1.0 : 0.0;
    return set;
}

bool FitCustomSpherical(LensRecord& lens, const CorneaRecord& cornea, double F)
{
    try {
        BackSurface& bs = lens.back_surface;
        bs.n = 3;
        bs.r(1) = RoundToStep005(cornea.R0Flat);
        PeripheralRadii(bs, false);
        // The diameters are fixed; only the base curve and the power come from the patient.
        bs.d(1) = 7.8;
        bs.d(2) = 8.9;
        bs.d(3) = 9.5;
        lens.bvp = RoundToStep025(F);
        FrontSetUp(lens, lens.bvp, 0.15);
        FinishSpherical(lens);
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}

bool FitCustomToric(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx)
{
    try {
        SpecRx ocular;
        // The ocular form is read only for the sphere of the spherical-front lens further down.
        GetOcularRxRecord(rx, ocular);
        // This band (46..134) is wider than IsVertical's 60..120. An axis of 50 counts as vertical
        // here, but not in MostNegAlongFlat.
        const bool verticalFlat = cornea.FlatAxis >= 46 && cornea.FlatAxis <= 134;

        BackSurface& bs = lens.back_surface;
        lens.is_rigid_lens = true;
        // All five zone slots are reset, so nothing from a previous design survives beyond n = 3.
        for (int j = 1; j <= 5; ++j) {
            bs.r(j) = 0;
            bs.r_steep(j) = 0;
            bs.d(j) = 0;
            bs.p(j) = 1;
        }
        bs.n = 3;
        bs.d(1) = 7.8;
        bs.d(2) = 8.9;
        bs.d(3) = 9.6;
        bs.c(1) = 0;
        bs.c(2) = 0.004;
        bs.c(3) = 0.075;

        // Radius of the sphere 0.018 mm deeper than the cornea over the optic zone.
        double s = ConicSag(cornea.R0Flat, cornea.PFlat, bs.d(1) / 2) + 0.018;
        double R = 0;
        // A zero sag fails the lens without a message; ArithError from ConicSag is caught at the
        // bottom.
        if (!RadiusFromSag(bs.d(1), s, R))
            return FailLens(lens);
        if (verticalFlat) {
            // With a vertical flat axis, the rounded flat curve is flattened by a further 0.1 mm.
            // Otherwise the steep radius is flattened by 0.05 mm before rounding.
            bs.r(1) = RoundToStep005(R) + 0.1;
            bs.r_steep(1) = RoundToStep005(cornea.R0Steep);
        } else {
            bs.r(1) = RoundToStep005(R);
            bs.r_steep(1) = RoundToStep005(cornea.R0Steep + 0.05);
        }
        // The peripheral radii follow the optic radii just chosen, keeping their toricity.
        PeripheralRadii(bs, true);

        // The spectacle prescription in minus-cylinder form: the same eye written with
        // either sign of cylinder gives the same lens.
        SpecRx minus = rx;
        // rx's sphere, cylinder and axis are read, and the minus-cylinder form is written into the
        // copy.
        TransposeToMinusCyl(rx.Sph, rx.Cyl, rx.Axis, minus.Sph, minus.Cyl, minus.Axis);
        if (MostNegAlongFlat(lens, cornea, minus)) {
            // The flat meridian gets sphere plus cylinder and the steep one gets the sphere;
            // -2.00/-1.00 gives -3.00 and -2.00. TD is d(3) = 9.6, so zone 2 becomes 9.0 mm
            // instead of 8.9.
            if (!SetCustomToricFromRadii(lens, bs.r(1), bs.r_steep(1), bs.d(3), bs.d(1), minus.Sph + minus.Cyl,
                                         minus.Sph)) {
                ShowMessage("Error calculating Rx Toric with most negative power along flat meridian. Call Tech "
                            "Support!",
                            ProgramTitle, MsgIcon::None);
                return FailLens(lens);
            }
            return true;
        }

        // Otherwise a spherical front goes over the toric back, with bvp taken from the ocular
        // sphere.
        lens.bvp = RoundToStep025(ocular.Sph);
        FrontSetUp(lens, lens.bvp, 0.15);
        // The steep meridian's edge thickness is also 0.15 mm.
        lens.front_surface.ta_steep(2) = 0.15;
        const double nm = lens.rigid_material.ref_index;
        // The two terms reduce to 336 k, so the material index cancels out. For 7.8/7.5, k ≈
        // -0.005128 and bvp_steep = bvp - 1.72.
        const double k = CheckedDiv(1, bs.r(1)) - CheckedDiv(1, bs.r_steep(1));
        lens.bvp_steep = Checked(lens.bvp + 1000 * (nm - 1) * k - 1000 * (nm - 1.336) * k);
        lens.cyl_axis = 180;
        // This runs only after bvp_steep and ta_steep(2) are in place.
        CalcSteepFrontSurface(lens);
        Finish(lens, 72, ToricName, "Lab", "R");
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}

bool SetReferenceSpherical(LensRecord& lens, double BOZR, double TD, double& OZD, double F)
{
    try {
        // The optic zone is kept at least 1.7 mm inside TD. Example: TD 9.6 caps OZD at 7.9,
        // leaving zone 2 (out to 9.0) at least 1.1 mm wide.
        if (TD - 1.7 < OZD)
            OZD = TD - 1.7;
        BackSurface& bs = lens.back_surface;
        bs.n = 3;
        bs.r(1) = BOZR;
        PeripheralRadii(bs, false);
        bs.d(1) = OZD;
        bs.d(2) = TD - 0.6;
        bs.d(3) = TD;
        // BOZR and F are used as given, without rounding.
        lens.bvp = F;
        FrontSetUp(lens, F, 0.15);
        FinishSpherical(lens);
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}

bool SetCustomSpherical4(LensRecord& lens, double R, double F)
{
    // The diameters are 7.4, 8.4, 9.2 and 9.6 mm, with a 0.125 mm lift at 9.6.
    static const double d[] = {7.4, 9.6 - 1.2, 9.6 - 0.4, 9.6};
    static const double shares[] = {0.16, 0.55};
    return SetLiftedSpherical(lens, R, F, 4, d, 0.125, shares);
}

bool SetCustomSpherical5(LensRecord& lens, double R, double F)
{
    // The diameters are 7.5, 8.0, 8.5, 9.0 and 9.5 mm with a 0.12 mm edge lift. The shares give
    // lifts of about 0.011, 0.034 and 0.070 mm at zones 2 to 4.
    static const double d[] = {7.5, 9.5 - 1.5, 9.5 - 1.0, 9.5 - 0.5, 9.5};
    static const double shares[] = {0.0920467, 0.2837196, 0.583495};
    return SetLiftedSpherical(lens, R, F, 5, d, 0.12, shares);
}

bool SetCustomToricByFlatPower(LensRecord& lens, double Fflat, double Fsteep)
{
    return SetCustomToricByPower(lens, Fflat, Fsteep, false);
}

bool SetCustomToricBySteepPower(LensRecord& lens, double Fflat, double Fsteep)
{
    return SetCustomToricByPower(lens, Fflat, Fsteep, true);
}

bool SetCustomToricFromRadii(LensRecord& lens, double rflat, double rsteep, double TD, double OZD, double Fflat,
                             double Fsteep)
{
    try {
        BackSurface& bs = lens.back_surface;
        bs.n = 3;
        bs.d(1) = OZD;
        // Zone 2 ends 0.6 mm inside TD.
        bs.d(2) = TD - 0.6;
        bs.d(3) = TD;
        bs.r(1) = rflat;
        bs.r_steep(1) = rsteep;
        PeripheralRadii(bs, true);
        lens.bvp = Fflat;
        lens.bvp_steep = Fsteep;
        lens.front_surface.blend_in_x = 1.0;
        // Thickness here always comes from Fsteep, whichever of the two powers is more negative.
        FrontSetUp(lens, Fsteep, 0.15);
        Finish(lens, 72, ToricName, "Lab", "Eng");
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}
