// The polar smoothing spline through its C exports, with the fit's state
// read directly for knots and kept points. Every test makes its own fit first.
#include "ferrix/PolarFitState.h"
#include "ferrix/PolarSplineSteps.h"
#include "ferrix/SimKPolar.h"
#include "ferrix/SmoothPolarFit.h"
#include "ferrix/ferrix.h"
#include "tools/ferrix/SyntheticCornea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using namespace ferrix::synthetic;

namespace {

constexpr double Pi = 3.141592653589793;

struct FitResult {
    std::int32_t result;
    std::int32_t ier;
    double fp;
};

FitResult Fit(PointSet& set, double R, double s)
{
    std::int32_t m = set.Count();
    FitResult r{0, 0, 0.0};
    r.result = getPolar(&m, set.xyz.data(), set.weights.data(), &R, &s, &r.fp, &r.ier);
    return r;
}

double Eval(double x, double y)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(evalPolar(&x, &y, &value), 1);
    return value;
}

// A refit code: 1000 k - 999 with k = 0 or below.
bool IsRefitCode(std::int32_t ier)
{
    return ier <= -999 && (ier + 999) % 1000 == 0;
}

struct SimK {
    double axisCos, axisSin, radiusAcross, radiusAlong, pAcross, pAlong;
};

SimK SimKOfCurrentFit()
{
    SimK k{};
    EXPECT_EQ(simKPolar(6.0, &k.axisCos, &k.axisSin, &k.radiusAcross, &k.radiusAlong, &k.pAcross, &k.pAlong), 1);
    return k;
}

// Sum of |d(result)/d(h_i)| for the conic fit through the five mean heights of
// a meridian (r, p) of the true conic, worked out from the normal equations:
// how far r and p move at most when every sampled height is off by 1 mm.
void ConicSensitivity(double r, double p, double& perHeightR, double& perHeightP)
{
    auto solve = [](const double h[5], double& rr, double& pp) {
        double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
        for (int i = 0; i < 5; ++i) {
            const double t = 2.0 * (i + 1) / 3.0;
            const double x = h[i];
            const double y = h[i] * h[i];
            a11 += x * x;
            a12 += x * y;
            a22 += y * y;
            b1 += x * t * t;
            b2 += y * t * t;
        }
        const double d = a11 * a22 - a12 * a12;
        rr = -(b1 * a22 - b2 * a12) / d / 2.0;
        pp = -(a11 * b2 - a12 * b1) / d;
    };
    double h[5];
    for (int i = 0; i < 5; ++i) {
        const double t = 2.0 * (i + 1) / 3.0;
        h[i] = -(t * t / r) / (1.0 + std::sqrt(1.0 - p * t * t / (r * r)));
    }
    double r0, p0;
    solve(h, r0, p0);
    perHeightR = perHeightP = 0.0;
    for (int i = 0; i < 5; ++i) {
        double hh[5];
        std::copy(h, h + 5, hh);
        hh[i] += 1e-7;
        double r1, p1;
        solve(hh, r1, p1);
        perHeightR += std::abs(r1 - r0) / 1e-7;
        perHeightP += std::abs(p1 - p0) / 1e-7;
    }
}

std::int32_t KeptPoints(const PointSet& set, double R)
{
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < set.Count(); ++i) {
        const double x = set.xyz[3 * i];
        const double y = set.xyz[3 * i + 1];
        if (set.weights[i] > 0 && x * x + y * y <= R * R)
            ++n;
    }
    return n;
}

} // namespace

// ---------------------------------------------------------------- known surfaces

TEST(PolarFit, ConstantGivesThatConstantEverywhere)
{
    PointSet set = Grid50([](double, double) { return 3.25; }, 1.0);
    const FitResult fit = Fit(set, 5.2, 1.0);
    ASSERT_EQ(fit.result, 1);
    EXPECT_EQ(fit.ier, -2);   // the polynomial already meets s
    EXPECT_EQ(ferrix::CurrentPolarFit().nu, 8);
    EXPECT_EQ(ferrix::CurrentPolarFit().nv, 8);
    for (double r : {0.0, 1e-9, 1.0, 3.3, 5.2, 7.0})
        for (int k = 0; k < 12; ++k)
            EXPECT_NEAR(Eval(r * std::cos(k * 0.55), r * std::sin(k * 0.55)), 3.25, 1e-12);
}

