#include "SurfaceSpline.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace analysis {

namespace {

constexpr double MissingMagnitude = 1e20;
constexpr int MaxIntervals = 20;
constexpr double GapPenalty = 1e-3;    // third differences, relative to the data
constexpr double LevelPenalty = 1e-9;  // first differences, only to settle empty areas

// The four uniform cubic B-splines that are non-zero on an interval, at t in [0, 1].
std::array<double, 4> Basis(double t)
{
    const double s = 1 - t;
    return {s * s * s / 6, (3 * t * t * t - 6 * t * t + 4) / 6,
            (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6, t * t * t / 6};
}

// Interval and position inside it for a coordinate, clamped to the box.
void Locate(double value, double origin, double step, int intervals, int& k, double& t)
{
    double u = (value - origin) / step;
    u = std::clamp(u, 0.0, static_cast<double>(intervals));
    k = std::min(static_cast<int>(std::floor(u)), intervals - 1);
    t = u - k;
}

// Symmetric matrix of bandwidth W, the lower band stored by rows: row i holds
// columns i - W .. i. The spline's normal matrix couples only coefficients
// within three rows of the knot grid, so a dense matrix wastes both the memory
// and the factorisation.
class BandMatrix {
public:
    BandMatrix(int n, int w) : N(n), W(w), Band(static_cast<std::size_t>(n) * static_cast<std::size_t>(w + 1), 0.0) {}
    int Size() const { return N; }
    // i >= j and i - j <= W.
    double& At(int i, int j) { return Band[Offset(i, j)]; }
    double At(int i, int j) const { return Band[Offset(i, j)]; }
    // Lower Cholesky factor in place; false when a pivot is not positive.
    bool Factorise()
    {
        for (int j = 0; j < N; ++j) {
            const int first = std::max(0, j - W);
            double d = At(j, j);
            for (int k = first; k < j; ++k) d -= At(j, k) * At(j, k);
            if (!(d > 0) || !std::isfinite(d)) return false;
            const double pivot = std::sqrt(d);
            At(j, j) = pivot;
            const int last = std::min(N - 1, j + W);
            for (int i = j + 1; i <= last; ++i) {
                double v = At(i, j);
                for (int k = std::max(first, i - W); k < j; ++k) v -= At(i, k) * At(j, k);
                At(i, j) = v / pivot;
            }
        }
        return true;
    }
    // Solves L L^T x = b with the factor.
    Eigen::VectorXd Solve(Eigen::VectorXd b) const
    {
        for (int i = 0; i < N; ++i) {
            double v = b(i);
            for (int k = std::max(0, i - W); k < i; ++k) v -= At(i, k) * b(k);
            b(i) = v / At(i, i);
        }
        for (int i = N - 1; i >= 0; --i) {
            double v = b(i);
            for (int k = i + 1; k <= std::min(N - 1, i + W); ++k) v -= At(k, i) * b(k);
            b(i) = v / At(i, i);
        }
        return b;
    }
    Eigen::MatrixXd Dense() const
    {
        Eigen::MatrixXd m = Eigen::MatrixXd::Zero(N, N);
        for (int i = 0; i < N; ++i)
            for (int j = std::max(0, i - W); j <= i; ++j) m(i, j) = m(j, i) = At(i, j);
        return m;
    }

private:
    int N, W;
    std::vector<double> Band;
    std::size_t Offset(int i, int j) const
    {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(W + 1) + static_cast<std::size_t>(j - i + W);
    }
};

// Adds weight * sum over lines of (difference of given order)^2 along one axis.
void AddDifferencePenalty(BandMatrix& normal, int cx, int cy, bool alongX, int order, double weight)
{
    static const std::array<std::array<double, 4>, 4> stencils = {
        {{1, 0, 0, 0}, {-1, 1, 0, 0}, {1, -2, 1, 0}, {-1, 3, -3, 1}}};
    const std::array<double, 4>& s = stencils[static_cast<std::size_t>(order)];
    const int length = alongX ? cx : cy;
    const int lines = alongX ? cy : cx;
    for (int line = 0; line < lines; ++line) {
        for (int start = 0; start + order < length; ++start) {
            std::array<int, 4> idx{};
            for (int k = 0; k <= order; ++k) {
                const int along = start + k;
                idx[static_cast<std::size_t>(k)] = alongX ? line * cx + along : along * cx + line;
            }
            for (int a = 0; a <= order; ++a)
                for (int b = 0; b <= order; ++b)
                    if (idx[static_cast<std::size_t>(a)] >= idx[static_cast<std::size_t>(b)])
                        normal.At(idx[static_cast<std::size_t>(a)], idx[static_cast<std::size_t>(b)]) +=
                            weight * s[static_cast<std::size_t>(a)] * s[static_cast<std::size_t>(b)];
        }
    }
}

}  // namespace

std::vector<ScatteredPoint> PresentPoints(const double* xyz, int count, double missingValue)
{
    std::vector<ScatteredPoint> points;
    if (xyz == nullptr || count <= 0) return points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double* p = xyz + 3 * static_cast<std::size_t>(i);
        if (p[2] == missingValue || !std::isfinite(p[2]) || std::fabs(p[2]) >= MissingMagnitude)
            continue;
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || std::fabs(p[0]) >= MissingMagnitude ||
            std::fabs(p[1]) >= MissingMagnitude)
            continue;
        points.push_back({p[0], p[1], p[2]});
    }
    return points;
}

