/*
 * Tests the text-to-number reader Val, picture-driven Format, GeneralNumber, half-even rounding,
 * and the checked arithmetic helpers that raise ArithError instead of producing NaN or infinity.
 * The last test repeats a few checks under a decimal-comma C locale to show that reading and
 * writing keep '.' as the decimal point. CommaLocale puts the saved locale back in its destructor,
 * so it has to be destroyed before the next pass or test runs.
 */
#include "common/CheckedMath.h"
#include "common/NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <limits>

TEST(Val, ReadsTheNumberAtTheStartOfTheText)
{
    struct Case { const char* text; double expected; };
    // Val reads the longest numeric prefix: leading spaces and a sign are allowed, D marks an
    // exponent just as E does, a dangling E is ignored so "3E" gives 3, and a comma ends the
    // number; text with no digits, or an exponent that overflows, gives 0.
    const Case cases[] = {
        {"7.8", 7.8},       {"  -2.25mm", -2.25}, {"+3", 3.0},   {".5", 0.5},
        {"1.5E2x", 150.0},  {"2e-1", 0.2},        {"1D3", 1000}, {"12abc", 12.0},
        {"abc", 0.0},       {"", 0.0},            {"-", 0.0},    {"3E", 3.0},
        {"7,8", 7.0},       {"1E400", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << c.text;
}

TEST(Format, PicturesShowTheDecimalsAndLiteralsTheyWrite)
{
    struct Case { double value; const char* picture; const char* expected; };
    // Halves round away from zero on the decimal value, so 2.675 gives 2.68 even though its binary
    // value lies just below. Pictures split by ';' choose positive, negative and zero sections;
    // -0.001 uses the negative section and prints -0.00, because only an exact zero reaches the
    // zero section. A '#' drops a leading zero, so 0 with "###" prints nothing, and NaN prints
    // empty.
    const Case cases[] = {
        {7.8, "#0.00", "7.80"},
        {7.825, "#0.00", "7.83"},
        {2.675, "#0.00", "2.68"},
        {0.5, "#0.00", "0.50"},
        {0.5, "#.00", ".50"},
        {123.456, "##0.0", "123.5"},
        {12345.6, "##0.0", "12345.6"},
        {7.8, "#0.00 ", "7.80 "},
        {-7.8, "#0.00", "-7.80"},
        {0.0, "###", ""},
        {45.0, "###", "45"},
        {9.999, "#0.00", "10.00"},
        {-0.001, "#0.00", "-0.00"},
        {0.001, " +#0.00 ; -#0.00 ; #0 ", " +0.00 "},
        {-0.001, " +#0.00 ; -#0.00 ; #0 ", " -0.00 "},
        {0.00001, " +#0.00; -#0.00; #0", " +0.00"},
        {1.5, "#.##", "1.5"},
        {0.4567, "0.000", "0.457"},
        {2.0, " +#0.00 ; -#0.00 ; #0 ", " +2.00 "},
        {-1.25, " +#0.00 ; -#0.00 ; #0 ", " -1.25 "},
        {0.0, " +#0.00 ; -#0.00 ; #0 ", " 0 "},
        {-1.25, "#0.00;(#0.00)", "(1.25)"},
        {std::numeric_limits<double>::quiet_NaN(), "#0.00", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.value, c.picture), c.expected) << c.value << " " << c.picture;
}

TEST(GeneralNumber, FifteenSignificantDigitsWithoutTrailingZeros)
{
    EXPECT_EQ(GeneralNumber(0.5), "0.5");
    EXPECT_EQ(GeneralNumber(-2.25), "-2.25");
    EXPECT_EQ(GeneralNumber(7.0), "7");
    // In binary 0.1 + 0.2 is 0.30000000000000004; fifteen significant digits hide the tail.
    EXPECT_EQ(GeneralNumber(0.1 + 0.2), "0.3");
    // Large values switch to exponent form with an upper-case E and a signed exponent.
    EXPECT_EQ(GeneralNumber(1e20), "1E+20");
    EXPECT_EQ(GeneralNumber(0.0), "0");
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    struct Case { double value, expected; };
    // Exact halves go to the even integer for both signs; values just off the half round normally.
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {0.5, 0}, {1.5, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
    // 1.25 and 1.75 are exact in binary, so the half-even rule really decides: 1.2 and 1.8.
    EXPECT_DOUBLE_EQ(RoundHalfEvenTo(1.25, 1), 1.2);
    EXPECT_DOUBLE_EQ(RoundHalfEvenTo(1.75, 1), 1.8);
    // IntPart floors toward minus infinity, while FixPart cuts toward zero.
    EXPECT_EQ(IntPart(-2.5), -3);
    EXPECT_EQ(FixPart(-2.5), -2);
}

TEST(CheckedMath, RaisesOneErrorTypeInsteadOfNanOrInfinity)
{
    EXPECT_DOUBLE_EQ(CheckedSqrt(6.25), 2.5);
    EXPECT_DOUBLE_EQ(CheckedSqrt(0.0), 0.0);
    EXPECT_THROW(CheckedSqrt(-1e-12), ArithError);
    EXPECT_THROW(CheckedSqrt(std::numeric_limits<double>::quiet_NaN()), ArithError);
    EXPECT_DOUBLE_EQ(CheckedDiv(1.0, 4.0), 0.25);
    EXPECT_THROW(CheckedDiv(1.0, 0.0), ArithError);
    // The quotient 1e600 overflows a double, so an overflowing division is refused just like a
    // zero divisor.
    EXPECT_THROW(CheckedDiv(1e300, 1e-300), ArithError);
    // The allowed range is inclusive at both ends.
    EXPECT_EQ(CheckedIndex(10, 1, 10), 10);
    EXPECT_THROW(CheckedIndex(0, 1, 10), ArithError);
    EXPECT_THROW(CheckedIndex(11, 1, 10), ArithError);
    // Rounds half to even, and refuses values outside the range of int.
    EXPECT_EQ(CheckedRoundToInt(2.5), 2);
    EXPECT_THROW(CheckedRoundToInt(1e12), ArithError);
    EXPECT_THROW(Checked(std::numeric_limits<double>::infinity()), ArithError);
}

namespace {

// Switches the process to a decimal-comma locale for one test, if the machine has one.
class CommaLocale
{
public:
    CommaLocale()
    {
        // Passing nullptr only queries the locale; the name is copied because the next setlocale
        // call can overwrite the returned text.
        saved_ = std::setlocale(LC_ALL, nullptr);
        // The first installed name wins; if none is installed, active_ stays false and the locale
        // is left unchanged.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
            if (std::setlocale(LC_ALL, name)) {
                active_ = true;
                break;
            }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

} // namespace

TEST(NumberFormat, DecimalPointWhateverTheLocale)
{
    // Pass 0 runs in the default locale and pass 1 under a comma locale; the unique_ptr going out
    // of scope at the end of the pass restores the saved locale.
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<CommaLocale> comma;
        if (pass == 1) {
            comma = std::make_unique<CommaLocale>();
            if (!comma->Active())
                GTEST_SKIP() << "no decimal-comma locale installed";
        }
        EXPECT_DOUBLE_EQ(Val("7.85"), 7.85);
        // Even where the locale uses a decimal comma, the comma ends the number.
        EXPECT_DOUBLE_EQ(Val("7,85"), 7.0);
        EXPECT_EQ(Format(7.85, "#0.00"), "7.85");
        EXPECT_EQ(GeneralNumber(-2.25), "-2.25");
    }
}