// u^2 is a spline of the constrained space (continuity of order 2 at the
// centre), so a tiny s reproduces the paraboloid everywhere in the disc.
TEST(PolarFit, ParaboloidIsReproducedWithTinySmoothingFactor)
{
    auto f = [](double x, double y) { return 0.05 * (x * x + y * y) - 1.0; };
    PointSet set = Grid50(f, 1.0);
    const double R = 5.2;
    const FitResult fit = Fit(set, R, 1e-16);
    ASSERT_EQ(fit.result, 1);
    Noise where(7);
    for (int k = 0; k < 200; ++k) {
        const double r = R * std::abs(where.Next(1.0));
        const double a = Pi * where.Next(1.0);
        EXPECT_NEAR(Eval(r * std::cos(a), r * std::sin(a)), f(r * std::cos(a), r * std::sin(a)), 1e-9);
    }
}

// A tilted plane is u R cos v in the disc's parameters, and cos v is no
// piecewise polynomial, so no bicubic spline reproduces it exactly. What the
// fit guarantees is fp = sum (w (z - s))^2: no single residual exceeds
// sqrt(fp) / w, and fp meets s (or the refit on the last knots is returned).
TEST(PolarFit, PlaneResidualsStayWithinTheSmoothingFactor)
{
    auto f = [](double x, double y) { return 0.3 + 0.02 * x - 0.05 * y; };
    PointSet set = Grid50(f, 1.0);
    const double R = 5.2;
    const double s = 1e-6;
    const FitResult fit = Fit(set, R, s);
    ASSERT_EQ(fit.result, 1);
    if (fit.ier == 0) {
        EXPECT_LE(std::abs(fit.fp - s), 0.001 * s);
    } else {
        EXPECT_TRUE(IsRefitCode(fit.ier) || fit.ier < -2) << fit.ier;
    }
    const double bound = std::sqrt(fit.fp) * (1 + 1e-9) + 1e-15;
    for (std::int32_t i = 0; i < set.Count(); ++i) {
        const double x = set.xyz[3 * i];
        const double y = set.xyz[3 * i + 1];
        if (x * x + y * y <= R * R) {
            EXPECT_LE(std::abs(Eval(x, y) - set.xyz[3 * i + 2]), bound);
        }
    }
}

// A sphere and a toric ellipsoid on the 50 x 50 grid with weight 400. With m
// points and factor s the residuals have an RMS of sqrt(s / m) / 400; the
// spline heights at the sampled meridian points are held to 3 times that
// (a smoothing spline on exact data spreads its error smoothly), and r and p
// to the same error carried through the five-point conic fit.
struct ShapeCase {
    const char* name;
    Cornea cornea;
    double s;
};

class SimKRecovery : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SimKRecovery, GivesBackRadiiAndShapeFactors)
{
    const ShapeCase& c = GetParam();
    const Cornea k = c.cornea;
    auto f = [&](double x, double y) { return Height(k, x, y); };
    PointSet set = Grid50(f, 400.0);
    const double R = 5.2;
    const FitResult fit = Fit(set, R, c.s);
    ASSERT_EQ(fit.result, 1);
    ASSERT_EQ(fit.ier, 0);
    const std::int32_t m = KeptPoints(set, R);
    const double heightTol = 3.0 * std::sqrt(c.s / m) / 400.0;

    for (double t = 2.0 / 3.0; t < 3.4; t += 2.0 / 3.0)
        for (double a : {k.flatAxis, k.flatAxis + Pi / 2, k.flatAxis + Pi, k.flatAxis - Pi / 2})
            EXPECT_NEAR(Eval(t * std::cos(a), t * std::sin(a)), f(t * std::cos(a), t * std::sin(a)), heightTol);

