#include "EllipsoidFit.h"

#include "RigidMotion.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>

namespace analysis {

namespace {

// Parameters: centre K of the apex's mean curvature (3), a tilt of the frame
// as a Cayley vector (w1, w2) about e1 and e2, the apical curvature form
// [a b; b c] across the axis, and q. With rbar = 2 / (a + c) the apex is
// K + rbar axis, so tilting about K leaves a sphere where it is and the fit
// need not follow a curved valley on a nearly spherical cornea. The form
// carries the turn of the cap about its axis, which a pair of principal
// curvatures and a spin angle could not: that angle is lost on a round cap.
constexpr int ParameterCount = 9;
constexpr int MinimumPoints = ParameterCount;
constexpr int MaxIterations = 500;
// A cap flatter than this (mean apical radius, mm) is a plane, not a cornea.
constexpr double MaxApicalRadius = 1e4;
constexpr double MissingMagnitude = 1e20;
// Converged once the best step of the local model would lower the cost by
// less than this share of it, or the RMS distance by less than about
// 1E-12 mm: far below what the data resolve either way.
constexpr double RelativeGainTolerance = 1e-10;
constexpr double AbsoluteGainPerWeight = 1e-24;  // mm^2

enum Index { Kx, Ky, Kz, W1, W2, A, B, C, Q };

using Parameters = std::array<double, ParameterCount>;
using Mask = std::array<bool, ParameterCount>;
using Square = Eigen::Matrix<double, ParameterCount, ParameterCount>;
using Column = Eigen::Matrix<double, ParameterCount, 1>;

// Rotation of the Cayley vector w: I + 2 / (1 + g.g) ([g]x + [g]x^2), g = w / 2.
Eigen::Matrix3d Cayley(double wx, double wy, double wz)
{
    const Eigen::Vector3d g(0.5 * wx, 0.5 * wy, 0.5 * wz);
    Eigen::Matrix3d cross;
    cross << 0, -g.z(), g.y(), g.z(), 0, -g.x(), -g.y(), g.x(), 0;
    const double f = 2 / (1 + g.squaredNorm());
    return Eigen::Matrix3d::Identity() + f * (cross + cross * cross);
}

struct State {
    Parameters Theta{};
    Eigen::Matrix3d Base = Eigen::Matrix3d::Identity();
};

Eigen::Matrix3d FrameOf(const State& s) { return s.Base * Cayley(s.Theta[W1], s.Theta[W2], 0); }

// Folds the tilt into the base frame, so the Jacobian is always taken at
// w = 0 and the Cayley vector stays small.
void Rebase(State& s)
{
    s.Base = FrameOf(s);
    s.Theta[W1] = s.Theta[W2] = 0;
}

double MeanRadius(const Parameters& t) { return 2 / (t[A] + t[C]); }

// The cap of one evaluation, shared by every point.
struct Placed {
    Eigen::Matrix3d Frame;  // columns e1, e2, axis
    Eigen::Vector3d K;
    double Rbar, A, B, C, Q;
};

Placed Place(const State& s)
{
    return {FrameOf(s), Eigen::Vector3d(s.Theta[Kx], s.Theta[Ky], s.Theta[Kz]), MeanRadius(s.Theta),
            s.Theta[A], s.Theta[B], s.Theta[C], s.Theta[Q]};
}

// Signed distance, to first order, of a point from the cap f = 0, with
// f = a x^2 + 2 b x y + c y^2 + q s^2 - 2 s in the cap's frame (s the depth
// below the apex); m is the point in the frame about K.
struct PointFit {
    double X, Y, S;
    double Gx, Gy, Gz, InvG;
    double R;
};

inline PointFit Evaluate(const Placed& cap, const Eigen::Vector3d& m)
{
    PointFit p;
    p.X = m.x();
    p.Y = m.y();
    p.S = cap.Rbar - m.z();
    const double f = cap.A * p.X * p.X + 2 * cap.B * p.X * p.Y + cap.C * p.Y * p.Y + cap.Q * p.S * p.S - 2 * p.S;
    p.Gx = 2 * (cap.A * p.X + cap.B * p.Y);
    p.Gy = 2 * (cap.B * p.X + cap.C * p.Y);
    p.Gz = 2 - 2 * cap.Q * p.S;
    // The gradient vanishes only at the ellipsoid's centre; keep it off zero.
    p.InvG = 1 / std::sqrt(p.Gx * p.Gx + p.Gy * p.Gy + p.Gz * p.Gz + 1e-24);
    p.R = f * p.InvG;
    return p;
}

double Cost(const std::vector<WeightedPoint>& points, const State& s)
{
    const Placed cap = Place(s);
    const Eigen::Matrix3d toFrame = cap.Frame.transpose();
    double cost = 0;
    for (const WeightedPoint& wp : points) {
        const double r = Evaluate(cap, toFrame * (wp.Position - cap.K)).R;
        cost += wp.Weight * r * r;
    }
    return cost;
}

// The normal equations J^T W J and J^T W r, point by point, at w = 0 (the
// state is rebased). Only the lower triangle of `normal` is filled.
void Accumulate(const std::vector<WeightedPoint>& points, const State& s, Square& normal, Column& gradient)
{
    const Placed cap = Place(s);
    const Eigen::Matrix3d toFrame = cap.Frame.transpose();
    const double halfRbar2 = 0.5 * cap.Rbar * cap.Rbar;
    normal.setZero();
    gradient.setZero();
    Column j;
    for (const WeightedPoint& wp : points) {
        const Eigen::Vector3d m = toFrame * (wp.Position - cap.K);
        const PointFit p = Evaluate(cap, m);
        const double ri = p.R * p.InvG;
        // By the frame coordinates x, y and z = -s.
        const Eigen::Vector3d u((p.Gx - ri * (2 * cap.A * p.Gx + 2 * cap.B * p.Gy)) * p.InvG,
                                (p.Gy - ri * (2 * cap.B * p.Gx + 2 * cap.C * p.Gy)) * p.InvG,
                                p.Gz * (1 - 2 * cap.Q * ri) * p.InvG);
        // x, y, z = frame^T (point - K) - rbar e3; the tilt turns m about e1, e2.
        j.head<3>() = -(cap.Frame * u);
        j(W1) = u.y() * m.z() - u.z() * m.y();
        j(W2) = u.z() * m.x() - u.x() * m.z();
        // rbar = 2 / (a + c) moves the apex along the axis.
        const double viaRbar = u.z() * halfRbar2;
        j(A) = (p.X * p.X - 2 * ri * p.Gx * p.X) * p.InvG + viaRbar;
        j(B) = (2 * p.X * p.Y - 2 * ri * (p.Gx * p.Y + p.Gy * p.X)) * p.InvG;
        j(C) = (p.Y * p.Y - 2 * ri * p.Gy * p.Y) * p.InvG + viaRbar;
        j(Q) = (p.S * p.S + 2 * ri * p.Gz * p.S) * p.InvG;
        normal.selfadjointView<Eigen::Lower>().rankUpdate(j, wp.Weight);
        gradient.noalias() += (wp.Weight * p.R) * j;
    }
    normal.triangularView<Eigen::StrictlyUpper>() = normal.transpose();
}

bool AllFinite(const Parameters& t)
{
    return std::all_of(t.begin(), t.end(), [](double v) { return std::isfinite(v); });
}

bool Runaway(const Parameters& t)
{
    return !(std::fabs(t[A] + t[C]) > 2 / MaxApicalRadius);
}

struct Descent {
    bool Converged = false;
    int Iterations = 0;
    double Cost = 0;
};

// Levenberg-Marquardt on the parameters marked active; the others stay fixed.
Descent Minimise(const std::vector<WeightedPoint>& points, double weightSum, State& state, const Mask& active)
{
    Descent d;
    d.Cost = Cost(points, state);
    double lambda = 1e-3;
    Square normal, damped;
    Column gradient;

    for (; d.Iterations < MaxIterations && !d.Converged; ++d.Iterations) {
        if (!std::isfinite(d.Cost)) break;
        Accumulate(points, state, normal, gradient);
        if (!normal.allFinite() || !gradient.allFinite()) break;
        // Directions the data do not fix (the tilt of a sphere) get no step:
        // damping them only lets the fit creep along them for ever.
        const double floor = 1e-12 * std::max(normal.diagonal().maxCoeff(), 1e-300);
        Mask use = active;
        for (int k = 0; k < ParameterCount; ++k)
            if (!(normal(k, k) > floor)) use[static_cast<std::size_t>(k)] = false;
        for (int k = 0; k < ParameterCount; ++k)
            if (!use[static_cast<std::size_t>(k)]) {
                normal.row(k).setZero();
                normal.col(k).setZero();
                normal(k, k) = 1;
                gradient(k) = 0;
            }

        // The Gauss-Newton step's gain, g^T N^-1 g, bounds what any step can win.
        damped = normal;
        damped.diagonal().array() += floor;
        const double bestGain = gradient.dot(damped.ldlt().solve(gradient));
        if (std::isfinite(bestGain) &&
            bestGain <= RelativeGainTolerance * d.Cost + AbsoluteGainPerWeight * weightSum) {
            d.Converged = true;
            break;
        }

        bool stepped = false;
        while (!stepped && lambda < 1e16) {
            damped = normal;
            for (int k = 0; k < ParameterCount; ++k)
                if (use[static_cast<std::size_t>(k)]) damped(k, k) += lambda * normal(k, k) + floor;
            const Column step = damped.ldlt().solve(-gradient);
            State trial = state;
            for (int k = 0; k < ParameterCount; ++k) trial.Theta[static_cast<std::size_t>(k)] += step(k);
            const double trialCost =
                step.allFinite() && AllFinite(trial.Theta) && !Runaway(trial.Theta) ? Cost(points, trial) : HUGE_VAL;
            if (std::isfinite(trialCost) && trialCost <= d.Cost) {
                state = trial;
                Rebase(state);
                d.Cost = trialCost;
                lambda = std::max(lambda / 3, 1e-12);
                stepped = true;
            } else {
                lambda *= 4;
            }
        }
        if (!stepped) d.Converged = true;  // no step lowers the cost any more
    }
    if (Runaway(state.Theta)) d.Converged = false;
    return d;
}

State ToState(const EllipsoidCap& cap)
{
    State s;
    s.Base = cap.Frame;
    const double rbar = 2 / (cap.K1 + cap.K2);
    const Eigen::Vector3d k = cap.Apex - rbar * cap.Axis();
    s.Theta = {k.x(), k.y(), k.z(), 0, 0, cap.K1, 0, cap.K2, cap.Q};
    return s;
}

EllipsoidCap FromState(const State& s)
{
    EllipsoidCap cap;
    const Eigen::Matrix3d frame = FrameOf(s);
    // Principal meridians of the form [a b; b c]: turn e1, e2 by phi.
    const double a = s.Theta[A], b = s.Theta[B], c = s.Theta[C];
    const double phi = 0.5 * std::atan2(2 * b, a - c);
    const double cs = std::cos(phi), sn = std::sin(phi);
    Eigen::Matrix3d principal = frame;
    principal.col(0) = cs * frame.col(0) + sn * frame.col(1);
    principal.col(1) = -sn * frame.col(0) + cs * frame.col(1);
    // Re-orthonormalise so rounding never leaves an axis component beyond 1.
    Eigen::JacobiSVD<Eigen::Matrix3d> svd(principal, Eigen::ComputeFullU | Eigen::ComputeFullV);
    cap.Frame = svd.matrixU() * svd.matrixV().transpose();
    cap.Frame = cap.Frame.cwiseMax(-1.0).cwiseMin(1.0);
    cap.K1 = a * cs * cs + 2 * b * cs * sn + c * sn * sn;
    cap.K2 = a * sn * sn - 2 * b * cs * sn + c * cs * cs;
    cap.Q = s.Theta[Q];
    cap.Apex = Eigen::Vector3d(s.Theta[Kx], s.Theta[Ky], s.Theta[Kz]) + MeanRadius(s.Theta) * frame.col(2);
    return cap;
}

}  // namespace

std::vector<WeightedPoint> UsablePoints(const double* xyz, std::size_t stride, const double* weights,
                                        int count)
{
    std::vector<WeightedPoint> points;
    if (xyz == nullptr || weights == nullptr || count <= 0) return points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double* p = xyz + stride * static_cast<std::size_t>(i);
        const double w = weights[i];
        bool usable = std::isfinite(w) && w > 0;
        for (int c = 0; c < 3 && usable; ++c)
            usable = std::isfinite(p[c]) && std::fabs(p[c]) < MissingMagnitude;
        if (usable) points.push_back({Eigen::Vector3d(p[0], p[1], p[2]), w});
    }
    return points;
}

