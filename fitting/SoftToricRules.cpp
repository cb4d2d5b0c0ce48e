/*
 * Optics for the soft toric mislocation calculator: crossing obliquely placed sphero-cylinders,
 * the error a turned lens induces, the lens turn a drag makes, roundings of powers and axes, and
 * tolerance bands for measured values. InducedError feeds a lens and its own negative, at the
 * turned axis, into CalcCrossCyl. An ArithError from the Checked helpers becomes a false return
 * rather than leaving the function.
 */
#include "fitting/SoftToricRules.h"

#include "common/CheckedMath.h"
#include "common/NumberFormat.h"
#include "engine/LensGeometry.h"
#include "engine/StepRounding.h"

#include <cmath>

namespace {

double Radians(double degrees)
{
    return degrees * ToricPi / 180;
}

// value x 1000 + 0.0001 toward zero, and its remainder by step (thousandths), signed.
void OnThousandths(double value, long step, long& whole, long& rest)
{
    // The 0.0001 nudge keeps a product that lands a hair below a whole thousandth from truncating
    // to the one beneath; rest takes the sign of whole, as C++ % does.
    whole = static_cast<long>(std::trunc(Checked(value * 1000 + 0.0001)));
    rest = whole % step;
}

bool WithinBand(double measured, double nominal, double lowTop, double midTop, double t1, double t2, double t3)
{
    const double m = std::fabs(nominal);
    const double tolerance = m <= lowTop ? t1 : (m <= midTop ? t2 : t3);
    return std::fabs(std::fabs(measured) - m) <= tolerance;
}

} // namespace

bool CalcCrossCyl(double s1, double c1, double a1, double s2, double c2, double a2, SphCylAxis& out)
{
    try {
        const double M = (s1 + c1 / 2) + (s2 + c2 / 2);
        // Cylinders add as vectors at twice their axes; X and Y are the summed components.
        const double X = c1 * std::cos(2 * Radians(a1)) + c2 * std::cos(2 * Radians(a2));
        double Y = c1 * std::sin(2 * Radians(a1)) + c2 * std::sin(2 * Radians(a2));
        const double cyl = -CheckedSqrt(X * X + Y * Y);
        // A Y of 0 is replaced by 0.001 so the division can go ahead. With c1 = -1 at axis 0 and
        // c2 = 0: X = -1, cyl = -1, atan(0) = 0, so the axis becomes 180 and the sphere M - cyl/2
        // = -0.5 + 0.5 = 0.
        if (Y == 0)
            Y = 0.001;
        double axis = Checked(std::atan(CheckedDiv(cyl - X, Y)) * 180 / ToricPi);
        if (axis <= 0)
            axis += 180;
        out = {Checked(M - cyl / 2), cyl, axis};
        return true;
    } catch (const ArithError&) {
        return false;
    }
}

double NextLensAxis(double baseAxis, double angle)
{
    double axis = baseAxis - angle;
    if (axis > 180)
        axis -= 180;
    if (axis < 0)
        axis = std::floor(axis) + 180;
    return axis;
}

bool InducedError(const SphCylAxis& lens, double angle, SphCylAxis& out)
{
    double a2 = angle + lens.Axis;
    if (a2 > 180)
        a2 -= 180;
    if (a2 < 0)
        a2 += 180;
    const double c2 = lens.Cyl == 0 ? 0.0001 : -lens.Cyl;
    double s1, k1, s2, k2;
    if (!VertexCorrectRx(lens.Sph, lens.Cyl, 0, s1, k1) || !VertexCorrectRx(-lens.Sph, c2, 0, s2, k2))
        return false;
    return CalcCrossCyl(s1, k1, lens.Axis, s2, k2, a2, out);
}

double DragTurn(double travel, double r2)
{
    if (!(r2 > 0))
        return 0;
    // With r2 = 50, travel 25 gives asin(0.5) = 30 degrees and travel 75 gives 2 asin(0.75), about
    // 97.2; past 100 the argument exceeds 1 and the NaN result becomes 0.
    const double turn = std::fabs(travel) <= r2 ? std::asin(travel / r2) : 2 * std::asin(travel / (2 * r2));
    return std::isfinite(turn) ? turn * 180 / ToricPi : 0;
}

SphCylAxis LensPowerFromOcular(const SphCylAxis& ocular, bool round025)
{
    if (!round025)
        return ocular;
    const char* picture = " +#0.00 ; -#0.00 ; #0 ";
    SphCylAxis lens;
    lens.Sph = Val(Format(RoundToStep025(ocular.Sph), picture));
    lens.Cyl = Val(Format(RoundToStep025(ocular.Cyl), picture));
    lens.Axis = Val(Format(ocular.Axis, " ##0"));
    return lens;
}

double NearestAxis10(double axis)
{
    const long n = static_cast<long>(std::floor(axis + 0.0001));
    // The double modulus keeps m in 0..9 even for negative n; 45 has m = 5 and goes down to 40,
    // while 46 goes up to 50.
    const long m = ((n % 10) + 10) % 10;
    return static_cast<double>(m <= 5 ? n - m : n - m + 10);
}

double NearestAxis5(double axis)
{
    const long n = static_cast<long>(std::floor(axis + 0.0001));
    const long m = ((n % 5) + 5) % 5;
    return static_cast<double>(m <= 2 ? n - m : n - m + 5);
}

double Nearest050(double power)
{
    long a, m;
    OnThousandths(power, 500, a, m);
    long step = a - m;
    // 1.80 gives a = 1800 and m = 300 > 250, so 2000, returned as 2.00001; 1.20 gives m = 200 and
    // stays at 1000.
    if (std::labs(m) > 250)
        step += power >= 0 ? 500 : -500;
    return step / 1000.0 + 0.00001;
}

double Nearest025P(double power)
{
    long a, m;
    OnThousandths(power, 250, a, m);
    const long step = power >= 0 ? a - m + 250 : a - m;
    return step / 1000.0 + 0.00001;
}

double Nearest025M(double power)
{
    long a, m;
    OnThousandths(power, 250, a, m);
    const long step = power >= 0 ? a - m : a - m - 250;
    return step / 1000.0 + 0.00001;
}

bool SphWithinTolerance(double measured, double nominal)
{
    // Bands: nominals up to 10 D within 0.255, up to 20 D within 0.505, beyond that within 1.05.
    return WithinBand(measured, nominal, 10, 20, 0.255, 0.505, 1.05);
}

bool CylWithinTolerance(double measured, double nominal)
{
    return WithinBand(measured, nominal, 2, 4, 0.255, 0.38, 0.505);
}

bool AxisWithinTolerance(double measured, double nominal)
{
    return std::fabs(std::fabs(measured) - std::fabs(nominal)) <= 5;
}
