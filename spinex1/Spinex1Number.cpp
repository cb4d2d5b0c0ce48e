/*
 * Converts between text and numbers for the numeric field. ReadLeadingNumber reads a double from
 * the start of a text, accepting decimal, exponent, hexadecimal and octal forms; ToPointDecimal
 * replaces a given decimal separator with the point that reader expects; FormatValue writes a
 * double back with a fixed number of decimals; LocaleDecimalSeparator supplies the separator of
 * the current locale. Reading never fails: text with no number reads as 0, too large a number as
 * infinity.
 */
#include "spinex1/Spinex1Number.h"

#include <QLocale>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace spinex1 {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "&H1F" / "&O17": integer of the given base, read as a signed 16-bit number
// when it fits in 16 bits and as a signed 32-bit one when it fits in 32;
// larger values keep their plain magnitude.
double ReadBasedInteger(const std::string& s, std::size_t pos, int base)
{
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        int d = -1;
        if (IsDigit(c))
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        // The first character that is not a digit of the base ends the number, so "&H1FZ" reads 31
        // and "&O19" reads 1.
        if (d < 0 || d >= base)
            break;
        // The same bound is used for both bases; once set, the result is infinity whatever digits
        // follow.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() >> 4))
            overflow = true;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    if (overflow)
        return std::numeric_limits<double>::infinity();
    // Examples: &HFFFF is 65535, fits 16 bits and reads -1; &H10000 reads 65536; &HFFFFFFFF reads
    // -1 as a 32-bit number.
    if (magnitude <= 0xFFFFu)
        return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude)));
    if (magnitude <= 0xFFFFFFFFu)
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)));
    return static_cast<double>(magnitude);
}

} // namespace

double ReadLeadingNumber(const QString& text)
{
    // Characters outside Latin-1 can never be part of a number; '?' stops the scan.
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    // Spaces, tabs and newlines are dropped wherever they occur, so "1 234" reads 1234; any
    // character of code 128 or above becomes '?', which no rule below accepts.
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u' ' || u == u'\t' || u == u'\n')
            continue;
        s.push_back(u < 128 ? static_cast<char>(u) : '?');
    }

    std::size_t pos = 0;
    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h')
            return ReadBasedInteger(s, 2, 16);
        if (s[1] == 'O' || s[1] == 'o')
            return ReadBasedInteger(s, 2, 8);
        return 0.0;
    }

    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    const std::size_t start = pos;
    int intDigits = 0; // significant digits before the point
    bool anyDigit = false;
    while (pos < s.size() && IsDigit(s[pos])) {
        // Leading zeros are not counted: "007.5" has 1 significant integer digit, used only to
        // tell overflow from underflow below.
        if (intDigits > 0 || s[pos] != '0')
            ++intDigits;
        anyDigit = true;
        ++pos;
    }
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        while (pos < s.size() && IsDigit(s[pos])) {
            anyDigit = true;
            ++pos;
        }
    }
    if (!anyDigit)
        return 0.0;
    std::size_t end = pos;
    long long exponent = 0;
    // An exponent counts only when a digit follows the E and its optional sign: "3e" and "3e+"
    // read 3, since end stays before the E.
    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e')) {
        std::size_t p = pos + 1;
        bool expNegative = false;
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
            expNegative = s[p] == '-';
            ++p;
        }
        if (p < s.size() && IsDigit(s[p])) {
            while (p < s.size() && IsDigit(s[p])) {
                if (exponent < 100000)
                    exponent = exponent * 10 + (s[p] - '0');
                ++p;
            }
            if (expNegative)
                exponent = -exponent;
            end = p;
        }
    }

    double magnitude = 0.0;
    const char* first = s.data() + start;
    const char* last = s.data() + end;
    const auto result = std::from_chars(first, last, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large overflows to infinity (refused by the range test), too small is 0.
        magnitude = intDigits + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        magnitude = 0.0;
    }
    return negative ? -magnitude : magnitude;
}

QString ToPointDecimal(const QString& text, QChar decimalSep)
{
    QString copy = text;
    // Starting at index 1 leaves a separator in the first position as it is: with ',' "1,5"
    // becomes "1.5" but ",5" stays.
    for (qsizetype i = 1; i < copy.size(); ++i) {
        if (copy[i] == decimalSep)
            copy[i] = QLatin1Char('.');
    }
    return copy;
}

QString FormatValue(double value, int decimals, bool withPlus, QChar decimalSep)
{
    if (decimals < 0)
        decimals = 0;
    // Round the number as it reads (its 15-significant-digit form), halves away
    // from zero: a typed 2.675 shows as 2.68, not as the 2.67499... it is stored as.
    char buf[32];
    // Fourteen digits after the point give 15 significant digits, e.g. 2.675 becomes
    // 2.67500000000000e+00; the sign is added back at the end.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string digits(1, buf[0]); // buf: d.dddddddddddddde[+-]xx
    digits.append(buf + 2, 14);
    const char* e = std::find(buf, res.ptr, 'e');
    int exp10 = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, res.ptr, exp10);
    int intDigits = exp10 + 1;
    // Small numbers get leading zeros so the digit string starts at the ones place: 0.00123 has
    // exponent -3, so two zeros are added and intDigits becomes 0.
    if (intDigits < 0) {
        digits.insert(0, static_cast<std::size_t>(-intDigits), '0');
        intDigits = 0;
    }
    const std::size_t keep = static_cast<std::size_t>(intDigits + decimals);
    if (digits.size() < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    // The carry runs back through trailing nines; when it passes the first digit a 1 is put in
    // front, so 9.995 with 2 decimals becomes 10.00.
    if (up) {
        std::size_t k = keep;
        while (k > 0 && digits[k - 1] == '9')
            digits[--k] = '0';
        if (k > 0) {
            ++digits[k - 1];
        } else {
            digits.insert(digits.begin(), '1');
            ++intDigits;
        }
    }
    std::string whole = digits.substr(0, static_cast<std::size_t>(intDigits));
    const std::size_t firstNonZero = whole.find_first_not_of('0');
    // Leading zeros are cut and an empty whole part becomes "0", so 0.004 with 2 decimals shows
    // 0.00.
    whole = firstNonZero == std::string::npos ? std::string("0") : whole.substr(firstNonZero);

    QString text = QString::fromLatin1(whole);
    if (decimals > 0)
        text += decimalSep + QString::fromLatin1(digits.substr(static_cast<std::size_t>(intDigits)));
    if (value < 0.0)
        text.prepend(QLatin1Char('-'));
    else if (withPlus && value > 0.0)
        text.prepend(QLatin1Char('+'));
    return text;
}

QChar LocaleDecimalSeparator()
{
    const QString one = QLocale().toString(1.1, 'f', 1);
    return one.size() >= 2 ? one.at(1) : QLatin1Char('.');
}

} // namespace spinex1
