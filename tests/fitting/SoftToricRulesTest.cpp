#include "common/NumberFormat.h"
#include "engine/Prescriptions.h"
#include "fitting/SoftToricRules.h"

#include <gtest/gtest.h>

// Worked by hand from the cross-cylinder sum: M = the two equivalent spheres, X and Y the
// doubled-angle components of the cylinders.

TEST(SoftToricRules, TurnedLensInducesTheCrossedCylinder)
{
    // -2.00 / -2.00 x 170 turned +10 against itself at 180: X = -2 cos 340 + 2 cos 360,
    // Y = -2 sin 340 + 2 sin 360, cylinder -sqrt(X^2 + Y^2) = -0.6946, sphere +0.3473
    SphCylAxis e;
    ASSERT_TRUE(InducedError({-2, -2, 170}, 10, e));
    EXPECT_EQ(Format(e.Sph, " +#0.00 ; -#0.00 ; #0 "), " +0.35 ");
    EXPECT_EQ(Format(e.Cyl, " +#0.00 ; -#0.00 ; #0 "), " -0.69 ");
    EXPECT_EQ(Format(e.Axis, "##0"), "130");
    ASSERT_TRUE(InducedError({-2, -2, 170}, 0, e));
    EXPECT_NEAR(e.Sph, 0, 1e-9);
    EXPECT_NEAR(e.Cyl, 0, 1e-9);
    EXPECT_NEAR(e.Axis, 180, 1e-9);
}

TEST(SoftToricRules, RoundedLensPowerTurnedEightDegrees)
{
    // -3.00 / -1.50 x 20 at 12 mm: ocular -2.8958 / -1.3736 x 20, to 0.25 D -3.00 / -1.25
    SphCylAxis ocular;
    ASSERT_TRUE(GetOcularRx(-3, -1.5, 20, 12, ocular.Sph, ocular.Cyl, ocular.Axis));
    const SphCylAxis lens = LensPowerFromOcular(ocular, true);
    EXPECT_NEAR(lens.Sph, -3.00, 0.005);
    EXPECT_NEAR(lens.Cyl, -1.25, 0.005);
    EXPECT_NEAR(lens.Axis, 20, 0.5);
    // turned +8: X = -1.25 cos 40 + 1.25 cos 56 = -0.2585, Y = 0.2328, cylinder -0.3479,
    // axis atan(-0.0894 / 0.2328) = -21.0 -> 159
    SphCylAxis e;
    ASSERT_TRUE(InducedError(lens, 8, e));
    EXPECT_EQ(Format(e.Sph, " +#0.00 ; -#0.00 ; #0 "), " +0.17 ");
    EXPECT_EQ(Format(e.Cyl, " +#0.00 ; -#0.00 ; #0 "), " -0.35 ");
    EXPECT_EQ(Format(e.Axis, "##0"), "159");
    EXPECT_NEAR(NextLensAxis(lens.Axis, 8), 12, 0.5);
    const SphCylAxis unrounded = LensPowerFromOcular(ocular, false);
    EXPECT_DOUBLE_EQ(unrounded.Cyl, ocular.Cyl);
}

TEST(SoftToricRules, NextLensAxisWrapsIntoTheBox)
{
    const struct { double base, angle, axis; } cases[] = {
        {180, 5, 175}, {10, 20, 170}, {0, 10, 170}, {170, -20, 10}, {160, -10, 170}, {10, 20.5, 169},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NextLensAxis(c.base, c.angle), c.axis) << c.base << " " << c.angle;
}

TEST(SoftToricRules, TurnedAxisPastOneEightyWrapsForTheInducedError)
{
    // axis 180 turned +5 is 185, taken as 5: the same as crossing with 5 directly
    SphCylAxis a, b;
    ASSERT_TRUE(InducedError({-1, -1, 180}, 5, a));
    ASSERT_TRUE(CalcCrossCyl(-1, -1, 180, 1, 1, 5, b));
    EXPECT_NEAR(a.Cyl, b.Cyl, 1e-12);
    EXPECT_NEAR(a.Axis, b.Axis, 1e-12);
    // a spherical lens gets a cylinder of 0.0001 for its twin: close to zero, not zero
    ASSERT_TRUE(InducedError({-1, 0, 90}, 30, a));
    EXPECT_LT(a.Cyl, 0);
    EXPECT_GT(a.Cyl, -0.001);
}

TEST(SoftToricRules, DragTurnSwitchesFormulaPastTheLensRadius)
{
    const double r2 = 30;
    EXPECT_NEAR(DragTurn(15, r2), 30, 1e-4);      // asin(1/2)
    EXPECT_NEAR(DragTurn(30, r2), 90, 1e-4);      // asin(1)
    EXPECT_NEAR(DragTurn(30.01, r2), 60.02, 0.01); // 2 asin(30.01 / 60)
    EXPECT_NEAR(DragTurn(-15, r2), -30, 1e-4);
    EXPECT_DOUBLE_EQ(DragTurn(5, 0), 0);
}

TEST(SoftToricRules, RoundingsOnThousandths)
{
    EXPECT_DOUBLE_EQ(NearestAxis10(15), 10);
    EXPECT_DOUBLE_EQ(NearestAxis10(16), 20);
    EXPECT_DOUBLE_EQ(NearestAxis5(12), 10);
    EXPECT_DOUBLE_EQ(NearestAxis5(13), 15);
    EXPECT_NEAR(Nearest050(0.25), 0.00001, 1e-12);
    EXPECT_NEAR(Nearest050(0.30), 0.50001, 1e-12);
    EXPECT_NEAR(Nearest050(-0.80), -0.99999, 1e-12);
    EXPECT_NEAR(Nearest025P(0.25), 0.50001, 1e-12);  // on a step still goes up
    EXPECT_NEAR(Nearest025P(-0.30), -0.24999, 1e-12);
    EXPECT_NEAR(Nearest025M(0.30), 0.25001, 1e-12);
    EXPECT_NEAR(Nearest025M(-0.30), -0.49999, 1e-12);
}

TEST(SoftToricRules, ToleranceBandsByNominalMagnitude)
{
    EXPECT_TRUE(SphWithinTolerance(-10.25, -10));
    EXPECT_FALSE(SphWithinTolerance(-10.30, -10));
    EXPECT_TRUE(SphWithinTolerance(-10.75, -10.5));
    EXPECT_TRUE(SphWithinTolerance(21, 20.5));
    EXPECT_TRUE(CylWithinTolerance(-2.25, -2));
    EXPECT_FALSE(CylWithinTolerance(-3.0, -2.5 - 0.1));
    EXPECT_TRUE(CylWithinTolerance(-5, -4.5));
    EXPECT_TRUE(AxisWithinTolerance(15, 10));
    EXPECT_FALSE(AxisWithinTolerance(16, 10));
}