void SurfaceSpline::Clear()
{
    Coefficients.resize(0);
    Nx = Ny = 0;
}

void SurfaceSpline::Fit(const std::vector<ScatteredPoint>& points)
{
    Clear();
    if (points.empty()) return;

    double xMin = points[0].X, xMax = xMin, yMin = points[0].Y, yMax = yMin;
    for (const ScatteredPoint& p : points) {
        xMin = std::min(xMin, p.X);
        xMax = std::max(xMax, p.X);
        yMin = std::min(yMin, p.Y);
        yMax = std::max(yMax, p.Y);
    }
    // A line or a single point still gets a box of some width.
    if (xMax - xMin < 1e-6) {
        xMin -= 0.5;
        xMax += 0.5;
    }
    if (yMax - yMin < 1e-6) {
        yMin -= 0.5;
        yMax += 0.5;
    }
    const int intervals = std::clamp(
        static_cast<int>(std::lround(std::sqrt(static_cast<double>(points.size()) / 4))), 1,
        MaxIntervals);
    const int nx = intervals, ny = intervals;
    const int cx = nx + 3, cy = ny + 3;
    const double hx = (xMax - xMin) / nx, hy = (yMax - yMin) / ny;

    // A point touches coefficients up to three rows and three columns apart.
    BandMatrix normal(cx * cy, 3 * cx + 3);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(cx * cy);
    for (const ScatteredPoint& p : points) {
        int kx, ky;
        double tx, ty;
        Locate(p.X, xMin, hx, nx, kx, tx);
        Locate(p.Y, yMin, hy, ny, ky, ty);
        const std::array<double, 4> bx = Basis(tx), by = Basis(ty);
        std::array<int, 16> idx{};
        std::array<double, 16> val{};
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) {
                const auto slot = static_cast<std::size_t>(4 * b + a);
                idx[slot] = (ky + b) * cx + (kx + a);
                val[slot] = bx[static_cast<std::size_t>(a)] * by[static_cast<std::size_t>(b)];
            }
        for (std::size_t r = 0; r < 16; ++r) {
            rhs(idx[r]) += val[r] * p.Z;
            for (std::size_t c = 0; c < 16; ++c)
                if (idx[r] >= idx[c]) normal.At(idx[r], idx[c]) += val[r] * val[c];
        }
    }
    double trace = 0;
    for (int i = 0; i < normal.Size(); ++i) trace += normal.At(i, i);
    const double scale = std::max(trace / (cx * cy), 1e-12);
    AddDifferencePenalty(normal, cx, cy, true, 3, GapPenalty * scale);
    AddDifferencePenalty(normal, cx, cy, false, 3, GapPenalty * scale);
    AddDifferencePenalty(normal, cx, cy, true, 1, LevelPenalty * scale);
    AddDifferencePenalty(normal, cx, cy, false, 1, LevelPenalty * scale);

    // Positive definite whenever a point pins the level; otherwise (or on
    // rounding trouble) the pivoting factorisation of the whole matrix.
    Eigen::VectorXd solution;
    BandMatrix factor = normal;
    if (factor.Factorise())
        solution = factor.Solve(rhs);
    else
        solution = normal.Dense().ldlt().solve(rhs);
    if (!solution.allFinite()) {
        // Fall back to the mean level rather than leave a broken surface.
        double mean = 0;
        for (const ScatteredPoint& p : points) mean += p.Z / static_cast<double>(points.size());
        solution = Eigen::VectorXd::Constant(cx * cy, std::isfinite(mean) ? mean : 0.0);
    }
    X0 = xMin;
    Y0 = yMin;
    Hx = hx;
    Hy = hy;
    Nx = nx;
    Ny = ny;
    Coefficients = solution;
}

double SurfaceSpline::Evaluate(double x, double y) const
{
    if (IsEmpty() || !std::isfinite(x) || !std::isfinite(y)) return 0;
    int kx, ky;
    double tx, ty;
    Locate(x, X0, Hx, Nx, kx, tx);
    Locate(y, Y0, Hy, Ny, ky, ty);
    const std::array<double, 4> bx = Basis(tx), by = Basis(ty);
    double value = 0;
    for (int b = 0; b < 4; ++b)
        for (int a = 0; a < 4; ++a)
            value += bx[static_cast<std::size_t>(a)] * by[static_cast<std::size_t>(b)] *
                     Coefficients(Index(kx + a, ky + b));
    return std::isfinite(value) ? value : 0;
}

}  // namespace analysis
