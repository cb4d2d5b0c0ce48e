/*
 * Dates are turned into a day count from 1970 by the civil-calendar algorithms, and ToSerial and
 * FromSerial shift that count by SerialEpoch to give the serial count from 30 December 1899.
 * FormatDate walks its picture in runs of one letter. ParseDateText drives Scanner, a cursor over
 * the trimmed text, through the year-first or day-first forms, and ReadTimeAndMake reads the
 * optional time. Each path that builds a Date ends in Make, so every result has passed its range
 * checks.
 */
#include "common/Date.h"

#include "common/FixedText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const char* const MonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

bool IsLeap(int y)
{
    // Gregorian rule: 1900 is not a leap year, 2000 is.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12. Make tests the month before it calls this, so the table index stays in
    // range.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Counts years from March so that the leap day falls last in the year. For 1970-01-01: y =
    // 1969, era 4, yoe 369, doy 306, doe 135080, and 4 × 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d)
{
    // The inverse of DaysFromCivil. Because the year is counted from March, January and February
    // add one to the year at the end.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Serial day 0 is 30 December 1899.
const long long SerialEpoch = DaysFromCivil(1899, 12, 30);

std::string Two(int v)
{
    char buf[8];
    // Only the last two digits are kept, so a year of 2024 gives "24".
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

} // namespace

bool Date::Make(int year, int month, int day, int hour, int minute, int second, Date& out)
{
    // The month test comes before DaysInMonth, so a bad month is refused before it can index the
    // table.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    out.year = static_cast<int16_t>(year);
    out.month = static_cast<int8_t>(month);
    out.day = static_cast<int8_t>(day);
    out.hour = static_cast<int8_t>(hour);
    out.minute = static_cast<int8_t>(minute);
    out.second = static_cast<int8_t>(second);
    return true;
}

Date Date::Now()
{
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    Date d;
    Make(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
         local.tm_sec > 59 ? 59 : local.tm_sec, d);
    return d;
}

double Date::ToSerial() const
{
    // For 1900-01-01 at 06:00 the day count is 2 and the fraction is 21600 / 86400 = 0.25, giving
    // a serial of 2.25.
    long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - SerialEpoch;
    double frac = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the fraction still counts forward in time, as stored serials do.
    return days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
}

bool Date::FromSerial(double serial, Date& out)
{
    if (!std::isfinite(serial) || serial < -657434.0 || serial > 2958465.99999)
        return false;
    // trunc rounds toward zero and the fraction is taken without its sign. So -1.25 gives day -1
    // at 06:00, matching what ToSerial writes.
    double whole = std::trunc(serial);
    double frac = std::fabs(serial - whole);
    long long secs = std::llround(frac * 86400.0);
    long long days = static_cast<long long>(whole);
    if (secs >= 86400) {
        secs -= 86400;
        days += serial >= 0 ? 1 : -1;
    }
    int y = 0, m = 0, d = 0;
    CivilFromDays(days + SerialEpoch, y, m, d);
    // The seconds are split into a time: 45296 gives 12:34:56.
    return Make(y, m, d, static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60),
                out);
}

std::string FormatDate(const Date& d, std::string_view picture)
{
    std::string out;
    // Set by an hour token and kept across literals, so the "mm" in "hh:mm" reads as minutes. Any
    // other token clears it, so in "hh dd mm" the "mm" is the month.
    bool afterHour = false;
    std::size_t i = 0;
    while (i < picture.size()) {
        char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(picture[i])));
        std::size_t run = 1;
        // Counts the run of one letter regardless of case: "ddMM" is a run of two d's, then a run
        // of two m's.
        while (i + run < picture.size() &&
               std::tolower(static_cast<unsigned char>(picture[i + run])) == ch)
            ++run;
        switch (ch) {
        case 'd':
            out += run >= 2 ? Two(d.day) : std::to_string(d.day);
            break;
        case 'm':
            // Only a run of one or two m's after an hour means minutes. "hh:mmm" still gives the
            // month abbreviation.
            if (afterHour && run <= 2)
                out += run == 2 ? Two(d.minute) : std::to_string(d.minute);
            else if (run >= 4)
                out += MonthNames[d.month - 1];
            else if (run == 3)
                out += std::string(MonthNames[d.month - 1]).substr(0, 3);
            else
                out += run == 2 ? Two(d.month) : std::to_string(d.month);
            break;
        case 'y':
            if (run >= 4) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "%04d", static_cast<int>(d.year));
                out += buf;
            } else {
                out += Two(d.year);
            }
            break;
        case 'h':
            out += run >= 2 ? Two(d.hour) : std::to_string(d.hour);
            afterHour = true;
            i += run;
            // continue skips the reset at the loop's end, which keeps afterHour set for the next
            // token.
            continue;
        case 'n':
            out += run >= 2 ? Two(d.minute) : std::to_string(d.minute);
            break;
        case 's':
            out += run >= 2 ? Two(d.second) : std::to_string(d.second);
            break;
        default:
            // A run of any other character is copied as written.
            out.append(picture.substr(i, run));
            i += run;
            continue; // literals keep an hour token's hold on a following "mm"
        }
        afterHour = false;
        i += run;
    }
    return out;
}

