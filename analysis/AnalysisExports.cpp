// The C exports. Each one checks its pointers, hands the work to the
// single-purpose routines and catches everything, so no exception crosses the
// library boundary and no NaN or infinity reaches the caller.
#include "AnalysisApi.h"

#include "EllipsoidFit.h"
#include "LocalCurvature.h"
#include "RigidMotion.h"
#include "SurfaceSpline.h"

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

// getEllipsoid and setSpline walk from &points[0].x with a stride of three doubles, so any padding
// would misread every point after the first.
static_assert(std::is_standard_layout_v<AnalysisPoint> && sizeof(AnalysisPoint) == 3 * sizeof(double),
              "points are passed as arrays of three doubles");

namespace {

constexpr int SplineSlots = 3;  // 1 axial radius, 2 height, 3 tangential radius
// These fits persist between calls: setSpline writes slot s into index s - 1, and evalSpline reads
// that same entry.
std::array<analysis::SurfaceSpline, SplineSlots> Splines;

// Indices 0 to 26 of the result block; out.fill(0) keeps 5 and 26 at zero.
constexpr int ResultSize = 27;
// Code 4 lies above the FitStatus values 0 to 3. It covers exceptions and non-finite results.
constexpr std::int32_t FailInternal = 4;

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

Eigen::Vector3d ToVector(const AnalysisPoint& p) { return {p.x, p.y, p.z}; }

void WritePoint(AnalysisPoint* target, const Eigen::Vector3d& v)
{
    target->x = Finite(v.x());
    target->y = Finite(v.y());
    target->z = Finite(v.z());
}

// Result block of a successful fit; false when any value is not finite.
bool FillEllipsoidResult(const analysis::EllipsoidFitResult& fit, int pointsUsed,
                         std::array<double, ResultSize>& out)
{
    analysis::EllipsoidCap cap = fit.Cap;
    // The swap makes r1 = 1/K1 >= r2. The new columns (e2, -e1, axis) keep a determinant of +1 and
    // leave the axis untouched. Example: K1 = 0.14 and K2 = 0.13 give radii 7.69 and 7.14 mm.
    if (cap.K1 > cap.K2) {
        // Flatter meridian first, keeping the frame right-handed.
        std::swap(cap.K1, cap.K2);
        const Eigen::Vector3d e1 = cap.Frame.col(0);
        cap.Frame.col(0) = cap.Frame.col(1);
        cap.Frame.col(1) = -e1;
    }
    // Q is 1 / semi-axis along the axis, so Q = 0.1 puts the centre 10 mm behind the apex.
    const double alongAxis = 1 / cap.Q;
    const Eigen::Vector3d centre = cap.Apex - alongAxis * cap.Axis();

    out.fill(0);
    out[0] = 1 / cap.K1;
    out[1] = 1 / cap.K2;
    out[2] = fit.RmsDistance;
    out[3] = fit.Iterations;
    out[4] = pointsUsed;
    // At the centre, s = 1/Q, so k x^2 = 1/Q and x = 1/sqrt(Q k). Example: Q = 0.1 and K1 = 0.125
    // give 8.94 mm.
    out[6] = 1 / std::sqrt(cap.Q * cap.K1);
    out[7] = 1 / std::sqrt(cap.Q * cap.K2);
    out[8] = alongAxis;
    for (int r = 0; r < 3; ++r) {
        // The frame is stored by rows, so column 2 (the axis) lands at 11, 14 and 17.
        for (int c = 0; c < 3; ++c) out[static_cast<std::size_t>(9 + 3 * r + c)] = cap.Frame(r, c);
        out[static_cast<std::size_t>(18 + r)] = centre(r);
        out[static_cast<std::size_t>(21 + r)] = cap.Apex(r);
    }
    // The shape factor is p = Q / K; a sphere has Q = K, so p = 1.
    out[24] = cap.Q / cap.K1;
    out[25] = cap.Q / cap.K2;
    for (double v : out)
        if (!std::isfinite(v)) return false;
    // out[17] is the axis z component.
    return out[17] > 0 && out[17] <= 1;
}

}  // namespace