EllipsoidCap InitialCap(const std::vector<WeightedPoint>& points)
{
    // Algebraic sphere |x|^2 + D x + E y + F z + G = 0, weighted, in a frame
    // centred on the weighted centroid for conditioning.
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    double weightSum = 0;
    for (const WeightedPoint& wp : points) {
        centroid += wp.Weight * wp.Position;
        weightSum += wp.Weight;
    }
    centroid /= weightSum;

    Eigen::MatrixXd a(static_cast<Eigen::Index>(points.size()), 4);
    Eigen::VectorXd b(static_cast<Eigen::Index>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double sw = std::sqrt(points[i].Weight);
        const Eigen::Vector3d q = points[i].Position - centroid;
        const auto row = static_cast<Eigen::Index>(i);
        a.row(row) << sw * q.x(), sw * q.y(), sw * q.z(), sw;
        b(row) = -sw * q.squaredNorm();
    }
    const Eigen::Vector4d c = a.colPivHouseholderQr().solve(b);
    const Eigen::Vector3d centre = centroid - 0.5 * c.head<3>();
    const double radiusSquared = 0.25 * c.head<3>().squaredNorm() - c(3);

    EllipsoidCap cap;
    const Eigen::Vector3d towards = centroid - centre;
    if (c.allFinite() && radiusSquared > 0 && towards.norm() > 0 && towards.z() > 0.1 * towards.norm()) {
        const double radius = std::sqrt(radiusSquared);
        const Eigen::Vector3d axis = towards.normalized();
        cap.Frame = MakeRigidMotion(Eigen::Vector3d::Zero(), Eigen::Vector3d::UnitZ(), axis).Rotation;
        cap.Apex = centre + radius * axis;
        cap.K1 = cap.K2 = cap.Q = 1 / radius;
        return cap;
    }
    // No sensible sphere: a typical cornea at the highest point, upright.
    const WeightedPoint* top = &points.front();
    for (const WeightedPoint& wp : points)
        if (wp.Position.z() > top->Position.z()) top = &wp;
    cap.Apex = top->Position;
    cap.K1 = cap.K2 = cap.Q = 1 / 8.0;
    return cap;
}

