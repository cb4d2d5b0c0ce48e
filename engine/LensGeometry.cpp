/*
 * Shared rigid-lens geometry: sag of coaxial conic zones and a front solver that works outward
 * until the edge meets the back. It also finds back radii from target lifts, holds an
 * orthokeratology thickness table and converts powers over a vertex distance. The front solver
 * reads bvp, tc, the back zones and the front's nf, pa, da and ta, so callers lay these out first.
 * Failures travel as ArithError from the checked helpers.
 */
#include "engine/LensGeometry.h"

#include "common/CheckedMath.h"
#include "engine/SagPrimitives.h"

#include <cmath>

double ConicMultiCurveSag(double c, const ZoneTable& table)
{
    // Inside the first zone, the sag is just zone 1's conic at half the chord.
    if (c <= table.d(1))
        return ConicSagOrZero(table.r(1), table.p(1), c / 2);
    // k is the zone whose ring (d(i-1), d(i)] holds c; it stays 0 when none does.
    int k = 0;
    for (int i = 2; i <= table.count; ++i)
        if (table.d(i - 1) < c && c <= table.d(i))
            k = i;
    if (k == 0)
        throw ArithError("chord beyond the last zone");
    // This is a copy with zone k's outer diameter replaced by c, so the sum stops at the chord.
    List10 d = table.d;
    d(k) = c;
    double sag = 0;
    // Each zone adds its sag at its outer diameter and loses its own sag at the inner junction.
    // For two zones: s1(d1) + s2(c) - s2(d1).
    for (int i = 1; i <= k; ++i)
        sag += ConicSagOrZero(table.r(i), table.p(i), d(i) / 2);
    for (int j = 1; j <= k - 1; ++j)
        sag -= ConicSagOrZero(table.r(j + 1), table.p(j + 1), d(j) / 2);
    return Checked(sag);
}

double LensRefractiveIndex(const LensRecord& lens)
{
    return lens.is_rigid_lens ? lens.rigid_material.ref_index : lens.soft_material.wet_ref_index;
}

double SphereThroughJunctions(double y1, double y2, double h)
{
    // Solves y1² + (u + h)² = y2² + u² for the centre's axial offset u from the outer point; the
    // radius is then √(u² + y2²).
    double u = CheckedDiv(y2 * y2 - y1 * y1 - h * h, 2 * h);
    return CheckedSqrt(u * u + y2 * y2);
}

double FrontOpticZoneRadius(const LensRecord& lens, double r, double F)
{
    // Example: n 1.45, r 7.8, F -3 gives a = 450, then 450 / (57.69 - 3) = 8.228 mm, plus tc / 3.
    const double a = (LensRefractiveIndex(lens) - 1) * 1000;
    return CheckedDiv(a, CheckedDiv(a, r) + F) + lens.tc / 3;
}

void StartFrontSurface(LensRecord& lens)
{
    FrontSurface& fs = lens.front_surface;
    for (int i = 1; i <= 5; ++i) {
        fs.ra(i) = 0;
        fs.ca(i) = 0;
    }
    fs.ra(1) = FrontOpticZoneRadius(lens, lens.back_surface.r(1), lens.bvp);
}

void CalcFrontSurfaceOver(LensRecord& lens, const std::function<double(double)>& backSag)
{
    const BackSurface& bs = lens.back_surface;
    FrontSurface& fs = lens.front_surface;
    StartFrontSurface(lens);
    fs.ta(1) = 0;

    ZoneTable front;
    // Only ra(1) is entered up front; later radii are added as they are solved, so
    // ConicMultiCurveSag sees only finished zones.
    front.count = static_cast<int16_t>(fs.nf);
    front.r(1) = fs.ra(1);
    front.p = fs.pa;
    front.d = fs.da;

    auto SF1 = [&](double x) { return ConicSag(fs.ra(1), fs.pa(1), x / 2); };

    // ta(1) is the thickness at the front optic edge: back sag plus tc minus front sag there.
    if (fs.nf >= 1)
        fs.ta(1) = Checked(backSag(fs.da(1)) + lens.tc - SF1(fs.da(1)));
    if (fs.nf == 2) {
        // h is the extra front sag needed between da(1) and the back's edge so that the edge
        // thickness equals ta(2).
        double h = backSag(bs.d(bs.n)) + lens.tc - fs.ta(2) - SF1(fs.da(1));
        // The outer point uses the back's d(n) rather than da(2); LayTwoZoneFront makes the two
        // equal.
        fs.ra(2) = SphereThroughJunctions(fs.da(1) / 2, bs.d(bs.n) / 2, h);
    }
    if (fs.nf > 2) {
        // Zones are solved outward; each one needs the front sag at its inner junction, taken from
        // the zones already solved.
        for (int g = 2; g <= fs.nf; ++g) {
            double h = backSag(fs.da(g)) + lens.tc - fs.ta(g) - ConicMultiCurveSag(fs.da(g - 1), front);
            fs.ra(g) = SphereThroughJunctions(fs.da(g - 1) / 2, fs.da(g) / 2, h);
            front.r(g) = fs.ra(g);
        }
    }
    // The success flags are reached only if nothing threw.
    lens.is_lens_ok = true;
    fs.fs_ok = true;
}

