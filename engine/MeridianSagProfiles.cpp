/*
 * Evaluates meridian profiles: a sphere, cubic and bevel sphere joined piecewise, and two
 * smoothers that wrap another profile through a shared pointer and replace each listed junction's
 * neighbourhood with a cubic Hermite blend or a circular fillet. The smoothers work out their
 * pieces once in SetParams; SagAt and DerivAt then search those pieces by x and fall through to
 * the wrapped profile outside them. The fillet smoother keeps a Hermite smoother in reserve and
 * hands every call to it when any fillet fails. NimbraSmoothSagClass chains the piecewise profile
 * into the fillet smoother.
 */
#include "engine/MeridianSagProfiles.h"

#include "common/CheckedMath.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"

#include <cmath>
#include <fstream>

namespace {

constexpr double Pi = 3.14159265358979;
// Step for finite differences; the factors 100000 and 50000 below are 1/DiffStep and
// 1/(2·DiffStep), and 1.0000000000000002E-10 is about DiffStep squared.
constexpr double DiffStep = 0.00001;

double Radians(double degrees)
{
    return degrees * Pi / 180;
}

double Sign(double v)
{
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}

// Junction diameter i (1-based) of a caller's list.
double JunctionDiameter(const std::vector<double>& d, int i)
{
    // CheckedIndex tests i against 1..size before the zero-based read, so a junction count longer
    // than the list raises ArithError.
    return d[static_cast<std::size_t>(CheckedIndex(i, 1, static_cast<int>(d.size())) - 1)];
}

} // namespace

double MeridianSagClass::GetNonSmooth(int) const
{
    return 0;
}

// ---- NimbraSagClass ----

void NimbraSagClass::SetParams(double BOZR, double Angle1, double Angle2, double EccAtAngle2,
                               double BevelStartDiam, double BevelRad)
{
    set_ = false;
    const double s1 = std::sin(Radians(Angle1));
    const double c1 = std::cos(Radians(Angle1));
    BOZR_ = BOZR;
    BevelRad_ = BevelRad;
    // The sphere's slope x/sqrt(R²−x²) reaches tan(Angle1) at x = R·sin(Angle1); e.g. BOZR 7.8 and
    // Angle1 14 give x1 ≈ 1.887.
    x1_ = s1 * BOZR;
    // Sag, slope and half the curvature of the central sphere at x1.
    a0_ = (1 - c1) * BOZR;
    a1_ = CheckedDiv(s1, c1);
    a2_ = CheckedDiv(0.5, c1 * c1 * c1 * BOZR);
    // Where a conic of eccentricity EccAtAngle2 reaches slope tan(Angle2).
    const double s2 = std::sin(Radians(Angle2));
    const double x2 = CheckedDiv(BOZR, CheckedSqrt(CheckedDiv(1, s2 * s2) - EccAtAngle2 * EccAtAngle2));
    const double d = x2 - x1_;
    // a3 makes the cubic's slope a1 + 2·a2·d + 3·a3·d² equal tan(Angle2) at x2, so the cubic
    // leaves the sphere matching sag, slope and curvature and reaches the conic's slope at x2.
    a3_ = CheckedDiv(std::tan(Radians(Angle2)) - a1_ - 2 * a2_ * d, 3 * d * d);
    xb_ = BevelStartDiam * 0.5;
    // zc puts the bevel sphere's centre on the axis at the depth where its sag zc − sqrt(BevelRad²
    // − xb²) equals the cubic's sag at xb; CheckedSqrt raises when BevelRad < xb.
    zc_ = Checked(CubicSag(xb_ - x1_) + CheckedSqrt(BevelRad * BevelRad - xb_ * xb_));
    set_ = true;
}

double NimbraSagClass::SagAt(double x) const
{
    if (!set_)
        throw ArithError("profile not set");
    if (x < x1_)
        return CheckedDiv(x * x, CheckedSqrt(BOZR_ * BOZR_ - x * x) + BOZR_);
    if (x < xb_)
        return Checked(CubicSag(x - x1_));
    return Checked(zc_ - CheckedSqrt(BevelRad_ * BevelRad_ - x * x));
}

