// Weighted least-squares fit of a spheroid (ellipsoid of revolution) to
// corneal height points.
#pragma once

#include <Eigen/Core>

#include <vector>

namespace analysis {

struct WeightedPoint {
    Eigen::Vector3d Position;
    double Weight;
};

struct Spheroid {
    Eigen::Vector3d Apex = Eigen::Vector3d::Zero();
    Eigen::Vector3d Axis = Eigen::Vector3d::UnitZ();  // unit, centre towards apex, z > 0
    double ApicalRadius = 0;                          // r0, mm
    double ShapeFactor = 0;                           // p, 1 = sphere
};

enum class FitStatus { Converged = 0, TooFewPoints = 1, NotConverged = 2, NotASpheroid = 3 };

struct SpheroidFitResult {
    FitStatus Status = FitStatus::TooFewPoints;
    Spheroid Shape;
    double RmsDistance = 0;  // weighted, mm
    int Iterations = 0;
};

// Usable points only: weight above 0, finite coordinates below 1E+20.
std::vector<WeightedPoint> UsablePoints(const double* xyz, std::size_t stride, const double* weights,
                                        int count);

// Starting shape: the weighted algebraic sphere through the points, its axis
// towards their centroid; a paraboloid-like guess when that fails.
Spheroid InitialSpheroid(const std::vector<WeightedPoint>& points);

// Signed distance-like residual of one point from the spheroid surface: the
// conic equation r^2 = 2 r0 s - p s^2 divided by its gradient's length.
double SurfaceResidual(const Spheroid& shape, const Eigen::Vector3d& point);

// Levenberg-Marquardt from the initial shape. Converged needs r0 > 0 and p > 0.
SpheroidFitResult FitSpheroid(const std::vector<WeightedPoint>& points);

}  // namespace analysis
