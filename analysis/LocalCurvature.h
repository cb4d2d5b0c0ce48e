// Local radius of curvature of a surface from a small neighbourhood of points.
#pragma once

#include <Eigen/Core>

#include <vector>

namespace analysis {

// First and second derivatives of the least-squares quadratic
// z = a + b u + c v + d u^2 + e u v + f v^2 through the points, u and v
// measured from the first point. False when the points do not fix it.
struct QuadraticPatch {
    double Zu = 0, Zv = 0, Zuu = 0, Zuv = 0, Zvv = 0;
};
bool FitQuadraticPatch(const std::vector<Eigen::Vector3d>& points, QuadraticPatch& patch);

// 1 / sqrt(|K|) at the first point, K the Gaussian curvature; 0 when there is
// none (too few or missing points, a degenerate neighbourhood, a flat surface).
double LocalRadiusOfCurvature(const std::vector<Eigen::Vector3d>& points);

}  // namespace analysis
