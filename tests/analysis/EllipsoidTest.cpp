/*
 * Checks getEllipsoid, which fits a tilted, decentred ellipsoidal cap to weighted 3-D points and
 * fills a 27-value result block, against surfaces whose geometry is known. Samples come from
 * OnSpheroid (rings around a spheroid's own axis) or OnGrid (heights over a square grid) and go
 * through Fit. The block is then read by index: e[0] and e[1] are the apical radii, e[8] the
 * centre-to-apex distance, e[9 + 3k] the flat meridian and e[11 + 3k] the axis. e[18..20] is the
 * centre, e[21..23] the apex, and e[24] and e[25] are the shape factors. A return of zero or less
 * is success; a positive return is failure, and in the failing cases tried the block is left as it
 * was.
 */
#include "analysis/AnalysisApi.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Multiplier from degrees to radians; 90 * Degree is pi / 2.
constexpr double Degree = std::numbers::pi / 180;

// Spheroid given by its apex, axis direction, apical radius R0 and shape factor P, in the form r^2
// = 2 R0 s - P s^2; P 1 is a sphere, P between 0 and 1 a prolate ellipsoid, and negative P a
// hyperboloid.
struct Cornea {
    Eigen::Vector3d Apex;
    double TiltDegrees, TiltAzimuthDegrees;  // axis leans this far from z, towards this azimuth
    double R0, P;

    // Unit axis from spherical angles: tilt 0 gives (0, 0, 1) whatever the azimuth, and tilt 90 at
    // azimuth 0 gives (1, 0, 0).
    Eigen::Vector3d Axis() const
    {
        const double t = TiltDegrees * Degree, a = TiltAzimuthDegrees * Degree;
        return {std::sin(t) * std::cos(a), std::sin(t) * std::sin(a), std::cos(t)};
    }
};

// Points and weights are kept index for index, so Fit can hand both arrays to getEllipsoid with
// one count.
struct Sample {
    std::vector<AnalysisPoint> Points;
    std::vector<double> Weights;
};

// Points on the spheroid r^2 = 2 r0 s - p s^2 around its own axis, out to 4 mm
// from it, with uneven weights.
Sample OnSpheroid(const Cornea& c)
{
    // e1 and e2 are unit vectors perpendicular to the axis and to each other, spanning the plane
    // the rings are laid out in.
    const Eigen::Vector3d u = c.Axis();
    const Eigen::Vector3d e1 = u.unitOrthogonal(), e2 = u.cross(e1);
    Sample s;
    // Seventeen rings 0.25 mm apart: ring 0 is the apex alone and each other ring has 24 points 15
    // degrees apart, 385 points in all.
    for (int ring = 0; ring <= 16; ++ring) {
        const double r = 0.25 * ring;
        // Solves r^2 = 2 R0 s - P s^2 for s; for R0 7.7, P 0.75 and r 4 this is (7.7 -
        // sqrt(47.29)) / 0.75, about 1.10 mm. With P negative, numerator and denominator are both
        // negative, so the sag stays positive.
        const double sag = (c.R0 - std::sqrt(c.R0 * c.R0 - c.P * r * r)) / c.P;
        for (int m = 0; m < (ring == 0 ? 1 : 24); ++m) {
            const double phi = m * 15 * Degree;
            // Points lie behind the apex along the axis, so the cap bulges towards +axis.
            const Eigen::Vector3d q =
                c.Apex + r * std::cos(phi) * e1 + r * std::sin(phi) * e2 - sag * u;
            s.Points.push_back({q.x(), q.y(), q.z()});
            // Every third point on a ring, the apex included, weighs 100 and the rest 400.
            s.Weights.push_back(m % 3 == 0 ? 100.0 : 400.0);
        }
    }
    return s;
}

// Heights on a square grid from a surface z(x, y).
template <class Surface>
Sample OnGrid(Surface z, double half = 3.0, int steps = 24)
{
    Sample s;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j) {
            // Both coordinates run from -half to half in steps of 2 half / steps; the defaults
            // give 25 x 25 points 0.25 mm apart.
            const double x = -half + 2 * half * i / steps, y = -half + 2 * half * j / steps;
            s.Points.push_back({x, y, z(x, y)});
            s.Weights.push_back(400);
        }
    return s;
}

// Passes the sample's arrays with their shared count and the block's storage; every call in this
// file gives 10.0 as the last argument.
int Fit(Sample& s, std::array<double, 27>& result)
{
    return getEllipsoid(s.Points.data(), s.Weights.data(), static_cast<int32_t>(s.Points.size()),
                        result.data(), 10.0);
}

// Parameterised over the Cornea values listed in INSTANTIATE_TEST_SUITE_P.
class SpheroidRecovery : public ::testing::TestWithParam<Cornea> {};

