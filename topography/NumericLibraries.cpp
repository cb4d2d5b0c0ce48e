/*
 * Loads shared libraries from the executable's folder with dlopen and binds named functions with
 * dlsym. Library handles are cached per file name. Each wrapper keeps its function pointer in a
 * function-local static and forwards its arguments, with SurfacePoint pointers reinterpreted as
 * the library's point type. Messages are shown once per library or per function, but the exception
 * is raised at every failing call.
 */
#include "topography/NumericLibraries.h"

#include "common/UiServices.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

// The analysis library's own point type, as analysis/AnalysisApi.h defines it (that header
// cannot be included here: its RotationRecord would clash with ours). Its functions must be
// called through pointers of their own type; SurfacePoint has the same layout.
struct AnalysisPoint
{
    double x;
    double y;
    double z;
};

// Checks only the size; the matching field order rests on both structs declaring x, y, z as
// doubles.
static_assert(sizeof(AnalysisPoint) == sizeof(SurfacePoint));

namespace {

// One entry per library file: its handle, or null once loading it has failed.
struct LoadedLibrary
{
    void* handle = nullptr;
    // Once set, dlopen is not tried again for that file.
    bool failed = false;
};

std::map<std::string, LoadedLibrary>& Libraries()
{
    // Built on first use, so calls made during static initialisation still find it.
    static std::map<std::string, LoadedLibrary> libraries;
    return libraries;
}

// Each missing library or function is reported once per run.
void ReportOnce(const std::string& key, const std::string& text)
{
    static std::set<std::string> reported;
    // insert reports true only for a key not yet present.
    if (reported.insert(key).second)
        ShowMessage(text, ProgramTitle, MsgIcon::Critical);
}

// Casts an object address from dlsym to a function pointer.
template <class F>
F Bound(const char* file, const char* name)
{
    static_assert(sizeof(F) == sizeof(void*));
    void* address = BindLibraryFunction(file, name);
    F f;
    // memcpy moves the object address into the function pointer without casting between the two
    // pointer kinds; the static_assert ensures they have the same size.
    std::memcpy(&f, &address, sizeof f);
    return f;
}

const AnalysisPoint* AsAnalysisPoint(const SurfacePoint* point)
{
    return reinterpret_cast<const AnalysisPoint*>(point);
}

AnalysisPoint* AsAnalysisPoint(SurfacePoint* point)
{
    return reinterpret_cast<AnalysisPoint*>(point);
}

} // namespace

