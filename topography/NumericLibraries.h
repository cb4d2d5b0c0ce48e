#pragma once

#include "topography/CorneaModel.h"
#include "topography/SurfacePoint.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// The numeric libraries libanalysis.so and libferrix.so, loaded from the program's own
// folder by absolute path and bound by function name at each function's first call.
// A library or function that cannot be bound shows its message once ("File not found: "
// + path, or "Can't find entry point " + name + " in " + path) and raises
// LibraryBindError at every call.

class LibraryBindError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The folder of the running executable (from /proc/self/exe), without a trailing slash.
std::string ProgramOwnFolder();

// Address of function `name` in library `file` of the program's folder; raises
// LibraryBindError after the message when either is missing.
void* BindLibraryFunction(const std::string& file, const std::string& name);

inline constexpr const char* AnalysisLibraryFile = "libanalysis.so";
inline constexpr const char* FerrixLibraryFile = "libferrix.so";

// The analysis library (all raise LibraryBindError when it cannot be bound).
namespace AnalysisLib {
// 0 or less: success; above 0: failure with result untouched.
int32_t getEllipsoid(const SurfacePoint* points, const double* weights, int32_t n, double* result,
                     double control);
void setpoint(SurfacePoint& point, double x, double y, double z);
void setrotation(RotationRecord& record, const SurfacePoint& centre, const SurfacePoint& from,
                 const SurfacePoint& to);
void applyrotation(const RotationRecord& record, const SurfacePoint& source, SurfacePoint& target);
void undorotation(const RotationRecord& record, const SurfacePoint& source, SurfacePoint& target);
// Local radius of curvature (mm) at the first of `n` consecutive points.
double gausscurv(const SurfacePoint* first, int32_t n);
void setSpline(const SurfacePoint* first, int32_t n, int32_t degree, int32_t knots, double smoothing,
               SplineSlot slot, double missingValue);
double evalSpline(double x, double y, SplineSlot slot);
} // namespace AnalysisLib

// The polar spline library: results 1 usable, 0 not.
namespace FerrixLib {
int32_t getPolar(int32_t m, const SurfacePoint* points, const double* weights, double R, double s,
                 double& fp, int32_t& ier);
int32_t evalPolar(double x, double y, double& value);
int32_t simKPolar(double zone, double& axisCos, double& axisSin, double& radiusAcross, double& radiusAlong,
                  double& pAcross, double& pAlong);
} // namespace FerrixLib