TEST_P(SpheroidRecovery, TiltedDecentredSpheroidIsRecovered)
{
    const Cornea c = GetParam();
    Sample s = OnSpheroid(c);
    std::array<double, 27> e{};
    ASSERT_LE(Fit(s, e), 0);

    const Eigen::Vector3d u = c.Axis();
    // On r^2 = 2 R0 s - P s^2 the centre sits R0 / P behind the apex along the axis: 7.7 / 0.75,
    // about 10.27 mm, in the first case.
    const Eigen::Vector3d centre = c.Apex - (c.R0 / c.P) * u;
    EXPECT_NEAR(e[8], c.R0 / c.P, 1e-6);
    EXPECT_NEAR(e[11], u.x(), 1e-6);
    EXPECT_NEAR(e[14], u.y(), 1e-6);
    EXPECT_NEAR(e[17], u.z(), 1e-6);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(e[static_cast<std::size_t>(18 + k)], centre(k), 1e-6);
    // The apex as the program forms it: centre + distance x axis.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(e[static_cast<std::size_t>(18 + k)] + e[8] * e[static_cast<std::size_t>(11 + 3 * k)],
                    c.Apex(k), 1e-6);
    // A spheroid is round about its axis, so both apical radii equal R0 and both shape factors
    // equal P.
    EXPECT_NEAR(e[0], c.R0, 1e-6);
    EXPECT_NEAR(e[1], c.R0, 1e-6);
    EXPECT_NEAR(e[24], c.P, 1e-6);
    EXPECT_NEAR(e[25], c.P, 1e-6);
    // e[17] is a cosine and must not pass 1 by rounding; e[11], e[14] and e[17] must form a unit
    // vector.
    EXPECT_LE(e[17], 1.0);
    EXPECT_NEAR(e[11] * e[11] + e[14] * e[14] + e[17] * e[17], 1.0, 1e-12);
}

// Three tilted, decentred corneas with P below and above 1, and one untilted sphere at the origin;
// the cases are named Case0 to Case3.
INSTANTIATE_TEST_SUITE_P(
    Corneas, SpheroidRecovery,
    ::testing::Values(Cornea{{0.3, -0.2, 0.05}, 5, 30, 7.7, 0.75},
                      Cornea{{-0.5, 0.4, -0.1}, 12, 200, 8.1, 0.5},
                      Cornea{{0.1, 0.6, 0.0}, 3, 290, 7.4, 1.3},
                      Cornea{{0, 0, 0}, 0, 0, 7.8, 1.0}),
    [](const ::testing::TestParamInfo<Cornea>& info) {
        return "Case" + std::to_string(info.index);
    });

TEST(Ellipsoid, CentredCorneaGivesAxisZNotAboveOne)
{
    // The tilt is arctan(sqrt(1 / az^2 - 1)): az must never exceed 1.
    for (double p : {1.0, 0.8, 0.6}) {
        // An untilted spheroid at the origin, once a sphere (p 1) and twice prolate.
        Sample s = OnSpheroid(Cornea{{0, 0, 0}, 0, 0, 7.8, p});
        std::array<double, 27> e{};
        ASSERT_LE(Fit(s, e), 0);
        EXPECT_LE(e[17], 1.0);
        // For positive e[17] this is the same as e[17] <= 1, written as the value the tilt formula
        // takes the square root of.
        EXPECT_GE(1 / e[17] / e[17] - 1, 0.0);
        EXPECT_NEAR(e[17], 1.0, 1e-9);
    }
}

