/*
 * Sag geometry of rigid-lens backs: closed-form spheres, conics and coaxial multi-zone spheres,
 * setters that fill a BackSurface for progressive-eccentricity and offset-curve backs, and the
 * evaluators that read those fields. Point evaluators reduce (x, y) to zone radii along the
 * meridian through the point, then reuse MultiCurveSag at the chord 2·sqrt(x² + y²) with the
 * stored diameters. A setter must fill a surface before its evaluator reads it.
 */
#include "engine/SagPrimitives.h"

#include "common/CheckedMath.h"

#include <cmath>

double SphereSag(double R, double c)
{
    // !(2R >= c) also sends a NaN chord or radius to 0. Example: R = 8, c = 8 gives 8 - sqrt(48) =
    // 1.072.
    if (R < 0 || !(2 * R >= c))
        return 0.0;
    return R - CheckedSqrt(R * R - (c / 2) * (c / 2));
}

double ConicSag(double R, double p, double y)
{
    double y2 = y * y;
    double root = CheckedSqrt(1 - CheckedDiv(p * y2, R * R));
    // The sag z solves p·z² - 2R·z + y² = 0, written in the form that stays finite at p = 0.
    // Example: R = 8, p = 1, y = 4 gives 2/1.866 = 1.072, the sphere's value.
    return CheckedDiv(CheckedDiv(y2, R), 1 + root);
}

double ConicSagOrZero(double R, double p, double y)
{
    try {
        return ConicSag(R, p, y);
    } catch (const ArithError&) {
        return 0.0;
    }
}

double MultiCurveSag(double c, int n, const List10& r, const List10& d)
{
    if (c <= d(1))
        return SphereSag(r(1), c);
    // k is the zone holding c, d(k-1) < c <= d(k); it stays 0 when c lies beyond d(n) or is NaN,
    // and whenever n = 1.
    int k = 0;
    for (int i = 2; i <= n; ++i)
        if (d(i - 1) < c && c <= d(i))
            k = i;
    if (k == 0)
        throw ArithError("chord beyond the last zone");
    List10 dd = d;
    // Zone k is cut at c, then each zone adds its own sphere's sag between its inner and outer
    // diameters. Example: r = 8, 9, d(1) = 8, c = 9: 1.072 + 1.206 - 0.938 = 1.340.
    dd(k) = c;
    double sag = 0;
    for (int i = 1; i <= k; ++i)
        sag += SphereSag(r(i), dd(i));
    for (int j = 1; j <= k - 1; ++j)
        sag -= SphereSag(r(j + 1), dd(j));
    return Checked(sag);
}

