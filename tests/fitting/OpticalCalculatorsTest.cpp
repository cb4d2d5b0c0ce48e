/*
 * Checks the optical calculators against hand-worked numbers. It covers front and back vertex
 * power as inverses, effective power at a distance with its range flags, spectacle-to-ocular
 * conversion in minus-cylinder form, and keratometry dioptres and radius for each refractive-index
 * option. The bool-returning calculators return false when a denominator would be zero and leave
 * their output unwritten. Power formats a value with a sign and two decimals so results compare as
 * text.
 */
#include "common/NumberFormat.h"
#include "fitting/OpticalCalculators.h"

#include <gtest/gtest.h>

namespace {

std::string Power(float f)
{
    return Format(f, " +#0.00; -#0.00; #0");
}

} // namespace

TEST(OpticalCalculators, FrontAndBackVertexPowerAreInverse)
{
    // Fb = -0.429 x 1000 / 7.8 = -55.0; t/n = 0.000329; Ff = 1 / (t/n + 1 / 69.0) = 68.54;
    // FVP = 68.54 + 1 / (1 / -55.0 - t/n) = 13.45
    float fvp = 0;
    ASSERT_TRUE(CalcFVP(14, 0.47f, 7.8f, 1.429f, fvp));
    EXPECT_EQ(Power(fvp), " +13.45");
    float bvp = 0;
    // 13.446 is the unrounded front power from above, and it gives back the 14.00 it came from.
    ASSERT_TRUE(CalcBVP(13.446f, 7.8f, 0.47f, 1.429f, bvp));
    EXPECT_EQ(Power(bvp), " +14.00");
}

TEST(OpticalCalculators, DivisionsByZeroGiveNoResult)
{
    float out = 123;
    EXPECT_FALSE(CalcFVP(14, 0.47f, 7.8f, 1.0f, out));   // no back surface power
    EXPECT_FALSE(CalcFVP(-50, 0.47f, 10.0f, 1.5f, out)); // BVP equal to Fb
    EXPECT_FALSE(CalcFVP(14, 0.47f, 0.0f, 1.429f, out));
    EXPECT_FALSE(VertexPowerF(50, 20, 0.001f, out));     // 1000 / F = d
    // None of the failed calls may write the output.
    EXPECT_FLOAT_EQ(out, 123);
    double mm = 7;
    EXPECT_FALSE(DioptresToMM(1.3375, 0, mm));
    EXPECT_DOUBLE_EQ(mm, 7);
    // Power 50 and distance 20 are both in range, but 1000 / 50 - 20 is zero, so Ok is false.
    const EffectivePowerResult r = EffectivePower(50, 20);
    EXPECT_TRUE(r.PowerInRange);
    EXPECT_TRUE(r.DistanceInRange);
    EXPECT_FALSE(r.Ok);
}

TEST(OpticalCalculators, EffectivePowerAndItsRanges)
{
    EffectivePowerResult r = EffectivePower(10, 12);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(Power(r.Power), " +11.36"); // 1000 / (100 - 12)
    r = EffectivePower(0, 12);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(Power(r.Power), " +0.00");
    // 61 dioptres and 26 mm are each past their limits.
    r = EffectivePower(61, 26);
    EXPECT_FALSE(r.PowerInRange);
    EXPECT_FALSE(r.DistanceInRange);
    EXPECT_FALSE(r.Ok);
    r = EffectivePower(-60, 0);
    EXPECT_TRUE(r.Ok);
}

TEST(OpticalCalculators, OcularRxInMinusCylinderForm)
{
    // Plus-cylinder entries are transposed before vertexing. For example, +2 / +1 x 90 becomes +3
    // / -1 x 180, then 3 / (1 - 0.036) = 3.11 and 2 / (1 - 0.024) = 2.05, giving cylinder 2.05 -
    // 3.11 = -1.06.
    const struct { float s, c, a, d; const char *sph, *cyl, *axis; } cases[] = {
        {-4, -1.5f, 180, 12, " -3.82", " -1.34", "180.0"},
        {2, 1, 90, 12, " +3.11", " -1.06", "180.0"},
        {0, -2, 90, 12, " +0.00", " -1.95", "90.0"},
        {-6.5f, 2.25f, 35, 13, " -4.03", " -1.97", "125.0"},
    };
    for (const auto& c : cases) {
        OcularConversion o;
        ASSERT_TRUE(ConvertToOcularRx(c.s, c.c, c.a, c.d, o));
        EXPECT_EQ(Power(o.Sph), c.sph) << c.s;
        EXPECT_EQ(Power(o.Cyl), c.cyl) << c.s;
        EXPECT_EQ(Format(o.Axis, "##0.0"), c.axis) << c.s;
    }
}

TEST(OpticalCalculators, DioptresAndRadiusByIndex)
{
    // Options 1 to 3 share index 1.3360, and 0 and 4 share 1.3375. The radius is (n - 1) x 1000 /
    // K, e.g. 337.5 / 43 = 7.85 and 332 / 43 = 7.72.
    const struct { int option; const char *index, *radius; } cases[] = {
        {0, "1.3375 ", "7.85 "}, {1, "1.3360 ", "7.81 "}, {2, "1.3360 ", "7.81 "},
        {3, "1.3360 ", "7.81 "}, {4, "1.3375 ", "7.85 "}, {5, "1.3320 ", "7.72 "},
    };
    for (const auto& c : cases) {
        const double n = RefractiveIndexOf(c.option);
        double r = 0;
        ASSERT_TRUE(DioptresToMM(n, 43.0, r));
        EXPECT_EQ(Format(n, "##0.0000 "), c.index);
        EXPECT_EQ(Format(r, "##0.00 "), c.radius);
    }
    double d = 0;
    // The same formula turns a radius back into dioptres: 337.5 / 7.85 = 42.99.
    ASSERT_TRUE(DioptresToMM(1.3375, 7.85, d));
    EXPECT_EQ(Format(d, "##0.00 "), "42.99 ");
    EXPECT_STREQ(RefractiveIndexCaption(5), "Keratometer (Zeiss)");
}
