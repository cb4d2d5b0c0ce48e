/*
 * Builds the first Velora Keratoconus lens. It uses four fixed-diameter spherical back zones based
 * on the cornea's apical radii. The front has two zones, with tc from the thickness table and a
 * fixed 7.0 mm optic. The design stamp and comment follow, and any ArithError fails the lens.
 */
#include "engine/KeratoconusFit.h"

#include "common/CheckedMath.h"
#include "engine/CentreThickness.h"
#include "engine/LensGeometry.h"
#include "engine/LensStamp.h"
#include "engine/StepRounding.h"

bool FitVeloraKera(LensRecord& lens, const CorneaRecord& cornea, double ocularSphere)
{
    try {
        // Example: steep 7.20 and flat 7.80 give 7.20 + 0.40 = 7.60 mm.
        const double R = cornea.R0Steep + 2 * (cornea.R0Flat - cornea.R0Steep) / 3;
        BackSurface& bs = lens.back_surface;
        bs.n = 4;
        const double B = RoundToStep005(R);
        bs.r(1) = B;
        bs.r(2) = B + 1.0;
        bs.r(3) = 9.5;
        bs.r(4) = 18.0;
        bs.d(1) = 6.0;
        bs.d(2) = 7.0;
        bs.d(3) = 8.1;
        bs.d(4) = 8.5;

        const double F = RoundToStep025(ocularSphere);
        double tc = 0;
        double da1 = 0;
        // Only tc is kept; the table's da1 is replaced by the 7.0 mm optic below.
        GetCentreThickness(F, tc, da1);
        lens.bvp = F;
        // The design keeps a 7.0 mm front optic whatever the power.
        LayTwoZoneFront(lens, tc, 7.0, 0.14);
        // This must come before CalcFrontSurface, which picks the index from is_rigid_lens.
        MarkRigidSphericalZones(lens);
        CalcFrontSurface(lens);

        const Date now = Date::Now();
        StampRigidLens(lens, {.code = 406,
                              .name = "Velora Keratoconus",
                              .supplier = "Lab",
                              .engrave = "None",
                              .blendDescript = DesignTimeText(now),
                              .dateFitted = now});
        lens.comments = "Harvex & Quisten ";
        return true;
    } catch (const ArithError&) {
        return FailLens(lens);
    }
}
