#include "EllipsoidFit.h"

#include "RigidMotion.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>

namespace analysis {

namespace {

// Parameters: centre of the apex's mean curvature K (3), a turn of the frame
// as a Cayley vector w (3), k1, k2, q. With rbar = 2 / (k1 + k2) the apex is
// K + rbar axis, so tilting about K leaves a sphere where it is and the fit
// need not follow a curved valley on a nearly spherical cornea.
constexpr int ParameterCount = 9;
constexpr int MinimumPoints = ParameterCount;
constexpr int MaxIterations = 500;
// A cap flatter than this (mean apical radius, mm) is a plane, not a cornea.
constexpr double MaxApicalRadius = 1e4;
constexpr double MissingMagnitude = 1e20;

using Parameters = std::array<double, ParameterCount>;
using Mask = std::array<bool, ParameterCount>;

// Value with its derivatives by the fit parameters, for an exact Jacobian.
struct Jet {
    double v = 0;
    std::array<double, ParameterCount> d{};
    Jet() = default;
    Jet(double value) : v(value) {}  // constants mix freely
    static Jet Variable(double value, int index)
    {
        Jet j(value);
        j.d[static_cast<std::size_t>(index)] = 1;
        return j;
    }
};

Jet operator+(const Jet& a, const Jet& b)
{
    Jet r(a.v + b.v);
    for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = a.d[i] + b.d[i];
    return r;
}
Jet operator-(const Jet& a, const Jet& b)
{
    Jet r(a.v - b.v);
    for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = a.d[i] - b.d[i];
    return r;
}
Jet operator*(const Jet& a, const Jet& b)
{
    Jet r(a.v * b.v);
    for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = a.d[i] * b.v + a.v * b.d[i];
    return r;
}
Jet operator/(const Jet& a, const Jet& b)
{
    Jet r(a.v / b.v);
    for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = (a.d[i] - r.v * b.d[i]) / b.v;
    return r;
}
Jet sqrt(const Jet& a)
{
    Jet r(std::sqrt(a.v));
    for (std::size_t i = 0; i < r.d.size(); ++i) r.d[i] = a.d[i] / (2 * r.v);
    return r;
}
using std::sqrt;

template <class T>
using Mat3 = std::array<std::array<T, 3>, 3>;

// Rotation of the Cayley vector w: I + 2 / (1 + g.g) ([g]x + [g]x^2), g = w / 2.
template <class T>
Mat3<T> Cayley(const T& wx, const T& wy, const T& wz)
{
    const T gx = wx * T(0.5), gy = wy * T(0.5), gz = wz * T(0.5);
    const T f = T(2.0) / (T(1.0) + gx * gx + gy * gy + gz * gz);
    const Mat3<T> g = {{{T(0.0), T(0.0) - gz, gy}, {gz, T(0.0), T(0.0) - gx}, {T(0.0) - gy, gx, T(0.0)}}};
    Mat3<T> r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            T g2 = T(0.0);
            for (int k = 0; k < 3; ++k) g2 = g2 + g[i][k] * g[k][j];
            r[i][j] = T(i == j ? 1.0 : 0.0) + f * (g[i][j] + g2);
        }
    return r;
}

// The cap's frame (columns e1, e2, axis) and apex for parameters t, shared
// by every point of one evaluation.
template <class T>
struct Placed {
    Mat3<T> Frame;
    std::array<T, 3> Apex;
    T K1, K2, Q;
};

template <class T>
Placed<T> Place(const std::array<T, ParameterCount>& t, const Eigen::Matrix3d& base)
{
    const Mat3<T> c = Cayley(t[3], t[4], t[5]);
    Placed<T> p;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            T sum = T(0.0);
            for (std::size_t k = 0; k < 3; ++k)
                sum = sum + T(base(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(k))) * c[k][j];
            p.Frame[i][j] = sum;
        }
    p.K1 = t[6];
    p.K2 = t[7];
    p.Q = t[8];
    const T rbar = T(2.0) / (p.K1 + p.K2);
    for (std::size_t i = 0; i < 3; ++i) p.Apex[i] = t[i] + rbar * p.Frame[i][2];
    return p;
}

