// Smooth surface over scattered points: a bicubic B-spline on a uniform knot
// grid over the points' bounding box, fitted by least squares with a small
// third-difference penalty that fills gaps without bending quadratics.
#pragma once

#include <Eigen/Core>

#include <vector>

namespace analysis {

struct ScatteredPoint {
    double X, Y, Z;
};

class SurfaceSpline {
public:
    // Replaces the fit. With no point the spline is empty.
    void Fit(const std::vector<ScatteredPoint>& points);
    void Clear();
    bool IsEmpty() const { return Coefficients.size() == 0; }
    // 0 when empty; outside the box the value at the nearest point of the box.
    double Evaluate(double x, double y) const;

private:
    double X0 = 0, Y0 = 0, Hx = 1, Hy = 1;
    int Nx = 0, Ny = 0;  // knot intervals per axis
    Eigen::VectorXd Coefficients;  // (Nx + 3) x (Ny + 3), x fastest

    int Index(int i, int j) const { return j * (Nx + 3) + i; }
};

// Points of a grid that take part: z not the missing value, finite, below
// 1E+20 in magnitude, and finite x and y.
std::vector<ScatteredPoint> PresentPoints(const double* xyz, int count, double missingValue);

}  // namespace analysis