double NimbraSagClass::DerivAt(double x) const
{
    if (!set_)
        throw ArithError("profile not set");
    if (x < x1_)
        return CheckedDiv(x, CheckedSqrt(BOZR_ * BOZR_ - x * x));
    if (x < xb_) {
        double t = x - x1_;
        return Checked(a1_ + t * (2 * a2_ + 3 * a3_ * t));
    }
    return CheckedDiv(x, CheckedSqrt(BevelRad_ * BevelRad_ - x * x));
}

// ---- SmoothMeridianClass ----

void SmoothMeridianClass::SetParams(std::shared_ptr<const MeridianSagClass> tMeridian,
                                    const std::vector<double>& dblNonSmoothD, int lngNonSmooth,
                                    double dblBlendRadius)
{
    tMeridian_ = std::move(tMeridian);
    blends_.clear();
    const MeridianSagClass& f = Wrapped();
    for (int i = 1; i <= lngNonSmooth; ++i) {
        const double xj = JunctionDiameter(dblNonSmoothD, i) * 0.5;
        const double R = dblBlendRadius;
        const double zj = f.SagAt(xj);
        const double mLeft = (zj - f.SagAt(xj - DiffStep)) * 100000;
        const double mRight = (f.SagAt(xj + DiffStep) - zj) * 100000;
        const double sLeft = std::sqrt(mLeft * mLeft + 1);
        const double sRight = std::sqrt(mRight * mRight + 1);
        double P = CheckedDiv((mLeft + mRight) * R, sLeft + sRight);
        double Q = P * mRight - sRight * R;
        // The sign flip keeps XL left and XR right of the junction for either turn. With R 1,
        // mLeft 0 and mRight 1: P 0.414, Q −1, flipped, so XL = xj − 0.414 and XR = xj + 0.293.
        if (mRight > mLeft) {
            P = -P;
            Q = -Q;
        }
        // Where a circle of radius R touches both one-sided tangents through the junction.
        Blend b{};
        b.XL = Checked(xj + (Q * mLeft + P) / (mLeft * mLeft + 1));
        b.XR = Checked(xj + (Q * mRight + P) / (mRight * mRight + 1));
        b.ZL = f.SagAt(b.XL);
        b.ZR = f.SagAt(b.XR);
        // End slopes come from central differences on the wrapped profile and are scaled by the
        // blend width, as the Hermite basis on v in 0..1 needs.
        b.DL = Checked((b.XR - b.XL) * MeridianDeriv(b.XL, f));
        b.DR = Checked((b.XR - b.XL) * MeridianDeriv(b.XR, f));
        blends_.push_back(b);
    }
}

double SmoothMeridianClass::MeridianDeriv(double x, const MeridianSagClass& Meridian)
{
    return Checked((Meridian.SagAt(x + DiffStep) - Meridian.SagAt(x - DiffStep)) * 50000);
}

const MeridianSagClass& SmoothMeridianClass::Wrapped() const
{
    if (!tMeridian_)
        throw ArithError("profile not set");
    return *tMeridian_;
}

const SmoothMeridianClass::Blend* SmoothMeridianClass::BlendAt(double x) const
{
    for (const Blend& b : blends_)
        if (b.XL < x && x < b.XR)
            return &b;
    return nullptr;
}

double SmoothMeridianClass::SagAt(double x) const
{
    const Blend* b = BlendAt(x);
    if (!b)
        return Wrapped().SagAt(x);
    const double h = b->XR - b->XL;
    const double v = (x - b->XL) / h;
    const double w = (b->XR - x) / h;
    // Cubic Hermite in v = (x − XL)/h and w = 1 − v: at v 0 it gives ZL with slope DL/h, at v 1 ZR
    // with slope DR/h.
    return Checked(((2 * v + 1) * b->ZL + v * b->DL) * w * w + ((2 * w + 1) * b->ZR - w * b->DR) * v * v);
}

double SmoothMeridianClass::DerivAt(double x) const
{
    const Blend* b = BlendAt(x);
    if (!b)
        return Wrapped().DerivAt(x);
    const double h = b->XR - b->XL;
    const double v = (x - b->XL) / h;
    const double w = (b->XR - x) / h;
    return CheckedDiv(w * (w - 2 * v) * b->DL + v * (v - 2 * w) * b->DR + 6 * v * w * (b->ZR - b->ZL), h);
}