EllipsoidFitResult FitEllipsoidCap(const std::vector<WeightedPoint>& points)
{
    EllipsoidFitResult result;
    if (static_cast<int>(points.size()) < MinimumPoints) return result;

    State state = ToState(InitialCap(points));
    if (!AllFinite(state.Theta)) {
        result.Status = FitStatus::NotConverged;
        return result;
    }
    double weightSum = 0;
    for (const WeightedPoint& wp : points) weightSum += wp.Weight;
    // First with the axis held (the cap may still turn about it), then free.
    const Descent held =
        Minimise(points, weightSum, state, {true, true, true, false, false, true, true, true, true});
    const Descent free = Minimise(points, weightSum, state, {true, true, true, true, true, true, true, true, true});

    result.Iterations = held.Iterations + free.Iterations;
    result.Cap = FromState(state);
    result.RmsDistance = std::sqrt(free.Cost / weightSum);
    const EllipsoidCap& cap = result.Cap;
    if (!free.Converged || !AllFinite(state.Theta) || !std::isfinite(result.RmsDistance) ||
        !cap.Frame.allFinite() || !cap.Apex.allFinite()) {
        result.Status = FitStatus::NotConverged;
    } else if (!(cap.K1 > 0) || !(cap.K2 > 0) || !(cap.Q > 0) || !(cap.Axis().z() > 0)) {
        result.Status = FitStatus::NotAnEllipsoid;
    } else {
        result.Status = FitStatus::Converged;
    }
    return result;
}

}  // namespace analysis
