#pragma once

// Rounding of powers and radii to the laboratory's manufacturing steps. Each result lies
// 0.00001 above its step, and negative values round with the asymmetry stored lenses
// depend on (-0.126 goes to 0.00001). Raise ArithError for a value that is not finite.

// Nearest 0.25: 0.125 -> 0.00001, 0.126 -> 0.25001, -0.127 -> -0.24999.
double RoundToStep025(double value);
// The 0.25 step below: 0.3 -> 0.25001, -0.25 -> -0.24999.
double RoundDownToStep025(double value);
// The 0.25 step above: 0 -> 0.25001, -0.25 -> 0.00001.
double RoundUpToStep025(double value);
// Radius to 0.05 mm, cut to hundredths first: 7.829 -> 7.80001, 7.83 -> 7.85001.
double RoundToStep005(double value);