std::string ShortDateText(const Date& d)
{
    return FormatDate(d, "dd/mm/yyyy");
}

std::string DateText(const Date& d)
{
    std::string s = ShortDateText(d);
    if (!d.IsMidnight()) {
        s += ' ';
        s += FormatDate(d, "hh:mm:ss");
    }
    return s;
}

namespace {

// Each method moves i only over what it accepts. Number returns false only when it read no digit,
// leaving i where it was.
struct Scanner
{
    std::string_view t;
    std::size_t i = 0;

    // Reads at most maxDigits digits: "123" with a limit of 2 gives 12 and leaves the 3 unread.
    bool Number(int& v, std::size_t maxDigits)
    {
        std::size_t start = i;
        v = 0;
        while (i < t.size() && i - start < maxDigits && std::isdigit(static_cast<unsigned char>(t[i])))
            v = v * 10 + (t[i++] - '0');
        return i > start;
    }
    bool Month(int& m)
    {
        if (i + 3 > t.size())
            return false;
        for (int k = 0; k < 12; ++k) {
            bool same = true;
            for (std::size_t j = 0; j < 3; ++j)
                if (std::tolower(static_cast<unsigned char>(t[i + j])) !=
                    std::tolower(static_cast<unsigned char>(MonthNames[k][j])))
                    same = false;
            if (same) {
                m = k + 1;
                i += 3;
                // a full month name is accepted too
                std::string_view rest(MonthNames[k] + 3);
                // The rest of a full name must match in case. So in "MARCH 24" only "MAR" is
                // taken, and the caller then fails on the "C".
                if (t.substr(i, rest.size()) == rest)
                    i += rest.size();
                return true;
            }
        }
        return false;
    }
    bool Char(char c)
    {
        if (i < t.size() && t[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
};

} // namespace

namespace {

// The optional " h:mm[:ss]" after a date, then the end of the text.
bool ReadTimeAndMake(Scanner& s, const std::string& text, int year, int month, int day, Date& out)
{
    int hour = 0, minute = 0, second = 0;
    if (s.Char(' ')) {
        if (!s.Number(hour, 2) || !s.Char(':') || !s.Number(minute, 2))
            return false;
        if (s.Char(':') && !s.Number(second, 2))
            return false;
    }
    // Every character must be used, so any trailing text refuses the date.
    if (s.i != text.size())
        return false;
    return Date::Make(year, month, day, hour, minute, second, out);
}

} // namespace

bool ParseDateText(std::string_view text, Date& out)
{
    // Trimming first lets the end-of-text test in ReadTimeAndMake ignore blanks at either end.
    std::string trimmed = TrimBlanks(text);
    Scanner s{trimmed};
    int day = 0, month = 0, year = 0, digitsStart = 0;
    // Year first: "yyyy-mm-dd" or "yyyy/mm/dd".
    if (s.Number(year, 4) && s.i == 4) {
        // The second separator must match the first: "2024-03/05" is refused.
        const bool dash = s.Char('-');
        if (!(dash || s.Char('/')) || !s.Number(month, 2) || !s.Char(dash ? '-' : '/') || !s.Number(day, 2))
            return false;
        return ReadTimeAndMake(s, trimmed, year, month, day, out);
    }
    // Not four leading digits, so the text is read again from the start as day first. For example,
    // "12/3/2024" stops after "12" with i at 2.
    s.i = 0;
    if (!s.Number(day, 2))
        return false;
    // Day first: "d/m/yyyy", "d.m.yyyy" and "d-m-yyyy" with a month number, "d-mmm-yy" and
    // "dd mmm yy" with a month name.
    const char separator = s.i < trimmed.size() ? trimmed[s.i] : '\0';
    if (separator != '/' && separator != '.' && separator != '-' && separator != ' ')
        return false;
    // Steps over the separator already read.
    ++s.i;
    // A blank separator never takes a month number, so "5 3 2024" is refused. A '-' tries a number
    // first and then a name, as in "5-Mar-24".
    if (separator != ' ' && s.Number(month, 2)) {
        if (!s.Char(separator))
            return false;
    } else if (separator == '-' || separator == ' ') {
        // After a month name either '-' or a blank is accepted, whichever separator came first, so
        // "5-Mar 24" is read.
        if (!s.Month(month) || !(s.Char('-') || s.Char(' ')))
            return false;
    } else {
        return false;
    }
    digitsStart = static_cast<int>(s.i);
    if (!s.Number(year, 4))
        return false;
    // A three-digit year such as "202" is refused. Two digits take a pivot: 29 gives 2029 and 30
    // gives 1930.
    int yearDigits = static_cast<int>(s.i) - digitsStart;
    if (yearDigits == 2)
        year += year < 30 ? 2000 : 1900;
    else if (yearDigits != 4)
        return false;
    return ReadTimeAndMake(s, trimmed, year, month, day, out);
}