    const SimK sim = SimKOfCurrentFit();
    double dRAlong, dPAlong, dRAcross, dPAcross;
    ConicSensitivity(k.flatRadius, k.flatP, dRAlong, dPAlong);
    ConicSensitivity(k.steepRadius, k.steepP, dRAcross, dPAcross);
    EXPECT_NEAR(sim.radiusAlong, k.flatRadius, dRAlong * heightTol);
    EXPECT_NEAR(sim.pAlong, k.flatP, dPAlong * heightTol);
    EXPECT_NEAR(sim.radiusAcross, k.steepRadius, dRAcross * heightTol);
    EXPECT_NEAR(sim.pAcross, k.steepP, dPAcross * heightTol);
    EXPECT_GE(sim.axisSin, 0.0);
    EXPECT_NEAR(sim.axisCos * sim.axisCos + sim.axisSin * sim.axisSin, 1.0, 1e-9);
    if (k.flatRadius != k.steepRadius) {
        // the score is flat at its peak: allow two search steps of 0.573 degrees
        const double found = std::atan2(sim.axisSin, sim.axisCos);
        const double off = std::remainder(found - k.flatAxis, Pi);
        EXPECT_LE(std::abs(off), 2 * std::asin(0.01) + 1e-9) << found * 180 / Pi;
    }
}

