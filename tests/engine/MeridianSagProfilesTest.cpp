#include "common/CheckedMath.h"
#include "engine/MeridianSagProfiles.h"
#include "tests/support/FakeUi.h"
#include "tests/support/UniqueTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr double Deg = 3.14159265358979 / 180;

// Two straight lines meeting at semi-chord xj with slopes m1 (inside) and m2 (outside).
class VProfile final : public MeridianSagClass
{
public:
    VProfile(double xj, double m1, double m2) : xj_(xj), m1_(m1), m2_(m2) {}
    double SagAt(double x) const override { return (x < xj_ ? m1_ : m2_) * (x - xj_); }
    double DerivAt(double x) const override { return x < xj_ ? m1_ : m2_; }

private:
    double xj_, m1_, m2_;
};

// Radius of the circle through three points (x, z).
double Circumradius(double x1, double z1, double x2, double z2, double x3, double z3)
{
    double a = std::hypot(x2 - x1, z2 - z1);
    double b = std::hypot(x3 - x2, z3 - z2);
    double c = std::hypot(x1 - x3, z1 - z3);
    double area2 = std::fabs((x2 - x1) * (z3 - z1) - (x3 - x1) * (z2 - z1));
    return a * b * c / (2 * area2);
}

NimbraSagClass ExampleRaw()
{
    NimbraSagClass raw;
    raw.SetParams(7.8, 14, 30, 0.6, 9.0, 11.25);
    return raw;
}

} // namespace

TEST(NimbraSagClass, PiecesJoinAsBuilt)
{
    NimbraSagClass raw = ExampleRaw();
    const double x1 = 7.8 * std::sin(14 * Deg);
    EXPECT_NEAR(x1, 1.8870, 1e-4);
    EXPECT_DOUBLE_EQ(raw.GetBlendPoint(), 4.5);

    // Central sphere inside x1, its own formula.
    EXPECT_NEAR(raw.SagAt(1.0), 7.8 - std::sqrt(7.8 * 7.8 - 1.0), 1e-12);
    EXPECT_NEAR(raw.DerivAt(1.0), 1.0 / std::sqrt(7.8 * 7.8 - 1.0), 1e-12);

    // Sag and slope continuous at x1; sag continuous at the bevel start.
    const double h = 1e-9;
    EXPECT_NEAR(raw.SagAt(x1 - h), raw.SagAt(x1), 1e-8);
    EXPECT_NEAR(raw.DerivAt(x1 - h), raw.DerivAt(x1), 1e-7);
    EXPECT_NEAR(raw.SagAt(4.5 - h), raw.SagAt(4.5), 1e-8);

    // The cubic reaches slope tan(30) at x2, where a conic of e 0.6 has that slope.
    const double x2 = 7.8 / std::sqrt(1 / (0.5 * 0.5) - 0.36);
    EXPECT_NEAR(x2, 4.0883, 1e-4);
    EXPECT_NEAR(raw.DerivAt(x2), std::tan(30 * Deg), 1e-12);

    // Slope break at the bevel: cubic side about 0.6429, bevel sphere 4.5 / sqrt(11.25^2 - 4.5^2).
    EXPECT_NEAR(raw.DerivAt(4.5 - h), 0.6429, 1e-4);
    EXPECT_NEAR(raw.DerivAt(4.5), 4.5 / std::sqrt(11.25 * 11.25 - 4.5 * 4.5), 1e-12);
    // Bevel sphere: its sag rises like a sphere of radius 11.25.
    EXPECT_NEAR(raw.SagAt(5.0) - raw.SagAt(4.5),
                std::sqrt(11.25 * 11.25 - 4.5 * 4.5) - std::sqrt(11.25 * 11.25 - 25.0), 1e-12);
}

TEST(NimbraSagClass, ExactlyAtBoundariesTheOuterPieceIsUsed)
{
    NimbraSagClass raw = ExampleRaw();
    const double x1 = 7.8 * std::sin(14 * Deg);
    // At x1 the cubic: slope a1 = tan(14); at xb the bevel sphere's slope.
    EXPECT_NEAR(raw.DerivAt(x1), std::tan(14 * Deg), 1e-12);
    EXPECT_NEAR(raw.DerivAt(4.5), 4.5 / std::sqrt(11.25 * 11.25 - 4.5 * 4.5), 1e-12);
}

TEST(NimbraSagClass, BevelStartInsideTheSphereStartsTheBevelAtX1)
{
    NimbraSagClass raw;
    raw.SetParams(7.8, 14, 30, 0.6, 3.0, 11.25);  // xb = 1.5 < x1
    EXPECT_NEAR(raw.DerivAt(1.0), 1.0 / std::sqrt(7.8 * 7.8 - 1.0), 1e-12);
    EXPECT_NEAR(raw.DerivAt(2.0), 2.0 / std::sqrt(11.25 * 11.25 - 4.0), 1e-12);
}

