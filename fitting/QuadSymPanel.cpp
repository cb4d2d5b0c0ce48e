/*
 * Checks quadrant back-surface zones and applies them to a lens record, for the quadrant panel or
 * for the freeform window. CheckQuadSymDiameters compares every value as rounded hundredths, so
 * 7.804 and 7.80 count as the same. Both apply functions run ZonesPass first, then build the new
 * lens on a copy and assign it back only after every step worked. An ArithError anywhere inside is
 * reported as a front-surface failure and leaves the caller's lens as it was.
 */
#include "fitting/QuadSymPanel.h"

#include "common/CheckedMath.h"
#include "common/UiServices.h"
#include "engine/LensGeometry.h"
#include "engine/SagPrimitives.h"

#include <cmath>

namespace {

long Hundredths(double v)
{
    return std::lround(v * 100);
}

bool RadiusOutOfRange(double r)
{
    // The limits are inclusive in hundredths, so 2.50 and 35.00 pass while 2.49 fails.
    return Hundredths(r) < 250 || Hundredths(r) > 3500;
}

} // namespace

QuadSymCheck CheckQuadSymDiameters(int n, const QuadrantZone* zones)
{
    if (n < 1 || n > MaxQuadrantZones)
        return {false, "Number of radii out of range", "rad", 0};
    for (int i = 0; i < n; ++i) {
        const QuadrantZone& z = zones[i];
        if (RadiusOutOfRange(z.R0))
            return {false, "Radius out of range", "rad", i};
        // Only the first failure is reported, and R0 is tested before the other three radii, so a
        // zone bad in both reports kind "rad".
        for (double r : {z.R90, z.R180, z.R270})
            if (RadiusOutOfRange(r))
                return {false, "Radius out of range", "srad", i};
    }
    // The first diameter is checked on its own, since it has no diameter before it to exceed by
    // 0.05.
    const long d1 = Hundredths(zones[0].D);
    if (d1 < 50 || d1 > 2500)
        return {false, "Diameter out of range", "diam", 0};
    for (int i = 1; i < n; ++i) {
        const long d = Hundredths(zones[i].D);
        // Worked: after a diameter of 8.00 (800), this one must be 805 or more, so 8.04 fails and
        // 8.05 passes.
        if (Hundredths(zones[i - 1].D) + 5 > d || d > 2500)
            return {false, "Diameter out of range", "diam", i};
    }
    return {};
}

namespace {

// The check, told to the user with a beep when it fails.
bool ZonesPass(int n, const QuadrantZone* zones)
{
    const QuadSymCheck check = CheckQuadSymDiameters(n, zones);
    if (!check.Ok) {
        Ui().Beep();
        Ui().MsgBox(check.Message, "Range Check", MsgButtons::OK, MsgIcon::Exclamation);
    }
    return check.Ok;
}

void TellFrontFailed()
{
    ShowMessage("Error setting the front surface of the lens", ProgramTitle, MsgIcon::None);
}

} // namespace

bool ApplyQuadSymPanel(LensRecord& lens, int n, const QuadrantZone* zones, double ocularSphere)
{
    if (!ZonesPass(n, zones))
        return false;
    LensRecord work = lens;
    try {
        BackSurface& bs = work.back_surface;
        SetQuadrantZones(bs, n, zones);
        // A failed sag step is turned into ArithError so it reaches the same catch and message as
        // errors thrown by the engine.
        if (!CalcJunctionSagSteps(bs))
            throw ArithError("junction sag steps");
        bs.bs_ok = true;
        work.bvp = ocularSphere;
        double tc = 0, ozd = 0;
        // This failure returns with its own message instead of the front-surface one; work is
        // discarded and lens stays unchanged.
        if (!GetOrthoKCentreThickness(work.bvp, tc, ozd)) {
            ShowMessage("Error setting tc", ProgramTitle, MsgIcon::None);
            return false;
        }
        work.tc = tc;
        work.front_surface.da(1) = ozd;
        work.cd = true;
        work.ptc_ok = true;
        work.read_add1 = 0;
        // The front's second zone ends at the back's last diameter with 0.12 in ta(2); both are
        // set on work before CalcFrontSurface runs on it.
        work.front_surface.da(2) = bs.d(n);
        work.front_surface.ta(2) = 0.12;
        CalcFrontSurface(work);
        work.is_lens_ok = true;
    } catch (const ArithError&) {
        TellFrontFailed();
        return false;
    }
    lens = work;
    return true;
}

bool ApplyFreeformZones(LensRecord& lens, int n, const QuadrantZone* zones, double F)
{
    if (!ZonesPass(n, zones))
        return false;
    LensRecord work = lens;
    try {
        SetQuadrantZones(work.back_surface, n, zones);
        SetFreeformFront(work, F);
    } catch (const ArithError&) {
        TellFrontFailed();
        return false;
    }
    lens = work;
    return true;
}
