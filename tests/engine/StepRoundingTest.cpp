/*
 * Tests the 0.25 and 0.05 step rounding, where each result is a grid value plus 0.00001 (so -0.25
 * appears as -0.24999). Half steps on positive values round down, as in 0.125 to 0.00001 and 0.375
 * to 0.25001. Non-finite input throws ArithError.
 */
#include "common/CheckedMath.h"
#include "engine/StepRounding.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case { double value, expected; };

// Each result is compared within 1e-12, and a failure is labelled with the function name and its
// input.
void Check(double (*round)(double), std::initializer_list<Case> cases, const char* name)
{
    for (const Case& c : cases)
        EXPECT_NEAR(round(c.value), c.expected, 1e-12) << name << "(" << c.value << ")";
}

} // namespace

TEST(StepRounding, RoundToStep025)
{
    Check(RoundToStep025,
          {{0.0, 0.00001},   {0.25, 0.25001},  {0.5, 0.50001},    {0.125, 0.00001},  {0.126, 0.25001},
           {0.375, 0.25001}, {0.376, 0.50001}, {2.37, 2.25001},   {-0.125, 0.00001}, {-0.126, 0.00001},
           {-0.127, -0.24999}, {-0.5, -0.49999}, {-2.37, -2.24999}, {-2.20, -2.24999}, {-2.10, -1.99999}},
          "RoundToStep025");
}

TEST(StepRounding, RoundDownToStep025)
{
    // RoundDownToStep025 returns the grid value at or below its input, so 0.25 stays put and -0.01
    // drops to -0.24999.
    Check(RoundDownToStep025,
          {{0.25, 0.25001}, {0.3, 0.25001}, {0.49, 0.25001}, {0.0, 0.00001}, {-0.25, -0.24999},
           {-0.3, -0.49999}, {-0.01, -0.24999}},
          "RoundDownToStep025");
}

TEST(StepRounding, RoundUpToStep025)
{
    // RoundUpToStep025 always moves strictly above its input, so both 0 and 0.25 rise a full step.
    Check(RoundUpToStep025,
          {{0.0, 0.25001}, {0.25, 0.50001}, {0.3, 0.50001}, {-0.25, 0.00001}, {-1.0, -0.74999},
           {-0.3, -0.24999}},
          "RoundUpToStep025");
}

TEST(StepRounding, RoundToStep005)
{
    // 7.829 stays at 7.80001, while 7.83 and 7.875 both give 7.85001.
    Check(RoundToStep005,
          {{7.82, 7.80001}, {7.829, 7.80001}, {7.83, 7.85001}, {7.875, 7.85001}, {7.85, 7.85001},
           {7.8, 7.80001}, {7.84, 7.85001}, {7.88, 7.90001}, {-7.82, -7.79999}},
          "RoundToStep005");
}

TEST(StepRounding, NonFiniteValuesRaise)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(RoundToStep025(nan), ArithError);
    EXPECT_THROW(RoundDownToStep025(std::numeric_limits<double>::infinity()), ArithError);
    EXPECT_THROW(RoundUpToStep025(nan), ArithError);
    EXPECT_THROW(RoundToStep005(nan), ArithError);
}
