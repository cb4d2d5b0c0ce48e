/*
 * Fits a spheroid to weighted 3D points by Levenberg-Marquardt over seven parameters: the apex,
 * two axis slopes, r0 and p. InitialSpheroid supplies a start from an algebraic sphere, and
 * FitSpheroid iterates from it. One templated Residual serves plain doubles, for Cost and
 * SurfaceResidual, and Jet values, whose forward-mode derivatives give exact Jacobian rows.
 * ToParameters and FromParameters convert between Spheroid and the parameter array, and the slope
 * form keeps the axis pointing upward.
 */
#include "SpheroidFit.h"

#include <Eigen/Dense>

#include <array>
#include <cmath>

namespace analysis {

namespace {

constexpr int ParameterCount = 7;  // apex x y z, axis slopes tx ty, r0, p
// Fewer points than the seven parameters leave the normal matrix singular.
constexpr int MinimumPoints = ParameterCount;
constexpr int MaxIterations = 500;
// A fit whose apical radius runs beyond this is a plane, not a cap.
constexpr double MaxApicalRadius = 1e4;
constexpr double MissingMagnitude = 1e20;

// Value with its derivatives by the fit parameters, for an exact Jacobian.
struct Jet {
    double v = 0;
    std::array<double, ParameterCount> d{};
    Jet() = default;
    Jet(double value) : v(value) {}  // NOLINT: constants mix freely
    // Seeds derivative 1 at the parameter's index, so a residual built from seeded parameters
    // carries its partial by each of them.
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
    // Product rule, followed below by the quotient and square-root rules. Constants convert to
    // Jets with zero derivatives.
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

// Residual of one point for parameters theta (apex, slopes, r0, p). The axis
// is (tx, ty, 1) normalised, so it always points up and az lies in (0, 1].
template <class T>
T Residual(const std::array<T, ParameterCount>& theta, const Eigen::Vector3d& point)
{
    const T& tx = theta[3];
    const T& ty = theta[4];
    const T& r0 = theta[5];
    const T& p = theta[6];
    // norm is at least 1, so the axis components never divide by zero.
    const T norm = sqrt(T(1.0) + tx * tx + ty * ty);
    const T ux = tx / norm, uy = ty / norm, uz = T(1.0) / norm;
    const T qx = T(point.x()) - theta[0];
    const T qy = T(point.y()) - theta[1];
    const T qz = T(point.z()) - theta[2];
    const T h = qx * ux + qy * uy + qz * uz;  // height above the apex along the axis
    const T qq = qx * qx + qy * qy + qz * qz;
    // With s = -h as the depth below the apex and lateral r^2 = qq - h^2, this is r^2 - 2 r0 s + p
    // s^2. For example, r0 = 8, p = 1, axis z and q = (8, 0, -8) give h = -8, qq = 128 and f = 128
    // - 128 = 0, a point on the surface.
    const T f = qq + (p - T(1.0)) * h * h + T(2.0) * r0 * h;
    // k is df/dh, so the gradient of f by q is 2q + k u. Dividing f by the gradient's length gives
    // a first-order distance to the surface.
    const T k = T(2.0) * (p - T(1.0)) * h + T(2.0) * r0;
    const T gx = T(2.0) * qx + k * ux, gy = T(2.0) * qy + k * uy, gz = T(2.0) * qz + k * uz;
    // The gradient vanishes only at the spheroid's centre; keep it off zero.
    return f / sqrt(gx * gx + gy * gy + gz * gz + T(1e-24));
}

std::array<double, ParameterCount> ToParameters(const Spheroid& s)
{
    // The slopes are axis x and y over z, with z floored at 1e-6 so a horizontal axis stays
    // finite. For example, (0.6, 0, 0.8) gives slopes (0.75, 0), and FromParameters recovers (0.6,
    // 0, 0.8).
    const double uz = s.Axis.z() > 1e-6 ? s.Axis.z() : 1e-6;
    return {s.Apex.x(), s.Apex.y(), s.Apex.z(), s.Axis.x() / uz, s.Axis.y() / uz,
            s.ApicalRadius, s.ShapeFactor};
}

Spheroid FromParameters(const std::array<double, ParameterCount>& t)
{
    Spheroid s;
    s.Apex = Eigen::Vector3d(t[0], t[1], t[2]);
    Eigen::Vector3d axis(t[3], t[4], 1.0);
    s.Axis = axis / axis.norm();
    // Rounding must never leave a component beyond 1.
    s.Axis = s.Axis.cwiseMax(-1.0).cwiseMin(1.0);
    s.ApicalRadius = t[5];
    s.ShapeFactor = t[6];
    return s;
}

// Weighted sum of squared residuals, which no accepted step may raise. It equals the squared norm
// of the sqrt-weighted residual vector built in FitSpheroid.
double Cost(const std::vector<WeightedPoint>& points, const std::array<double, ParameterCount>& t)
{
    double cost = 0;
    for (const WeightedPoint& wp : points) {
        const double r = Residual(t, wp.Position);
        cost += wp.Weight * r * r;
    }
    return cost;
}

bool AllFinite(const std::array<double, ParameterCount>& t)
{
    for (double v : t)
        if (!std::isfinite(v)) return false;
    return true;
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

Spheroid InitialSpheroid(const std::vector<WeightedPoint>& points)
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
        // Square-root weights make the row least squares minimise the weighted sum.
        const double sw = std::sqrt(points[i].Weight);
        const Eigen::Vector3d q = points[i].Position - centroid;
        const auto row = static_cast<Eigen::Index>(i);
        a.row(row) << sw * q.x(), sw * q.y(), sw * q.z(), sw;
        // Moving |q|^2 across gives D qx + E qy + F qz + G = -|q|^2.
        b(row) = -sw * q.squaredNorm();
    }
    const Eigen::Vector4d c = a.colPivHouseholderQr().solve(b);
    // Completing the square puts the centre at -(D, E, F)/2 in the centred frame, with radius^2 =
    // |(D, E, F)|^2/4 - G.
    const Eigen::Vector3d centre = centroid - 0.5 * c.head<3>();
    const double radiusSquared = 0.25 * c.head<3>().squaredNorm() - c(3);