template <class T>
T Residual(const Placed<T>& cap, const Eigen::Vector3d& point)
{
    std::array<T, 3> d;
    for (std::size_t i = 0; i < 3; ++i) d[i] = T(point(static_cast<Eigen::Index>(i))) - cap.Apex[i];
    std::array<T, 3> l;
    for (std::size_t j = 0; j < 3; ++j)
        l[j] = cap.Frame[0][j] * d[0] + cap.Frame[1][j] * d[1] + cap.Frame[2][j] * d[2];
    const T s = T(0.0) - l[2];  // depth below the apex
    const T f = cap.K1 * l[0] * l[0] + cap.K2 * l[1] * l[1] + cap.Q * s * s - T(2.0) * s;
    const T gx = T(2.0) * cap.K1 * l[0], gy = T(2.0) * cap.K2 * l[1], gz = T(2.0) - T(2.0) * cap.Q * s;
    // The gradient vanishes only at the ellipsoid's centre; keep it off zero.
    return f / sqrt(gx * gx + gy * gy + gz * gz + T(1e-24));
}

struct State {
    Parameters Theta{};
    Eigen::Matrix3d Base = Eigen::Matrix3d::Identity();
};

Eigen::Matrix3d FrameOf(const State& s)
{
    const Mat3<double> c = Cayley(s.Theta[3], s.Theta[4], s.Theta[5]);
    Eigen::Matrix3d m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m(i, j) = c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    return s.Base * m;
}

// Folds the turn into the base frame so the Cayley vector stays small.
void Rebase(State& s)
{
    s.Base = FrameOf(s);
    s.Theta[3] = s.Theta[4] = s.Theta[5] = 0;
}

State ToState(const EllipsoidCap& cap)
{
    State s;
    s.Base = cap.Frame;
    const double rbar = 2 / (cap.K1 + cap.K2);
    const Eigen::Vector3d k = cap.Apex - rbar * cap.Axis();
    s.Theta = {k.x(), k.y(), k.z(), 0, 0, 0, cap.K1, cap.K2, cap.Q};
    return s;
}

EllipsoidCap FromState(const State& s)
{
    EllipsoidCap cap;
    // Re-orthonormalise so rounding never leaves an axis component beyond 1.
    const Eigen::Matrix3d frame = FrameOf(s);
    Eigen::JacobiSVD<Eigen::Matrix3d> svd(frame, Eigen::ComputeFullU | Eigen::ComputeFullV);
    cap.Frame = svd.matrixU() * svd.matrixV().transpose();
    cap.Frame = cap.Frame.cwiseMax(-1.0).cwiseMin(1.0);
    cap.K1 = s.Theta[6];
    cap.K2 = s.Theta[7];
    cap.Q = s.Theta[8];
    const double rbar = 2 / (cap.K1 + cap.K2);
    cap.Apex = Eigen::Vector3d(s.Theta[0], s.Theta[1], s.Theta[2]) + rbar * frame.col(2);
    return cap;
}

double Cost(const std::vector<WeightedPoint>& points, const State& s)
{
    const Placed<double> cap = Place(s.Theta, s.Base);
    double cost = 0;
    for (const WeightedPoint& wp : points) {
        const double r = Residual(cap, wp.Position);
        cost += wp.Weight * r * r;
    }
    return cost;
}

bool AllFinite(const Parameters& t)
{
    return std::all_of(t.begin(), t.end(), [](double v) { return std::isfinite(v); });
}

bool Runaway(const Parameters& t)
{
    return !(std::fabs(t[6] + t[7]) > 2 / MaxApicalRadius);
}

struct Descent {
    bool Converged = false;
    int Iterations = 0;
    double Cost = 0;
};

