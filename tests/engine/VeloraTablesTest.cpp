/*
 * Tests the two base-curve tables and their lookups, which the fixture fills before each test.
 * VeloraTableRow maps a base curve to a row. VeloraRowRadii copies a row's five radii.
 * VeloraZoneDiameters gives five diameters from a row's base curve. Rows start at 7.00 mm as row 0
 * and step by 0.05 mm. Rows 0 through 40 carry radii, while row 41 and any negative row are
 * refused.
 */
#include "engine/VeloraTables.h"

#include <gtest/gtest.h>

namespace {

class VeloraTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitVeloraTableA();
        InitVeloraTableB();
    }
};

// Base curve -> row: rounded to 0.05 mm, then (R' - 7.00) / 0.05.
TEST_F(VeloraTables, RowOfBaseCurve)
{
    struct Case { double R; int row; };
    const Case cases[] = {
        {7.83, 17},  // 7.85
        {9.02, 40},  // 9.00
        {9.03, 41},  // 9.05, a row without radii
        {9.10, 42},
        {6.98, 0},   // 7.00
        {6.97, -1},  // 6.95, outside the table
        {7.00, 0},
    };
    // 9.03 rounds to 9.05, which gives (9.05 - 7.00) / 0.05 = 41. 6.97 rounds to 6.95, which gives
    // -1.
    for (const Case& c : cases)
        EXPECT_EQ(VeloraTableRow(c.R), c.row) << c.R;
}

TEST_F(VeloraTables, Row17RadiiOfBothGroups)
{
    List10 a;
    List10 b;
    ASSERT_TRUE(VeloraRowRadii(true, 17, a));
    ASSERT_TRUE(VeloraRowRadii(false, 17, b));
    const double expectA[] = {7.85, 8.10, 8.35, 9.45, 10.55};
    const double expectB[] = {7.85, 8.05, 8.25, 8.98, 9.70};
    for (int j = 1; j <= 5; ++j) {
        EXPECT_NEAR(a(j), expectA[j - 1], 1e-12) << j;
        EXPECT_NEAR(b(j), expectB[j - 1], 1e-12) << j;
    }
}

TEST_F(VeloraTables, FirstAndLastFilledRows)
{
    // Column 0 holds the row's base curve, and columns past the fifth radius are zero.
    EXPECT_DOUBLE_EQ(VeloraZoneTableA(0, 0), 7.00);
    EXPECT_NEAR(VeloraZoneTableA(40, 0), 9.00, 1e-12);
    EXPECT_DOUBLE_EQ(VeloraZoneTableB(40, 4), 11.50);
    EXPECT_DOUBLE_EQ(VeloraZoneTableA(40, 4), 13.30);
    EXPECT_DOUBLE_EQ(VeloraZoneTableA(41, 0), 0.0);
    EXPECT_DOUBLE_EQ(VeloraZoneTableB(17, 5), 0.0);
}

TEST_F(VeloraTables, RowsOutsideTheTableOrWithoutRadiiAreRefused)
{
    // A refused row leaves the preset 1.23 in place.
    for (int k : {-1, 41, 44, 45}) {
        List10 r;
        r(1) = 1.23;
        EXPECT_FALSE(VeloraRowRadii(false, k, r)) << k;
        EXPECT_DOUBLE_EQ(r(1), 1.23) << k;
    }
}

TEST_F(VeloraTables, RadiiNeedTheTablesFilled)
{
    // Emptying table B makes row 17 fail. The next test's SetUp fills it again.
    VeloraZoneTableB = VeloraZoneTable{};
    List10 r;
    EXPECT_FALSE(VeloraRowRadii(false, 17, r));
}

// d(1), d(2) by the band of the table's base curve; bands on the grid are 7.00-7.05,
// 7.10-7.40, 7.45-7.95, 8.00-8.45, 8.50-9.00.
TEST_F(VeloraTables, DiameterBandEdges)
{
    struct Case { int row; double a1, a2, b1, b2; };
    const Case cases[] = {
        {1, 7.4, 7.6, 7.3, 7.5},   // 7.05
        {2, 7.4, 7.6, 7.4, 7.6},   // 7.10
        {8, 7.4, 7.6, 7.4, 7.6},   // 7.40
        {9, 7.7, 7.9, 7.7, 7.9},   // 7.45
        {19, 7.7, 7.9, 7.7, 7.9},  // 7.95
        {20, 7.9, 8.1, 7.9, 8.1},  // 8.00
        {29, 7.9, 8.1, 7.9, 8.1},  // 8.45
        {30, 8.0, 8.2, 8.1, 8.3},  // 8.50
        {40, 8.0, 8.2, 8.1, 8.3},  // 9.00
    };
    for (const Case& c : cases) {
        List10 a;
        List10 b;
        // Only d(1) and d(2) follow the band. d(3) to d(5) are fixed for each group: 8.5, 8.7, 9.3
        // for A and 8.75, 8.95, 9.8 for B.
        VeloraZoneDiameters(true, VeloraZoneTableA(c.row, 0), a);
        VeloraZoneDiameters(false, VeloraZoneTableB(c.row, 0), b);
        EXPECT_DOUBLE_EQ(a(1), c.a1) << c.row;
        EXPECT_DOUBLE_EQ(a(2), c.a2) << c.row;
        EXPECT_DOUBLE_EQ(b(1), c.b1) << c.row;
        EXPECT_DOUBLE_EQ(b(2), c.b2) << c.row;
        EXPECT_DOUBLE_EQ(a(3), 8.5);
        EXPECT_DOUBLE_EQ(a(4), 8.7);
        EXPECT_DOUBLE_EQ(a(5), 9.3);
        EXPECT_DOUBLE_EQ(b(3), 8.75);
        EXPECT_DOUBLE_EQ(b(4), 8.95);
        EXPECT_DOUBLE_EQ(b(5), 9.8);
    }
}

} // namespace