TEST(Ellipsoid, TiltedAstigmaticCapIsRecovered)
{
    // Cap k1 x^2 + k2 y^2 + q s^2 - 2 s = 0 of an ellipsoid with apical radii
    // 7.9 and 7.6 and q = 0.8 / 7.75, its flat meridian at 30 degrees, tilted
    // 6 degrees towards 120 degrees, apex at (0.2, -0.3, 0.1).
    const double k1 = 1 / 7.9, k2 = 1 / 7.6, q = 0.8 / 7.75;
    // The 30-degree spin about z puts the flat meridian at 30 degrees. The 6-degree turn about the
    // horizontal line at 210 degrees then tips +z towards 120 degrees, since (cos 210, sin 210, 0)
    // x z points at 120 degrees.
    const Eigen::Matrix3d turn =
        (Eigen::AngleAxisd(6 * Degree, Eigen::Vector3d(std::cos(210 * Degree), std::sin(210 * Degree), 0)) *
         Eigen::AngleAxisd(30 * Degree, Eigen::Vector3d::UnitZ()))
            .toRotationMatrix();
    const Eigen::Vector3d apex(0.2, -0.3, 0.1);
    Sample s;
    for (int i = -16; i <= 16; ++i)
        for (int j = -16; j <= 16; ++j) {
            const double x = 0.25 * i, y = 0.25 * j;
            // Keeps only grid points within 4 mm of the axis.
            if (x * x + y * y > 16) continue;
            // Solves k1 x^2 + k2 y^2 + q s^2 - 2 s = 0 for s, so the apical radius is 1 / k1 = 7.9
            // along x and 1 / k2 = 7.6 along y.
            const double depth = (1 - std::sqrt(1 - q * (k1 * x * x + k2 * y * y))) / q;
            const Eigen::Vector3d p = apex + turn * Eigen::Vector3d(x, y, -depth);
            s.Points.push_back({p.x(), p.y(), p.z()});
            s.Weights.push_back(400);
        }
    std::array<double, 27> e{};
    ASSERT_LE(Fit(s, e), 0);
    // Column 2 of the turn is where z ends up (the axis); column 0 is where x ends up (the flat
    // meridian).
    const Eigen::Vector3d axis = turn.col(2), flat = turn.col(0);
    EXPECT_NEAR(e[0], 7.9, 1e-6);
    EXPECT_NEAR(e[1], 7.6, 1e-6);
    // Each meridian's shape factor is q times its apical radius, 0.8 / 7.75 x 7.9, about 0.815;
    // the centre-to-apex distance is 1 / q = 9.6875.
    EXPECT_NEAR(e[24], q * 7.9, 1e-6);
    EXPECT_NEAR(e[25], q * 7.6, 1e-6);
    EXPECT_NEAR(e[8], 1 / q, 1e-6);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(e[static_cast<std::size_t>(11 + 3 * k)], axis(k), 1e-6);
        EXPECT_NEAR(e[static_cast<std::size_t>(21 + k)], apex(k), 1e-6);
    }
    // The flat meridian's direction, whichever way round.
    const double along = e[9] * flat.x() + e[12] * flat.y() + e[15] * flat.z();
    // The direction's sign is not fixed, so only the absolute dot product is compared with 1.
    EXPECT_NEAR(std::fabs(along), 1.0, 1e-9);
}

TEST(Ellipsoid, NearlyRoundCapConverges)
{
    // Radii 10 microns apart: the turn of the cap about its axis is barely fixed by the
    // data, and the fit must still settle on the principal meridians rather than creep
    // towards them until it gives up.
    for (double flatDegrees : {40.0, 100.0}) {
        // The apical radii differ by only 0.00001 mm.
        const double k1 = 1 / 7.80001, k2 = 1 / 7.8, q = 0.75 / 7.8;
        const Eigen::Matrix3d turn =
            (Eigen::AngleAxisd(3 * Degree, Eigen::Vector3d(std::cos(250 * Degree), std::sin(250 * Degree), 0)) *
             Eigen::AngleAxisd(flatDegrees * Degree, Eigen::Vector3d::UnitZ()))
                .toRotationMatrix();
        const Eigen::Vector3d apex(0.1, 0.2, -0.05);
        Sample s;
        // 51 rings 0.1 mm apart out to 5 mm with 100 points each, 5100 points in all; ring 0
        // repeats the apex 100 times.
        for (int ring = 0; ring <= 50; ++ring)
            for (int m = 0; m < 100; ++m) {
                const double x = 0.1 * ring * std::cos(m * 3.6 * Degree), y = 0.1 * ring * std::sin(m * 3.6 * Degree);
                const double depth = (1 - std::sqrt(1 - q * (k1 * x * x + k2 * y * y))) / q;
                const Eigen::Vector3d p = apex + turn * Eigen::Vector3d(x, y, -depth);
                s.Points.push_back({p.x(), p.y(), p.z()});
                s.Weights.push_back(400);
            }
        std::array<double, 27> e{};
        ASSERT_LE(Fit(s, e), 0) << flatDegrees;
        EXPECT_NEAR(e[0], 7.80001, 1e-7) << flatDegrees;
        EXPECT_NEAR(e[1], 7.8, 1e-7) << flatDegrees;
        EXPECT_NEAR(e[8], 1 / q, 1e-6) << flatDegrees;
        for (int k = 0; k < 3; ++k) {
            // Radii, axis and apex are held to 1e-7, tighter than in the astigmatic test.
            EXPECT_NEAR(e[static_cast<std::size_t>(11 + 3 * k)], turn(k, 2), 1e-7) << flatDegrees;
            EXPECT_NEAR(e[static_cast<std::size_t>(21 + k)], apex(k), 1e-7) << flatDegrees;
        }
        const double along = e[9] * turn(0, 0) + e[12] * turn(1, 0) + e[15] * turn(2, 0);
        EXPECT_NEAR(std::fabs(along), 1.0, 1e-6) << flatDegrees;
    }
}

