/*
 * Converts between doubles and text without the process locale. Val scans the leading number by
 * hand into a C-form string for from_chars. Format splits the picture into sections and renders
 * digits that DecimalParts rounds on a 15-significant-digit decimal string, not on the binary
 * value.
 */
#include "common/NumberFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

double Val(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    std::string num;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        num += text[i++];
    // Set only by mantissa digits, so a lone sign or point ("-", ".") reads as 0.
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        num += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        num += text[i++];
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            num += text[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    // A D exponent is read like E; one without digits ("1.5E") is ignored and the mantissa stands.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        std::string ex = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ex += text[j++];
        bool expDigits = false;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            ex += text[j++];
            expDigits = true;
        }
        if (expDigits)
            num += ex;
    }
    // from_chars reads with a point whatever the process locale says
    const char* first = num.data();
    // from_chars rejects a leading plus sign, so it is skipped; a minus is parsed.
    if (*first == '+')
        ++first;
    double v = 0;
    auto [end, ec] = std::from_chars(first, num.data() + num.size(), v);
    // An out-of-range exponent such as 1e400 gives an error code, so the text reads as 0.
    if (ec != std::errc() || !std::isfinite(v))
        return 0.0; // too large for a Double
    (void)end;
    return v;
}

namespace {

// The decimal digits of |value| rounded half away from zero at `decimals` places, taken
// from its 15-significant-digit form (so 2.675 shows as 2.68, as typed).
void DecimalParts(double value, int decimals, std::string& intPart, std::string& fracPart)
{
    char buf[64];
    // Scientific form with precision 14 gives one digit, the point and 14 more, which is 15
    // significant digits.
    auto res = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 14);
    *res.ptr = '\0';
    // buf: d.ddddddddddddddde[+-]XX
    std::string mant;
    mant += buf[0];
    mant.append(buf + 2, 14);
    int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
    // digits: mant with the point after position exp10 + 1
    int pointPos = exp10 + 1; // digits before the point
    std::string digits = mant;
    // Below 1 the point falls before the first digit: 0.05 has exp10 -2, so one zero is prepended
    // and pointPos becomes 0.
    if (pointPos <= 0) {
        digits = std::string(static_cast<std::size_t>(-pointPos), '0') + digits;
        pointPos = 0;
    }
    int keep = pointPos + decimals; // digits kept
    // Pads so that digits[keep] exists: 1E+20 with 2 decimals needs 24 digits but has only 15.
    if (static_cast<int>(digits.size()) < keep + 1)
        digits.append(static_cast<std::size_t>(keep + 1 - static_cast<int>(digits.size())), '0');
    bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carry through nines: 9.96 to 1 decimal gives 99, then 00 with k = -1, so a 1 is inserted
        // and pointPos grows, giving 10.0.
        int k = keep - 1;
        while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9')
            digits[static_cast<std::size_t>(k--)] = '0';
        if (k >= 0)
            ++digits[static_cast<std::size_t>(k)];
        else {
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    intPart = digits.substr(0, static_cast<std::size_t>(pointPos));
    fracPart = digits.substr(static_cast<std::size_t>(pointPos));
    std::size_t nz = intPart.find_first_not_of('0');
    // Leading zeros are removed but one 0 stays; Render decides whether to show it.
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

bool IsPlaceholder(char ch)
{
    return ch == '#' || ch == '0' || ch == '.';
}

struct Section
{
    std::string prefix, intPattern, fracPattern, suffix;
    bool hasPoint = false;
    int Decimals() const { return static_cast<int>(fracPattern.size()); }
};

Section ParseSection(std::string_view s)
{
    Section sec;
    std::size_t first = 0;
    while (first < s.size() && !IsPlaceholder(s[first]))
        ++first;
    std::size_t last = s.size();
    while (last > first && !IsPlaceholder(s[last - 1]))
        --last;
    sec.prefix = std::string(s.substr(0, first));
    sec.suffix = std::string(s.substr(last));
    std::string_view body = s.substr(first, last - first);
    std::size_t point = body.find('.');
    for (std::size_t k = 0; k < body.size(); ++k) {
        char ch = body[k];
        // Literals between placeholders, such as a thousands comma, are dropped from the output.
        if (ch != '#' && ch != '0')
            continue;
        if (point != std::string_view::npos && k > point)
            sec.fracPattern += ch;
        else
            sec.intPattern += ch;
    }
    sec.hasPoint = point != std::string_view::npos;
    return sec;
}

std::string Render(const Section& sec, double absValue)
{
    std::string intPart, fracPart;
    DecimalParts(absValue, sec.Decimals(), intPart, fracPart);
    // DecimalParts returns exactly Decimals() fraction digits, so the trimming below can index
    // fracPattern by position: "0.0#" turns 1.50 into 1.5 but keeps 1.0.
    std::size_t minInt = 0;
    for (char ch : sec.intPattern)
        if (ch == '0')
            ++minInt;
    // With no required integer digit, a zero whole part vanishes: 0.5 by "#.##" gives ".5".
    if (intPart == "0" && minInt == 0)
        intPart.clear();
    if (intPart.size() < minInt)
        intPart.insert(0, minInt - intPart.size(), '0');
    // optional trailing decimals drop their zeros
    while (!fracPart.empty() && fracPart.back() == '0' && sec.fracPattern[fracPart.size() - 1] == '#')
        fracPart.pop_back();
    std::string out = sec.prefix + intPart;
    if (sec.hasPoint)
        out += "." + fracPart;
    return out + sec.suffix;
}

} // namespace

std::string Format(double value, std::string_view picture)
{
    if (!std::isfinite(value))
        return {};
    std::vector<Section> sections;
    std::size_t start = 0;
    // At most three sections are read; text after a third ";" is ignored.
    while (sections.size() < 3) {
        std::size_t semi = picture.find(';', start);
        sections.push_back(ParseSection(picture.substr(start, semi == std::string_view::npos ? semi : semi - start)));
        if (semi == std::string_view::npos)
            break;
        start = semi + 1;
    }
    const Section& positive = sections[0];
    const Section& negative = sections.size() > 1 ? sections[1] : sections[0];
    const Section& zero = sections.size() > 2 ? sections[2] : sections[0];
    double a = std::fabs(value);
    const Section& chosen = value < 0 ? negative : positive;
    // Tested before the sign, so -0.0 also takes the zero section.
    if (value == 0)
        return Render(zero, 0.0);
    // Only a one-section picture gets a minus added: Format(-1.5, "0.00") gives "-1.50".
    if (value < 0 && sections.size() == 1) {
        std::string out(1, '-');
        out += Render(positive, a);
        return out;
    }
    return Render(chosen, a);
}

std::string GeneralNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return "0";
    char buf[64];
    // General form with precision 15 acts like printf %.15g: trailing zeros are dropped, and
    // exponent form is used below 1E-4 or from 1E+15 up.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string s(buf, res.ptr);
    for (char& ch : s)
        if (ch == 'e')
            ch = 'E';
    return s;
}

double RoundHalfEven(double value)
{
    // Ties go to the even neighbour only under the default rounding mode, which nearbyint follows.
    return std::nearbyint(value);
}

double RoundHalfEvenTo(double value, int decimals)
{
    // Scaling works on the binary value: 2.675 is stored just below itself, so to 2 decimals it
    // gives 2.67 while Format shows 2.68.
    double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

double IntPart(double value)
{
    return std::floor(value);
}

double FixPart(double value)
{
    return std::trunc(value);
}

std::string StrNumber(double value)
{
    std::string s = GeneralNumber(value);
    if (s.empty())
        return s;
    const bool negative = s[0] == '-';
    std::string digits = negative ? s.substr(1) : s;
    // Drops a lone leading zero: "0.25" becomes ".25", while "0" stays as it is.
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.')
        digits.erase(0, 1);
    return (negative ? "-" : " ") + digits;
}
