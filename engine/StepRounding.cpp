/*
 * Rounds values to 0.25 and 0.05 steps by working in whole thousandths or hundredths and
 * correcting by the remainder.
 */
#include "engine/StepRounding.h"

#include "common/CheckedMath.h"

#include <cmath>

namespace {

// Thousandths of the value, whole part toward zero, and its remainder by 250 (sign of a).
void Thousandths(double value, double& a, double& m)
{
    // The 0.0001 lifts a value such as 0.25 held as 0.2499999 to its own thousandth before
    // truncation.
    a = std::trunc(Checked(value * 1000 + 0.0001));
    m = std::fmod(a, 250.0);
}

} // namespace

double RoundToStep025(double value)
{
    double a, m;
    Thousandths(value, a, m);
    double step;
    if (std::fabs(m) <= 125)
        step = value >= 0 ? a - m : a + std::fabs(m);
    else
        step = value >= 0 ? a - m + 250 : a + std::fabs(m) - 250;
    return step / 1000 + 0.00001;
}

double RoundDownToStep025(double value)
{
    double a, m;
    Thousandths(value, a, m);
    double step = value >= 0 ? a - m : a + std::fabs(m) - 250;
    return step / 1000 + 0.00001;
}

double RoundUpToStep025(double value)
{
    double a, m;
    Thousandths(value, a, m);
    double step = value >= 0 ? a - m + 250 : a + std::fabs(m);
    return step / 1000 + 0.00001;
}

double RoundToStep005(double value)
{
    // floor, not trunc: for positive values the remainder m lies in 0..4, and only 3 and 4 round
    // up.
    double a = std::floor(Checked(value * 100 + 0.0001));
    double m = std::fmod(a, 5.0);
    double step = m > 2 ? a - m + 5 : a - m;
    return step / 100 + 0.00001;
}
