/*
 * Estimates the radius of curvature at the first of a set of points by fitting quadratic height
 * patches. FitQuadraticPatch solves a least-squares fit of z = c0 + c1 u + c2 v + c3 u^2 + c4 u v
 * + c5 v^2 about the first point and turns the coefficients into derivatives there.
 * LocalRadiusOfCurvature calls it twice: once in the given coordinates to find the normal, then
 * again in a tangent frame built from that normal. It turns the second fit's derivatives into
 * Gaussian curvature. A missing height, a degenerate neighbourhood or a nearly flat surface gives
 * 0.
 */
#include "LocalCurvature.h"

#include <Eigen/Dense>

#include <cmath>

namespace analysis {

namespace {

// A coordinate of this magnitude or more marks a missing height.
constexpr double MissingMagnitude = 1e20;
// Beyond this radius (mm) the surface is taken as flat.
constexpr double MaxRadius = 1e6;

}  // namespace

bool FitQuadraticPatch(const std::vector<Eigen::Vector3d>& points, QuadraticPatch& patch)
{
    // Six coefficients need at least six points.
    if (points.size() < 6) return false;
    // Putting the origin at the first point makes the coefficients the derivatives at that point.
    const Eigen::Vector3d origin = points.front();
    const auto m = static_cast<Eigen::Index>(points.size());
    Eigen::Matrix<double, Eigen::Dynamic, 6> a(m, 6);
    Eigen::VectorXd b(m);
    double spread = 0;
    for (Eigen::Index i = 0; i < m; ++i) {
        const Eigen::Vector3d q = points[static_cast<std::size_t>(i)] - origin;
        // The largest horizontal distance from the origin; it stays 0 when every point shares x
        // and y, which is rejected below.
        spread = std::max(spread, std::hypot(q.x(), q.y()));
        a.row(i) << 1, q.x(), q.y(), q.x() * q.x(), q.x() * q.y(), q.y() * q.y();
        b(i) = q.z();
    }
    if (!(spread > 0) || !a.allFinite() || !b.allFinite()) return false;
    // Scale u and v to about 1 so the rank test means the same at every size.
    Eigen::Matrix<double, 6, 1> columnScale;
    columnScale << 1, spread, spread, spread * spread, spread * spread, spread * spread;
    // Example: with a spread of 0.5 mm the squared columns are divided by 0.25, and the solution
    // is divided back the same way.
    for (Eigen::Index c = 1; c < 6; ++c) a.col(c) /= columnScale(c);
    Eigen::ColPivHouseholderQR<Eigen::Matrix<double, Eigen::Dynamic, 6>> qr(a);
    // A point set that lies along one line falls below this relative pivot threshold, so the rank
    // is under 6 and the fit fails.
    qr.setThreshold(1e-9);
    if (qr.rank() < 6) return false;
    const Eigen::Matrix<double, 6, 1> scaled = qr.solve(b);
    const Eigen::Matrix<double, 6, 1> coef = scaled.cwiseQuotient(columnScale);
    if (!coef.allFinite()) return false;
    patch.Zu = coef(1);
    patch.Zv = coef(2);
    // The second derivative of c u^2 is 2c; the u v coefficient is already z_uv.
    patch.Zuu = 2 * coef(3);
    patch.Zuv = coef(4);
    patch.Zvv = 2 * coef(5);
    return true;
}

double LocalRadiusOfCurvature(const std::vector<Eigen::Vector3d>& points)
{
    for (const Eigen::Vector3d& p : points)
        if (!p.allFinite() || p.cwiseAbs().maxCoeff() >= MissingMagnitude) return 0;

    // First pass finds the normal; the second fits again in the tangent frame,
    // where a steep slope no longer spoils the second derivatives.
    QuadraticPatch first;
    if (!FitQuadraticPatch(points, first)) return 0;
    // The normal of a graph z(x, y) is (-z_x, -z_y, 1).
    const Eigen::Vector3d normal = Eigen::Vector3d(-first.Zu, -first.Zv, 1).normalized();
    Eigen::Vector3d e1 = Eigen::Vector3d::UnitX() - normal.x() * normal;
    // The x axis is projected into the tangent plane; only a near-vertical normal along x makes
    // that projection vanish, and then y is used instead.
    if (e1.norm() < 1e-6) e1 = Eigen::Vector3d::UnitY() - normal.y() * normal;
    e1.normalize();
    const Eigen::Vector3d e2 = normal.cross(e1);

    std::vector<Eigen::Vector3d> local;
    local.reserve(points.size());
    for (const Eigen::Vector3d& p : points) {
        const Eigen::Vector3d q = p - points.front();
        local.emplace_back(q.dot(e1), q.dot(e2), q.dot(normal));
    }
    QuadraticPatch patch;
    if (!FitQuadraticPatch(local, patch)) return 0;
    const double w = 1 + patch.Zu * patch.Zu + patch.Zv * patch.Zv;
    // For a sphere of radius 8 mm: Zuu = Zvv = 0.125, Zuv = 0 and w = 1, so K = 0.015625 and the
    // radius is 8.
    const double gaussian = (patch.Zuu * patch.Zvv - patch.Zuv * patch.Zuv) / (w * w);
    // The cutoff is 1 / MaxRadius^2 = 1E-12 per mm^2.
    if (!std::isfinite(gaussian) || std::fabs(gaussian) < 1 / (MaxRadius * MaxRadius)) return 0;
    const double radius = 1 / std::sqrt(std::fabs(gaussian));
    return std::isfinite(radius) ? radius : 0;
}

}  // namespace analysis
