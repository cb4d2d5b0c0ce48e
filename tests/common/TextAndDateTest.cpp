/*
 * Tests FixedText, which pads with spaces or cuts to a fixed number of characters, and Date, with
 * its serial numbers, format pictures and text parsing. A default Date is the not-given value, and
 * a failed parse leaves the target Date as it was.
 */
#include "common/Date.h"
#include "common/FixedText.h"

#include <gtest/gtest.h>

TEST(FixedText, PadsCutsAndTrims)
{
    FixedText<10> t("Rigid");
    // Raw keeps the padding, while Trimmed and == ignore leading and trailing spaces.
    EXPECT_EQ(t.Raw(), "Rigid     ");
    EXPECT_EQ(t.Trimmed(), "Rigid");
    EXPECT_TRUE(t == "Rigid");
    EXPECT_TRUE(t == "  Rigid  ");

    t = "Orthokeratology Toric";
    // Assigning a longer text cuts it to the first ten characters.
    EXPECT_EQ(t.Raw(), "Orthokerat");

    FixedText<10> empty;
    EXPECT_EQ(empty.Raw(), std::string(10, ' '));
    EXPECT_TRUE(empty.IsBlank());

    // a cut never splits a character: "é" counts as one of the ten
    FixedText<3> accented("éabc");
    // The width counts characters, not bytes: é takes two UTF-8 bytes but one of the three places,
    // and FixedText<4> pads three spaces after it.
    EXPECT_EQ(accented.Raw(), "éab");
    FixedText<4> shortAccented("é");
    EXPECT_EQ(shortAccented.Raw(), "é   ");
}

TEST(Date, NotGivenIsFirstOfJanuary1900)
{
    Date d;
    EXPECT_TRUE(d.IsNotGiven());
    EXPECT_EQ(d.year, 1900);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    EXPECT_DOUBLE_EQ(d.ToSerial(), 2.0); // 30 Dec 1899 is day 0
}

TEST(Date, FormatsThePicturesInUse)
{
    Date d;
    // Make takes year, month, day, hour, minute and second, and reports through its result whether
    // they form a real moment.
    ASSERT_TRUE(Date::Make(2024, 3, 5, 14, 7, 9, d));
    EXPECT_EQ(FormatDate(d, "dd mmm yy hh:mm:ss"), "05 Mar 24 14:07:09");
    EXPECT_EQ(FormatDate(d, "dd-mmm-yy"), "05-Mar-24");
    EXPECT_EQ(FormatDate(d, "dd mmm yyyy"), "05 Mar 2024");
    EXPECT_EQ(ShortDateText(d), "05/03/2024");
    EXPECT_EQ(DateText(d), "05/03/2024 14:07:09");
    Date midnight;
    ASSERT_TRUE(Date::Make(2024, 3, 5, 0, 0, 0, midnight));
    // DateText leaves out the time when it is exactly midnight.
    EXPECT_EQ(DateText(midnight), "05/03/2024");
}

TEST(Date, SerialRoundTrip)
{
    Date d;
    ASSERT_TRUE(Date::Make(2000, 2, 29, 18, 0, 0, d));
    // 1 Jan 2000 is serial 36526; 29 Feb is 59 days later; 18:00 is 0.75 of a day
    EXPECT_DOUBLE_EQ(d.ToSerial(), 36585.75);
    Date back;
    ASSERT_TRUE(Date::FromSerial(36585.75, back));
    EXPECT_EQ(back, d);
    // A serial far outside any year fails and leaves back unchanged.
    EXPECT_FALSE(Date::FromSerial(1e30, back));
    EXPECT_EQ(back, d);
}

TEST(Date, ParsesWhatItWrites)
{
    struct Case { const char* text; int y, m, d, h, n, s; };
    const Case cases[] = {
        {"05 Mar 24 14:07:09", 2024, 3, 5, 14, 7, 9},
        {"05-Mar-95", 1995, 3, 5, 0, 0, 0},
        {"1/1/1900", 1900, 1, 1, 0, 0, 0},
        {"31/12/2023 23:59", 2023, 12, 31, 23, 59, 0},
        {"16 December 2000", 2000, 12, 16, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Date d;
        ASSERT_TRUE(ParseDateText(c.text, d)) << c.text;
        Date expected;
        ASSERT_TRUE(Date::Make(c.y, c.m, c.d, c.h, c.n, c.s, expected));
        EXPECT_EQ(d, expected) << c.text;
    }
    Date untouched;
    // This month has no 31st day, so the parse fails; untouched must still be the not-given date
    // afterwards.
    EXPECT_FALSE(ParseDateText("31/02/2023", untouched));
    EXPECT_FALSE(ParseDateText("tomorrow", untouched));
    EXPECT_TRUE(untouched.IsNotGiven());
}

TEST(ParseDateText, YearFirstAndNumericDayFirstForms)
{
    struct Case
    {
        const char* text;
        bool ok;
        Date expected;
    };
    // Year-first forms accept '-' or '/' but not a mix of them, and no 'T' separator. Day-first
    // numeric forms take '.', '-' or '/' with a four-digit year, a month name only with '-', and
    // an optional time. Mixed separators, spaces and impossible days are refused.
    const Case cases[] = {
        {"2011-04-11 10:22:33", true, Date{2011, 4, 11, 10, 22, 33}},
        {"2011-04-11", true, Date{2011, 4, 11, 0, 0, 0}},
        {"2011-04-11 10:22", true, Date{2011, 4, 11, 10, 22, 0}},
        {"2011/04/11", true, Date{2011, 4, 11, 0, 0, 0}},
        {"2011-4-1", true, Date{2011, 4, 1, 0, 0, 0}},
        {"2011-02-30", false, Date{}},
        {"2011-04/11", false, Date{}},
        {"2011-04-11T10:22:33", false, Date{}},
        {"201-04-11", false, Date{}},
        {"03.07.1961", true, Date{1961, 7, 3, 0, 0, 0}},
        {"03-07-1961", true, Date{1961, 7, 3, 0, 0, 0}},
        {"3.7.1961 08:15", true, Date{1961, 7, 3, 8, 15, 0}},
        {"03/07/1961", true, Date{1961, 7, 3, 0, 0, 0}},
        {"03-Jul-1961", true, Date{1961, 7, 3, 0, 0, 0}},
        {"31.02.1961", false, Date{}},
        {"03.07-1961", false, Date{}},
        {"03-07/1961", false, Date{}},
        {"03 07 1961", false, Date{}},
        {"03.Jul.1961", false, Date{}},
    };
    for (const Case& c : cases) {
        // Each case starts from a marker date, so a failed parse can be seen to leave it
        // unchanged.
        Date d{1999, 9, 9, 9, 9, 9};
        EXPECT_EQ(ParseDateText(c.text, d), c.ok) << c.text;
        EXPECT_EQ(d, c.ok ? c.expected : (Date{1999, 9, 9, 9, 9, 9})) << c.text;
    }
}

