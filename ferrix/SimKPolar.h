#pragma once

namespace ferrix {

struct PolarFitState;

// Least-squares solution of a x = b for the m x n matrix a stored by columns
// (Householder reflections, no column exchanges). a and b are overwritten;
// the solution is in b[0..n-1], 0 for a column that had nothing left to
// reflect. Returns the rank.
int SolveLeastSquares(double* a, int m, int n, double* b);

// Principal meridians of the spline of the state (a corneal height map whose
// apex is at the origin and whose heights fall away from it): the direction
// (axisCos, axisSin >= 0) of the diameter with the largest sum of heights out
// to 3.333 mm, and along it and across it the apical radius (mm) and shape
// factor p of the conic t^2 = -2 r h - p h^2 best matching the heights.
void PrincipalMeridians(const PolarFitState& state, double& axisCos, double& axisSin, double& radiusAcross,
                        double& radiusAlong, double& pAcross, double& pAlong);

} // namespace ferrix
