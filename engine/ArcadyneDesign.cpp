/*
 * Builds and evaluates the Arcadyne A back surface and the lens that rests on it. SetArcadyneLens
 * drives the whole process: SetArcadyneBackSurface stores the radius, the chords, the eccentricity
 * derived from the lift and the band mode; CalcArcadyneFrontSurface fits the front to the back
 * sag; RoundArcadyneEdge bisects for the edge rounding; and StampRigidLens records the result. The
 * front surface, the low spot and the clearances all read the back through ArcadyneBackSag,
 * wrapped in BackSagOrRaise. Inside the file, arithmetic failures travel as ArithError, and each
 * Boolean entry point turns them into false.
 */
#include "engine/ArcadyneDesign.h"

#include "common/CheckedMath.h"
#include "engine/LensGeometry.h"
#include "engine/LensStamp.h"
#include "engine/SagPrimitives.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Progressive-eccentricity periphery at chord D: eccentricity linear in D from 0 at the
// optic zone to prog_ecc_etd at TD, the conic taken at the semi-chord.
double PeripherySag(const BackSurface& bs, double D)
{
    // e rises linearly from 0 at d(1) to prog_ecc_etd at d(2). For example, with OZD 6, TD 10 and
    // D 8, e is half of prog_ecc_etd, and p = 1 - e² is passed to the conic.
    const double e = bs.prog_ecc_etd * CheckedDiv(D - bs.d(1), bs.d(2) - bs.d(1));
    return ConicSag(bs.r(1), 1 - e * e, D / 2);
}

// Band-start values shared by both band solvers.
struct BandStart
{
    double yb, ye, R, pb, zb, ze;
};

BandStart BandGeometry(const BackSurface& bs)
{
    BandStart b{};
    const double TD = bs.d(2);
    const double OZD = bs.d(1);
    const double e = bs.prog_ecc_etd;
    b.R = bs.r(1);
    // The band occupies the outer w of the semi-chord. For example, TD 10 with a width of 0.5
    // gives yb = 4.5 and ye = 5.
    b.yb = TD / 2 - bs.ski_bevel_width;
    b.ye = TD / 2;
    // The same linear rule as in PeripherySag, taken at the chord 2·yb, so zb lies exactly on the
    // periphery.
    const double eb = CheckedDiv(2 * b.yb - OZD, TD - OZD) * e;
    b.pb = 1 - eb * eb;
    b.zb = CheckedDiv(b.R - CheckedSqrt(b.R * b.R - b.pb * b.yb * b.yb), b.pb);
    const double pe = 1 - e * e;
    // The edge-end sag is the conic sag at TD/2 reduced by the band lift. This reduction is what
    // makes the band lift the edge.
    b.ze = CheckedDiv(b.R - CheckedSqrt(b.R * b.R - pe * b.ye * b.ye), pe) - bs.ski_bevel_sag_reduction;
    return b;
}

// Back sag that must exist: a refused chord is an error here.
double BackSagOrRaise(const BackSurface& bs, double D)
{
    double sag = 0;
    if (!ArcadyneBackSag(bs, D, sag))
        throw ArithError("back sag refused");
    return Checked(sag);
}

