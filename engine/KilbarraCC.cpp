/*
 * Builds the CC design. A progressive-eccentricity back comes from SetProgEccBack, and a two-zone
 * front is solved with back sags from ProgEccBackSag instead of the conic zone table. A stamp then
 * picks code 214 or 202 by the existing front_design_id. A back that cannot reach the lift shows a
 * message and fails the lens; arithmetic errors from the front are caught in SetKilbarraCC.
 */
#include "engine/KilbarraCC.h"

#include "common/CheckedMath.h"
#include "common/UiServices.h"
#include "engine/CentreThickness.h"
#include "engine/LensGeometry.h"
#include "engine/LensStamp.h"
#include "engine/SagPrimitives.h"

bool SetCCBackSurface(BackSurface& bs, double R, double OZD, double TD, double E)
{
    return SetProgEccBack(bs, R, OZD, TD, E, "Kilbarra CC");
}

bool GetCCCentreThickness(double F, double& tc, double& da1)
{
    return GetCentreThickness(F, tc, da1);
}

void CalcCCFrontSurface(LensRecord& lens)
{
    const BackSurface& bs = lens.back_surface;
    // The lambda turns ProgEccBackSag's false into an ArithError, the failure signal
    // CalcFrontSurfaceOver expects.
    CalcFrontSurfaceOver(lens, [&bs](double c) {
        double s = 0;
        if (!ProgEccBackSag(bs, c, s))
            throw ArithError("no back sag at that chord");
        return s;
    });
}

bool SetKilbarraCC(LensRecord& lens, double R, double TD, double E, double F, double cylinder, double axis)
{
    try {
        // Example: TD 9.6 gives an optic zone of 8.1 mm.
        const double OZD = TD - 1.5;
        if (!SetCCBackSurface(lens.back_surface, R, OZD, TD, E)) {
            ShowMessage("Error setting CC design.", "Fatal Error", MsgIcon::Critical);
            return FailLens(lens);
        }
        FrontSurface& fs = lens.front_surface;
        double tc = 0;
        double da1 = 0;
        // The return value is ignored because the table always fills both values.
        GetCCCentreThickness(F, tc, da1);
        lens.bvp = F;
        // da(2) is taken from the back's d(n), so the back must be built first.
        LayTwoZoneFront(lens, tc, da1, 0.12);
        // The front is worked out with the rigid material's index.
        lens.is_rigid_lens = true;
        CalcCCFrontSurface(lens);

        // front_design_id is read here, not set; it comes with the caller's lens.
        const bool fst = fs.front_design_id == 9;
        const Date now = Date::Now();
        StampRigidLens(lens, {.code = fst ? 214 : 202,
                              .name = fst ? "Kilbarra CC FST" : "Kilbarra CC",
                              .supplier = "Kilbarra",
                              .engrave = "Dot Rt",
                              .blendDescript = DesignTimeText(now),
                              .dateFitted = now});
        // A 202 lens keeps whatever cylinder and axis were already on the record.
        if (fst) {
            lens.cyl_power = cylinder;
            lens.cyl_axis = axis;
        }
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}