INSTANTIATE_TEST_SUITE_P(
    PolarFit, SimKRecovery,
    ::testing::Values(ShapeCase{"SphereProgramSetting", Cornea{7.8, 7.8, 1.0, 1.0, 0.0}, 2500.0},
                      ShapeCase{"SphereFine", Cornea{7.8, 7.8, 1.0, 1.0, 0.0}, 0.25},
                      ShapeCase{"ToricProgramSetting", Cornea{7.8, 7.5, 0.8, 0.75, Pi / 6}, 2500.0},
                      ShapeCase{"ToricFine", Cornea{7.8, 7.5, 0.8, 0.75, Pi / 6}, 2.5},
                      ShapeCase{"ToricFlatAt120Degrees", Cornea{7.8, 7.5, 0.8, 0.75, 2 * Pi / 3}, 2.5}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// A toric cornea on the ring grid of a ring topographer (256 meridians, 25
// rings 0.25 mm apart, heights out to 5.5 mm) with the program's weights,
// smoothing factor (the number of grid points) and disc radius (1.2 x 5.3 mm).
// Ring points sit exactly on circles, so u-knots can land on data radii; the
// positions moved by up to 1e-5 mm must fit as well as the exact ones.
// Tolerances as in SimKRecovery.
TEST(PolarFitRings, ToricRingGridGivesBackItsSimK)
{
    const Cornea k{7.8, 7.5, 0.8, 0.8, Pi / 6};
    auto f = [&](double x, double y) { return Height(k, x, y); };
    struct Case {
        const char* what;
        double jitter;
    };
    for (const Case& c : {Case{"exact", 0.0}, Case{"moved", 1e-5}}) {
        PointSet set = RingGrid(f, 256, 24, 0.25, 5.5, 400.0, c.jitter);
        const double R = 1.2 * 5.3;
        const double s = set.Count();
        const FitResult fit = Fit(set, R, s);
        ASSERT_EQ(fit.result, 1) << c.what;
        EXPECT_LE(fit.ier, 0) << c.what;
        const double heightTol = 3.0 * std::sqrt(s / KeptPoints(set, R)) / 400.0;
        double dRAlong, dPAlong, dRAcross, dPAcross;
        ConicSensitivity(k.flatRadius, k.flatP, dRAlong, dPAlong);
        ConicSensitivity(k.steepRadius, k.steepP, dRAcross, dPAcross);
        const SimK sim = SimKOfCurrentFit();
        EXPECT_NEAR(sim.radiusAlong, k.flatRadius, dRAlong * heightTol) << c.what;
        EXPECT_NEAR(sim.pAlong, k.flatP, dPAlong * heightTol) << c.what;
        EXPECT_NEAR(sim.radiusAcross, k.steepRadius, dRAcross * heightTol) << c.what;
        EXPECT_NEAR(sim.pAcross, k.steepP, dPAcross * heightTol) << c.what;
        const double off = std::remainder(std::atan2(sim.axisSin, sim.axisCos) - k.flatAxis, Pi);
        EXPECT_LE(std::abs(off), 2 * std::asin(0.01) + 1e-9) << c.what;
        // between the rings as well as on them
        for (double t = 0.125; t < 3.4; t += 0.25)
            EXPECT_NEAR(Eval(t * std::cos(0.3), t * std::sin(0.3)), f(t * std::cos(0.3), t * std::sin(0.3)),
                        heightTol)
                << c.what << " t " << t;
    }
}

// ---------------------------------------------------------------- what every fit keeps

TEST(PolarFit, SuccessMeetsSmoothingFactorAndKnotsStayInLimits)
{
    Cornea toric{7.8, 7.5, 0.8, 0.75, 0.4};
    auto f = [&](double x, double y) { return Height(toric, x, y); };
    struct Case {
        PointSet set;
        double s;
    };
    std::vector<Case> cases;
    cases.push_back({Grid50(f, 400.0, 0.002, 3), 2500.0});
    cases.push_back({Grid50(f, 400.0), 2.5});
    cases.push_back({ScatteredInDisc(3000, 5.2, [](double x, double y) { return std::sin(x) * std::cos(y); }, 1.0,
                                     0.01, 4),
                     0.3});
    cases.push_back({ScatteredInDisc(400, 5.2, [](double x, double y) { return std::sin(2 * x) + y; }, 1.0), 0.0});
    for (Case& c : cases) {
        const FitResult fit = Fit(c.set, 5.2, c.s);
        ASSERT_EQ(fit.result, 1);
        if (fit.ier == 0) {
            EXPECT_LE(std::abs(fit.fp - c.s), 0.001 * c.s);
        }
        const ferrix::PolarFitState& st = ferrix::CurrentPolarFit();
        EXPECT_GE(st.nu, 8);
        EXPECT_LE(st.nu, 36);
        EXPECT_LE(st.nv, 35);
        EXPECT_EQ(st.nv % 2, 1);
        EXPECT_EQ(st.tu[3], 0.0);
        EXPECT_EQ(st.tu[st.nu - 4], 1.0);
        for (int i = 4; i < st.nu - 3; ++i)
            EXPECT_LT(st.tu[i - 1], st.tu[i]);
        // interior v-knots come in pairs half a turn apart, ends continue periodically
        const int nrr = (st.nv - 7) / 2;
        for (int i = 4; i <= nrr + 3; ++i)
            EXPECT_NEAR(st.tv[i + nrr - 1], st.tv[i - 1] + Pi, 1e-12);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(st.tv[4 - i - 1], st.tv[st.nv - 3 - i - 1] - 2 * Pi, 1e-12);
            EXPECT_NEAR(st.tv[st.nv - 3 + i - 1], st.tv[4 + i - 1] + 2 * Pi, 1e-12);
        }
        for (int i = 4; i < st.nv - 3; ++i)
            EXPECT_LT(st.tv[i - 1], st.tv[i]);
    }
}

// Continuity at the centre: one value from every direction, and slopes that
// are opposite on opposite sides (the centre conditions tie the first u-rows
// to splines of R cos v and R sin v, which are odd under a half turn because
// every v-knot has its partner half a turn away).
TEST(PolarFit, CentreIsContinuousFromEveryDirection)
{
    Cornea toric{7.8, 7.5, 0.8, 0.75, 0.4};
    auto f = [&](double x, double y) { return Height(toric, x, y) + 0.05 * x - 0.03 * y; };
    PointSet set = Grid50(f, 400.0);
    ASSERT_EQ(Fit(set, 5.2, 2.5).result, 1);
    const double centre = Eval(0.0, 0.0);
    EXPECT_NEAR(centre, 0.0, 3.0 * std::sqrt(2.5 / KeptPoints(set, 5.2)) / 400.0);
    const double step = 1e-5;
    for (int k = 0; k < 16; ++k) {
        const double a = -Pi + k * Pi / 8 + 0.05;
        EXPECT_NEAR(Eval(1e-12 * std::cos(a), 1e-12 * std::sin(a)), centre, 1e-12);
        const double slope = (Eval(step * std::cos(a), step * std::sin(a)) - centre) / step;
        const double opposite = (Eval(-step * std::cos(a), -step * std::sin(a)) - centre) / step;
        EXPECT_GT(std::abs(slope), 0.01);   // the tilt is there to be seen
        // what is left is the second-order term, step * curvature (< 0.2 / mm)
        EXPECT_NEAR(slope + opposite, 0.0, step * 0.2 * 2);
    }
}

TEST(PolarFit, OutsideTheDiscGivesTheValueOnTheEdge)
{
    Cornea toric{7.8, 7.5, 0.8, 0.75, 0.4};
    PointSet set = Grid50([&](double x, double y) { return Height(toric, x, y); }, 400.0);
    const double R = 4.0;
    ASSERT_EQ(Fit(set, R, 2.5).result, 1);
    for (int k = 0; k < 12; ++k) {
        const double a = -Pi + k * Pi / 6 + 0.1;
        const double edge = Eval(R * std::cos(a), R * std::sin(a));
        for (double scale : {1.01, 2.0, 100.0})
            EXPECT_NEAR(Eval(scale * R * std::cos(a), scale * R * std::sin(a)), edge, 1e-12);
    }
}

TEST(PolarFit, ValuesJoinUpAcrossTheNegativeXAxis)
{
    PointSet set = ScatteredInDisc(2000, 5.0, [](double x, double y) { return std::sin(x) + 0.3 * y * y; }, 1.0);
    ASSERT_EQ(Fit(set, 5.0, 0.01).result, 1);
    for (double r : {0.5, 2.0, 4.9})
        EXPECT_NEAR(Eval(-r, 1e-13), Eval(-r, -1e-13), 1e-9);
}

TEST(PolarFit, KeepsPointsOnTheEdgeAndDropsThoseWithoutWeight)
{
    PointSet set = ScatteredInDisc(200, 4.5, [](double x, double y) { return x - y; }, 1.0);
    // (3, 4) lies exactly on the circle of radius 5
    set.xyz.insert(set.xyz.end(), {3.0, 4.0, 11.0, 1.0, 1.0, 12.0, -2.0, 0.5, 13.0, 1.0, -1.0, 14.0, 5.0, 0.1, 15.0});
    set.weights.insert(set.weights.end(), {2.0, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1.0});
    ASSERT_EQ(Fit(set, 5.0, 100.0).result, 1);
    const ferrix::PolarFitState& st = ferrix::CurrentPolarFit();
    ASSERT_EQ(st.m, 201);   // edge point in; zero, negative and NaN weights and (5, 0.1) out
    EXPECT_EQ(st.x[200], 3.0);
    EXPECT_EQ(st.y[200], 4.0);
    EXPECT_EQ(st.z[200], 11.0);
    EXPECT_EQ(st.w[200], 2.0);
    EXPECT_EQ(st.x[0], set.xyz[0]);   // input order kept
}

// ---------------------------------------------------------------- result codes

TEST(PolarFitCodes, PolynomialThatMeetsSIsReturnedAsMinusTwo)
{
    PointSet set = Grid50([](double x, double y) { return 2.0 - 3.0 * std::pow(std::hypot(x, y) / 5.0, 3); }, 1.0);
    const FitResult fit = Fit(set, 5.0, 1e-6);
    EXPECT_EQ(fit.result, 1);
    EXPECT_EQ(fit.ier, -2);
    EXPECT_EQ(ferrix::CurrentPolarFit().nu, 8);
    EXPECT_EQ(ferrix::CurrentPolarFit().nv, 8);
    EXPECT_NEAR(Eval(0.0, 0.0), 2.0, 1e-12);
    EXPECT_NEAR(Eval(0.0, 5.0), -1.0, 1e-12);
}

TEST(PolarFitCodes, TooManyPointsAreRefused)
{
    auto f = [](double x, double y) { return 0.1 * x * y; };
    PointSet set = ScatteredInDisc(10000, 5.0, f, 1.0);
    FitResult fit = Fit(set, 5.0, 10000.0);
    EXPECT_EQ(fit.result, 0);
    EXPECT_EQ(fit.ier, 9001);

    std::int32_t m = 9999;
    double R = 5.0;
    double s = 9999.0;
    fit.result = getPolar(&m, set.xyz.data(), set.weights.data(), &R, &s, &fit.fp, &fit.ier);
    EXPECT_EQ(fit.result, 1);
    EXPECT_LE(fit.ier, 0);
    EXPECT_EQ(ferrix::CurrentPolarFit().m, 9999);
}

TEST(PolarFitCodes, InputThatCannotBeFittedIsRefused)
{
    struct Case {
        const char* what;
        std::vector<double> xyz;
        std::vector<double> w;
        double R;
        double s;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"one point", {0.5, 0.5, 1.0}, {1.0}, 2.0, 1.0},
        {"no point in the disc", {5.0, 5.0, 1.0, 6.0, 6.0, 1.0}, {1.0, 1.0}, 2.0, 1.0},
        {"negative radius", {0.5, 0.5, 1.0, -0.5, 0.2, 1.0, 0.1, 0.0, 2.0}, {1.0, 1.0, 1.0}, -1.0, 1.0},
        {"height not a number", {0.5, 0.5, nan, -0.5, 0.2, 1.0, 0.1, 0.0, 2.0}, {1.0, 1.0, 1.0}, 2.0, 1.0},
        {"infinite weight", {0.5, 0.5, 1.0, -0.5, 0.2, 1.0, 0.1, 0.0, 2.0}, {HUGE_VAL, 1.0, 1.0}, 2.0, 1.0},
    };
    for (const Case& c : cases) {
        PointSet set{c.xyz, c.w};
        std::int32_t m = set.Count();
        double R = c.R;
        double s = c.s;
        double fp = 0.0;
        std::int32_t ier = 0;
        EXPECT_EQ(getPolar(&m, set.xyz.data(), set.weights.data(), &R, &s, &fp, &ier), 0) << c.what;
        EXPECT_EQ(ier, 9001) << c.what;
        double x = 0.1, y = 0.1, value = 42.0;
        EXPECT_EQ(evalPolar(&x, &y, &value), 0) << c.what;
        EXPECT_EQ(value, 42.0) << c.what;
    }
}