extern "C" {

ANALYSIS_API int32_t getEllipsoid(const AnalysisPoint* points, const double* weights, int32_t n,
                                  double* result, double /*control*/)
{
    try {
        // Null pointers or n <= 0 report code 1, the same as too few points.
        if (points == nullptr || weights == nullptr || result == nullptr || n <= 0)
            return static_cast<int32_t>(analysis::FitStatus::TooFewPoints);
        const std::vector<analysis::WeightedPoint> usable =
            analysis::UsablePoints(&points[0].x, 3, weights, n);
        const analysis::EllipsoidFitResult fit = analysis::FitEllipsoidCap(usable);
        // FitStatus values equal the API's codes, so they are returned unchanged.
        if (fit.Status != analysis::FitStatus::Converged) return static_cast<int32_t>(fit.Status);
        std::array<double, ResultSize> out{};
        if (!FillEllipsoidResult(fit, static_cast<int>(usable.size()), out)) return FailInternal;
        // The caller's array is written only after every check has passed, so any failure leaves
        // it untouched.
        std::memcpy(result, out.data(), sizeof(double) * out.size());
        return 0;
    } catch (...) {
        return FailInternal;
    }
}

ANALYSIS_API void setpoint(AnalysisPoint* point, double x, double y, double z)
{
    if (point == nullptr) return;
    point->x = Finite(x);
    point->y = Finite(y);
    point->z = Finite(z);
}

ANALYSIS_API void setrotation(RotationRecord* record, const AnalysisPoint* centre,
                              const AnalysisPoint* from, const AnalysisPoint* to)
{
    if (record == nullptr) return;
    try {
        // A null centre or direction is read as the zero vector, which the header documents as no
        // move or no turn.
        const Eigen::Vector3d c = centre ? ToVector(*centre) : Eigen::Vector3d::Zero();
        const Eigen::Vector3d f = from ? ToVector(*from) : Eigen::Vector3d::Zero();
        const Eigen::Vector3d t = to ? ToVector(*to) : Eigen::Vector3d::Zero();
        analysis::StoreMotion(analysis::MakeRigidMotion(c, f, t), record->Block);
    } catch (...) {
        // The record is overwritten even on failure, so it never keeps a partly written motion.
        analysis::StoreMotion(analysis::RigidMotion{}, record->Block);
    }
}

// Moves one point by the record's motion, forwards or back; a missing record is no motion.
static void MovePoint(const RotationRecord* record, const AnalysisPoint* source, AnalysisPoint* target,
                      bool undo)
{
    // With a null source or target nothing is written.
    if (source == nullptr || target == nullptr) return;
    try {
        const analysis::RigidMotion motion =
            record ? analysis::LoadMotion(record->Block) : analysis::RigidMotion{};
        const Eigen::Vector3d p = ToVector(*source);
        // WritePoint zeroes any non-finite component; an exception raised before it leaves target
        // as it was.
        WritePoint(target, undo ? analysis::UndoMotion(motion, p) : analysis::ApplyMotion(motion, p));
    } catch (...) {
    }
}

ANALYSIS_API void applyrotation(const RotationRecord* record, const AnalysisPoint* source,
                                AnalysisPoint* target)
{
    MovePoint(record, source, target, false);
}

ANALYSIS_API void undorotation(const RotationRecord* record, const AnalysisPoint* source,
                               AnalysisPoint* target)
{
    MovePoint(record, source, target, true);
}

ANALYSIS_API double gausscurv(const AnalysisPoint* first, int32_t n)
{
    if (first == nullptr || n <= 0) return 0;
    try {
        std::vector<Eigen::Vector3d> points;
        points.reserve(static_cast<std::size_t>(n));
        // first must address n consecutive points; fewer than 6 are rejected by the patch fit.
        for (int32_t i = 0; i < n; ++i) points.push_back(ToVector(first[i]));
        return Finite(analysis::LocalRadiusOfCurvature(points));
    } catch (...) {
        return 0;
    }
}

ANALYSIS_API void setSpline(const AnalysisPoint* first, int32_t n, int32_t /*degree*/,
                            int32_t /*knotControl*/, double /*smoothing*/, int32_t slot,
                            double missingValue)
{
    // An out-of-range slot returns before any spline is touched, so every slot keeps its fit.
    if (slot < 1 || slot > SplineSlots) return;
    analysis::SurfaceSpline& spline = Splines[static_cast<std::size_t>(slot - 1)];
    try {
        // A null first or n <= 0 is passed on as a null pointer rather than indexed.
        const double* xyz = (first != nullptr && n > 0) ? &first[0].x : nullptr;
        spline.Fit(analysis::PresentPoints(xyz, n, missingValue));
    } catch (...) {
        // A failed fit empties the slot instead of leaving the previous spline in place.
        spline.Clear();
    }
}

ANALYSIS_API double evalSpline(double x, double y, int32_t slot)
{
    if (slot < 1 || slot > SplineSlots) return 0;
    try {
        return Finite(Splines[static_cast<std::size_t>(slot - 1)].Evaluate(x, y));
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
