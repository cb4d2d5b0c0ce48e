// libferrix: one smoothing bicubic spline in polar coordinates over a disc,
// kept between calls. The program binds these three by library file and
// function name. Not re-entrant: one fit per process.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define FERRIX_EXPORT __attribute__((visibility("default")))
#else
#define FERRIX_EXPORT
#endif

extern "C" {

// Fits a new spline to the m points (x, y, z records of three Doubles) with
// their weights, over the disc of radius R; s is the smoothing factor (target
// weighted sum of squared residuals). Only points with weight > 0 inside the
// disc (edge included) take part, at most 9999 of them. Writes fp (weighted
// residual sum of the spline kept) and ier (0 or below: usable; 9001: input
// refused). Returns 1 when the new fit is usable, else 0, and then the
// previous fit is gone as well.
FERRIX_EXPORT std::int32_t getPolar(std::int32_t* m, double* points, double* weights, double* R, double* s,
                                    double* fp, std::int32_t* ier);

// Value of the current spline at (x, y); outside the disc the value on its
// edge along the same direction. Returns 0 and leaves value as it was when
// there is no usable fit.
FERRIX_EXPORT std::int32_t evalPolar(double* x, double* y, double* value);

// Flattest meridian of the current spline (a corneal height map in mm) and
// the apical radius (mm) and shape factor p along and across it. zone is not
// used. Returns 0 and writes nothing when there is no usable fit.
FERRIX_EXPORT std::int32_t simKPolar(double zone, double* axisCos, double* axisSin, double* radiusAcross,
                                     double* radiusAlong, double* pAcross, double* pAlong);
}