// ---- SmoothMeridianClass2 ----

void SmoothMeridianClass2::SetParams(std::shared_ptr<const MeridianSagClass> SagFn,
                                     const std::vector<double>& dblNonSmoothD, int lngNonSmooth,
                                     double dblBlendRadius)
{
    SagFn_ = std::move(SagFn);
    fillets_.clear();
    const MeridianSagClass& f = Wrapped();
    // The fillet uses the radius's magnitude; its side comes from rho, positive when the slope
    // drops across the junction.
    const double radius = std::fabs(dblBlendRadius);
    for (int i = 1; i <= lngNonSmooth; ++i) {
        const double xj = JunctionDiameter(dblNonSmoothD, i) * 0.5;
        double xa = xj - 0.00002;
        double xb = xj + 0.00002;
        const double rho = f.DerivAt(xa) > f.DerivAt(xb) ? radius : -radius;

        bool computed = false;  // a centre pair was worked out for this junction
        bool alreadySmooth = false;
        double E = 0, za = 0, zb = 0, cxa = 0, cza = 0;
        for (int pass = 1; pass <= 10 && xa < xj && xj < xb; ++pass) {
            za = f.SagAt(xa);
            zb = f.SagAt(xb);
            const double ma = f.DerivAt(xa);
            const double mb = f.DerivAt(xb);
            // Equal slopes on the first pass mean there is no corner to round; on a later pass the
            // loop just stops and the checks below judge the last centre pair.
            if (std::fabs(mb - ma) < 1e-6) {
                alreadySmooth = !computed;
                break;
            }
            const double qa = std::sqrt(ma * ma + 1);
            const double qb = std::sqrt(mb * mb + 1);
            // Each tangent point gives a centre a distance rho along its normal; E is the squared
            // gap between the two centres, zero when one circle of radius rho touches both.
            cxa = xa + ma * rho / qa;
            cza = za - rho / qa;
            const double cxb = xb + mb * rho / qb;
            const double czb = zb - rho / qb;
            const double dx = cxa - cxb;
            const double dz = cza - czb;
            E = Checked(dz * dz + dx * dx);
            computed = true;
            if (E < 1e-20)
                break;
            const double ka = (f.SagAt(xa + DiffStep) + f.SagAt(xa - DiffStep) - 2 * za) / 1.0000000000000002E-10;
            const double kb = (f.SagAt(xb + DiffStep) + f.SagAt(xb - DiffStep) - 2 * zb) / 1.0000000000000002E-10;
            // ga and gb are how fast each centre's x moves per mm of its tangent point, d/dx of x
            // + m·rho/sqrt(m² + 1), and serve as the Newton denominators.
            const double ga = ka * rho / std::pow(ma * ma + 1, 1.5) + 1;
            const double gb = kb * rho / std::pow(mb * mb + 1, 1.5) + 1;
            xa = Checked(xa - CheckedDiv(mb * dx - dz, (mb - ma) * ga));
            xb = Checked(xb - CheckedDiv(ma * dx - dz, (mb - ma) * gb));
        }

        if (alreadySmooth) {
            // No slope break to round: the junction keeps the wrapped profile.
            fillets_.push_back(Fillet{xj, xj, 0, 0, 0, 0, 0});
            continue;
        }
        const bool crossed = !(xa < xj && xj < xb);
        // Fallback when no centre pair was found, the points crossed the junction, the interval
        // shrank to 1e-6 mm or less, or the centres are more than 1e-8 mm apart; the negated
        // comparisons also catch NaN. Every junction is then re-blended with the signed radius.
        if (!computed || crossed || !(xb - xa > 1e-6) || !(E < 1e-16)) {
            fallback_ = true;
            if (!fallbackBlend_)
                fallbackBlend_ = std::make_unique<SmoothMeridianClass>();
            fallbackBlend_->SetParams(SagFn_, dblNonSmoothD, lngNonSmooth, dblBlendRadius);
            return;
        }
        Fillet fl{};
        fl.XA = xa;
        fl.XB = xb;
        fl.CZ = cza;
        fl.CX = cxa;
        // Q1 and Q2 make the root in SagAt equal |cza − za| at XA and |cza − zb| at XB, so the
        // fillet meets the profile at both tangent points.
        fl.Q1 = (cza - za) * (cza - za) / (xb - xa);
        fl.Q2 = (cza - zb) * (cza - zb) / (xb - xa);
        fl.SGN = Sign(za - cza);
        fillets_.push_back(fl);
    }
    fallback_ = false;
}