// Levenberg-Marquardt on the parameters marked active; the others stay fixed.
Descent Minimise(const std::vector<WeightedPoint>& points, State& state, const Mask& active)
{
    Descent d;
    d.Cost = Cost(points, state);
    double lambda = 1e-3;
    const auto m = static_cast<Eigen::Index>(points.size());
    Eigen::MatrixXd jacobian(m, ParameterCount);
    Eigen::VectorXd residuals(m);
    using Square = Eigen::Matrix<double, ParameterCount, ParameterCount>;
    using Column = Eigen::Matrix<double, ParameterCount, 1>;

    for (; d.Iterations < MaxIterations && !d.Converged; ++d.Iterations) {
        if (!std::isfinite(d.Cost)) break;
        if (d.Cost <= 1e-30 * static_cast<double>(points.size())) {
            d.Converged = true;
            break;
        }
        std::array<Jet, ParameterCount> jets;
        for (int k = 0; k < ParameterCount; ++k)
            jets[static_cast<std::size_t>(k)] = Jet::Variable(state.Theta[static_cast<std::size_t>(k)], k);
        const Placed<Jet> cap = Place(jets, state.Base);
        for (Eigen::Index i = 0; i < m; ++i) {
            const WeightedPoint& wp = points[static_cast<std::size_t>(i)];
            const double sw = std::sqrt(wp.Weight);
            const Jet r = Residual(cap, wp.Position);
            residuals(i) = sw * r.v;
            for (int k = 0; k < ParameterCount; ++k)
                jacobian(i, k) = active[static_cast<std::size_t>(k)] ? sw * r.d[static_cast<std::size_t>(k)] : 0.0;
        }
        const Square normal = jacobian.transpose() * jacobian;
        const Column gradient = jacobian.transpose() * residuals;
        if (!normal.allFinite() || !gradient.allFinite()) break;
        // Directions the data do not fix (the spin of a round cap, the tilt of
        // a sphere) get a floor of damping so they stay where they are.
        const double floor = 1e-12 * std::max(normal.diagonal().maxCoeff(), 1e-300);

        bool stepped = false;
        while (!stepped && lambda < 1e16) {
            Square damped = normal;
            for (int k = 0; k < ParameterCount; ++k)
                damped(k, k) = active[static_cast<std::size_t>(k)]
                                   ? normal(k, k) + lambda * std::max(normal(k, k), floor) + floor
                                   : 1.0;
            const Column step = damped.ldlt().solve(-gradient);
            State trial = state;
            for (int k = 0; k < ParameterCount; ++k) trial.Theta[static_cast<std::size_t>(k)] += step(k);
            const double trialCost =
                step.allFinite() && AllFinite(trial.Theta) && !Runaway(trial.Theta) ? Cost(points, trial) : HUGE_VAL;
            if (std::isfinite(trialCost) && trialCost <= d.Cost) {
                double scale = 0;
                for (double v : trial.Theta) scale += v * v;
                const bool tinyStep = step.norm() <= 1e-12 * (std::sqrt(scale) + 1e-12);
                const bool flatCost = d.Cost - trialCost <= 1e-15 * d.Cost;
                state = trial;
                Rebase(state);
                d.Cost = trialCost;
                lambda = std::max(lambda / 3, 1e-12);
                stepped = true;
                if (tinyStep || flatCost) d.Converged = true;
            } else {
                lambda *= 4;
            }
        }
        if (!stepped) d.Converged = true;  // no step lowers the cost any more
    }
    if (Runaway(state.Theta)) d.Converged = false;
    return d;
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
    // First with the axis held (the cap may still spin about it), then free.
    const Descent held = Minimise(points, state, {true, true, true, false, false, true, true, true, true});
    const Descent free = Minimise(points, state, {true, true, true, true, true, true, true, true, true});

    result.Iterations = held.Iterations + free.Iterations;
    result.Cap = FromState(state);
    double weightSum = 0;
    for (const WeightedPoint& wp : points) weightSum += wp.Weight;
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