TEST(NimbraSagClass, ErrorsPassToTheCaller)
{
    NimbraSagClass unset;
    EXPECT_THROW(unset.SagAt(1.0), ArithError);
    NimbraSagClass raw;
    EXPECT_THROW(raw.SetParams(7.8, 14, 30, 0.6, 9.0, 4.0), ArithError);  // bevel sphere narrower than xb
    NimbraSagClass ok = ExampleRaw();
    EXPECT_THROW(ok.SagAt(12.0), ArithError);  // beyond the bevel sphere
}

TEST(SmoothMeridianClass2, FilletOfACornerIsTheInscribedCircle)
{
    // Slopes 0 then 1: a 45 degree turn; tangent lengths R tan(22.5).
    const double R = 0.5;
    auto v = std::make_shared<VProfile>(2.0, 0.0, 1.0);
    SmoothMeridianClass2 s;
    s.SetParams(v, {4.0}, 1, R);
    ASSERT_FALSE(s.UsesFallback());
    const double t = R * std::tan(22.5 * Deg);
    EXPECT_NEAR(s.FilletStart(1), 2.0 - t, 1e-9);
    EXPECT_NEAR(s.FilletEnd(1), 2.0 + t / std::sqrt(2.0), 1e-9);
    // The arc: centre above the first tangent point at height R.
    for (double x : {1.85, 2.0, 2.1}) {
        double dx = x - (2.0 - t);
        EXPECT_NEAR(s.SagAt(x), R - std::sqrt(R * R - dx * dx), 1e-9) << x;
        EXPECT_NEAR(s.DerivAt(x), dx / std::sqrt(R * R - dx * dx), 1e-9) << x;
    }
    // Outside the fillet the lines themselves.
    EXPECT_DOUBLE_EQ(s.SagAt(1.0), 0.0);
    EXPECT_DOUBLE_EQ(s.SagAt(3.0), 1.0);
}

TEST(SmoothMeridianClass2, NegativeRadiusActsLikeItsMagnitude)
{
    auto v = std::make_shared<VProfile>(2.0, 0.0, 1.0);
    SmoothMeridianClass2 a, b;
    a.SetParams(v, {4.0}, 1, 0.5);
    b.SetParams(v, {4.0}, 1, -0.5);
    for (double x : {1.85, 2.0, 2.1})
        EXPECT_DOUBLE_EQ(a.SagAt(x), b.SagAt(x));
}

TEST(SmoothMeridianClass2, NimbraBevelFilletSpans)
{
    struct Case { double blend, from, to; };
    for (Case c : {Case{1, 4.4383, 4.5672}, Case{5, 4.2704, 4.7508}}) {
        auto raw = std::make_shared<NimbraSagClass>(ExampleRaw());
        SmoothMeridianClass2 s;
        s.SetParams(raw, {9.0}, 1, c.blend);
        ASSERT_FALSE(s.UsesFallback());
        EXPECT_NEAR(s.FilletStart(1), c.from, 1e-4);
        EXPECT_NEAR(s.FilletEnd(1), c.to, 1e-4);
        // The arc has the blend radius: circle through three of its points.
        double a = s.FilletStart(1), b = s.FilletEnd(1);
        double xs[3] = {a + 0.1 * (b - a), (a + b) / 2, a + 0.9 * (b - a)};
        EXPECT_NEAR(Circumradius(xs[0], s.SagAt(xs[0]), xs[1], s.SagAt(xs[1]), xs[2], s.SagAt(xs[2])), c.blend,
                    1e-6 * c.blend);
    }
}

TEST(SmoothMeridianClass2, FilletJoinsInValueAndSlope)
{
    auto raw = std::make_shared<NimbraSagClass>(ExampleRaw());
    SmoothMeridianClass2 s;
    s.SetParams(raw, {9.0}, 1, 1.0);
    const double h = 1e-7;
    for (double x : {s.FilletStart(1), s.FilletEnd(1)}) {
        // At the tangent point itself the wrapped profile answers.
        EXPECT_DOUBLE_EQ(s.SagAt(x), raw->SagAt(x));
        for (double side : {-h, h}) {
            EXPECT_NEAR(s.SagAt(x + side), raw->SagAt(x), 1e-6) << x;
            EXPECT_NEAR(s.DerivAt(x + side), raw->DerivAt(x), 1e-5) << x;
        }
    }
    // The slope break at 4.5 is gone.
    EXPECT_NEAR(s.DerivAt(4.5 - 1e-9), s.DerivAt(4.5 + 1e-9), 1e-6);
}