const MeridianSagClass& SmoothMeridianClass2::Wrapped() const
{
    if (!SagFn_)
        throw ArithError("profile not set");
    return *SagFn_;
}

const SmoothMeridianClass2::Fillet* SmoothMeridianClass2::FilletAt(double x) const
{
    for (const Fillet& f : fillets_)
        if (f.XA < x && x < f.XB)
            return &f;
    return nullptr;
}

double SmoothMeridianClass2::FilletStart(int i) const
{
    return fillets_[static_cast<std::size_t>(CheckedIndex(i, 1, static_cast<int>(fillets_.size())) - 1)].XA;
}

double SmoothMeridianClass2::FilletEnd(int i) const
{
    return fillets_[static_cast<std::size_t>(CheckedIndex(i, 1, static_cast<int>(fillets_.size())) - 1)].XB;
}

double SmoothMeridianClass2::SagAt(double x) const
{
    if (fallback_)
        return fallbackBlend_->SagAt(x);
    const Fillet* f = FilletAt(x);
    if (!f)
        return Wrapped().SagAt(x);
    const double w = CheckedSqrt((f->XB - x) * f->Q1 + (x - f->XA) * f->Q2 + (x - f->XA) * (f->XB - x));
    return Checked(f->CZ + f->SGN * w);
}

double SmoothMeridianClass2::DerivAt(double x) const
{
    if (fallback_)
        return fallbackBlend_->DerivAt(x);
    const Fillet* f = FilletAt(x);
    if (!f)
        return Wrapped().DerivAt(x);
    const double w = CheckedSqrt((f->XB - x) * f->Q1 + (x - f->XA) * f->Q2 + (x - f->XA) * (f->XB - x));
    return CheckedDiv(f->SGN * (f->CX - x), w);
}

// ---- NimbraSmoothSagClass ----

void NimbraSmoothSagClass::SetParams(double BOZR, double Angle1, double Angle2, double EccAtAngle2,
                                     double BevelStartDiam, double BevelRad, double BlendRad)
{
    // Both objects are new and profile_ is assigned only after both SetParams succeed, so a throw
    // leaves the previous chain in use.
    auto raw = std::make_shared<NimbraSagClass>();
    raw->SetParams(BOZR, Angle1, Angle2, EccAtAngle2, BevelStartDiam, BevelRad);
    auto smooth = std::make_shared<SmoothMeridianClass2>();
    smooth->SetParams(raw, {2 * raw->GetBlendPoint()}, 1, BlendRad);
    profile_ = std::move(smooth);
}

double NimbraSmoothSagClass::SagAt(double x) const
{
    if (!profile_)
        throw ArithError("no aspheric-back profile set");
    return profile_->SagAt(x);
}

double NimbraSmoothSagClass::DerivAt(double x) const
{
    if (!profile_)
        throw ArithError("no aspheric-back profile set");
    return profile_->DerivAt(x);
}

void NimbraSmoothSagClass::NimbraSmoothTest(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return;
    out << "\"x\",\"sag\",\"deriv\",\"inst. curv\"\r\n";
    // 601 rows, x from 0 to 6 mm; curvature is a second difference with step 0.0001 divided by its
    // square 1e-8.
    for (int step = 0; step <= 600; ++step) {
        const double x = step * 0.01;
        const double k = (SagAt(x - 0.0001) + SagAt(x + 0.0001) - 2 * SagAt(x)) / 1e-8;
        const double m = DerivAt(x);
        const double rc = CheckedDiv(std::pow(1 + m * m, 1.5), k);
        out << GeneralNumber(x) << ',' << GeneralNumber(SagAt(x)) << ',' << GeneralNumber(m) << ','
            << GeneralNumber(rc) << "\r\n";
    }
    out.close();
    if (!out)
        return;
    ShowMessage("Wrote nimbra sag data to test.csv", ProgramTitle, MsgIcon::None);
}
