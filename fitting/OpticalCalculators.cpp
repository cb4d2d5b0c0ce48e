/*
 * Pure arithmetic for the optical calculator tabs: thick-lens front and back vertex powers, power
 * moved over a vertex distance, effective power with range checks, spectacle-to-ocular conversion
 * and dioptre/radius conversion. VertexPowerF is the shared step that EffectivePower and
 * ConvertToOcularRx build on. Each function writes its output only after every divisor has proved
 * non-zero and the result finite, so a false return leaves the caller's variable as it was. The
 * index table backs the refractive-index options.
 */
#include "fitting/OpticalCalculators.h"

#include <cmath>

namespace {

bool Finite(float x)
{
    return std::isfinite(x);
}

struct IndexOption
{
    const char* Caption;
    double Index;
};

constexpr IndexOption IndexOptions[RefractiveIndexOptions] = {
    {"Cornea", 1.3375},
    {"Tears", 1.336},
    {"Aqueous humor", 1.336},
    {"Keratometer (American Optical)", 1.336},
    {"Keratometer (Most)", 1.3375},
    {"Keratometer (Zeiss)", 1.332},
};

} // namespace

bool CalcFVP(float bvp, float tc, float bozr, float n, float& fvp)
{
    if (bozr == 0.0f || n == 0.0f)
        return false;
    // Back surface power in D from the radius in mm; a bozr of 7.8 with n 1.49 gives -490 / 7.8 =
    // -62.82.
    const float fb = (1.0f - n) * 1000.0f / bozr;
    const float t = tc / 1000.0f;
    // Centre thickness in metres divided by the index, the reduced thickness the vergence steps
    // pass through.
    const float reduced = t / n;
    const float toBack = bvp - fb;
    if (toBack == 0.0f || fb == 0.0f)
        return false;
    const float denom = reduced + 1.0f / toBack;
    const float inner = 1.0f / fb - reduced;
    if (denom == 0.0f || inner == 0.0f)
        return false;
    const float ff = 1.0f / denom;
    const float result = ff + 1.0f / inner;
    if (!Finite(result))
        return false;
    fvp = result;
    return true;
}

bool CalcBVP(float fvp, float bozr, float tc, float n, float& bvp)
{
    if (fvp == 0.0f)
        fvp = 0.0001f;
    if (bozr == 0.0f || n == 0.0f)
        return false;
    const float fb = -((n - 1.0f) * 1000.0f) / bozr;
    const float q = (tc / 1000.0f) / n;
    const float c = 1.0f - q * fb;
    if (c == 0.0f)
        return false;
    const float ff = (c * fvp - fb) / c;
    const float divisor = 1.0f - q * ff;
    if (divisor == 0.0f)
        return false;
    const float result = (fb + ff - q * ff * fb) / divisor;
    if (!Finite(result))
        return false;
    bvp = result;
    return true;
}

bool VertexPowerF(float F, float d, float zeroAs, float& out)
{
    if (F == 0.0f)
        F = zeroAs;
    const float divisor = 1000.0f / F - d;
    if (divisor == 0.0f)
        return false;
    const float result = 1000.0f / divisor;
    if (!Finite(result))
        return false;
    out = result;
    return true;
}

EffectivePowerResult EffectivePower(float power, float vertexDistance)
{
    EffectivePowerResult r;
    if (power == 0.0f)
        power = 0.00001f;
    // The range tests are negated, so a NaN power or distance counts as in range and reaches
    // VertexPowerF, whose finiteness check then returns false.
    r.PowerInRange = !(power < -60.0f || power > 60.0f);
    r.DistanceInRange = !(vertexDistance < 0.0f || vertexDistance > 25.0f);
    if (r.PowerInRange && r.DistanceInRange)
        r.Ok = VertexPowerF(power, vertexDistance, 0.00001f, r.Power);
    return r;
}

bool ConvertToOcularRx(float sph, float cyl, float axis, float d, OcularConversion& out)
{
    float s1 = 0, t = 0;
    const float sum = sph + cyl;
    // Both principal meridians are moved, the sphere alone and sphere plus cylinder, each with
    // 0.001 standing in for a zero power.
    if (!VertexPowerF(sph, d, 0.001f, s1) || !VertexPowerF(sum, d, 0.001f, t))
        return false;
    // Worked: sph -5 and cyl -2 at d 12 give s1 = 1000 / (-200 - 12) = -4.72 and t = 1000 /
    // (-142.86 - 12) = -6.46, so c1 is 1.74, made -1.74 by the negative cyl, and the else branch
    // keeps sphere and axis.
    float c1 = std::fabs(s1 - t);
    if (cyl < 0.0f)
        c1 = -c1;
    // A positive c1 comes only from a positive cyl; transposing moves the cylinder's power into
    // the sphere and turns the axis by 90.
    if (c1 > 0.0f) {
        out.Sph = s1 + c1;
        out.Cyl = -c1;
        out.Axis = axis <= 90.0f ? axis + 90.0f : axis - 90.0f;
    } else {
        out.Sph = s1;
        out.Cyl = c1;
        out.Axis = axis;
    }
    return true;
}

bool DioptresToMM(double n, double x, double& out)
{
    if (x == 0)
        return false;
    const double result = (n - 1) * 1000 / x;
    if (!std::isfinite(result))
        return false;
    out = result;
    return true;
}

double RefractiveIndexOf(int option)
{
    // An option outside the table falls back to the first entry's index, while the caption of such
    // an option is empty.
    return option >= 0 && option < RefractiveIndexOptions ? IndexOptions[option].Index : IndexOptions[0].Index;
}

const char* RefractiveIndexCaption(int option)
{
    return option >= 0 && option < RefractiveIndexOptions ? IndexOptions[option].Caption : "";
}
