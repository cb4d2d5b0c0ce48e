#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

// The one error raised by checked arithmetic: a square root of a negative number, a
// division by zero, an index out of range or a result that is not a finite number.
// Procedures that can fail catch it and return false, so no NaN or infinity escapes.
class ArithError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Returns x, or raises ArithError when x is NaN or infinite.
inline double Checked(double x)
{
    if (!std::isfinite(x))
        throw ArithError("arithmetic overflow or invalid operation");
    return x;
}

// Square root; raises ArithError for a negative or non-finite argument.
inline double CheckedSqrt(double x)
{
    if (!(x >= 0.0) || !std::isfinite(x))
        throw ArithError("square root of a negative number");
    return std::sqrt(x);
}

// a / b; raises ArithError when b is 0 or the quotient is not finite.
inline double CheckedDiv(double a, double b)
{
    if (b == 0.0)
        throw ArithError("division by zero");
    return Checked(a / b);
}

// Returns i when lo <= i <= hi; raises ArithError otherwise.
inline int CheckedIndex(int i, int lo, int hi)
{
    if (i < lo || i > hi)
        throw ArithError("subscript out of range");
    return i;
}

// Nearest whole number of a finite value as an int, halves to even; raises ArithError
// when the value is not finite or does not fit.
int CheckedRoundToInt(double x);
