#pragma once

#include <memory>
#include <string>
#include <vector>

// Rotationally symmetric surfaces described by sag (depth below the apex plane, mm,
// positive) against semi-chord x (mm from the axis). Nothing here traps errors: an
// evaluation outside a sphere's reach, or a profile used before its SetParams, raises
// ArithError to the caller.

// The interface every profile implements, slots in this order.
class MeridianSagClass
{
public:
    virtual ~MeridianSagClass() = default;
    // Sag at semi-chord x.
    virtual double SagAt(double x) const = 0;
    // Slope dSag/dx at x.
    virtual double DerivAt(double x) const = 0;
    // The i-th non-smooth point; no profile tracks them, so always 0.
    virtual double GetNonSmooth(int i) const;
};

// Central sphere, a cubic transition continuing it to second order, then a bevel sphere
// meeting the cubic in sag (not in slope) at the bevel start.
class NimbraSagClass final : public MeridianSagClass
{
public:
    // Radii and diameters in mm, angles in degrees. Raises ArithError when the cubic or
    // the bevel sphere cannot be built (e.g. BevelRad below the bevel semi-chord).
    void SetParams(double BOZR, double Angle1, double Angle2, double EccAtAngle2, double BevelStartDiam,
                   double BevelRad);
    // Semi-chord xb where the bevel sphere starts.
    double GetBlendPoint() const { return xb_; }
    double SagAt(double x) const override;
    double DerivAt(double x) const override;

private:
    double CubicSag(double t) const { return a0_ + t * (a1_ + t * (a2_ + t * a3_)); }

    bool set_ = false;
    double BOZR_ = 0;
    double BevelRad_ = 0;
    double x1_ = 0;
    double a0_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
    double xb_ = 0;
    double zc_ = 0;
};

// Cubic Hermite blends over the listed junctions of any profile; the fallback of the
// circular fillets.
class SmoothMeridianClass final : public MeridianSagClass
{
public:
    // dblNonSmoothD(1..lngNonSmooth) are junction diameters (dblNonSmoothD[0] is the first);
    // dblBlendRadius is used with its sign. Raises ArithError for a count beyond the list.
    void SetParams(std::shared_ptr<const MeridianSagClass> tMeridian, const std::vector<double>& dblNonSmoothD,
                   int lngNonSmooth, double dblBlendRadius);
    // Central-difference slope of a profile with step 0.00001.
    static double MeridianDeriv(double x, const MeridianSagClass& Meridian);
    double SagAt(double x) const override;
    double DerivAt(double x) const override;

private:
    struct Blend
    {
        double XL, XR, ZL, ZR, DL, DR;
    };
    const MeridianSagClass& Wrapped() const;
    const Blend* BlendAt(double x) const;

    std::shared_ptr<const MeridianSagClass> tMeridian_;
    std::vector<Blend> blends_;
};

// Circular fillets of radius |dblBlendRadius| over the listed junctions of any profile,
// found by Newton iteration on the two tangent points. When any junction's fillet cannot
// be found, every junction is blended by SmoothMeridianClass instead.
class SmoothMeridianClass2 final : public MeridianSagClass
{
public:
    void SetParams(std::shared_ptr<const MeridianSagClass> SagFn, const std::vector<double>& dblNonSmoothD,
                   int lngNonSmooth, double dblBlendRadius);
    double SagAt(double x) const override;
    double DerivAt(double x) const override;

    // True when the last SetParams settled on the Hermite blends.
    bool UsesFallback() const { return fallback_; }
    // Tangent points of junction i (1-based) when filleted.
    double FilletStart(int i) const;
    double FilletEnd(int i) const;

private:
    struct Fillet
    {
        double XA, XB, CX, CZ, Q1, Q2, SGN;
    };
    const MeridianSagClass& Wrapped() const;
    const Fillet* FilletAt(double x) const;

    std::shared_ptr<const MeridianSagClass> SagFn_;
    std::vector<Fillet> fillets_;
    bool fallback_ = false;
    std::unique_ptr<SmoothMeridianClass> fallbackBlend_;
};

// The aspheric-back design's profile: NimbraSagClass with its bevel junction filleted.
class NimbraSmoothSagClass final : public MeridianSagClass
{
public:
    // Builds a fresh raw profile and fillet on every call; the previous chain is released.
    void SetParams(double BOZR, double Angle1, double Angle2, double EccAtAngle2, double BevelStartDiam,
                   double BevelRad, double BlendRad);
    // Raise ArithError before the first SetParams.
    double SagAt(double x) const override;
    double DerivAt(double x) const override;
    bool IsSet() const { return profile_ != nullptr; }
    // Diagnostic: writes x, sag, slope and radius of curvature for x = 0 to 6 step 0.01 to
    // path (C locale), then says so. Nothing is written or said when the file cannot be
    // opened.
    void NimbraSmoothTest(const std::string& path = "test.csv") const;

private:
    std::shared_ptr<const MeridianSagClass> profile_;
};
