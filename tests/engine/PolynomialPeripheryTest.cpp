#include "engine/DesignSags.h"
#include "engine/PolynomialPeriphery.h"
#include "engine/SagDispatch.h"
#include "engine/SagPrimitives.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Five spherical zones (p 1).
BackSurface FiveCurve(std::initializer_list<double> r, std::initializer_list<double> d)
{
    BackSurface bs = ZoneBack(r, d);
    bs.p = ListOf({1, 1, 1, 1, 1});
    return bs;
}

// Group B, base curve 7.80: radii 7.80 8.00 8.20 8.93 9.65, diameters 7.7 7.9 8.75 8.95 9.8.
BackSurface GroupB780()
{
    return FiveCurve({7.80, 8.00, 8.20, 8.93, 9.65}, {7.7, 7.9, 8.75, 8.95, 9.8});
}

BackSurface GroupA780()
{
    return FiveCurve({7.80, 8.05, 8.30, 9.38, 10.45}, {7.7, 7.9, 8.5, 8.7, 9.3});
}

TEST(PowerDet, TwoByTwo)
{
    // u(1)^2 u(2)^3 - u(1)^3 u(2)^2 = 8 - 4.
    OneBasedArray<double, 5> u;
    u(1) = 1;
    u(2) = 2;
    EXPECT_DOUBLE_EQ(PowerDet2(u, 1, 2, 1, 2), 4.0);
}

// A adj(A) = det(A) I, with A(i, c) = u(i)^(c+1) and det(A) = prod u^2 * prod (u_i - u_j).
TEST(PowerDet, AdjugateTimesMatrixIsDeterminant)
{
    OneBasedArray<double, 5> u;
    const double values[] = {0.5, 1.0, 1.5, 2.0, 3.0};
    double det = 1;
    for (int i = 1; i <= 5; ++i) {
        u(i) = values[i - 1];
        det *= u(i) * u(i);
    }
    for (int i = 1; i <= 4; ++i)
        for (int j = i + 1; j <= 5; ++j)
            det *= u(i) - u(j);
    PowerMatrix M;
    PowerAdjugate5(M, u);
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 5; ++j) {
            double sum = 0;
            for (int k = 1; k <= 5; ++k)
                sum += std::pow(u(i), k + 1) * M(k, j);
            EXPECT_NEAR(sum, i == j ? det : 0.0, 1e-9 * std::fabs(det)) << i << "," << j;
        }
    }
}

TEST(FitPeripheryPolynomial, CoefficientsOfBothGroups)
{
    BackSurface b = GroupB780();
    FitPeripheryPolynomial(b);
    const double expectB[] = {0.305752, -1.42699, 2.94017, -2.40306, 0.68886};
    BackSurface a = GroupA780();
    FitPeripheryPolynomial(a);
    const double expectA[] = {0.436489, -2.65876, 7.23461, -7.76574, 2.91418};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_NEAR(b.coeff(k), expectB[k - 1], 2e-5 * std::fabs(expectB[k - 1])) << k;
        EXPECT_NEAR(a.coeff(k), expectA[k - 1], 2e-5 * std::fabs(expectA[k - 1])) << k;
    }
    // Nothing else is written.
    const BackSurface before = GroupB780();
    EXPECT_EQ(b.n, before.n);
    EXPECT_EQ(b.r, before.r);
    EXPECT_EQ(b.d, before.d);
    EXPECT_EQ(b.z, before.z);
    EXPECT_EQ(b.coeff(6), 0.0);
    EXPECT_FALSE(b.bs_ok);
}

// The smooth surface meets the five-curve surface at d(2), d(3), d(4), two thirds across
// the last zone and d(5).
TEST(FitPeripheryPolynomial, PassesThroughItsFivePoints)
{
    for (BackSurface bs : {GroupB780(), GroupA780()}) {
        FitPeripheryPolynomial(bs);
        const double X = bs.d(4) + 2 * (bs.d(5) - bs.d(4)) / 3;
        for (double D : {bs.d(2), bs.d(3), bs.d(4), X, bs.d(5)})
            EXPECT_NEAR(PolyPeripherySag(bs, D / 2), MultiCurveSag(D, 5, bs.r, bs.d), 1e-9) << D;
    }
    BackSurface b = GroupB780();
    FitPeripheryPolynomial(b);
    EXPECT_NEAR(PolyPeripherySag(b, 4.9), 1.616097, 1e-6);
}

