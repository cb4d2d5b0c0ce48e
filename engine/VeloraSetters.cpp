/*
 * Builds complete Velora lenses: the back from the zone tables, the front from the back vertex
 * power, then the design stamp. Each setter fills the back surface first (SetZones, plus the
 * polynomial periphery for the Ultra kinds), marks bs_ok, runs FrontSetUp and then Finish, and
 * routes any failure through FailLens. The Fit functions derive base curve and power from the
 * cornea and spectacle prescription with FirstFit, call a setter and stamp the lens a second time
 * as a first fit.
 */
#include "engine/VeloraSetters.h"

#include "common/CheckedMath.h"
#include "common/ToricPowerSplit.h"
#include "common/UiServices.h"
#include "engine/CentreThickness.h"
#include "engine/LensGeometry.h"
#include "engine/LensStamp.h"
#include "engine/PolynomialPeriphery.h"
#include "engine/Prescriptions.h"
#include "engine/StepRounding.h"
#include "engine/VeloraTables.h"

#include <cmath>
#include <string>

namespace {

// Passed as groupA by three of the four first fits, which therefore use the 9.8 mm table;
// FitVeloraUltra takes groupA from its caller.
constexpr bool GroupB = false;

const char* UltraName(bool varifocal)
{
    return varifocal ? "Velora Varifocal" : "Velora Ultra";
}

LensDesignCode UltraCode(bool varifocal)
{
    return varifocal ? 410 : 401;
}

const char* UltraToricName(bool varifocal)
{
    return varifocal ? "Velora Varifocal Toric" : "Velora Ultra Toric";
}

LensDesignCode UltraToricCode(bool varifocal)
{
    return varifocal ? 411 : 404;
}

// Zone radii, shape factors and diameters from the base curve's row; steep radii from the
// steep row when given. Nothing is written when a row cannot be used.
bool SetZones(BackSurface& bs, bool groupA, double base, const double* steepBase)
{
    List10 r;
    List10 rs;
    if (!VeloraRowRadii(groupA, VeloraTableRow(base), r))
        return false;
    if (steepBase != nullptr && !VeloraRowRadii(groupA, VeloraTableRow(*steepBase), rs))
        return false;
    bs.n = 5;
    for (int j = 1; j <= 5; ++j) {
        bs.r(j) = r(j);
        bs.p(j) = 1;
        if (steepBase != nullptr)
            bs.r_steep(j) = rs(j);
    }
    // Zone diameters are chosen by the flat radius r(1), also for a toric back.
    VeloraZoneDiameters(groupA, bs.r(1), bs.d);
    return true;
}

void FrontSetUp(LensRecord& lens, double bvp, double edge)
{
    double tc = 0;
    double da1 = 0;
    // tc and da1 depend on the power alone; lens.bvp is written before the front-building calls.
    GetCentreThickness(bvp, tc, da1);
    lens.bvp = bvp;
    // Every Velora back has five zones.
    LayTwoZoneFront(lens, tc, da1, edge);
    MarkRigidSphericalZones(lens);
    CalcFrontSurface(lens);
}

struct SetterStamp
{
    LensDesignCode code;
    const char* name;
    bool ultra;         // also engraving "None", the time of day and edge_rad_set
};

void Finish(LensRecord& lens, const SetterStamp& s)
{
    const Date now = Date::Now();
    // SetVeloraUltraToric passes ultra = false, so only codes 401 and 410 get these settings.
    StampRigidLens(lens, {.code = s.code,
                          .name = s.name,
                          .supplier = "Lab",
                          .engrave = s.ultra ? "None" : "",
                          .blendDescript = "Specified " + DesignTimeText(now),
                          .dateFitted = s.ultra ? now : DateOnly(now),
                          .markEdgeRad = s.ultra});
}

// The vertexed power of a meridian to 0.25 D; a plano meridian counts as 0.001 D.
double MeridianPower(double x, double d)
{
    double f = x == 0 ? 0.001 : x;
    // Vertex formula in D and mm: -5 D at d = 12 gives 1000/(-212) = -4.717, rounded to -4.74999.
    return RoundToStep025(CheckedDiv(1000, CheckedDiv(1000, f) - d));
}

// The base curve, bvp and steep base curve of a first fit.
struct FirstFitValues
{
    double base = 0;
    double steepBase = 0;
    double bvp = 0;
};

FirstFitValues FirstFit(const CorneaRecord& cornea, const SpecRx& rx)
{
    SpecRx ocular;
    // Only the ocular sphere is used from the converted prescription.
    GetOcularRxRecord(rx, ocular);
    FirstFitValues v;
    // Both radii are rounded to 0.05 mm; the steep one is used only by the toric fits.
    v.base = RoundToStep005(cornea.R0Flat);
    v.steepBase = RoundToStep005(cornea.R0Steep);
    // Tear lens of the rounding: 0.25 D per 0.05 mm, minus when the base curve is steeper.
    double delta = v.base - cornea.R0Flat;
    // Example: R0Flat = 7.8299 rounds to 7.80001, delta ≈ -0.0299, t ≈ -0.149, which rounds to
    // -0.24999. A rounding moves the radius up by at most about 0.02 mm and down by under 0.03 mm,
    // so this term is 0 or -0.24999.
    double t = std::fabs(delta) / 0.05 * 0.25;
    if (delta < 0)
        t = -t;
    // The sum carries both rounded terms' 0.00001 offsets.
    v.bvp = RoundToStep025(ocular.Sph) + RoundToStep025(t);
    return v;
}

void StampFirstFit(LensRecord& lens, LensDesignCode code, const char* name, bool specified)
{
    const Date now = Date::Now();
    std::string when = DesignTimeText(now);
    // Stamps the lens again, after the setter's own Finish, with the first fit's code, name and
    // date.
    StampRigidLens(lens, {.code = code,
                          .name = name,
                          .supplier = "Lab",
                          .engrave = "None",
                          .blendDescript = specified ? "Specified " + when : when,
                          .dateFitted = now});
}

} // namespace

