#pragma once

namespace ferrix {

struct PolarFitState;

// Value of the spline of the state at (x, y), in the units of the fitted
// points. Points outside the disc get the value on the boundary circle along
// their direction (u clamped to 1). The state must hold a usable fit.
double EvaluatePolarSpline(const PolarFitState& state, double x, double y);

} // namespace ferrix
