/*
 * Tests the text helpers for the catalogue's files. FormatPlainNumber writes numbers with no
 * exponent or trailing zeros, and AnsiValueReader splits text into quoted or plain values
 * separated by commas and line ends. StorableText, EncodeAnsi and DecodeAnsi hold text to what the
 * single-byte code page can store, and FitToWidth pads or cuts to a width.
 */
#include "catalogue/AnsiTextFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FormatPlainNumber, PlainDecimalWithoutTrailingZeros)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // At most 15 significant digits are kept, then trailing zeros and a bare point are dropped;
    // negative zero prints as 0.
    const Case cases[] = {
        {6.0, "6"},
        {6.5, "6.5"},
        {6.1, "6.1"},
        {3.0, "3"},
        {-0.25, "-0.25"},
        {0.0, "0"},
        {-0.0, "0"},
        {0.1 + 0.2, "0.3"},                          // 15 significant digits hide the binary tail
        {123456789.123456789, "123456789.123457"},   // cut to 15 significant digits
        {1e20, "100000000000000000000"},             // no exponent
        {1.5e-7, "0.00000015"},
        {1000.0, "1000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPlainNumber(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(FormatPlainNumber, NotANumberGivesNothing)
{
    EXPECT_TRUE(FormatPlainNumber(std::nan("")).isEmpty());
    EXPECT_TRUE(FormatPlainNumber(std::numeric_limits<double>::infinity()).isEmpty());
}

TEST(AnsiValueReader, ValuesByQuotesCommasAndLineEnds)
{
    // Blanks around plain values are trimmed and blanks inside quotes kept; a comma inside quotes
    // belongs to the value. "" is an empty value, unlike the end of input, which gives no value.
    AnsiValueReader reader(QStringLiteral("  \"a, b \" ,  plain  ,7\n\"x\"\r\n  \"\"\r\nlast"));
    EXPECT_EQ(reader.NextText(), QStringLiteral("a, b "));
    EXPECT_EQ(reader.NextText(), QStringLiteral("plain"));
    EXPECT_EQ(reader.NextNumber(), 7.0);
    EXPECT_EQ(reader.NextText(), QStringLiteral("x"));
    EXPECT_EQ(reader.NextText(), QString());
    EXPECT_EQ(reader.NextText(), QStringLiteral("last"));
    EXPECT_FALSE(reader.NextText().has_value());
}

TEST(AnsiValueReader, NumbersInTheCLocaleOnly)
{
    // Parsing uses the C locale, so "6,5" is read as 6 and then 5; "abc", "nan" and the
    // out-of-range 1e400 each give no value.
    AnsiValueReader reader(QStringLiteral("6.25\r\n+2\r\n6,5\r\nabc\r\nnan\r\n1e400\r\n2.5\r\n3.5\r\n"));
    EXPECT_EQ(reader.NextNumber(), 6.25);
    EXPECT_EQ(reader.NextNumber(), 2.0);
    EXPECT_EQ(reader.NextNumber(), 6.0); // a comma ends the value
    EXPECT_EQ(reader.NextNumber(), 5.0);
    EXPECT_FALSE(reader.NextNumber().has_value());
    EXPECT_FALSE(reader.NextNumber().has_value());
    EXPECT_FALSE(reader.NextNumber().has_value());
    // Halves round to the even integer, 2.5 to 2 and 3.5 to 4, within the bounds 0 to 10 passed.
    EXPECT_EQ(reader.NextInteger(0, 10), 2); // halves to even
    EXPECT_EQ(reader.NextInteger(0, 10), 4);
}

TEST(AnsiValueReader, UnclosedQuoteIsNoValue)
{
    AnsiValueReader reader(QStringLiteral("\"open\r\n"));
    EXPECT_FALSE(reader.NextText().has_value());
}

TEST(StorableText, OnlyWhatTheFileCanHold)
{
    // Double quotes become single quotes, and each tab, carriage return or line feed becomes one
    // blank, so "\r\n" turns into two.
    EXPECT_EQ(StorableText(QStringLiteral("Flat \"B\"")), QStringLiteral("Flat 'B'"));
    EXPECT_EQ(StorableText(QStringLiteral("a\tb\r\nc")), QStringLiteral("a b  c"));
    // Ł and ź are outside Windows-1252; ó, ž and € are in it.
    EXPECT_EQ(StorableText(QString::fromUtf8("\u0141\u00f3d\u017a \u017e \u20ac5 \U0001F600")),
              QString::fromUtf8("?\u00f3d? \u017e \u20ac5 ?"));
    // Characters the code page lacks become '?', and encoding and decoding must match the expected
    // bytes exactly.
    EXPECT_EQ(EncodeAnsi(QString::fromUtf8("\u00a3\u00e9\u20ac\u017e\u017a")), QByteArray("\xA3\xE9\x80\x9E?"));
    EXPECT_EQ(DecodeAnsi(QByteArray("\xA3\xE9\x80\x9E")), QString::fromUtf8("\u00a3\u00e9\u20ac\u017e"));
}

TEST(FitToWidth, CutOrPad)
{
    // Shorter text is padded with blanks on the right, longer text is cut, and an empty string
    // gives only blanks.
    EXPECT_EQ(FitToWidth(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(FitToWidth(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(FitToWidth(QString(), 2), QStringLiteral("  "));
}