TEST(PolarFitCodes, FailedFitHidesThePreviousOne)
{
    PointSet good = Grid50([](double x, double y) { return -0.01 * (x * x + y * y); }, 400.0);
    ASSERT_EQ(Fit(good, 5.2, 2500.0).result, 1);
    double x = 1.0, y = 1.0, value = 0.0;
    ASSERT_EQ(evalPolar(&x, &y, &value), 1);

    PointSet tooMany = ScatteredInDisc(10000, 5.0, [](double, double) { return 0.0; }, 1.0);
    ASSERT_EQ(Fit(tooMany, 5.0, 1.0).result, 0);
    value = 42.0;
    EXPECT_EQ(evalPolar(&x, &y, &value), 0);
    EXPECT_EQ(value, 42.0);
    SimK k{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(simKPolar(0.0, &k.axisCos, &k.axisSin, &k.radiusAcross, &k.radiusAlong, &k.pAcross, &k.pAlong), 0);
    EXPECT_EQ(k.axisCos, 1);
    EXPECT_EQ(k.pAlong, 6);
}

// A negative s is refused by the smoothing fit; the least-squares refit does
// not look at s and fits the points on the knots the previous fit left.
TEST(PolarFitCodes, NegativeSmoothingFactorRefitsOnThePreviousKnots)
{
    Cornea toric{7.8, 7.5, 0.8, 0.75, 0.4};
    PointSet set = Grid50([&](double x, double y) { return Height(toric, x, y); }, 400.0, 0.002, 5);
    const FitResult first = Fit(set, 5.2, 2500.0);
    ASSERT_EQ(first.result, 1);
    ASSERT_EQ(first.ier, 0);
    const ferrix::PolarFitState& st = ferrix::CurrentPolarFit();
    const int nu = st.nu;
    const int nv = st.nv;
    const std::vector<double> tu(st.tu, st.tu + nu);
    const std::vector<double> tv(st.tv, st.tv + nv);

    const FitResult refit = Fit(set, 5.2, -1.0);
    EXPECT_EQ(refit.result, 1);
    EXPECT_EQ(refit.ier, -999);
    EXPECT_EQ(st.nu, nu);
    EXPECT_EQ(st.nv, nv);
    EXPECT_EQ(std::vector<double>(st.tu, st.tu + nu), tu);
    EXPECT_EQ(std::vector<double>(st.tv, st.tv + nv), tv);
    // the least-squares spline on the same knots fits at least as closely as
    // the smoothing spline did
    EXPECT_LE(refit.fp, first.fp * (1 + 1e-9));
}

namespace {

// The first fit's own code, as getPolar's refit would see it.
int FirstFitCode(PointSet& set, double R, double s)
{
    ferrix::PolarFitState& st = ferrix::CurrentPolarFit();
    st.FitUsable = 0;
    st.m = 0;
    for (std::int32_t i = 0; i < set.Count(); ++i) {
        const double x = set.xyz[3 * i];
        const double y = set.xyz[3 * i + 1];
        if (x * x + y * y > R * R)
            continue;
        st.x[st.m] = x;
        st.y[st.m] = y;
        st.z[st.m] = set.xyz[3 * i + 2];
        st.w[st.m] = set.weights[i];
        ++st.m;
    }
    const std::int32_t iopt[3] = {0, 2, 0};
    double fp = 0.0;
    return ferrix::SmoothPolarFit(iopt, st.m, st.x, st.y, st.z, st.w, R, s, ferrix::KnotLimit, ferrix::KnotLimit,
                                  ferrix::RankThreshold, st.nu, st.tu, st.nv, st.tv, st.u, st.v, st.c, fp, st.wrk1,
                                  ferrix::MainWorkSize, st.wrk2, ferrix::RankWorkSize, st.iwrk,
                                  ferrix::PanelWorkSize);
}

} // namespace

// A failed smoothing fit gives way to the least-squares spline on the knots
// it reached. After the knot limit (code 1) that spline's residual is still
// above s. After a failed search for p (codes 2 and 3) the knots had already
// brought the least-squares residual below s, so the refit's fp is below s:
// an exact paraboloid with s = 1e-16 leaves the search nothing to find.
TEST(PolarFitCodes, FailedSmoothingFitGivesWayToTheRefit)
{
    struct Case {
        const char* what;
        PointSet set;
        double s;
        bool knotLimit;
    };
    Case cases[] = {
        {"knot limit", Grid50([](double x, double y) { return 0.3 + 0.02 * x - 0.05 * y; }, 1.0), 1e-12, true},
        {"search for p fails", Grid50([](double x, double y) { return 0.05 * (x * x + y * y) - 1.0; }, 1.0), 1e-16,
         false},
    };
    for (Case& c : cases) {
        const int first = FirstFitCode(c.set, 5.0, c.s);
        if (c.knotLimit) {
            EXPECT_EQ(first, 1) << c.what;
        } else {
            EXPECT_TRUE(first == 2 || first == 3) << c.what << " " << first;
        }
        const FitResult fit = Fit(c.set, 5.0, c.s);
        EXPECT_EQ(fit.result, 1) << c.what;
        EXPECT_EQ(fit.ier, -999) << c.what;
        if (c.knotLimit) {
            EXPECT_GT(fit.fp, c.s) << c.what;
        } else {
            EXPECT_LT(fit.fp, c.s) << c.what;
        }
        const ferrix::PolarFitState& st = ferrix::CurrentPolarFit();
        EXPECT_LE(st.nu, 36) << c.what;
        EXPECT_LE(st.nv, 35) << c.what;
        double x = 0.3, y = -0.2, value = 0.0;
        EXPECT_EQ(evalPolar(&x, &y, &value), 1) << c.what;
    }
}

// ---------------------------------------------------------------- simulated K

// A spline that does not depend on v gives equal scores up to rounding; the
// search may then stop on any direction, but its score is the first one's.
TEST(PolarSimK, RotationallySymmetricSplineScoresAlike)
{
    PointSet set = Grid50([](double x, double y) { return -0.2 - 0.5 * std::pow(std::hypot(x, y) / 5.0, 3); }, 1.0);
    ASSERT_EQ(Fit(set, 5.0, 1e-6).ier, -2);
    const SimK k = SimKOfCurrentFit();
    auto score = [](double c, double s) {
        double sum = 0.0;
        for (int i = -50; i <= 50; ++i)
            sum += Eval(i * c / 15.0, i * s / 15.0);
        return sum;
    };
    EXPECT_NEAR(score(k.axisCos, k.axisSin), score(1.0, 0.0), 1e-12);
    EXPECT_NEAR(k.radiusAlong, k.radiusAcross, 1e-9);
    EXPECT_NEAR(k.pAlong, k.pAcross, 1e-9);
}

TEST(PolarSimK, FlatSurfaceGivesZerosNotNumbersThatAreNot)
{
    PointSet set = Grid50([](double, double) { return 0.0; }, 1.0);
    ASSERT_EQ(Fit(set, 5.0, 1.0).result, 1);
    const SimK k = SimKOfCurrentFit();
    EXPECT_EQ(k.axisCos, 1.0);
    EXPECT_EQ(k.axisSin, 0.0);
    EXPECT_EQ(k.radiusAlong, 0.0);
    EXPECT_EQ(k.radiusAcross, 0.0);
    EXPECT_EQ(k.pAlong, 0.0);
    EXPECT_EQ(k.pAcross, 0.0);
}

TEST(PolarSimK, EvalRefusesAPointThatIsNotANumber)
{
    PointSet set = Grid50([](double, double) { return 1.0; }, 1.0);
    ASSERT_EQ(Fit(set, 5.0, 1.0).result, 1);
    double x = std::numeric_limits<double>::quiet_NaN(), y = 0.0, value = 7.0;
    EXPECT_EQ(evalPolar(&x, &y, &value), 0);
    EXPECT_EQ(value, 7.0);
}

TEST(SolveLeastSquares, SolvesSmallSystemsAndSkipsEmptyColumns)
{
    struct Case {
        std::vector<double> a;   // 5 x 2 by columns
        std::vector<double> b;
        int rank;
        double x0, x1;
    };
    // t^2 = A h + B h^2 with A = 2, B = -3 exactly
    std::vector<double> h = {-0.1, -0.2, -0.4, -0.7, -1.1};
    std::vector<double> a1, b1;
    for (double v : h)
        a1.push_back(v);
    for (double v : h)
        a1.push_back(v * v);
    for (double v : h)
        b1.push_back(2 * v - 3 * v * v);
    const Case cases[] = {
        {a1, b1, 2, 2.0, -3.0},
        // first column empty: only the second is fitted, 2 x1 = 4 -> x1 = 2
        {{0, 0, 0, 0, 0, 2, 2, 2, 2, 2}, {4, 4, 4, 4, 4}, 1, 0.0, 2.0},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        std::vector<double> a = c.a;
        std::vector<double> b = c.b;
        EXPECT_EQ(ferrix::SolveLeastSquares(a.data(), 5, 2, b.data()), c.rank);
        EXPECT_NEAR(b[0], c.x0, 1e-12);
        EXPECT_NEAR(b[1], c.x1, 1e-12);
    }
}

// Triangles with a zero diagonal element, worked by hand: row 2 says nothing
// about c2, so c1 + c2 = 3 is met with c1 = c2 = 1.5; its right-hand side 5
// becomes residual, or, when the row also holds c3 = 5, joins 2 c3 = 4 in
// the least-squares value c3 = 13/5 with residual 1.2^2 + 2.4^2 = 7.2.
TEST(MinimumNormSolve, GivesTheLeastSquaresSolutionOfLeastNorm)
{
    struct Case {
        double row2Coupling;
        double c3, sq;
    };
    for (const Case& c : {Case{0.0, 2.0, 25.0}, Case{1.0, 2.6, 7.2}}) {
        // 3 unknowns, bandwidth 2, stored row by row: (diagonal, next)
        double a[6] = {1.0, 1.0, 0.0, c.row2Coupling, 2.0, 0.0};
        double f[3] = {3.0, 5.0, 4.0};
        double x[3] = {}, aa[6], ff[3], h[2];
        double sq = 0.0;
        int rank = 0;
        ferrix::MinimumNormSolve(a, 2, f, 3, 2, 1e-9, x, sq, rank, aa, ff, h);
        EXPECT_EQ(rank, 2);
        EXPECT_NEAR(x[0], 1.5, 1e-12);
        EXPECT_NEAR(x[1], 1.5, 1e-12);
        EXPECT_NEAR(x[2], c.c3, 1e-12);
        EXPECT_NEAR(sq, c.sq, 1e-12);
    }
}