// Bisection shared by the three roundings: surfaceAt(g, s, theta) gives the sag and the
// normal angle (toward the lens side) of the surface at semi-chord g.
template <class SurfaceAt>
void RoundEdge(BackSurface& bs, double rho, SurfaceAt surfaceAt)
{
    // The search brackets g between TD/2 - 2ρ and TD/2 and halves the bracket each pass. After
    // about 30 passes the width is far below the 1e-6 tolerance, so the 200-pass limit matters
    // only when the search cannot converge.
    const double edge = bs.d(2) / 2;
    double lo = edge - 2 * rho;
    double hi = edge;
    double g = 0, s = 0, theta = 0;
    for (int pass = 0;; ++pass) {
        if (pass == 200)
            throw ArithError("edge rounding does not converge");
        g = (lo + hi) / 2;
        surfaceAt(g, s, theta);
        // The rounding circle's centre lies at g + ρ·cosθ, and its outermost point lies ρ beyond
        // that. The search stops when this point meets TD/2.
        const double outer = g + rho * std::cos(theta) + rho;
        if (std::fabs(outer - edge) <= 1e-6)
            break;
        // The search treats outer as growing with g, so an outer short of the edge moves the lower
        // bound up.
        if (edge >= outer)
            lo = g;
        else
            hi = g;
    }
    // Nothing is written until the bisection has converged, so a throw leaves bs unchanged.
    bs.edge_round_sag = Checked(s);
    bs.edge_round_centre_z = Checked(s - rho * std::sin(theta));
    bs.edge_round_centre_y = Checked(g + rho * std::cos(theta));
    bs.coeff(5) = g;
    bs.edge_round_rad = rho;
    bs.edge_round = true;
    bs.bs_ok = true;
}

} // namespace

