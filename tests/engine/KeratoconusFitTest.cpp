#include "engine/KeratoconusFit.h"
#include "engine/SagDispatch.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Flat 7.80, steep 6.90: R = 6.90 + 2 (0.90) / 3 = 7.50 -> 7.50001. Ocular sphere -8.10 ->
// -7.99999, whole part -7: tc 0.17 (the table's optic would be 6.8; the design keeps 7.0).
TEST(FitVeloraKera, FourZoneLensOnKnownCornea)
{
    LensRecord lens = ClearedLens();
    ASSERT_TRUE(FitVeloraKera(lens, Cornea(7.80, 6.90), -8.10));
    const BackSurface& bs = lens.back_surface;
    const FrontSurface& fs = lens.front_surface;
    EXPECT_EQ(bs.n, 4);
    const double r[] = {7.50001, 8.50001, 9.5, 18.0};
    const double d[] = {6.0, 7.0, 8.1, 8.5};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NEAR(bs.r(i), r[i - 1], 1e-9) << i;
        EXPECT_DOUBLE_EQ(bs.d(i), d[i - 1]) << i;
    }
    EXPECT_NEAR(lens.bvp, -7.99999, 1e-9);
    EXPECT_DOUBLE_EQ(lens.tc, 0.17);
    EXPECT_TRUE(lens.ptc_ok);
    EXPECT_EQ(fs.nf, 2);
    EXPECT_DOUBLE_EQ(fs.da(1), 7.0);
    EXPECT_DOUBLE_EQ(fs.da(2), 8.5);
    EXPECT_DOUBLE_EQ(fs.ta(2), 0.14);
    ExpectRigidStamp(lens, 406, "Velora Keratoconus", "Lab", "None");
    EXPECT_EQ(lens.comments, "Harvex & Quisten");
    EXPECT_TRUE(lens.edge_rad_set);
    ExpectDesignTime(lens, "");
    EXPECT_EQ(lens.bvp_steep, 0.0);
    EXPECT_EQ(bs.r_steep(1), 0.0);
    double half = 0;
    ASSERT_TRUE(HalfTotalDiameter(lens, half));
    EXPECT_DOUBLE_EQ(half, 4.25);
}

// A cleared lens has p = 0 and is not rigid; the front is worked out on spherical zones
// with the rigid index 1.49.
TEST(FitVeloraKera, FrontSurfaceUsesRigidIndexAndSphericalZonesOnClearedLens)
{
    LensRecord lens = ClearedLens();
    ASSERT_TRUE(FitVeloraKera(lens, Cornea(7.80, 6.90), -8.10));
    const BackSurface& bs = lens.back_surface;
    const FrontSurface& fs = lens.front_surface;
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(bs.p(i), 1.0) << i;
    const double ra1 = FrontOpticRadius(1.49, 7.50001, -7.99999, 0.17);
    EXPECT_NEAR(fs.ra(1), ra1, 1e-9);
    // Optic edge at 7.0: zone 1 to 6.0, zone 2 from 6.0 to 7.0.
    EXPECT_NEAR(fs.ta(1), ZonesSagAt(bs.r, bs.d, 4, 7.0) + 0.17 - SphereSagAt(ra1, 7.0), 1e-9);
    EXPECT_NEAR(ZonesSagAt(bs.r, bs.d, 4, 8.5) + 0.17 - ZonesSagAt(fs.ra, fs.da, 2, 8.5), 0.14, 1e-9);
    double sag = 0;
    ASSERT_TRUE(BackSagAtChord(lens, 8.5, sag));
    EXPECT_NEAR(sag, ZonesSagAt(bs.r, bs.d, 4, 8.5), 1e-9);
}

TEST(FitVeloraKera, BaseCurveTwoThirdsTowardsFlat)
{
    struct Case { double flat, steep, base; };
    // 6.20 + 2 (1.20) / 3 = 7.00; 7.80 + 2 (0.03) / 3 = 7.82 -> 7.80 (782 rounds down).
    const Case cases[] = {{7.80, 6.90, 7.50001}, {7.40, 6.20, 7.00001}, {7.83, 7.80, 7.80001}};
    for (const Case& c : cases) {
        LensRecord lens = ClearedLens();
        ASSERT_TRUE(FitVeloraKera(lens, Cornea(c.flat, c.steep), -3));
        EXPECT_NEAR(lens.back_surface.r(1), c.base, 1e-9) << c.flat;
        EXPECT_NEAR(lens.back_surface.r(2), c.base + 1.0, 1e-9) << c.flat;
    }
}

TEST(FitVeloraKera, ArithmeticErrorReturnsFalseAndLeavesLensNotSet)
{
    // +200 D: front optic radius 490 / (65.33 + 199.99) + 0.15 = 2.0 mm, below the 3.5 mm
    // semi-chord of the front optic zone.
    LensRecord lens = ClearedLens();
    EXPECT_FALSE(FitVeloraKera(lens, Cornea(7.80, 6.90), 200));
    EXPECT_FALSE(lens.is_lens_ok);
    EXPECT_EQ(lens.design_id, 0);
}

} // namespace
