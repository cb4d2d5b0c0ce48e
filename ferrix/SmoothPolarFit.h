// Smoothing bicubic spline on a disc of radius R in polar coordinates
// (u = distance / R in [0, 1], v = angle in [-pi, pi]), with continuity at
// the centre and periodicity in v. The algorithm is Dierckx's polar spline
// with a constant boundary radius.
#pragma once

#include <cstdint>

namespace ferrix {

// Fits s(u, v) to the m points (x, y, z) with weights w.
// iopt = (mode, centre continuity 0..2, zero on boundary 0..1); mode 0 finds
// knots from scratch, -1 computes the least-squares spline on the knots
// given in nu, tu, nv, tv, 1 continues from the previous call's knots.
// s: smoothing factor (target weighted sum of squared residuals), >= 0.
// Writes u and v of every point, the spline (nu, tu, nv, tv, c) and fp.
// Returns ier: 0 fp within 0.001 s of s; -1 interpolating; -2 the
// least-squares polynomial (fp is the upper bound for s); -k rank k;
// 1 knot limit; 2 search against theory; 3 iteration limit; 4 more
// coefficients than points; 5 no acceptable knot; 10 input refused (nothing
// computed, fp untouched); above 10 wrk2 needs that many Doubles.
int SmoothPolarFit(const std::int32_t iopt[3], int m, const double* x, const double* y, const double* z,
                   const double* w, double R, double s, int nuest, int nvest, double eps, std::int32_t& nu,
                   double* tu, std::int32_t& nv, double* tv, double* u, double* v, double* c, double& fp,
                   double* wrk1, int lwrk1, double* wrk2, int lwrk2, std::int32_t* iwrk, int kwrk);

} // namespace ferrix