std::string ProgramOwnFolder()
{
    std::vector<char> buffer(4096);
    // readlink writes no terminating null and returns the length, so the string is built from n
    // bytes.
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return ".";
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    // An executable directly in "/" gives "/".
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

void* BindLibraryFunction(const std::string& file, const std::string& name)
{
    std::string path = ProgramOwnFolder() + "/" + file;
    // operator[] adds an empty entry the first time a file is named.
    LoadedLibrary& lib = Libraries()[file];
    if (!lib.handle && !lib.failed) {
        // RTLD_NOW resolves all of the library's symbols at load, so unresolved dependencies fail
        // here rather than at a later call; RTLD_LOCAL keeps its symbols out of other libraries'
        // lookups.
        lib.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        lib.failed = lib.handle == nullptr;
    }
    if (!lib.handle) {
        std::string text = "File not found: " + path;
        ReportOnce(file, text);
        throw LibraryBindError(text);
    }
    void* address = dlsym(lib.handle, name.c_str());
    if (!address) {
        std::string text = "Can't find entry point " + name + " in " + path;
        // The key includes the function name, so each missing function of a loaded library gets
        // its own message.
        ReportOnce(file + ":" + name, text);
        throw LibraryBindError(text);
    }
    return address;
}

// Each wrapper binds its function at its first call and keeps the address.
#define CORVIA_BIND(file, Type, name) \
    static Type const proc = Bound<Type>(file, #name)

namespace AnalysisLib {

using getEllipsoidProc = int32_t (*)(const AnalysisPoint*, const double*, int32_t, double*, double);
using setpointProc = void (*)(AnalysisPoint*, double, double, double);
using setrotationProc = void (*)(RotationRecord*, const AnalysisPoint*, const AnalysisPoint*, const AnalysisPoint*);
using moveProc = void (*)(const RotationRecord*, const AnalysisPoint*, AnalysisPoint*);
using gausscurvProc = double (*)(const AnalysisPoint*, int32_t);
using setSplineProc = void (*)(const AnalysisPoint*, int32_t, int32_t, int32_t, double, int32_t, double);
using evalSplineProc = double (*)(double, double, int32_t);

int32_t getEllipsoid(const SurfacePoint* points, const double* weights, int32_t n, double* result, double control)
{
    CORVIA_BIND(AnalysisLibraryFile, getEllipsoidProc, getEllipsoid);
    return proc(AsAnalysisPoint(points), weights, n, result, control);
}

void setpoint(SurfacePoint& point, double x, double y, double z)
{
    CORVIA_BIND(AnalysisLibraryFile, setpointProc, setpoint);
    proc(AsAnalysisPoint(&point), x, y, z);
}

void setrotation(RotationRecord& record, const SurfacePoint& centre, const SurfacePoint& from, const SurfacePoint& to)
{
    CORVIA_BIND(AnalysisLibraryFile, setrotationProc, setrotation);
    proc(&record, AsAnalysisPoint(&centre), AsAnalysisPoint(&from), AsAnalysisPoint(&to));
}

void applyrotation(const RotationRecord& record, const SurfacePoint& source, SurfacePoint& target)
{
    CORVIA_BIND(AnalysisLibraryFile, moveProc, applyrotation);
    proc(&record, AsAnalysisPoint(&source), AsAnalysisPoint(&target));
}

void undorotation(const RotationRecord& record, const SurfacePoint& source, SurfacePoint& target)
{
    CORVIA_BIND(AnalysisLibraryFile, moveProc, undorotation);
    proc(&record, AsAnalysisPoint(&source), AsAnalysisPoint(&target));
}

double gausscurv(const SurfacePoint* first, int32_t n)
{
    CORVIA_BIND(AnalysisLibraryFile, gausscurvProc, gausscurv);
    return proc(AsAnalysisPoint(first), n);
}

void setSpline(const SurfacePoint* first, int32_t n, int32_t degree, int32_t knots, double smoothing,
               SplineSlot slot, double missingValue)
{
    CORVIA_BIND(AnalysisLibraryFile, setSplineProc, setSpline);
    proc(AsAnalysisPoint(first), n, degree, knots, smoothing, static_cast<int32_t>(slot), missingValue);
}

double evalSpline(double x, double y, SplineSlot slot)
{
    CORVIA_BIND(AnalysisLibraryFile, evalSplineProc, evalSpline);
    return proc(x, y, static_cast<int32_t>(slot));
}

} // namespace AnalysisLib

namespace FerrixLib {

using getPolarProc = int32_t (*)(int32_t*, double*, double*, double*, double*, double*, int32_t*);
using evalPolarProc = int32_t (*)(double*, double*, double*);
using simKPolarProc = int32_t (*)(double, double*, double*, double*, double*, double*, double*);

int32_t getPolar(int32_t m, const SurfacePoint* points, const double* weights, double R, double s, double& fp,
                 int32_t& ier)
{
    CORVIA_BIND(FerrixLibraryFile, getPolarProc, getPolar);
    // The library takes every argument by address and only reads the arrays.
    return proc(&m, const_cast<double*>(&points->x), const_cast<double*>(weights), &R, &s, &fp, &ier);
}

int32_t evalPolar(double x, double y, double& value)
{
    CORVIA_BIND(FerrixLibraryFile, evalPolarProc, evalPolar);
    // The wrapper's own copies of x and y are passed by address, so the caller's values are not
    // touched.
    return proc(&x, &y, &value);
}

int32_t simKPolar(double zone, double& axisCos, double& axisSin, double& radiusAcross, double& radiusAlong,
                  double& pAcross, double& pAlong)
{
    CORVIA_BIND(FerrixLibraryFile, simKPolarProc, simKPolar);
    // zone is passed by value; the six outputs are written through the caller's references.
    return proc(zone, &axisCos, &axisSin, &radiusAcross, &radiusAlong, &pAcross, &pAlong);
}

} // namespace FerrixLib
