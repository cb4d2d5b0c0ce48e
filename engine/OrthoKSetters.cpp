/*
 * Builds orthokeratology lenses: a base curve from a corneal radius plus target and allowance,
 * zone lifts from a corneal sag (a conic, or a measured sag supplied through a settable callback),
 * back radii from those lifts, then thickness, a two-zone front and a stamp. The measured source
 * is process-wide state that must be set before FitOrthoKZones or FitVeloraOK, else they return
 * false. The reference setters and Velora share FinishOrthoKFront and StampOrthoK.
 */
#include "engine/OrthoKSetters.h"

#include "common/CheckedMath.h"
#include "common/UiServices.h"
#include "engine/LensGeometry.h"
#include "engine/LensStamp.h"
#include "engine/SagPrimitives.h"
#include "engine/StepRounding.h"

#include <string>
#include <utility>

namespace {

std::function<double(double)>& FlatMeridianSagSource()
{
    // Function-local static: empty until SetMeanSagAlongFlatMeridianSource is called, and shared
    // by every caller.
    static std::function<double(double)> source;
    return source;
}

double BaseCurve(double K, double target, double allowance)
{
    // Radius to 337.5/K, target and allowance added, then back: K 7.5 gives 45, plus 2 and 0.5 is
    // 47.5, so 337.5/47.5 ≈ 7.105.
    return CheckedDiv(337.5, CheckedDiv(337.5, K) + target + allowance);
}

// z(j) = lift of zone j's outer diameter over the base sphere, so that the lens sag there
// is the corneal sag plus the clearance.
template <class CornealSag>
void SetZoneLifts(BackSurface& bs, double bozr, const OrthoKOffsets& offsets, CornealSag cornealSag)
{
    // Zone 1 is the base sphere itself, so lifts start at zone 2; bs.n and bs.d(j) must be set
    // first.
    for (int j = 2; j <= bs.n; ++j)
        bs.z(j) = Checked(SphereSag(bozr, bs.d(j)) - (cornealSag(bs.d(j) / 2) + offsets(11) - offsets(j)));
}

// Power, thickness and the two-zone front of an orthokeratology lens.
void FinishOrthoKFront(LensRecord& lens)
{
    BackSurface& bs = lens.back_surface;
    FrontSurface& fs = lens.front_surface;
    // Power is the negated coeff(1); FitVeloraOK stores the allowance there, so allowance 0.75
    // gives bvp −0.75.
    const double F = -bs.coeff(1);
    GetOrthoKCentreThickness(F, lens.tc, fs.da(1));
    lens.bvp = F;
    lens.ptc_ok = true;
    fs.ta(2) = 0.12;
    fs.nf = 2;
    fs.pa(1) = 1.0;
    fs.pa(2) = 1.0;
    fs.da(2) = bs.d(bs.n);
    CalcFrontSurface(lens);
}

void StampOrthoK(LensRecord& lens, const char* name, LensDesignCode code, const char* supplier)
{
    const Date now = Date::Now();
    StampRigidLens(lens, {.code = code,
                          .name = name,
                          .supplier = supplier,
                          .engrave = "Dot Rt",
                          .blendDescript = DesignTimeText(now),
                          .dateFitted = now});
}

bool SetReferenceOrthoK(LensRecord& lens, double K, double p, double target, double allowance,
                        const OrthoKOffsets& offsets, const char* failure)
{
    BackSurface& bs = lens.back_surface;
    try {
        const double bozr = BaseCurve(K, target, allowance);
        bs.r(1) = bozr;
        SetZoneLifts(bs, bozr, offsets, [K, p](double s) { return ConicSag(K, p, s); });
        // A failed conversion of lifts to radii gets the setter's message; an ArithError anywhere
        // gives false silently.
        if (!CalcBackRadiiFromSags(lens)) {
            ShowMessage(failure, ProgramTitle, MsgIcon::None);
            return false;
        }
        bs.bs_ok = true;
        FinishOrthoKFront(lens);
        // back_design is written after the stamp, which does not touch it.
        StampOrthoK(lens, "Orthokeratology", 220, "Corvia");
        bs.back_design = "Orthokeratology";
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

} // namespace

void SetMeanSagAlongFlatMeridianSource(std::function<double(double)> source)
{
    FlatMeridianSagSource() = std::move(source);
}

double MeasuredFlatMeridianSag(double d)
{
    const auto& source = FlatMeridianSagSource();
    // The fit functions catch this ArithError and return false.
    if (!source)
        throw ArithError("no measured corneal sag along the flat meridian");
    return Checked(source(d));
}

bool SetClassicVesperine(LensRecord& lens, double K, double p, double target, double allowance,
                         const OrthoKOffsets& offsets)
{
    return SetReferenceOrthoK(lens, K, p, target, allowance, offsets,
                              "Fatal Error: Unable to calculate Classic Vesperine");
}

bool SetOrthoKLens(LensRecord& lens, double K, double p, double target, double allowance,
                   const OrthoKOffsets& offsets)
{
    return SetReferenceOrthoK(lens, K, p, target, allowance, offsets, "Fatal Error: Unable to calculate Ortho-k lens");
}

bool FitOrthoKZones(const CorneaRecord& cornea, LensRecord& lens, double target, double allowance,
                    const OrthoKOffsets& offsets)
{
    BackSurface& bs = lens.back_surface;
    try {
        const double bozr = BaseCurve(cornea.R0Flat, target, allowance);
        bs.r(1) = bozr;
        SetZoneLifts(bs, bozr, offsets, MeasuredFlatMeridianSag);
        return CalcBackRadiiFromSags(lens);
    } catch (const ArithError&) {
        return false;
    }
}

bool FitVeloraOK(LensRecord& lens, const CorneaRecord& cornea, double target, double allowance)
{
    BackSurface& bs = lens.back_surface;
    try {
        bs.n = 5;
        const double diameters[] = {6.0, 8.0, 9.0, 10.0, 10.6};
        for (int i = 1; i <= 5; ++i)
            bs.d(i) = diameters[i - 1];
        const double T = RoundToStep025(target);
        OrthoKOffsets offsets;
        offsets(2) = 0.01;
        offsets(3) = 0.005;
        offsets(5) = 0.09;
        offsets(11) = 0.005;
        offsets(12) = 0.09;
        bs.is_ski_bevel = true;
        for (int i = 1; i <= 5; ++i)
            bs.c(i) = offsets(i);
        bs.c(9) = offsets(11);
        bs.c(10) = offsets(12);
        bs.coeff(1) = allowance;
        bs.coeff(2) = offsets(11);
        bs.coeff(3) = offsets(12);
        // read_add1 keeps the rounded target.
        lens.read_add1 = T;
        // Without its zones the lens would carry zero peripheral radii.
        if (!FitOrthoKZones(cornea, lens, T, bs.coeff(1), offsets))
            return false;
        // Radii are capped at 15.0 mm after fitting and before the front is built from them.
        for (int i = 1; i <= 5; ++i)
            if (bs.r(i) > 15.0)
                bs.r(i) = 15.0;
        FinishOrthoKFront(lens);
        StampOrthoK(lens, "Velora OK", 407, "Lab");
        bs.back_design = "Velora OK";
        return true;
    } catch (const ArithError&) {
        return false;
    }
}
