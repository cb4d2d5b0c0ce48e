/*
 * Checks the freeform quadrant-symmetric designs. SetFreeformDiagnosticLens takes a base curve
 * index from 1 to 29 and a power and builds a three-zone back. It writes the same radii into r and
 * r_steep and into slots 6 to 8 of both. SetQuadrantZones spreads each zone's four radii over
 * those slots, QuadrantZoneOf reads them back, and QuadrantSagXY reads the sag at an x, y point.
 */
#include "engine/FreeformLens.h"
#include "engine/SagPrimitives.h"

#include <gtest/gtest.h>

TEST(FreeformLens, DiagnosticLensByBaseCurveIndex)
{
    // Each case gives an index with its expected three radii and diameters; the radii step by 0.9
    // and then 1.3 from the base.
    const struct { int i; double r1, r2, r3, d1, d2, d3; } cases[] = {
        {1, 4.80, 5.70, 7.00, 5.0, 7.3, 8.5},
        {13, 6.00, 6.90, 8.20, 6.0, 7.5, 8.7},
        {24, 7.10, 8.00, 9.30, 6.5, 7.8, 9.0},
        {29, 7.60, 8.50, 9.80, 6.5, 7.8, 9.0},
    };
    for (const auto& c : cases) {
        LensRecord lens;
        lens.rigid_material.ref_index = 1.47;
        ASSERT_TRUE(SetFreeformDiagnosticLens(lens, c.i, -3)) << c.i;
        const BackSurface& bs = lens.back_surface;
        EXPECT_EQ(bs.n, 3);
        const double r[] = {c.r1, c.r2, c.r3};
        const double d[] = {c.d1, c.d2, c.d3};
        for (int k = 1; k <= 3; ++k) {
            EXPECT_NEAR(bs.r(k), r[k - 1], 1e-9) << c.i;
            EXPECT_NEAR(bs.r_steep(k), r[k - 1], 1e-9);
            // Slots k + 5 hold the same radii because this lens is the same in every quadrant.
            EXPECT_NEAR(bs.r(k + 5), r[k - 1], 1e-9);
            EXPECT_NEAR(bs.r_steep(k + 5), r[k - 1], 1e-9);
            EXPECT_NEAR(bs.d(k), d[k - 1], 1e-9) << c.i;
        }
        EXPECT_EQ(lens.design_id, 76);
        EXPECT_TRUE(lens.design == "QuadSym");
        EXPECT_TRUE(lens.is_lens_ok);
    }
    LensRecord lens;
    // Index 0 and index 30 are outside 1 to 29 and are refused.
    EXPECT_FALSE(SetFreeformDiagnosticLens(lens, 0, -3));
    EXPECT_FALSE(SetFreeformDiagnosticLens(lens, 30, -3));
}

TEST(FreeformLens, MinusSixKeepsTheFrontOpticZoneOnTheBack)
{
    LensRecord lens;
    lens.rigid_material.ref_index = 1.47; // the material the fitting lens is given
    ASSERT_TRUE(SetFreeformDiagnosticLens(lens, 13, -6));
    EXPECT_NEAR(lens.tc, 0.15, 1e-9);
    // At -6 the front optic zone diameter equals the back's d(1).
    EXPECT_NEAR(lens.front_surface.da(1), lens.back_surface.d(1), 1e-12);
    EXPECT_NEAR(lens.front_surface.ra(1), 6.5477, 1e-4);
    EXPECT_NEAR(lens.front_surface.ta(2), 0.15, 1e-12);
    EXPECT_DOUBLE_EQ(lens.bvp, -6);
}

TEST(FreeformLens, QuadrantZonesLayOutAsTheSagsReadThem)
{
    const QuadrantZone zones[2] = {{7.8, 7.6, 7.7, 7.5, 8.0}, {8.6, 8.4, 8.5, 8.3, 9.6}};
    BackSurface bs;
    // r(9) is preset to 3 so the test can see that SetQuadrantZones clears slots the zones do not
    // use.
    bs.r(9) = 3;
    ASSERT_TRUE(SetQuadrantZones(bs, 2, zones));
    EXPECT_DOUBLE_EQ(bs.r(9), 0);
    // Zone 2's third radius lands in r(7) and zone 1's fourth in r_steep(6), that is, slot k + 5.
    EXPECT_DOUBLE_EQ(bs.r(7), 8.5);
    EXPECT_DOUBLE_EQ(bs.r_steep(6), 7.5);
    const QuadrantZone back = QuadrantZoneOf(bs, 2);
    EXPECT_DOUBLE_EQ(back.R90, 8.4);
    EXPECT_DOUBLE_EQ(back.D, 9.6);
    // A count of 6 is refused.
    EXPECT_FALSE(SetQuadrantZones(bs, 6, zones));
    // along 0 degrees the sag is the multi-curve sag of the 0-degree radii
    double sag = 0;
    // QuadrantSagXY takes the point (4.5, 0), while MultiCurveSag takes the chord 9.0 across it.
    ASSERT_TRUE(QuadrantSagXY(bs, 4.5, 0, sag));
    List10 r, d;
    r(1) = 7.8;
    r(2) = 8.6;
    d(1) = 8.0;
    d(2) = 9.6;
    EXPECT_NEAR(sag, MultiCurveSag(9.0, 2, r, d), 1e-9);
}