TEST(PolyPeripherySag, SphereInsideTheOpticZone)
{
    BackSurface bs = GroupB780();
    FitPeripheryPolynomial(bs);
    // 7.80 - sqrt(60.84 - 9) = 7.80 - 7.2.
    EXPECT_NEAR(PolyPeripherySag(bs, 3.0), 0.6, 1e-12);
    // At the optic zone edge u = 0, so both branches give the sphere.
    const double h = 3.85;
    EXPECT_NEAR(PolyPeripherySag(bs, h), 7.8 - std::sqrt(7.8 * 7.8 - h * h), 1e-12);
    EXPECT_THROW(PolyPeripherySag(bs, 8.0), ArithError);
}

TEST(PolyPeripherySag, AnsweredByTheDispatchForUltraCodes)
{
    LensRecord lens;
    lens.back_surface = GroupB780();
    FitPeripheryPolynomial(lens.back_surface);
    for (LensDesignCode code : {401, 410}) {
        lens.design_id = code;
        double sag = 0;
        ASSERT_TRUE(BackSagAtChord(lens, 9.8, sag));
        EXPECT_NEAR(sag, MultiCurveSag(9.8, 5, lens.back_surface.r, lens.back_surface.d), 1e-9);
    }
}

TEST(SetTempProgEccSurface, SolvesTheEdgeEccentricity)
{
    BackSurface bs;
    ASSERT_TRUE(SetTempProgEccSurface(bs, 7.80, 7.7, 9.8, 0.12));
    // Sphere sag at 9.8: 7.8 - sqrt(60.84 - 24.01) = 1.731227; s = 1.611227;
    // e = sqrt(1 - (2 * 7.8 * s - 24.01) / s^2) = sqrt(1 - 1.125149 / 2.596054) = 0.752724.
    EXPECT_NEAR(bs.prog_ecc_etd, 0.752724, 1e-6);
    EXPECT_EQ(bs.n, 2);
    EXPECT_DOUBLE_EQ(bs.r(1), 7.80);
    EXPECT_DOUBLE_EQ(bs.d(1), 7.7);
    EXPECT_DOUBLE_EQ(bs.d(2), 9.8);
    EXPECT_DOUBLE_EQ(bs.z(2), 0.12);
    EXPECT_DOUBLE_EQ(bs.prog_ecc_nom_td, 9.8);
    EXPECT_TRUE(bs.prog_ecc);
    EXPECT_DOUBLE_EQ(bs.p(4), 1.0);
    EXPECT_EQ(bs.back_design, "TEMP PE VEL_U");
    EXPECT_TRUE(bs.bs_ok);
    // The edge of the surface lies the lift off the sphere.
    double sag = 0;
    ASSERT_TRUE(ProgEccBackSag(bs, 9.8, sag));
    EXPECT_NEAR(sag, 1.731227471720497 - 0.12, 1e-9);
}

TEST(SetTempProgEccSurface, FalseWhenNoEccentricityReachesTheEdge)
{
    // An edge 1 mm deeper than the sphere: 1 - (2 r s - y^2) / s^2 < 0.
    BackSurface bs;
    EXPECT_FALSE(SetTempProgEccSurface(bs, 7.80, 7.7, 9.8, -1.0));
    EXPECT_EQ(bs.n, 2);
    EXPECT_FALSE(bs.bs_ok);
}

TEST(UltraToricPointSag, EvaluatedOnTheMeridian)
{
    // Along the flat meridian the 404 surface is the temporary surface of r(1).
    LensRecord lens;
    lens.design_id = 404;
    BackSurface& bs = lens.back_surface;
    bs = GroupB780();
    bs.r_steep = ListOf({7.50, 7.70, 7.90, 8.60, 9.30});
    double sag = 0;
    ASSERT_TRUE(BackSagAtXY(lens, 4.9, 0, sag));
    EXPECT_NEAR(sag, 1.731227471720497 - 0.12, 1e-9);
}

} // namespace