bool SetVeloraToricZones(BackSurface& bs, bool groupA, double flatBase, double steepBase)
{
    try {
        if (!SetZones(bs, groupA, flatBase, &steepBase))
            return false;
        bs.bs_ok = true;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool SetVeloraUltraToricZones(BackSurface& bs, bool groupA, double flatBase, double steepBase)
{
    try {
        if (!SetZones(bs, groupA, flatBase, &steepBase))
            return false;
        // The copy is taken after the zones are set and before either fit, so both fits start from
        // the same surface; its z(1..5) and coeff(1..5) then fill slots 6..10 of bs.
        BackSurface copy = bs;
        FitPeripheryPolynomial(copy);
        FitPeripheryPolynomial(bs);
        for (int i = 1; i <= 5; ++i) {
            bs.z(i + 5) = copy.z(i);
            bs.coeff(i + 5) = copy.coeff(i);
        }
        bs.bs_ok = true;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool CalcMeridionalPowers(double sph, double cyl, double d, double& P1, double& P2)
{
    try {
        // Both powers are found before either is written, so a failure leaves P1 and P2 as they
        // were.
        double p1 = MeridianPower(sph, d);
        double p2 = MeridianPower(Checked(sph + cyl), d);
        P1 = p1;
        P2 = p2;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool SetVelora(LensRecord& lens, bool groupA, double baseCurve, double bvp)
{
    try {
        BackSurface& bs = lens.back_surface;
        if (!SetZones(bs, groupA, baseCurve, nullptr))
            return FailLens(lens);
        bs.bs_ok = true;
        // bs_ok is set before FrontSetUp; edge 0.14 for the spherical and Ultra kinds, 0.12 only
        // in SetVeloraToric.
        FrontSetUp(lens, bvp, 0.14);
        Finish(lens, {400, "Velora", false});
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}

bool SetVeloraToric(LensRecord& lens, bool groupA, double flatBase, double steepBase, double flatBvp,
                    double steepBvp)
{
    try {
        if (!SetVeloraToricZones(lens.back_surface, groupA, flatBase, steepBase))
            return FailLens(lens);
        FrontSetUp(lens, flatBvp, 0.12);
        Finish(lens, {403, "Velora Toric", false});
        lens.bvp_steep = steepBvp;
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}

bool SetVeloraToricFromRx(LensRecord& lens, bool groupA, double flatBase, double steepBase, double bvp,
                          const CorneaRecord&, const SpecRx& rx)
{
    // Read the prescription in minus-cylinder form so that both ways of writing it agree.
    double sph = 0;
    double cyl = 0;
    double axis = 0;
    double P1 = 0;
    double P2 = 0;
    // In minus-cylinder form sph + cyl is the more negative meridian; its vertexed power P2
    // becomes steepBvp, while the flat power is the bvp argument as given.
    if (!TransposeToMinusCyl(rx.Sph, rx.Cyl, rx.Axis, sph, cyl, axis) ||
        !CalcMeridionalPowers(sph, cyl, rx.BVD, P1, P2)) {
        ShowMessage("FATAL ERROR: Unable to calculate Velora meridional powers", ProgramTitle, MsgIcon::None);
        return false;
    }
    return SetVeloraToric(lens, groupA, flatBase, steepBase, bvp, P2);
}

bool SetVeloraUltra(LensRecord& lens, bool groupA, double baseCurve, double bvp, bool varifocal, double addition)
{
    try {
        BackSurface& bs = lens.back_surface;
        if (!SetZones(bs, groupA, baseCurve, nullptr))
            return FailLens(lens);
        FitPeripheryPolynomial(bs);
        bs.bs_ok = true;
        // read_add1 is set before the front is laid and the lens stamped.
        lens.read_add1 = varifocal ? addition : 0;
        FrontSetUp(lens, bvp, 0.14);
        Finish(lens, {UltraCode(varifocal), UltraName(varifocal), true});
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}

bool SetVeloraUltraToric(LensRecord& lens, bool groupA, double flatBase, double steepBase, double bvp,
                         const CorneaRecord& cornea, const SpecRx& rx, bool varifocal, double addition)
{
    try {
        if (!SetVeloraUltraToricZones(lens.back_surface, groupA, flatBase, steepBase))
            return FailLens(lens);
        lens.read_add1 = varifocal ? addition : 0;
        FrontSetUp(lens, bvp, 0.14);
        // ultra is false here, so this stamp leaves the engraving blank and date_fitted without
        // time, unlike SetVeloraUltra.
        Finish(lens, {UltraToricCode(varifocal), UltraToricName(varifocal), false});
        ToricPowerSplit split;
        SetToricPowerSplit(lens, cornea, rx, split, 3);
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}

bool FitVelora(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx)
{
    try {
        FirstFitValues v = FirstFit(cornea, rx);
        if (!SetVelora(lens, GroupB, v.base, v.bvp))
            return false;
        // specified = true puts "Specified " before the time in the blend description;
        // FitVeloraToric and FitVeloraUltra stamp without it.
        StampFirstFit(lens, 400, "Velora", true);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool FitVeloraToric(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx)
{
    try {
        FirstFitValues v = FirstFit(cornea, rx);
        // Both base curves come from FirstFit; v.bvp becomes the flat power, and the steep power
        // is worked out again from rx.
        if (!SetVeloraToricFromRx(lens, GroupB, v.base, v.steepBase, v.bvp, cornea, rx))
            return false;
        StampFirstFit(lens, 403, "Velora Toric", false);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool FitVeloraUltra(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx, bool groupA, bool varifocal,
                    double addition)
{
    try {
        FirstFitValues v = FirstFit(cornea, rx);
        if (!SetVeloraUltra(lens, groupA, v.base, v.bvp, varifocal, addition))
            return false;
        StampFirstFit(lens, UltraCode(varifocal), UltraName(varifocal), false);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool FitVeloraUltraToric(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx, bool varifocal,
                         double addition)
{
    try {
        FirstFitValues v = FirstFit(cornea, rx);
        // v.steepBase is the rounded R0Steep; this first-fit stamp is specified, as in FitVelora.
        if (!SetVeloraUltraToric(lens, GroupB, v.base, v.steepBase, v.bvp, cornea, rx, varifocal, addition))
            return false;
        StampFirstFit(lens, UltraToricCode(varifocal), UltraToricName(varifocal), true);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}
