/*
 * Answers back-surface sag and size questions for a lens by switching on its design code to the
 * matching evaluator. BackSagAtXY sends toric and freeform codes to point evaluators, or builds a
 * temporary surface from the radius along the meridian through the point, and passes any other
 * code to BackSagAtChord at the chord 2·sqrt(x² + y²). Arithmetic errors raised inside are caught
 * at each entry point and become false.
 */
#include "engine/SagDispatch.h"

#include "common/CheckedMath.h"
#include "common/UiServices.h"
#include "engine/DesignSags.h"
#include "engine/SagPrimitives.h"

#include <cmath>

bool BackSagAtChord(const LensRecord& lens, double c, double& sag)
{
    const BackSurface& bs = lens.back_surface;
    try {
        double s = 0;
        switch (lens.design_id) {
        case 70: case 73: case 200: case 201: case 203: case 204: case 205:
        case 220: case 302: case 400: case 406: case 407:
            // Tested before evaluating, so a chord past the last zone gives false without calling
            // MultiCurveSag.
            if (c > bs.d(bs.n))
                return false;
            s = MultiCurveSag(c, bs.n, bs.r, bs.d);
            break;
        case 80: case 120: case 300: case 301:
            EdgeBandBackSag(bs, c, s);
            break;
        case 202: case 214:
            ProgEccBackSag(bs, c, s);
            break;
        case 208: case 209: case 215:
            ArcadyneBackSag(bs, c, s);
            break;
        case 401: case 410:
            // PolyPeripherySag takes a semi-chord, hence c / 2.
            s = PolyPeripherySag(bs, c / 2);
            break;
        case 402:
            s = NimbraSagAtChord(bs, c);
            break;
        default:
            break;
        }
        // If Checked raises on the result, the catch returns false before sag is written.
        sag = Checked(s);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

namespace {

// Radius along the meridian through (x, y) between the flat r(1) and steep r_steep(1);
// undefined at the centre.
double MeridionalRadius(const BackSurface& bs, double x, double y)
{
    // On the flat meridian (y = 0) this is x²/(x²/r(1)) = r(1); at 45 degrees it is the harmonic
    // mean 2·r(1)·r_steep(1)/(r(1) + r_steep(1)).
    return CheckedDiv(x * x + y * y, CheckedDiv(y * y, bs.r_steep(1)) + CheckedDiv(x * x, bs.r(1)));
}

} // namespace

bool BackSagAtXY(const LensRecord& lens, double x, double y, double& sag)
{
    const BackSurface& bs = lens.back_surface;
    const double chord = 2 * std::sqrt(x * x + y * y);
    try {
        switch (lens.design_id) {
        case 72: case 206: case 221: case 403: case 409:
            return ToricMultiCurveSagXY(bs, x, y, sag);
        case 76:
            return QuadrantSagXY(bs, x, y, sag);
        case 210: case 211: {
            double rm = MeridionalRadius(bs, x, y);
            // The lens's own surface is not changed: the Arcadyne surface is rebuilt on a copy
            // whose first radius is the meridional one, with the other parameters kept.
            BackSurface copy = bs;
            copy.r(1) = rm;
            SetArcadyneBackSurface(copy, rm, bs.d(1), bs.d(2), bs.z(1), bs.n, bs.ski_bevel_width,
                                   bs.ski_bevel_sag_reduction, bs.edge_round, bs.edge_round_rad);
            return ArcadyneBackSag(copy, chord, sag);
        }
        case 304: {
            double rm = MeridionalRadius(bs, x, y);
            BackSurface offset;
            // A fresh surface: only the meridional radius, d(1), d(2) and the lift z(2) go into
            // the offset curve.
            SetOffsetCurve(offset, rm, bs.d(1), bs.d(2), bs.z(2));
            return OffsetCurveSag(offset, chord, sag);
        }
        case 404: case 411: {
            double rm = MeridionalRadius(bs, x, y);
            BackSurface copy = bs;
            copy.r(1) = rm;
            // Edge lift 0.12 mm for a total diameter of 9.5 mm or more, else 0.1 mm;
            // copy.d(copy.n) equals the lens's own d(n).
            double lift = copy.d(copy.n) >= 9.5 ? 0.12 : 0.1;
            SetTempProgEccSurface(copy, rm, bs.d(1), bs.d(5), lift);
            return ProgEccBackSag(copy, chord, sag);
        }
        default:
            // Other codes depend only on the distance from the centre, so the chord is enough.
            return BackSagAtChord(lens, chord, sag);
        }
    } catch (const ArithError&) {
        return false;
    }
}

bool HalfTotalDiameter(const LensRecord& lens, double& half)
{
    if (!lens.is_lens_ok)
        return false;
    const BackSurface& bs = lens.back_surface;
    try {
        switch (lens.design_id) {
        case 70: case 72: case 73: case 76: case 200: case 201: case 203: case 204: case 205:
        case 206: case 220: case 221: case 302: case 303: case 304: case 400: case 401: case 402:
        case 403: case 404: case 406: case 407: case 409: case 410: case 411:
            // Multi-zone, toric, freeform and polynomial codes take their outermost zone diameter.
            half = bs.d(bs.n) / 2;
            return true;
        case 202: case 207: case 208: case 209: case 210: case 211: case 214: case 215: case 300: case 301:
            // These two-zone backs hold the total diameter in d(2).
            half = bs.d(2) / 2;
            return true;
        case 212: case 213: case 230: case 231:
            half = 5.0;
            return true;
        default:
            ShowMessage("DEBUG error: This type of Lens is not dealt with in the HalfTotalDiameter function",
                        ProgramTitle, MsgIcon::None);
            return true;
        }
    } catch (const ArithError&) {
        return false;
    }
}