bool SolveEdgeEccentricity(double R, double z, double y, double& e)
{
    try {
        // A conic through the apex obeys y² = 2R·z - p·z², so p = (2R·z - y²)/z² and e² = 1 - p; p
        // > 1 or z = 0 raises and gives false.
        e = CheckedSqrt(1 - CheckedDiv(2 * R * z - y * y, z * z));
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

namespace {

// Zone 2 of a progressive-eccentricity back: the conic through the apex whose
// eccentricity grows linearly across the zone.
double ProgEccConicSag(const BackSurface& bs, double c)
{
    // t is the eccentricity: 0 at d(1), where zone 2 meets the central sphere, and prog_ecc_etd at
    // d(2).
    double t = CheckedDiv(c - bs.d(1), bs.d(2) - bs.d(1)) * bs.prog_ecc_etd;
    double p = 1 - t * t;
    return ConicSag(bs.r(1), p, c / 2);
}

} // namespace

bool ProgEccBackSag(const BackSurface& bs, double c, double& sag)
{
    try {
        if (c > bs.d(2) + 0.001)
            return false;
        if (c <= bs.d(1))
            sag = SphereSag(bs.r(1), c);
        else
            sag = ProgEccConicSag(bs, c);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool SetProgEccBack(BackSurface& bs, double r, double ozd, double td, double lift, std::string_view design)
{
    bs.n = 2;
    bs.r(1) = r;
    bs.d(1) = ozd;
    bs.d(2) = td;
    bs.z(1) = 0;
    bs.z(2) = lift;
    bs.prog_ecc = true;
    bs.prog_ecc_angle_sph = 0;
    bs.prog_ecc_central_ecc = 0;
    bs.prog_ecc_nom_td = td;
    double e = 0;
    // The edge point takes the sphere's sag less the lift: r = 8, td = 9.6, lift = 0.1 gives sag
    // 1.5 at y = 4.8, p = 0.427 and e = 0.757.
    if (!SolveEdgeEccentricity(r, SphereSag(r, td) - lift, td / 2, e))
        return false;
    bs.prog_ecc_etd = e;
    for (int i = 1; i <= 4; ++i)
        bs.p(i) = 1.0;
    bs.back_design = design;
    bs.bs_ok = true;
    return true;
}

bool EdgeBandBackSag(const BackSurface& bs, double c, double& sag)
{
    try {
        if (c > bs.d(2) + 0.001)
            return false;
        if (c <= bs.d(1)) {
            sag = SphereSag(bs.r(1), c);
            return true;
        }
        const int mode = bs.n;
        // The band covers the outermost ski_bevel_width of semi-chord; its circle is centred at
        // (ski_bevel_y, ski_bevel_x) in semi-chord and sag, and the mode picks which root is
        // added.
        if ((mode == 1 || mode == 2) && c > bs.d(2) - 2 * bs.ski_bevel_width) {
            double s = c / 2;
            double q = CheckedSqrt(std::fabs(bs.ski_bevel_radius * bs.ski_bevel_radius -
                                             (s - bs.ski_bevel_y) * (s - bs.ski_bevel_y)));
            sag = mode == 1 ? bs.ski_bevel_x + q : bs.ski_bevel_x - q;
            return true;
        }
        if (mode == 0 || mode == 1 || mode == 2)
            sag = ProgEccConicSag(bs, c);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool SetOffsetCurve(BackSurface& bs, double R0, double OZD, double TD, double L)
{
    if (2 * R0 <= TD)
        return false;
    try {
        double a = OZD / 2;
        double b = TD / 2;
        double s1 = CheckedSqrt(R0 * R0 - a * a);
        double s2 = CheckedSqrt(R0 * R0 - b * b);
        // The edge point sits at sag R0 - h, the sphere's sag at b less L.
        double h = s2 + L;
        double f = h * s1 + b * a - R0 * R0;
        // keep the denominator away from 0 with its side kept
        if (f >= 0 && f < 1E-8)
            f = 1E-8;
        if (f > -1E-8 && f <= 0)
            f = -1E-8;
        // Zone 2's centre (a·t, R0 - s1·t) lies on the line from the sphere's centre (0, R0)
        // through the junction, so it is tangent there; putting the edge point on it cancels the
        // t² terms and leaves t = (b² + h² - R0²)/(2f).
        double t = CheckedDiv(((b * b + h * h) - R0 * R0) * 0.5, f);
        bs.n = 2;
        bs.d(1) = OZD;
        bs.d(2) = TD;
        bs.r(1) = R0;
        bs.r(2) = Checked(R0 * (1 - t));
        bs.c(1) = Checked(a * t);
        bs.c(2) = Checked(R0 - s1 * t);
        bs.z(1) = 0;
        bs.z(2) = L;
        bs.bs_ok = true;
        return true;
    } catch (const ArithError&) {
        bs.bs_ok = false;
        return false;
    }
}

bool OffsetCurveSag(const BackSurface& bs, double c, double& sag)
{
    try {
        if (c < 0 || c > bs.d(2)) {
            sag = 0;
            return false;
        }
        double r1 = bs.r(1);
        if (c <= bs.d(1)) {
            sag = r1 - CheckedSqrt(r1 * r1 - (c / 2) * (c / 2));
        } else {
            double r2 = bs.r(2);
            double sgn = r2 < 0 ? -1.0 : 1.0;
            double u = c / 2 - bs.c(1);
            // The sign of r2 picks the half of the circle that meets the sphere: at u = a(1 - t)
            // the root is s1·|1 - t| and sag becomes R0 - s1, the sphere's sag at OZD.
            sag = bs.c(2) - sgn * CheckedSqrt(r2 * r2 - u * u);
        }
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

void MeridionalZoneRadii(const List10& rx, const List10& ry, List10& out, int n, double x, double y)
{
    double rr = x * x + y * y;
    if (!(rr > 0))
        return;
    for (int i = 1; i <= n; ++i)
        out(i) = CheckedDiv(rr, CheckedDiv(y * y, ry(i)) + CheckedDiv(x * x, rx(i)));
}

namespace {

bool OffTheLens(const BackSurface& bs, double x, double y)
{
    double dn = bs.d(bs.n);
    // Compares squares instead of taking a root; a point exactly on the edge counts as on the
    // lens.
    return 4 * (x * x + y * y) > dn * dn;
}

} // namespace

bool ToricMultiCurveSagXY(const BackSurface& bs, double x, double y, double& sag)
{
    try {
        if (OffTheLens(bs, x, y)) {
            sag = OffLensSag;
            return false;
        }
        List10 radii;
        MeridionalZoneRadii(bs.r, bs.r_steep, radii, bs.n, x, y);
        sag = MultiCurveSag(2 * std::sqrt(x * x + y * y), bs.n, radii, bs.d);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool QuadrantSagXY(const BackSurface& bs, double x, double y, double& sag)
{
    try {
        if (OffTheLens(bs, x, y)) {
            sag = OffLensSag;
            return false;
        }
        const int n = bs.n;
        if (n > 5)
            return false;
        List10 rx;
        List10 ry;
        for (int i = 1; i <= 5; ++i) {
            // x = 0 takes the 180-degree radii and y = 0 the 270-degree ones; all five slots are
            // filled whatever n is.
            rx(i) = x > 0 ? bs.r(i) : bs.r(i + 5);
            ry(i) = y > 0 ? bs.r_steep(i) : bs.r_steep(i + 5);
        }
        List10 radii;
        MeridionalZoneRadii(rx, ry, radii, n, x, y);
        sag = MultiCurveSag(2 * std::sqrt(x * x + y * y), n, radii, bs.d);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool CalcJunctionSagSteps(BackSurface& bs)
{
    try {
        const int n = bs.n;
        bs.z(1) = 0;
        if (n <= 1)
            return true;
        for (int i = 2; i <= n; ++i)
            bs.z(i) = SphereSag(bs.r(1), bs.d(i)) - MultiCurveSag(bs.d(i), n, bs.r, bs.d);
        bs.z(6) = 0;
        // with more than 5 zones the steep lifts run past the list and end here
        for (int j = 2; j <= n; ++j)
            bs.z(j + 5) = SphereSag(bs.r_steep(1), bs.d(j)) - MultiCurveSag(bs.d(j), n, bs.r_steep, bs.d);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}
