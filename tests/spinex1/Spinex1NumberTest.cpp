/*
 * Table-driven checks of three helpers that the control's text handling depends on.
 * ReadLeadingNumber takes the longest numeric prefix of a text: blanks inside it are skipped, a
 * stray letter or a second point ends it, and &H and &O prefixes read hex and octal.
 * ToPointDecimal turns a locale separator into a point, except in the first position. FormatValue
 * prints a fixed count of decimals with no grouping, rounding halves away from zero as the decimal
 * digits read.
 */
#include "spinex1/Spinex1Number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ReadCase
{
    const char* text;
    double expected;
};

class ReadLeadingNumberTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadLeadingNumberTest, ReadsTheLeadingNumber)
{
    const ReadCase c = GetParam();
    EXPECT_DOUBLE_EQ(spinex1::ReadLeadingNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Worked cases: "1.2.3" stops at the second point and gives 1.2, and "7,80" stops at the comma and
// gives 7. "&HFFFF" gives -1, so a four-digit hex value is read as a signed 16-bit number, while
// "&H10000" needs more bits and stays 65536. "&X1" has no known prefix and gives 0. "1e" drops the
// bare exponent, and "1e-999" underflows to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadLeadingNumberTest,
    ::testing::Values(ReadCase{"12abc", 12.0}, ReadCase{"1 000", 1000.0}, ReadCase{"+1.50", 1.5},
                      ReadCase{"abc", 0.0}, ReadCase{"", 0.0}, ReadCase{"-2.5e2x", -250.0},
                      ReadCase{"1e", 1.0}, ReadCase{"3E-1", 0.3}, ReadCase{"1.2.3", 1.2},
                      ReadCase{".5", 0.5}, ReadCase{"\t 7\n.5", 7.5}, ReadCase{"- 4", -4.0},
                      ReadCase{"7,80", 7.0}, ReadCase{"&HFF", 255.0}, ReadCase{"&HFFFF", -1.0},
                      ReadCase{"&H10000", 65536.0}, ReadCase{"&O17", 15.0}, ReadCase{"&X1", 0.0},
                      ReadCase{"1e-999", 0.0}));

TEST(ReadLeadingNumber, TooLargeIsInfiniteNeverNaN)
{
    EXPECT_EQ(spinex1::ReadLeadingNumber(QStringLiteral("1e999")), std::numeric_limits<double>::infinity());
    EXPECT_EQ(spinex1::ReadLeadingNumber(QStringLiteral("-1e999")), -std::numeric_limits<double>::infinity());
    // "-.e+" holds a sign, a point and an exponent mark but no digit, and its result must still be
    // an ordinary number rather than NaN.
    EXPECT_FALSE(std::isnan(spinex1::ReadLeadingNumber(QStringLiteral("-.e+"))));
}

TEST(ToPointDecimal, LeavesTheFirstCharacterAlone)
{
    EXPECT_EQ(spinex1::ToPointDecimal(QStringLiteral("1,25"), QLatin1Char(',')), QStringLiteral("1.25"));
    // Because the first character is never replaced, ",5" keeps its comma, so a later read finds
    // no leading number there and gives 0.
    EXPECT_EQ(spinex1::ToPointDecimal(QStringLiteral(",5"), QLatin1Char(',')), QStringLiteral(",5"));
    EXPECT_EQ(spinex1::ToPointDecimal(QStringLiteral("7,80"), QLatin1Char('.')), QStringLiteral("7,80"));
}

TEST(FormatValue, NoGroupingAndNoNegativeZero)
{
    EXPECT_EQ(spinex1::FormatValue(1234567.5, 1, false, QLatin1Char(',')), QStringLiteral("1234567,5"));
    // A negative zero prints with neither '+' nor '-', even when signed output is asked for.
    // -0.001 rounds to zero but keeps its minus when unsigned.
    EXPECT_EQ(spinex1::FormatValue(-0.0, 2, true, QLatin1Char('.')), QStringLiteral("0.00"));
    EXPECT_EQ(spinex1::FormatValue(-0.001, 2, false, QLatin1Char('.')), QStringLiteral("-0.00"));
}

TEST(FormatValue, RoundsHalvesAwayFromZeroAsTheNumberReads)
{
    struct Case
    {
        double value;
        int decimals;
        const char* shown;
    };
    // 2.675, 0.125 and 9.995 lie just off their halves as doubles, yet they must round as written.
    // For example, 9.995 carries into "10.00", and 1e-20 still prints its full three zero
    // decimals.
    const Case cases[] = {{2.675, 2, "2.68"}, {-2.675, 2, "-2.68"}, {0.125, 2, "0.13"}, {2.5, 0, "3"},
                          {9.995, 2, "10.00"}, {0.04, 1, "0.0"}, {0.05, 1, "0.1"}, {1e-20, 3, "0.000"},
                          {99999999.0, 0, "99999999"}, {1234.5678, 6, "1234.567800"}, {7.836, 2, "7.84"}};
    for (const Case& c : cases)
        EXPECT_EQ(spinex1::FormatValue(c.value, c.decimals, false, QLatin1Char('.')), QString::fromLatin1(c.shown))
            << c.value;
}

} // namespace
