#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A plain date and time to the second. 1/1/1900 00:00:00 is the stored value of a date
// that was not given, and is what a default-made Date holds. Trivially copyable.
struct Date
{
    int16_t year = 1900;
    int8_t month = 1;   // 1..12
    int8_t day = 1;     // 1..31
    int8_t hour = 0;    // 0..23
    int8_t minute = 0;  // 0..59
    int8_t second = 0;  // 0..59

    static Date NotGiven() { return Date{}; }
    // The current local date and time, to the whole second.
    static Date Now();
    // A checked date: false when the values do not name a real day and time (out untouched).
    static bool Make(int year, int month, int day, int hour, int minute, int second, Date& out);

    bool IsNotGiven() const { return *this == Date{}; }
    bool IsMidnight() const { return hour == 0 && minute == 0 && second == 0; }

    // Days since 30 December 1899 with the time of day as the fraction, the serial form
    // of dates kept as numbers; FromSerial rounds to the nearest second.
    double ToSerial() const;
    static bool FromSerial(double serial, Date& out);

    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// Formats by a picture of the tokens d, dd, mmm, mmmm, m, mm, yy, yyyy, h, hh, n, nn, s, ss;
// "mm" right after an hour token means minutes; any other character is copied.
// e.g. "dd mmm yy hh:mm:ss" gives "05 Mar 24 14:07:09"; months are in English.
std::string FormatDate(const Date& d, std::string_view picture);

// The short date form, "dd/mm/yyyy".
std::string ShortDateText(const Date& d);

// A date turned into text without an explicit format: the short date and, unless the time
// is exactly midnight, a blank and the time "hh:mm:ss".
std::string DateText(const Date& d);

// Reads a date written as "d/m/yyyy", "d.m.yyyy", "d-m-yyyy", "d-mmm-yy", "dd mmm yy",
// "dd mmm yyyy", "yyyy-mm-dd" or "yyyy/mm/dd", each optionally followed by a blank and "h:mm[:ss]"; a two-digit year 00-29 is 20xx, 30-99
// 19xx. False when the text is no such date (out untouched).
bool ParseDateText(std::string_view text, Date& out);
