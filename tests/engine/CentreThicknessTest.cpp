#include "engine/CentreThickness.h"

#include <gtest/gtest.h>

namespace {

struct ThicknessCase
{
    double F;
    double tc;
    double da1;
};

// Band edges: plus bands include their top value; minus powers take tc from the whole
// part of F (-3.99 -> -3 -> 0.18, -4.00 -> 0.17) and da1 from bands closed at the bottom.
const ThicknessCase kCases[] = {
    {0.0, 0.22, 7.5},    {1.01, 0.22, 7.5},   {1.011, 0.23, 7.5},  {3.01, 0.26, 7.5},
    {3.02, 0.26, 7.3},   {8.75, 0.31, 6.5},   {9.02, 0.32, 6.2},   {10.75, 0.33, 6.2},
    {11.25, 0.33, 6.1},  {16.51, 0.38, 5.8},  {16.6, 0.45, 5.8},   {-0.5, 0.19, 8.0},
    {-2.99998, 0.19, 8.0}, {-3.99, 0.18, 8.0}, {-4.0, 0.17, 8.0},  {-4.01, 0.17, 7.5},
    {-7.0, 0.17, 7.5},   {-7.99999, 0.17, 6.8}, {-9.0, 0.17, 6.8}, {-9.01, 0.17, 6.3},
};

TEST(GetCentreThickness, BandEdges)
{
    for (const ThicknessCase& c : kCases) {
        double tc = -1;
        double da1 = -1;
        EXPECT_TRUE(GetCentreThickness(c.F, tc, da1));
        EXPECT_DOUBLE_EQ(tc, c.tc) << "F = " << c.F;
        EXPECT_DOUBLE_EQ(da1, c.da1) << "F = " << c.F;
    }
}

} // namespace