bool ArcadyneBackSag(const BackSurface& bs, double D, double& sag)
{
    try {
        // A chord beyond TD by more than 0.00001 is refused, and sag is left unchanged.
        if (D > bs.d(2) + 0.00001)
            return false;
        double s;
        // Inside the optic zone the sag is always spherical, whatever the mode.
        if (D <= bs.d(1)) {
            s = SphereSag(bs.r(1), D);
        } else {
            const int mode = bs.n;
            // D > TD - 2w is the same as a semi-chord beyond TD/2 - w, which is the band start.
            // The band's centre is stored as (ski_bevel_y, ski_bevel_x) in semi-chord and sag.
            if ((mode == 1 || mode == 2) && D > bs.d(2) - 2 * bs.ski_bevel_width) {
                const double y = D / 2;
                const double R = bs.ski_bevel_radius;
                // fabs keeps the root defined when the chord slightly overshoots the circle, for
                // example within the TD tolerance above.
                const double q = CheckedSqrt(std::fabs(R * R - (y - bs.ski_bevel_y) * (y - bs.ski_bevel_y)));
                // Mode 1 takes the branch beyond the circle's centre (+q). Mode 2's sphere is
                // centred on the axis, so it takes the nearer branch (-q).
                s = mode == 1 ? bs.ski_bevel_x + q : bs.ski_bevel_x - q;
            } else if (mode >= 0 && mode <= 2) {
                s = PeripherySag(bs, D);
            } else {
                return true;
            }
        }
        sag = Checked(s);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool SetBandTangentCircle(BackSurface& bs)
{
    // SetArcadyneBackSurface sets is_ski_bevel before calling this for mode 1, so the guard passes
    // there.
    if (!bs.is_ski_bevel)
        return false;
    try {
        const BandStart b = BandGeometry(bs);
        // Angle of the periphery's normal at the band start.
        const double g = std::atan(CheckedDiv(b.R - b.pb * b.zb, CheckedSqrt(2 * b.R * b.zb - b.pb * b.zb * b.zb)));
        const double dy = b.ye - b.yb;
        const double dz = b.ze - b.zb;
        // The centre lies along the normal at the band start, at distance Rb. Requiring the band
        // end to lie Rb from that centre gives dy² + dz² = 2·Rb·(dy·cos g - dz·sin g).
        const double Rb = CheckedDiv(dy * dy + dz * dz, 2 * (dy * std::cos(g) - dz * std::sin(g)));
        const double x = Checked(b.zb - Rb * std::sin(g));
        const double y = Checked(b.yb + Rb * std::cos(g));
        bs.ski_bevel_radius = Rb;
        bs.ski_bevel_x = x;
        bs.ski_bevel_y = y;
        bs.is_ski_bevel = true;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool SetBandThroughEdge(BackSurface& bs)
{
    try {
        const BandStart b = BandGeometry(bs);
        // coeff(1) and coeff(2) keep the band-start sag and semi-chord for later readers of the
        // surface.
        bs.coeff(1) = b.zb;
        bs.coeff(2) = b.yb;
        // J is the point on the axis equidistant from (yb, zb) and (ye, ze): yb² + (zb - J)² = ye²
        // + (ze - J)². Equal sags make the denominator zero, and the call returns false.
        const double J =
            CheckedDiv((b.zb * b.zb + b.yb * b.yb) - (b.ye * b.ye + b.ze * b.ze), 2 * (b.zb - b.ze));
        // A zero semi-chord centre puts the sphere on the axis, which is what mode 2 of
        // ArcadyneBackSag assumes.
        bs.ski_bevel_y = 0;
        bs.ski_bevel_x = J;
        bs.ski_bevel_radius = CheckedSqrt(b.yb * b.yb + (b.zb - J) * (b.zb - J));
        bs.is_ski_bevel = true;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool SetArcadyneBackSurface(BackSurface& bs, double bozr, double ozd, double td, double lift, int32_t mode,
                            double bandWidth, double bandLift, bool rounding, double edgeRadius)
{
    try {
        bs.r(1) = bozr;
        bs.d(1) = ozd;
        bs.d(2) = td;
        bs.z(1) = lift;
        // Eccentricity of the conic of apical radius BOZR whose sag at TD/2 is zt.
        const double zt = SphereSag(bozr, td) - lift;
        // A conic with apical radius R passes through (TD/2, zt) when p = (2R·zt - (TD/2)²)/zt².
        // The eccentricity is then √(1 - p).
        const double e = CheckedSqrt(1 - CheckedDiv(2 * bozr * zt - (td / 2) * (td / 2), zt * zt));
        bs.prog_ecc_etd = e;
        // z(2) is the eccentricity reached at the edge divided by the semi-diameter TD/2.
        bs.z(2) = CheckedDiv(2 * e, td);
        bs.prog_ecc = true;
        bs.prog_ecc_angle_sph = 0;
        bs.prog_ecc_central_ecc = 0;
        bs.prog_ecc_nom_td = td;
        // The p and r_steep values of all five zones are reset, so no values from an earlier
        // design carry over.
        for (int i = 1; i <= 5; ++i) {
            bs.p(i) = 1;
            bs.r_steep(i) = 0;
        }
        if (mode == 0) {
            bs.n = 0;
        } else if (mode == 1) {
            // is_ski_bevel is set first because SetBandTangentCircle refuses to work without it.
            // For mode 2, SetBandThroughEdge sets the flag itself.
            bs.n = 1;
            bs.is_ski_bevel = true;
            bs.ski_bevel_width = bandWidth;
            bs.ski_bevel_sag_reduction = bandLift;
            SetBandTangentCircle(bs);
        } else if (mode == 2) {
            bs.n = 2;
            bs.ski_bevel_width = bandWidth;
            bs.ski_bevel_sag_reduction = bandLift;
            SetBandThroughEdge(bs);
        }
        // Only the flag and the radius are stored here. The rounding geometry is computed later,
        // by RoundArcadyneEdge in SetArcadyneLens.
        if (rounding) {
            bs.edge_round = true;
            bs.edge_round_rad = edgeRadius;
        } else {
            bs.edge_round = false;
        }
        bs.back_design = "Arcadyne A";
        bs.bs_ok = true;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

void CalcArcadyneFrontSurface(LensRecord& lens)
{
    BackSurface& bs = lens.back_surface;
    FrontSurface& fs = lens.front_surface;
    StartFrontSurface(lens);
    // ta(1) is the lens thickness at the front optic chord: the back sag plus centre thickness,
    // less the front conic's sag, using ra(1) and pa(1) as they stand after StartFrontSurface.
    fs.ta(1) = Checked(BackSagOrRaise(bs, fs.da(1)) + lens.tc - ConicSag(fs.ra(1), fs.pa(1), fs.da(1) / 2));
    if (fs.nf == 2) {
        const double yo = fs.da(1) / 2;
        const double ye = bs.d(2) / 2;
        // H is the depth the front peripheral sphere must cover between yo and the edge so that
        // the edge thickness comes out as ta(2).
        const double H = BackSagOrRaise(bs, bs.d(2)) + lens.tc - fs.ta(2) - ConicSag(fs.ra(1), fs.pa(1), yo);
        fs.ra(2) = SphereThroughJunctions(yo, ye, H);
    }
    lens.is_lens_ok = true;
    fs.fs_ok = true;
}

bool RoundEdgeOnConic(BackSurface& bs, double rho)
{
    try {
        RoundEdge(bs, rho, [&bs](double g, double& s, double& theta) {
            const double D = 2 * g;
            const double e = bs.prog_ecc_etd * CheckedDiv(D - bs.d(1), bs.d(2) - bs.d(1));
            const double p = 1 - e * e;
            s = ConicSag(bs.r(1), p, g);
            // This is the same conic normal as in SetBandTangentCircle: tanθ = (R - p·s)/g.
            theta = std::atan(CheckedDiv(bs.r(1) - p * s, g));
        });
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool RoundEdgeOnBandCircle(BackSurface& bs, double rho)
{
    try {
        RoundEdge(bs, rho, [&bs](double g, double& s, double& theta) {
            const double R = bs.ski_bevel_radius;
            const double dy = g - bs.ski_bevel_y;
            // fabs guards against g landing just outside the circle during bisection.
            const double q = CheckedSqrt(std::fabs(R * R - dy * dy));
            s = bs.ski_bevel_x + q;
            // Toward the band circle's centre, which lies on the lens side.
            theta = std::atan2(s - bs.ski_bevel_x, bs.ski_bevel_y - g);
        });
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool RoundEdgeOnBandSphere(BackSurface& bs, double rho)
{
    try {
        RoundEdge(bs, rho, [&bs](double g, double& s, double& theta) {
            const double R = bs.ski_bevel_radius;
            const double q = CheckedSqrt(std::fabs(R * R - g * g));
            s = bs.ski_bevel_x - q;
            // Away from the sphere's centre on the axis.
            theta = std::atan2(bs.ski_bevel_x - s, g);
        });
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool RoundArcadyneEdge(BackSurface& bs, double rho)
{
    // A mode outside 0..2 returns false and leaves the surface unchanged.
    switch (bs.n) {
    case 0:
        return RoundEdgeOnConic(bs, rho);
    case 1:
        return RoundEdgeOnBandCircle(bs, rho);
    case 2:
        return RoundEdgeOnBandSphere(bs, rho);
    default:
        return false;
    }
}

bool SetArcadyneLens(LensRecord& lens, double BOZR, double OZD, double lift, double TD, int32_t mode,
                     double bandWidth, double bandLift, bool rounding, double edgeRadius, double BVP, double tc,
                     double fozd, double te, double cyl, double axis)
{
    BackSurface& bs = lens.back_surface;
    FrontSurface& fs = lens.front_surface;
    try {
        // A back surface that cannot be built leaves nothing to put a front on.
        if (!SetArcadyneBackSurface(bs, BOZR, OZD, TD, lift, mode, bandWidth, bandLift, rounding, edgeRadius))
            return false;
        lens.bvp = BVP;
        lens.tc = tc;
        // A rigid lens: its front is worked with the rigid material's index, also on the
        // fresh record the reference lens starts from.
        lens.is_rigid_lens = true;
        // With two front zones, the peripheral front sphere runs to the back's TD and leaves the
        // edge thickness te there.
        fs.nf = 2;
        fs.da(1) = fozd;
        fs.da(2) = bs.d(2);
        fs.ta(2) = te;
        CalcArcadyneFrontSurface(lens);
        // The front was computed from the unrounded back surface, since ArcadyneBackSag never
        // reads the rounding fields.
        if (rounding) {
            bs.edge_round = true;
            bs.edge_round_rad = edgeRadius;
            RoundArcadyneEdge(bs, edgeRadius);
        } else {
            bs.edge_round = false;
        }
        // Front design 9 selects the FST name, code 215 instead of 208, and the storing of
        // cylinder and axis.
        const bool fst = fs.front_design_id == 9;
        const char* design = fst ? "Arcadyne A FST" : "Arcadyne A";
        const Date now = Date::Now();
        StampRigidLens(lens, {.code = fst ? 215 : 208,
                              .name = design,
                              .supplier = "Lab",
                              .engrave = "Dot Rt",
                              .blendDescript = "Specified " + DesignTimeText(now),
                              .dateFitted = now});
        // edge_rad is 0 whenever no rounding was requested.
        lens.edge_rad_set = rounding;
        lens.edge_rad = rounding ? edgeRadius : 0;
        // For non-FST lenses, cyl_power and cyl_axis keep whatever values they already had.
        if (fst) {
            lens.cyl_power = cyl;
            lens.cyl_axis = axis;
        }
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool ArcadyneLowSpot(const BackSurface& bs, const CorneaRecord& cornea, double& chord1, double& chord2)
{
    try {
        const double TD = bs.d(2);
        double lowest = 0;
        double at = 0;
        for (int k = 0;; ++k) {
            // D is computed as k·0.02 rather than summed, which avoids drift. The 1e-9 margin
            // still includes D = TD when TD is a multiple of 0.02; for example, TD 10.6 gives 531
            // samples.
            const double D = k * 0.02;
            if (D > TD + 1e-9)
                break;
            const double diff = Checked(ConicSag(cornea.R0Flat, cornea.PFlat, D / 2) - BackSagOrRaise(bs, D));
            // The strict < keeps the first chord among equal minima. Because lowest starts at 0,
            // only negative differences count.
            if (diff < lowest) {
                lowest = diff;
                at = D;
            }
        }
        chord1 = at;
        chord2 = at;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool ArcadyneClearance(const BackSurface& bs, const CorneaRecord& cornea, double& apical, double& edge)
{
    try {
        double D0 = 0, unused = 0;
        if (!ArcadyneLowSpot(bs, cornea, D0, unused))
            return false;
        // Apical clearance is the back sag less the corneal sag at the low-spot chord, clamped at
        // 0.
        double a = BackSagOrRaise(bs, D0) - ConicSag(cornea.R0Flat, cornea.PFlat, D0 / 2);
        if (a < 0)
            a = 0;
        // For example, a = 0.01 with a corneal sag of 1.20 and a back sag of 1.10 at TD gives an
        // edge clearance of 0.11.
        const double e = Checked(a + ConicSag(cornea.R0Flat, cornea.PFlat, bs.d(2) / 2) - BackSagOrRaise(bs, bs.d(2)));
        apical = a;
        edge = e;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

double RoundToStep01(double v)
{
    // For example, 2.34 → 234, m = 4 → 230 → 2.30001, and 2.35 → 235, m = 5 → 240 → 2.40001. The
    // 0.0001 keeps values such as 2.35 held as 2.3499… from flooring one step low.
    const double f = std::floor(Checked(v * 100 + 0.0001));
    // The accepted range is 100·v within -32768..32767, so v runs roughly from -327.68 to 327.67.
    if (f < std::numeric_limits<int16_t>::min() || f > std::numeric_limits<int16_t>::max())
        throw ArithError("overflow");
    const int k = static_cast<int>(f);
    const int m = k % 10;
    const int step = m < 5 ? k - m : k - m + 10;
    return step / 100.0 + 0.00001;
}

bool CornealToricity(double r1, double r2, double& toricity)
{
    try {
        // For example, r1 7.50 gives 45.00 D and r2 7.80 gives 43.27 D, a toricity of 1.73.
        toricity = std::fabs(CheckedDiv(337.5, r1) - CheckedDiv(337.5, r2));
        return true;
    } catch (const ArithError&) {
        return false;
    }
}
