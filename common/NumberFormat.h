#pragma once

#include <string>
#include <string_view>

// The number reader used on typed and stored texts: C locale, leading blanks, an optional
// sign, digits, a decimal point, digits and an optional exponent (E or D); reading stops
// at the first other character. A text without a number at its start reads as 0.
double Val(std::string_view text);

// Formats a value by a picture: "#" an optional digit, "0" a required digit, "." the
// decimal point, every other character literal ("#0.00 " ends in a blank). Up to three
// sections separated by ";": positive, negative (shown without its minus sign unless
// the section writes one) and zero. Only an exact zero takes the zero section: a small
// value keeps its sign's section (0.001 -> " +0.00 "). Non-finite values give the empty text.
std::string Format(double value, std::string_view picture);

// The general number form: up to 15 significant digits, no trailing zeros, a leading
// "0" before the point ("0.5", "-2.25", "1E+20").
std::string GeneralNumber(double value);

// Nearest whole number with halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);

// The value rounded to the given number of decimals, halves to even.
double RoundHalfEvenTo(double value, int decimals);

// Largest whole number not above the value (the old runtime's Int) and the whole part
// toward zero (its Fix).
double IntPart(double value);
double FixPart(double value);

// The fixed exchange form of a number: the general form with "." whatever the locale, a
// blank before zero and positive numbers and no "0" before the point (" 11.8", "-.25", " 0").
std::string StrNumber(double value);