    Spheroid s;
    s.ShapeFactor = 1;
    Eigen::Vector3d towards = centroid - centre;
    // The axis runs from the sphere centre towards the centroid. It must point mostly upward, with
    // z above a tenth of its length, to match the upright-axis convention.
    if (c.allFinite() && radiusSquared > 0 && towards.norm() > 0 &&
        towards.z() > 0.1 * towards.norm()) {
        const double radius = std::sqrt(radiusSquared);
        s.Axis = towards.normalized();
        s.Apex = centre + radius * s.Axis;
        s.ApicalRadius = radius;
        return s;
    }
    // No sensible sphere: start from the highest point, an upright axis and a
    // typical corneal radius, and let the fit move from there.
    const WeightedPoint* top = &points.front();
    for (const WeightedPoint& wp : points)
        if (wp.Position.z() > top->Position.z()) top = &wp;
    s.Apex = top->Position;
    s.Axis = Eigen::Vector3d::UnitZ();
    s.ApicalRadius = 8;
    return s;
}

double SurfaceResidual(const Spheroid& shape, const Eigen::Vector3d& point)
{
    return Residual(ToParameters(shape), point);
}

SpheroidFitResult FitSpheroid(const std::vector<WeightedPoint>& points)
{
    SpheroidFitResult result;
    if (static_cast<int>(points.size()) < MinimumPoints) return result;

    std::array<double, ParameterCount> theta = ToParameters(InitialSpheroid(points));
    if (!AllFinite(theta)) {
        result.Status = FitStatus::NotConverged;
        return result;
    }
    double cost = Cost(points, theta);
    double lambda = 1e-3;
    bool converged = false;
    const auto m = static_cast<Eigen::Index>(points.size());
    Eigen::MatrixXd jacobian(m, ParameterCount);
    Eigen::VectorXd residuals(m);

    int iteration = 0;
    for (; iteration < MaxIterations && !converged; ++iteration) {
        // Reseeded at the current theta on each pass, so one Residual call per point gives its
        // value and all seven partials.
        std::array<Jet, ParameterCount> jets;
        for (int k = 0; k < ParameterCount; ++k)
            jets[static_cast<std::size_t>(k)] = Jet::Variable(theta[static_cast<std::size_t>(k)], k);
        for (Eigen::Index i = 0; i < m; ++i) {
            const WeightedPoint& wp = points[static_cast<std::size_t>(i)];
            // Scaling by the square root of the weight makes J^T J and J^T r the weighted normal
            // equations.
            const double sw = std::sqrt(wp.Weight);
            const Jet r = Residual(jets, wp.Position);
            residuals(i) = sw * r.v;
            for (int k = 0; k < ParameterCount; ++k)
                jacobian(i, k) = sw * r.d[static_cast<std::size_t>(k)];
        }
        const Eigen::Matrix<double, ParameterCount, ParameterCount> normal =
            jacobian.transpose() * jacobian;
        const Eigen::Matrix<double, ParameterCount, 1> gradient = jacobian.transpose() * residuals;
        if (!normal.allFinite() || !gradient.allFinite()) break;
        if (cost <= 1e-30 * points.size()) {
            converged = true;
            break;
        }

        // Raise the damping until a step lowers the cost; a minimum is reached
        // when no step does.
        bool stepped = false;
        while (!stepped && lambda < 1e16) {
            Eigen::Matrix<double, ParameterCount, ParameterCount> damped = normal;
            // Marquardt damping proportional to each diagonal entry. The floor keeps a parameter
            // with a zero column damped.
            for (int k = 0; k < ParameterCount; ++k)
                damped(k, k) += lambda * std::max(normal(k, k), 1e-12);
            const Eigen::Matrix<double, ParameterCount, 1> step = damped.ldlt().solve(-gradient);
            std::array<double, ParameterCount> trial = theta;
            for (int k = 0; k < ParameterCount; ++k)
                trial[static_cast<std::size_t>(k)] += step(k);
            const double trialCost = AllFinite(trial) ? Cost(points, trial) : HUGE_VAL;
            // A step that leaves the cost equal is accepted, and flatCost then ends the fit.
            if (step.allFinite() && std::isfinite(trialCost) && trialCost <= cost) {
                double size = 0, scale = 0;
                for (int k = 0; k < ParameterCount; ++k) {
                    size += step(k) * step(k);
                    scale += trial[static_cast<std::size_t>(k)] * trial[static_cast<std::size_t>(k)];
                }
                // Relative step size; the 1e-12 terms keep the test meaningful when theta is near
                // zero.
                const bool tinyStep = std::sqrt(size) <= 1e-12 * (std::sqrt(scale) + 1e-12);
                const bool flatCost = cost - trialCost <= 1e-15 * cost;
                theta = trial;
                cost = trialCost;
                // A successful step divides lambda by 3, and each failure multiplies it by 4.
                // Starting from 1e-3, 32 straight failures reach the 1e16 limit.
                lambda = std::max(lambda / 3, 1e-12);
                stepped = true;
                if (tinyStep || flatCost) converged = true;
            } else {
                lambda *= 4;
            }
        }
        if (!stepped) converged = true;  // no step lowers the cost any more
        // A radius beyond the limit means the points are nearly flat. Leaving converged false
        // reports NotConverged.
        if (std::fabs(theta[5]) > MaxApicalRadius) {
            converged = false;
            break;
        }
    }

    // A break skips the loop increment, so a pass that ends in a break is not counted.
    result.Iterations = iteration;
    result.Shape = FromParameters(theta);
    double weightSum = 0;
    for (const WeightedPoint& wp : points) weightSum += wp.Weight;
    // Weighted RMS of the residuals; for example, a cost of 0.0004 over a weight sum of 4 gives
    // 0.01.
    result.RmsDistance = std::sqrt(cost / weightSum);
    // Non-convergence is tested first. Only a converged fit with r0 <= 0 or p <= 0, such as a
    // paraboloid at p = 0 or a hyperboloid below it, is reported as NotASpheroid.
    if (!converged || !AllFinite(theta) || !std::isfinite(result.RmsDistance)) {
        result.Status = FitStatus::NotConverged;
    } else if (!(result.Shape.ApicalRadius > 0) || !(result.Shape.ShapeFactor > 0)) {
        result.Status = FitStatus::NotASpheroid;
    } else {
        result.Status = FitStatus::Converged;
    }
    return result;
}

}  // namespace analysis
