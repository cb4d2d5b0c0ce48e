// Number <-> text conversions of the spin box. Plain functions so they can be
// checked on their own; the widget calls them with the user's locale.
#pragma once

#include <QChar>
#include <QString>

namespace spinex1 {

// Reads the number at the front of a text the way typed entries always were:
// blanks, tabs and line feeds are dropped wherever they stand; then an optional
// sign, digits with at most one '.', an optional exponent ("E"/"e", sign,
// digits); reading stops at the first character that does not fit. "&H" and
// "&O" start a hexadecimal or octal integer (signed 16-bit when it fits in 16
// bits, signed 32-bit when it fits in 32). No leading number reads as 0.
// A number too large for a double reads as +/- infinity, so a caller's range
// test refuses it; the result is never NaN.
double ReadLeadingNumber(const QString& text);

// The typed text with every character after the first that equals decimalSep
// turned into '.', ready for ReadLeadingNumber.
QString ToPointDecimal(const QString& text, QChar decimalSep);

// value with exactly decimals digits after decimalSep, rounded half away from
// zero as the number reads to 15 significant digits; at least one digit before it, no grouping, "-" for a negative value; "+" in front when
// withPlus and value > 0. decimals below 0 count as 0. value must be finite.
QString FormatValue(double value, int decimals, bool withPlus, QChar decimalSep);

// The separator of the current default locale: the second character of 1.1
// shown with one decimal.
QChar LocaleDecimalSeparator();

} // namespace spinex1