TEST(Ellipsoid, AstigmaticCorneaKeepsAnUprightAxis)
{
    // A toric cornea (biconic r 7.6 and 7.9, p 0.8) is symmetric in x and in
    // y, so its axis is z. A spheroid lying on its side fits such a cornea
    // closely too; the fit must not turn to it.
    auto toric = [](double x, double y) {
        // Biconic height with curvature 1/7.6 along x, 1/7.9 along y and one p for both; heights
        // are negative, so the surface bulges towards +z with its apex at the origin.
        const double cx = 1 / 7.6, cy = 1 / 7.9, p = 0.8;
        const double num = cx * x * x + cy * y * y;
        return -num / (1 + std::sqrt(1 - p * (cx * x) * (cx * x) - p * (cy * y) * (cy * y)));
    };
    // Two grids of 31 x 31 points: over +-3 mm (0.2 mm apart) and over +-4.5 mm (0.3 mm apart).
    for (double half : {3.0, 4.5}) {
        Sample s = OnGrid(toric, half, 30);
        std::array<double, 27> e{};
        ASSERT_LE(Fit(s, e), 0) << half;
        EXPECT_NEAR(e[11], 0, 1e-6) << half;
        EXPECT_NEAR(e[14], 0, 1e-6) << half;
        EXPECT_NEAR(e[17], 1, 1e-9) << half;
        // A biconic is not an ellipsoid, so the radii are checked only to 0.05 mm while the axis
        // is held to 1e-6.
        EXPECT_NEAR(e[0], 7.9, 0.05) << half;
        EXPECT_NEAR(e[1], 7.6, 0.05) << half;
    }
}

TEST(Ellipsoid, LeavesOutPointsWithoutWeightOrHeight)
{
    Sample s = OnSpheroid(Cornea{{0.3, -0.2, 0.05}, 5, 30, 7.7, 0.75});
    // Garbage that would spoil the fit if it took part.
    s.Points.push_back({1, 1, 50});
    s.Weights.push_back(0);
    s.Points.push_back({1, 1, -5e20});
    s.Weights.push_back(400);
    s.Points.push_back({1, 1, std::nan("")});
    s.Weights.push_back(400);
    s.Points.push_back({2, 1, 40});
    s.Weights.push_back(-400);
    std::array<double, 27> e{};
    // Points with zero or negative weight, a height of -5e20 or a NaN height are each left out, so
    // the fit matches the clean spheroid.
    ASSERT_LE(Fit(s, e), 0);
    EXPECT_NEAR(e[0], 7.7, 1e-6);
    EXPECT_NEAR(e[24], 0.75, 1e-6);
}

struct NoSpheroid {
    const char* What;
    Sample Data;
};

TEST(Ellipsoid, FailureReportedOnDataNoSpheroidFits)
{
    std::vector<NoSpheroid> cases;
    cases.push_back({"hyperboloid, p -0.4", OnSpheroid(Cornea{{0, 0, 0}, 4, 10, 7.8, -0.4})});
    cases.push_back({"plane", OnGrid([](double x, double y) { return 0.1 * x - 0.05 * y; })});
    cases.push_back({"saddle", OnGrid([](double x, double y) { return (x * x - y * y) / 16; })});
    cases.push_back({"bowl", OnGrid([](double x, double y) { return (x * x + y * y) / 16; })});
    cases.push_back({"six points", Sample{}});
    // Runs straight after the "six points" case is pushed, so cases.back() is that case; it gets
    // six points for i from 0 to 5.
    for (int i = 0; i < 6; ++i) {
        cases.back().Data.Points.push_back({0.5 * i, 0.3 * i * i, -0.05 * i});
        cases.back().Data.Weights.push_back(400);
    }
    Sample unweighted = OnSpheroid(Cornea{{0, 0, 0}, 0, 0, 7.8, 1});
    // A sphere that would fit, but with every weight set to zero.
    for (double& w : unweighted.Weights) w = 0;
    cases.push_back({"no weights", unweighted});

    for (NoSpheroid& c : cases) {
        // Filled with 123 so that any write by a failing fit shows up.
        std::array<double, 27> e;
        e.fill(123.0);
        EXPECT_GT(Fit(c.Data, e), 0) << c.What;
        for (double v : e) EXPECT_EQ(v, 123.0) << c.What << ": result block left as it was";
    }
}

TEST(Ellipsoid, NullArgumentsReportFailure)
{
    std::array<double, 27> e{};
    AnalysisPoint p{0, 0, 0};
    double w = 1;
    // A null points, weights or result pointer, or a negative count, each give a positive return.
    EXPECT_GT(getEllipsoid(nullptr, &w, 1, e.data(), 10.0), 0);
    EXPECT_GT(getEllipsoid(&p, nullptr, 1, e.data(), 10.0), 0);
    EXPECT_GT(getEllipsoid(&p, &w, 1, nullptr, 10.0), 0);
    EXPECT_GT(getEllipsoid(&p, &w, -5, e.data(), 10.0), 0);
}

}  // namespace
