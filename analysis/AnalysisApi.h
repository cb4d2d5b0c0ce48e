/* The C interface of libanalysis.so: ellipsoid fit, rigid motions, local
 * curvature and surface splines. The program loads the library by file name
 * and binds these functions by name; it never links it.
 *
 * Units are millimetres. Integers are 32-bit, reals double. The caller owns
 * every array and record it passes. No function throws, and no NaN or
 * infinity is ever written to a result. */
#ifndef CORVIA_ANALYSIS_API_H
#define CORVIA_ANALYSIS_API_H

#include <stdint.h>

#if defined(__GNUC__)
#define ANALYSIS_API __attribute__((visibility("default")))
#else
#define ANALYSIS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A point or a direction: three doubles x, y, z, the layout of the program's
 * SurfacePoint (24 bytes, no padding), so a grid of SurfacePoint can be passed
 * as it is. */
typedef struct AnalysisPoint {
    double x;
    double y;
    double z;
} AnalysisPoint;

/* A rigid motion, filled by setrotation and read by applyrotation and
 * undorotation only. 148 bytes, no alignment required. A record that
 * setrotation never filled (for example all zero bytes) is the identity. */
typedef struct RotationRecord {
    unsigned char Block[148];
} RotationRecord;

/* Fits an ellipsoid cap to n weighted points, minimising the weighted squared
 * distances to its surface: apex, axis (tilt), two apical radii and shape
 * factors along the principal meridians (a spheroid has both equal). Points
 * with a weight of 0 or less, or with a coordinate that is not finite or of
 * magnitude 1E+20 or more, are left out. `control` (the program passes 10.0)
 * is accepted and not used.
 * Returns 0 on success and fills result[0..26]:
 *   0 and 1 the apical radii r1 >= r2 along the first and second principal
 *   axes, 2 weighted RMS distance of the points, 3 iterations, 4 points used,
 *   5 zero, 6 and 7 the semi-axes along the first and second principal axes,
 *   8 the semi-axis along the axis = distance from the centre to the apex,
 *   9..17 rotation matrix by rows whose columns are the principal axes, the
 *   third (elements 11, 14, 17) the unit axis from the centre to the apex,
 *   with 0 < az <= 1, 18..20 the centre, 21..23 the apex, 24 and 25 the shape
 *   factors p1, p2 (1 = sphere) of the two principal meridians, 26 zero.
 * Returns a value above 0 on failure and leaves result untouched:
 *   1 fewer than 9 usable points or a null pointer, 2 the fit did not
 *   converge, 3 not an ellipsoid cap facing up (an apical curvature or a shape
 *   factor not positive, or az not above 0), 4 an internal error. */
ANALYSIS_API int32_t getEllipsoid(const AnalysisPoint* points, const double* weights,
                                  int32_t n, double* result, double control);

/* point = (x, y, z); a value that is not finite is stored as 0. */
ANALYSIS_API void setpoint(AnalysisPoint* point, double x, double y, double z);

/* Defines the rigid motion that moves centre to the origin, then turns the
 * direction from onto the direction to by the smallest rotation (180 degrees
 * about an axis across both when they are opposite). A zero or non-finite
 * direction gives no turn; a non-finite centre gives no move. */
ANALYSIS_API void setrotation(RotationRecord* record, const AnalysisPoint* centre,
                              const AnalysisPoint* from, const AnalysisPoint* to);

/* target = the motion applied to source: R (source - centre). source and
 * target may be the same point. */
ANALYSIS_API void applyrotation(const RotationRecord* record, const AnalysisPoint* source,
                                AnalysisPoint* target);

/* target = the inverse motion applied to source: R^T source + centre, the
 * exact inverse of applyrotation. source and target may be the same point. */
ANALYSIS_API void undorotation(const RotationRecord* record, const AnalysisPoint* source,
                               AnalysisPoint* target);

/* Local radius of curvature in mm, 1 / sqrt(|K|) with K the Gaussian curvature,
 * of the surface z(x, y) through n points (the program passes 9: a point and
 * its eight neighbours) at the first point. Returns 0 when there are fewer than
 * 6 points, a height is missing (magnitude 1E+20 or more, or not finite), the
 * neighbourhood is degenerate or the surface is flat there. */
ANALYSIS_API double gausscurv(const AnalysisPoint* first, int32_t n);

/* Fits the surface spline of slot 1, 2 or 3 to the n points from first (any
 * order), leaving out points whose z equals missingValue, is of magnitude
 * 1E+20 or more, or is not finite; replaces that slot's spline. With no point
 * left the slot is empty. degree (3), knotControl (4) and smoothing (6.0) are
 * accepted and not used. Another slot number changes nothing. */
ANALYSIS_API void setSpline(const AnalysisPoint* first, int32_t n, int32_t degree,
                            int32_t knotControl, double smoothing, int32_t slot,
                            double missingValue);

/* The slot's spline at (x, y) mm; outside the fitted points' bounding box the
 * value at the nearest point of the box. An empty slot or another slot number
 * gives 0. */
ANALYSIS_API double evalSpline(double x, double y, int32_t slot);

/* Pointer types for binding the functions by name. */
typedef int32_t (*getEllipsoidProc)(const AnalysisPoint*, const double*, int32_t, double*, double);
typedef void (*setpointProc)(AnalysisPoint*, double, double, double);
typedef void (*setrotationProc)(RotationRecord*, const AnalysisPoint*, const AnalysisPoint*,
                                const AnalysisPoint*);
typedef void (*applyrotationProc)(const RotationRecord*, const AnalysisPoint*, AnalysisPoint*);
typedef void (*undorotationProc)(const RotationRecord*, const AnalysisPoint*, AnalysisPoint*);
typedef double (*gausscurvProc)(const AnalysisPoint*, int32_t);
typedef void (*setSplineProc)(const AnalysisPoint*, int32_t, int32_t, int32_t, double, int32_t,
                              double);
typedef double (*evalSplineProc)(double, double, int32_t);

#ifdef __cplusplus
}
static_assert(sizeof(AnalysisPoint) == 24, "AnalysisPoint is three packed doubles");
static_assert(sizeof(RotationRecord) == 148, "RotationRecord is a 148-byte block");
#endif

#endif
