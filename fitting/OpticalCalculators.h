#pragma once

// The optical calculators' arithmetic, apart from their window. Powers D, radii, thicknesses
// and vertex distances mm. The vertex, ocular and vertex-power tabs keep every step in
// single precision; dioptres and radius convert in double. Each returns false, outputs
// untouched, where a division by zero or a result that is not finite would come out.

// Front vertex power of a lens of back vertex power bvp, centre thickness tc, back optic
// zone radius bozr and index n.
bool CalcFVP(float bvp, float tc, float bozr, float n, float& fvp);

// Back vertex power from the front vertex power (0 taken as 0.0001).
bool CalcBVP(float fvp, float bozr, float tc, float n, float& bvp);

// Power F moved over vertex distance d: 1000 / (1000 / F - d), F of 0 taken as zeroAs.
bool VertexPowerF(float F, float d, float zeroAs, float& out);

// Effective power at the eye of a spectacle power over vertex distance d (0 taken as
// 0.00001), with the range rules: power within -60..60 and distance within 0..25.
struct EffectivePowerResult
{
    bool PowerInRange = true;
    bool DistanceInRange = true;
    bool Ok = false;          // both in range and the arithmetic worked
    float Power = 0;
};
EffectivePowerResult EffectivePower(float power, float vertexDistance);

// The limits of the ocular conversion's entries: the effective-power tab's power and
// distance, cylinders a clinician could write, and the axis of a cylinder.
struct EntryRange
{
    double Min;
    double Max;
    bool Holds(double v) const { return v >= Min && v <= Max; }
};
constexpr EntryRange SpecSphereRange{-60, 60};
constexpr EntryRange SpecCylinderRange{-20, 20};
constexpr EntryRange SpecAxisRange{1, 180};
constexpr EntryRange SpecVertexRange{0, 25};

// Spectacle sphere, cylinder and axis moved to the eye over d and put in minus-cylinder form
// (the axis turned by 90 and not otherwise normalised).
struct OcularConversion
{
    float Sph = 0;
    float Cyl = 0;
    float Axis = 0;
};
bool ConvertToOcularRx(float sph, float cyl, float axis, float d, OcularConversion& out);

// Radius (mm) of a surface of power D at index n, and the power of a radius: (n - 1) 1000 / x.
bool DioptresToMM(double n, double x, double& out);

// The refractive index of each option of the "Refractive index" frame (0..5).
inline constexpr int RefractiveIndexOptions = 6;
double RefractiveIndexOf(int option);
const char* RefractiveIndexCaption(int option);