void CalcFrontSurface(LensRecord& lens)
{
    const BackSurface& bs = lens.back_surface;
    ZoneTable back;
    back.count = static_cast<int16_t>(bs.n);
    back.r = bs.r;
    back.p = bs.p;
    back.d = bs.d;
    CalcFrontSurfaceOver(lens, [&back](double c) { return ConicMultiCurveSag(c, back); });
}

void LayTwoZoneFront(LensRecord& lens, double tc, double da1, double edge)
{
    FrontSurface& fs = lens.front_surface;
    lens.tc = tc;
    fs.da(1) = da1;
    lens.ptc_ok = true;
    fs.ta(2) = edge;
    fs.nf = 2;
    fs.pa(1) = 1.0;
    fs.pa(2) = 1.0;
    // The edge junction sits at the back's outer diameter, so bs.n and its d(n) must already be
    // set.
    fs.da(2) = lens.back_surface.d(lens.back_surface.n);
}

bool CalcBackRadiiFromSags(LensRecord& lens)
{
    BackSurface& bs = lens.back_surface;
    const int n = bs.n;
    // This case is rejected before anything is written.
    if (n > 5)
        return false;
    try {
        List10 R;
        List10 D;
        List10 Z;
        R(1) = bs.r(1);
        for (int i = 1; i <= n; ++i) {
            D(i) = bs.d(i);
            Z(i) = bs.z(i);
        }
        for (int i = 2; i <= n; ++i) {
            // S is the target total sag at d(i): the base sphere's sag there, less the lift z(i).
            double S = SphereSag(R(1), D(i)) - Z(i);
            double inner;
            // inner is the stacked sag at d(i-1) of the zones already solved; for zone 2 that is
            // only the base sphere.
            if (i == 2) {
                inner = SphereSag(R(1), D(1));
            } else {
                inner = 0;
                for (int j = 1; j <= i - 1; ++j)
                    inner += SphereSag(R(j), D(j));
                for (int k = 1; k <= i - 2; ++k)
                    inner -= SphereSag(R(k + 1), D(k));
            }
            // The new zone's sphere joins the junction at d(i-1) to the target point at d(i).
            R(i) = SphereThroughJunctions(D(i - 1) / 2, D(i) / 2, Checked(S - inner));
        }
        // Results are written only after every zone is solved, so a throw leaves bs untouched.
        for (int i = 1; i <= n; ++i) {
            bs.r(i) = R(i);
            bs.p(i) = 1.0;
        }
        lens.is_rigid_lens = true;
        bs.bs_ok = true;
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool GetOrthoKCentreThickness(double F, double& tc, double& ozd)
{
    if (F >= 0) {
        struct Band { double upTo, tc, ozd; };
        static const Band plus[] = {
            {1.01, 0.25, 7.8},  {1.51, 0.26, 7.8},  {2.01, 0.27, 7.8},  {2.51, 0.28, 7.8},
            {3.01, 0.29, 7.8},  {3.51, 0.30, 7.8},  {4.01, 0.31, 7.8},  {4.51, 0.32, 7.8},
            {5.01, 0.33, 7.8},  {5.51, 0.34, 7.8},  {6.01, 0.35, 7.8},  {6.51, 0.36, 7.8},
            {7.01, 0.37, 7.8},  {8.51, 0.38, 7.8},  {10.51, 0.39, 7.8}, {13.01, 0.39, 7.3},
            {14.51, 0.40, 7.3}, {15.01, 0.41, 7.3}, {15.51, 0.42, 7.3}, {16.01, 0.43, 7.3},
            {16.51, 0.44, 7.0},
        };
        // The first band whose upTo is at least F wins. Example: 1.01 gives tc 0.25, and 1.25
        // gives 0.26.
        for (const Band& b : plus) {
            if (F <= b.upTo) {
                tc = b.tc;
                ozd = b.ozd;
                return true;
            }
        }
        // Powers above 16.51 D land here.
        tc = 0.45;
        ozd = 7.0;
        return true;
    }
    ozd = 8.0;
    // Powers between -1 and 0 D land here.
    if (F > -1) {
        tc = 0.24;
        return true;
    }
    // trunc rounds toward zero: -2.75 gives -2 and tc 0.23, while -7 and below take 0.14.
    double whole = std::trunc(F);
    if (whole == -1)
        tc = 0.24;
    else if (whole == -2)
        tc = 0.23;
    else if (whole == -3)
        tc = 0.21;
    else if (whole == -4)
        tc = 0.19;
    else if (whole == -5)
        tc = 0.17;
    else if (whole == -6)
        tc = 0.15;
    else
        tc = 0.14;
    return true;
}

bool VertexPower(double F, double v, double& out)
{
    try {
        // A zero power is taken as 0.001 D so that 1000 / F stays finite. Example: F -4, v 12
        // gives 1000 / (-250 - 12) = -3.817.
        double f = F == 0 ? 0.001 : F;
        out = CheckedDiv(1000, CheckedDiv(1000, f) - v);
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

bool VertexCorrectRx(double S, double C, double v, double& outS, double& outC)
{
    double T = S + C;
    double Sv = 0;
    double Tv = 0;
    if (!VertexPower(S, v, Sv) || !VertexPower(T, v, Tv))
        return false;
    // The cylinder is the gap between the two vertexed meridians. Example: S -4, C -2, v 12 gives
    // -3.817 and -5.597, so C' = -1.78.
    double size = std::fabs(Sv - Tv);
    if (!std::isfinite(size))
        return false;
    outS = Sv;
    outC = C < 0 ? -size : size;
    return true;
}