TEST(SmoothMeridianClass2, FallsBackToHermiteWhenNoFilletFits)
{
    // A slope break so slight that the fillet's tangent points lie closer than 1e-6.
    auto v = std::make_shared<VProfile>(2.0, 0.0, 1e-5);
    SmoothMeridianClass2 s;
    s.SetParams(v, {4.0}, 1, 0.01);
    EXPECT_TRUE(s.UsesFallback());
    SmoothMeridianClass hermite;
    hermite.SetParams(v, {4.0}, 1, 0.01);
    for (double x : {2.0 - 4e-8, 2.0, 2.0 + 3e-8})
        EXPECT_DOUBLE_EQ(s.SagAt(x), hermite.SagAt(x));

    // A later good call settles on fillets again.
    auto corner = std::make_shared<VProfile>(2.0, 0.0, 1.0);
    s.SetParams(corner, {4.0}, 1, 0.5);
    EXPECT_FALSE(s.UsesFallback());
}

TEST(SmoothMeridianClass2, SmoothJunctionIsLeftAlone)
{
    auto line = std::make_shared<VProfile>(2.0, 0.3, 0.3);
    SmoothMeridianClass2 s;
    s.SetParams(line, {4.0}, 1, 1.0);
    EXPECT_FALSE(s.UsesFallback());
    EXPECT_DOUBLE_EQ(s.SagAt(2.1), line->SagAt(2.1));
    EXPECT_DOUBLE_EQ(s.DerivAt(2.0), 0.3);
}

TEST(SmoothMeridianClass, HermiteBlendEndsAndContinuity)
{
    // Tangent points of a circle of radius R in the 45 degree corner: R tan(22.5) back
    // along the first line, the same distance along the second (R tan(22.5) / sqrt 2 in x).
    const double R = 0.5;
    auto v = std::make_shared<VProfile>(2.0, 0.0, 1.0);
    SmoothMeridianClass s;
    s.SetParams(v, {4.0}, 1, R);
    const double t = R * std::tan(22.5 * Deg);
    const double xl = 2.0 - t;
    const double xr = 2.0 + t / std::sqrt(2.0);
    const double h = 1e-7;
    EXPECT_NEAR(s.SagAt(xl + h), v->SagAt(xl), 1e-6);
    EXPECT_NEAR(s.SagAt(xr - h), v->SagAt(xr), 1e-6);
    EXPECT_NEAR(s.DerivAt(xl + h), 0.0, 1e-5);
    EXPECT_NEAR(s.DerivAt(xr - h), 1.0, 1e-5);
    // Midway the cubic Hermite: (ZL + ZR)/2 + (DL - DR)/8 with DL = 0, DR = XR - XL.
    const double mid = (xl + xr) / 2;
    EXPECT_NEAR(s.SagAt(mid), (0 + (xr - 2.0)) / 2 - (xr - xl) / 8, 1e-9);
    EXPECT_NEAR(SmoothMeridianClass::MeridianDeriv(3.0, *v), 1.0, 1e-9);
}

TEST(NimbraSmoothSagClass, UnsetFailsAndSetMatchesTheWrappedFillet)
{
    NimbraSmoothSagClass p;
    EXPECT_THROW(p.SagAt(1.0), ArithError);
    p.SetParams(7.8, 14, 30, 0.6, 9.0, 11.25, 1.0);
    auto raw = std::make_shared<NimbraSagClass>(ExampleRaw());
    SmoothMeridianClass2 s;
    s.SetParams(raw, {9.0}, 1, 1.0);
    for (double x : {1.0, 3.0, 4.5, 4.8})
        EXPECT_DOUBLE_EQ(p.SagAt(x), s.SagAt(x));
    EXPECT_DOUBLE_EQ(p.GetNonSmooth(1), 0.0);
}

TEST(NimbraSmoothSagClass, NimbraSmoothTestWritesItsTable)
{
    FakeUi ui;
    NimbraSmoothSagClass p;
    p.SetParams(7.8, 14, 30, 0.6, 9.0, 11.25, 1.0);
    const auto folder = MakeUniqueTempFolder("corvia_nimbra_smooth");
    const auto path = folder / "nimbra_smooth_test.csv";
    p.NimbraSmoothTest(path.string());
    std::ifstream in(path);
    std::string line;
    int lines = 0;
    std::getline(in, line);
    EXPECT_EQ(line, "\"x\",\"sag\",\"deriv\",\"inst. curv\"\r");
    while (std::getline(in, line))
        ++lines;
    EXPECT_EQ(lines, 601);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Wrote nimbra sag data to test.csv");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::None);
    std::filesystem::remove_all(folder);
}
