// Weighted least-squares fit of an ellipsoid cap to corneal height points.
//
// In the cap's own frame (e1, e2 across the axis, the axis pointing out of
// the apex, s the depth below the apex) the surface is
//     k1 x^2 + k2 y^2 + q s^2 - 2 s = 0,
// with k1, k2 the apical curvatures along e1 and e2 and q = 1 / (semi-axis
// along the axis). A spheroid has k1 = k2 = 1 / r0 and q = p / r0. The cap is
// an ellipsoid when k1, k2 and q are all positive. Three axes rather than a
// spheroid: an astigmatic cornea is fitted better by a spheroid lying on its
// side than by an upright one, which would make the axis meaningless.
#pragma once

#include <Eigen/Core>

#include <vector>

namespace analysis {

struct WeightedPoint {
    Eigen::Vector3d Position;
    double Weight;
};

struct EllipsoidCap {
    Eigen::Vector3d Apex = Eigen::Vector3d::Zero();
    Eigen::Matrix3d Frame = Eigen::Matrix3d::Identity();  // columns e1, e2, axis (axis z > 0)
    double K1 = 0, K2 = 0;                                 // apical curvatures, 1/mm
    double Q = 0;                                          // 1 / semi-axis along the axis, 1/mm

    Eigen::Vector3d Axis() const { return Frame.col(2); }
};

enum class FitStatus { Converged = 0, TooFewPoints = 1, NotConverged = 2, NotAnEllipsoid = 3 };

struct EllipsoidFitResult {
    FitStatus Status = FitStatus::TooFewPoints;
    EllipsoidCap Cap;
    double RmsDistance = 0;  // weighted, mm
    int Iterations = 0;
};

// Usable points only: weight above 0, finite coordinates below 1E+20.
std::vector<WeightedPoint> UsablePoints(const double* xyz, std::size_t stride, const double* weights,
                                        int count);

// Starting cap: the weighted algebraic sphere through the points, its axis
// towards their centroid; a typical cornea at the highest point when that fails.
EllipsoidCap InitialCap(const std::vector<WeightedPoint>& points);

// Levenberg-Marquardt from the initial cap, first with the axis held, then
// free. Converged needs k1, k2 and q above 0.
EllipsoidFitResult FitEllipsoidCap(const std::vector<WeightedPoint>& points);

}  // namespace analysis
