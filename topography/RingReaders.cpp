/*
 * Turns ring topography (values per meridian and ring) into CorneaModel's grids and fits the
 * model. Keratron, Zeiss and TopCon data arrive as flat RingGridData arrays, which TakeRings
 * checks and copies into (meridian, ring) grids; Oculus data is parsed from two text files.
 * BuildRingModel then runs its steps in order. FillGrids places each point in the plane and fills
 * heights, powers and weights. LocalRadii derives local radii from those heights, BuildRingMask
 * marks the fit area from the radii, FindFlatAndSteepMeridians sets sim K, and
 * FitEllipsoidAndDetilt fits. Each step reads what the previous one wrote into CorneaModel, so the
 * order is fixed.
 */
#include "topography/RingReaders.h"

#include "common/CheckedMath.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "topography/CorneaFit.h"
#include "topography/CorneaModel.h"
#include "topography/MeridianConic.h"
#include "topography/NumericLibraries.h"

#include <array>
#include <cmath>
#include <fstream>
#include <limits>

namespace {

int Round(double v)
{
    // Halves go to the even integer: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(RoundHalfEven(v));
}

struct RingLayout
{
    RingReader reader;
    int M;             // meridians
    int R;             // last ring
    double ringCount;  // N as given
    double step;       // radians between meridians
};

bool HeightIsData(RingReader reader, float z, int ring)
{
    // For Zeiss, only a height above 1 000 000 means no data; other readers mark missing data with
    // 0, which is a real height only at the apex (ring 0).
    if (reader == RingReader::Zeiss)
        return !(z > 1000000.0f);
    return z != 0 || ring == 0;
}

// Meridians of the centre's eight neighbours on ring 1, in the order gausscurv takes them.
std::array<int, 8> CentreNeighbours(RingReader reader, int M)
{
    switch (reader) {
    case RingReader::Oculus:
        return {25, 50, 75, 100, 12, 38, 63, 87};
    case RingReader::Keratron:
        return {64, 128, 192, 256, 32, 96, 160, 224};
    default:
        // Quarter and eighth turns of M, where index M is the copy of meridian 0: M 64 gives 16,
        // 32, 48, 64, 8, 24, 40, 56.
        return {Round(M / 4.0), Round(M / 2.0), Round(3 * M / 4.0), M,
                Round(M / 8.0), Round(3 * M / 8.0), Round(5 * M / 8.0), Round(7 * M / 8.0)};
    }
}

int Wrap(int m, int M)
{
    // Brings a neighbour meridian into 0..M, keeping M itself: with M 100, -3 gives 97 and 103
    // gives 3.
    while (m > M)
        m -= M;
    while (m < 0)
        m += M;
    return m;
}

// Steps 1 to 3: the grids from the ring arrays (meridian M a copy of meridian 0).
void FillGrids(const RingLayout& g, const Grid<float>& P, const Grid<float>& T, const Grid<float>& Z,
               const Grid<float>& D)
{
    CorneaModelState& m = CorneaModel;
    for (Grid<SurfacePoint>* grid : {&m.CornealHeightGrid, &m.AxialCurvatureGrid, &m.TangentialCurvatureGrid,
                                     &m.AxialPowerGrid, &m.LocalRadiusGrid, &m.RotatedHeightGrid,
                                     &m.DetiltedAxialGrid, &m.SplineResidualGrid, &m.TearLayerGrid})
        grid->Redim(g.M, g.R);
    m.PointWeightGrid.Redim(g.M, g.R);
    m.FitMaskGrid.Redim(g.M, g.R);
    // Counts the M distinct meridians, not the copy at M.
    m.GridPointCount = (g.R + 1) * g.M;

    // The angle i times step is advanced by rotating (c, s) once per meridian instead of calling
    // cos and sin for each one.
    const double cosStep = std::cos(g.step), sinStep = std::sin(g.step);
    double c = 1, s = 0;
    for (int i = 0; i < g.M; ++i) {
        for (int j = 0; j <= g.R; ++j) {
            const double d = Checked(D(i, j));
            const double x = c * d, y = s * d;
            m.AxialPowerGrid(i, j) = SurfacePoint{x, y, Checked(P(i, j))};
            // P holds powers; PowerOfRadius applies the same 337.5 rule in reverse, so 43 D gives
            // about 7.85 mm.
            m.AxialCurvatureGrid(i, j) = SurfacePoint{x, y, PowerOfRadius(P(i, j))};
            m.TangentialCurvatureGrid(i, j) = SurfacePoint{x, y, PowerOfRadius(T(i, j))};
            const bool data = HeightIsData(g.reader, Z(i, j), j);
            // A point without data keeps its x and y but gets MissingHeight, which LocalRadii
            // checks for, and weight 0.
            m.CornealHeightGrid(i, j) = SurfacePoint{x, y, data ? Checked(Z(i, j)) : MissingHeight};
            m.PointWeightGrid(i, j) = data ? 400 : 0;
        }
        const double nc = c * cosStep - s * sinStep;
        s = s * cosStep + c * sinStep;
        c = nc;
    }
    // Only the five grids filled above get meridian M copied here.
    for (int j = 0; j <= g.R; ++j) {
        m.CornealHeightGrid(g.M, j) = m.CornealHeightGrid(0, j);
        m.AxialCurvatureGrid(g.M, j) = m.AxialCurvatureGrid(0, j);
        m.TangentialCurvatureGrid(g.M, j) = m.TangentialCurvatureGrid(0, j);
        m.AxialPowerGrid(g.M, j) = m.AxialPowerGrid(0, j);
        m.PointWeightGrid(g.M, j) = m.PointWeightGrid(0, j);
    }
}

// Step 4 and 5: local radii by the analysis library.
void LocalRadii(const RingLayout& g)
{
    CorneaModelState& m = CorneaModel;
    const Grid<SurfacePoint>& h = m.CornealHeightGrid;
    for (int i = 0; i <= g.M; ++i)
        for (int j = 1; j <= g.R - 1; ++j) {
            // Neighbours lie L meridians to each side, wrapping through 0.
            const int L = RingNeighbourOffset(g.reader, j, g.M, g.ringCount);
            const int mp = Wrap(i + L, g.M), mm = Wrap(i - L, g.M);
            // The point, its neighbours L meridians away on the same ring, the next and previous
            // ring on this meridian, then the four diagonals.
            const std::array<SurfacePoint, 9> nine = {h(i, j), h(mp, j), h(i, j + 1), h(mm, j), h(i, j - 1),
                                                      h(mp, j + 1), h(mp, j - 1), h(mm, j + 1), h(mm, j - 1)};
            // A radius is computed only when all nine heights exist; otherwise this grid point is
            // left as it was.
            bool present = true;
            for (const SurfacePoint& p : nine)
                present = present && p.z != MissingHeight;
            if (present) {
                SurfacePoint local = h(i, j);
                local.z = Checked(AnalysisLib::gausscurv(nine.data(), 9));
                m.LocalRadiusGrid(i, j) = local;
            }
        }
    std::array<SurfacePoint, 9> centre{};
    centre[0] = h(0, 0);
    const std::array<int, 8> around = CentreNeighbours(g.reader, g.M);
    // The apex has no meridian neighbours, so its eight neighbours are fixed meridians of ring 1.
    for (std::size_t k = 0; k < 8; ++k)
        centre[k + 1] = h(around[k], std::min(1, g.R));
    SurfacePoint local = h(0, 0);
    local.z = Checked(AnalysisLib::gausscurv(centre.data(), 9));
    m.LocalRadiusGrid(0, 0) = local;
}

// Step 6: false when the data near the centre is unreliable and the reader stops there.
bool BuildRingMask(const RingLayout& g)
{
    CorneaModelState& m = CorneaModel;
    for (int i = 0; i <= g.M; ++i) {
        // Every meridian starts from the apex radius computed once at (0, 0).
        m.LocalRadiusGrid(i, 0) = m.LocalRadiusGrid(0, 0);
        bool out = false;
        for (int j = 0; j <= g.R; ++j) {
            const double r = m.LocalRadiusGrid(i, j).z;
            // Scanning outwards, the first local radius outside 5 to 13 mm puts that point and
            // every later point out of the mask: radii 7.8, 7.6, 4.2, 7.5 leave only the first two
            // in.
            if (!out && (r < 5 || r > 13)) {
                out = true;
                // On rings 0 to 4, such a point ends the build for Oculus (silently) and Zeiss
                // (with a message), leaving the mask part-written; Keratron carries on.
                if (j <= 4 && g.reader != RingReader::Keratron) {
                    if (g.reader == RingReader::Zeiss)
                        ShowMessage(UnreliableCentreMessage, ProgramTitle, MsgIcon::None);
                    return false;
                }
            }
            m.FitMaskGrid(i, j) = out ? OutOfMask : InMask;
        }
    }
    return true;
}

void BuildRingModel(const RingLayout& g, const Grid<float>& P, const Grid<float>& T, const Grid<float>& Z,
                    const Grid<float>& D)
{
    // A std::exception from the grid steps or the meridian search returns before the fit is run.
    try {
        FillGrids(g, P, T, Z, D);
        LocalRadii(g);
        if (!BuildRingMask(g))
            return;
        FindFlatAndSteepMeridians(g.M, P, D);
    } catch (const std::exception&) {
        return;
    }
    std::string report;
    // FitEllipsoidAndDetilt runs outside the try, so its exceptions reach the caller; the report
    // text is not used here.
    FitEllipsoidAndDetilt(report);
}

// Checks the counts against the limits and the arrays, then copies them into (meridian,
// ring) grids. False after the message when they do not fit.
bool TakeRings(const RingGridData& rings, int M, int& R, Grid<float>& P, Grid<float>& T, Grid<float>& Z,
               Grid<float>& D)
{
    const double N = rings.RingCount;
    const bool countsOk = std::isfinite(N) && N >= 1 && N <= MaxRingCount && M >= 8 && M <= MaxRingMeridians;
    // N is rounded with halves to even: 24.5 rings gives R 24.
    R = countsOk ? Round(N) : 0;
    // The grids will hold (M + 1) x (R + 1) points, meridian M included; the product is formed as
    // a long.
    const bool sizeOk = countsOk && static_cast<long>(M + 1) * (R + 1) <= MaxRingGridPoints;
    const std::size_t size = countsOk ? static_cast<std::size_t>(M) * static_cast<std::size_t>(R + 1) : 0;
    // Each flat array needs M x (R + 1) values: M 256 and R 24 need 6 400.
    if (!sizeOk || R < 1 || rings.AxialPower.size() < size || rings.TangentialPower.size() < size ||
        rings.Height.size() < size || rings.Distance.size() < size) {
        ShowMessage(BadRingCountMessage, ProgramTitle, MsgIcon::None);
        return false;
    }
    for (Grid<float>* g : {&P, &T, &Z, &D})
        g->Redim(M - 1, R);
    for (int j = 0; j <= R; ++j)
        for (int i = 0; i < M; ++i) {
            // The meridian varies fastest in the arrays: i 3 and j 2 with M 256 give index 515.
            const std::size_t k = static_cast<std::size_t>(i) + static_cast<std::size_t>(M) * static_cast<std::size_t>(j);
            P(i, j) = rings.AxialPower[k];
            T(i, j) = rings.TangentialPower[k];
            Z(i, j) = rings.Height[k];
            D(i, j) = rings.Distance[k];
        }
    return true;
}

// Oculus columns, counted from 1; a short line gives what is there.
std::string Columns(const std::string& line, std::size_t first, std::size_t last)
{
    // A line shorter than first gives an empty field; a line ending inside the range gives the
    // part up to its end.
    if (line.size() < first)
        return {};
    return line.substr(first - 1, last - first + 1);
}

std::string LastCharacters(const std::string& line, std::size_t n)
{
    return line.size() <= n ? line : line.substr(line.size() - n);
}

// Reads one Oculus file line by line; `take` stores a point of meridian m on ring `ring`,
// false when the line's numbers are unusable.
template <class Take>
bool ReadOculusFile(const std::string& path, Take take)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::array<int, 100> count{};
    std::string line;
    while (std::getline(in, line)) {
        // Lines ending in CR LF lose the CR, so fields counted from the end stay aligned.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const double meridian = Val(Columns(line, 5, 6));
        // A value that is 1000 or more in size, or not finite, becomes -1 before rounding, so the
        // int conversion cannot overflow.
        const int m = std::fabs(meridian) < 1000 ? Round(meridian) : -1;
        if (m < 0 || m > 99)
            return false;
        // A meridian holds rings 0 to 60; a point arriving when the count is already 61 stops the
        // file.
        if (count[static_cast<std::size_t>(m)] > 60)
            return false;
        if (!take(line, m, count[static_cast<std::size_t>(m)]++))
            return false;
    }
    // Reaching end of file is success, so an empty file succeeds with nothing taken.
    return !in.bad();
}

} // namespace

int RingNeighbourOffset(RingReader reader, int j, int meridians, double ringCount)
{
    switch (reader) {
    case RingReader::Oculus:
        // Oculus uses 18/j + 1, rounded: ring 1 looks 19 meridians away, ring 10 looks 3.
        return Round(18.0 / j + 1);
    case RingReader::Keratron:
        // Keratron uses 40/j: ring 1 gives 40, and ring 16 gives 2 (2.5 rounds to even).
        return Round(40.0 / j);
    default:
        // Others use 5M/(N j) + 1: M 360, N 30 and j 3 give 21.
        return Round(CheckedDiv(5.0 * meridians, ringCount * j) + 1);
    }
}

void FindFlatAndSteepMeridians(int M, const Grid<float>& P, const Grid<float>& D)
{
    CorneaModelState& m = CorneaModel;
    int flat = 0;
    double flatR = 0, flatP = 0;
    // Meridians 0 up to M/2 - 1 are searched (0 to 49 for M 100), and the largest apical radius
    // wins. If no fit succeeds, flat stays 0 with radius 0.
    for (int k = 0; k <= M / 2.0 - 1; ++k) {
        double r0 = 0, p = 0;
        if (FitMeridianConic(k, P, D, r0, p, M) && r0 > flatR) {
            flat = k;
            flatR = r0;
            flatP = p;
        }
    }
    // A quarter turn away, kept in range: with M 100, flat 10 gives 35 and flat 30 gives 5.
    const int steep = Round(flat < M / 4.0 ? flat + M / 4.0 : flat - M / 4.0);
    double steepR = 0, steepP = 0;
    // The steep values are written only when its conic fit succeeds; otherwise the earlier ones
    // remain.
    if (FitMeridianConic(steep, P, D, steepR, steepP, M)) {
        m.SimKSteepRadius = steepR;
        m.SimKSteepP = steepP;
    }
    m.SimKFlatRadius = flatR;
    m.SimKFlatP = flatP;
    // The flat meridian's angle, flat times 2 pi/M, which LensSagAt and the meridian sags turn by.
    m.FlatMeridianCos = std::cos(flat * 2 * 3.1416 / M);
    m.FlatMeridianSin = std::sin(flat * 2 * 3.1416 / M);
}

void BuildKeratronGrids(const RingGridData& rings)
{
    Grid<float> P, T, Z, D;
    int R = 0;
    if (rings.MeridianCount != 256 || !TakeRings(rings, 256, R, P, T, Z, D)) {
        // TakeRings shows its own message, so this one appears only for a meridian count other
        // than 256.
        if (rings.MeridianCount != 256)
            ShowMessage(BadRingCountMessage, ProgramTitle, MsgIcon::None);
        return;
    }
    // pi/128 is the angle between 256 meridians.
    BuildRingModel({RingReader::Keratron, 256, R, rings.RingCount, 3.14159 / 128}, P, T, Z, D);
}

void BuildRingGrids(const RingGridData& rings)
{
    Grid<float> P, T, Z, D;
    int R = 0;
    const int M = rings.MeridianCount;
    if (!TakeRings(rings, M, R, P, T, Z, D))
        return;
    // 2 pi/M between meridians.
    BuildRingModel({RingReader::Zeiss, M, R, rings.RingCount, 6.28318 / M}, P, T, Z, D);
}

bool ReadOculusPair(const std::string& path, Grid<float>& P, Grid<float>& T, Grid<float>& Z, Grid<float>& D)
{
    for (Grid<float>* g : {&P, &T, &Z, &D})
        g->Redim(100, 60);
    // A number a single cannot hold makes the file unusable, as the old runtime's overflow did.
    auto single = [](double v, float& out) {
        // The negated test also rejects NaN.
        if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
            return false;
        out = static_cast<float>(v);
        return true;
    };
    // The .CRV file is read only after the .COR file succeeded.
    const bool read =
        ReadOculusFile(path + ".COR",
                       [&](const std::string& line, int m, int ring) {
                           // Distance from columns 11 to 15; the height from the last 15
                           // characters with its sign turned, so the file's sag becomes a negative
                           // height.
                           return single(Val(Columns(line, 11, 15)), D(m, ring)) &&
                                  single(-Val(LastCharacters(line, 15)), Z(m, ring));
                       }) &&
        ReadOculusFile(path + ".CRV", [&](const std::string& line, int m, int ring) {
            // Radii (mm) become powers (D) at reading: 7.5 mm gives 45 D.
            return single(PowerOfRadius(Val(Columns(line, 25, 30))), P(m, ring)) &&
                   single(PowerOfRadius(Val(LastCharacters(line, 6))), T(m, ring));
        });
    if (!read)
        return false;
    // Meridian 100 repeats meridian 0, as the ring model expects.
    for (int j = 0; j <= 60; ++j) {
        P(100, j) = P(0, j);
        T(100, j) = T(0, j);
        Z(100, j) = Z(0, j);
        D(100, j) = D(0, j);
    }
    return true;
}

void ReadOculusGrids(const std::string& path)
{
    Grid<float> P, T, Z, D;
    // pi/50 is the angle between 100 meridians; 60 rings as read.
    if (ReadOculusPair(path, P, T, Z, D))
        BuildRingModel({RingReader::Oculus, 100, 60, 60, 3.14159 / 50}, P, T, Z, D);
}

void AxialPowerFromHeight(RingGridData& rings)
{
    const int M = rings.MeridianCount;
    const double N = rings.RingCount;
    if (!(std::isfinite(N) && N >= 1 && N <= MaxRingCount && M >= 1 && M <= MaxRingMeridians))
        return;
    const int R = Round(N);
    const std::size_t size = static_cast<std::size_t>(M) * static_cast<std::size_t>(R + 1);
    if (rings.AxialPower.size() < size || rings.Height.size() < size || rings.Distance.size() < size)
        return;
    auto at = [M](int i, int j) { return static_cast<std::size_t>(i) + static_cast<std::size_t>(M) * static_cast<std::size_t>(j); };
    const std::vector<float>& Z = rings.Height;
    const std::vector<float>& D = rings.Distance;
    for (int i = 0; i < M; ++i)
        for (int j = 1; j <= R - 1; ++j) {
            // Needs negative heights at j and j + 1, and at j - 1 unless j is 1, where j - 1 is
            // the apex.
            if (!((Z[at(i, j - 1)] < 0 || j == 1) && Z[at(i, j)] < 0 && Z[at(i, j + 1)] < 0))
                continue;
            try {
                const double a = D[at(i, j + 1)] - D[at(i, j)];
                const double b = D[at(i, j - 1)] - D[at(i, j)];
                const double A = Z[at(i, j - 1)] - Z[at(i, j)];
                const double B = Z[at(i, j + 1)] - Z[at(i, j)];
                // s is the slope at ring j of the parabola through the three points, with offsets
                // measured from ring j: it solves B = s a + k a squared and A = s b + k b squared.
                const double s = CheckedDiv(a * a * A - b * b * B, a * b * (a - b));
                // The normal meets the axis at D times sqrt(s squared + 1)/|s|, the axial radius,
                // whose power is 337.5 over it: D 2 mm and s -0.25 give 8.25 mm and 40.9 D.
                rings.AxialPower[at(i, j)] =
                    static_cast<float>(CheckedDiv(std::fabs(s) * 337.5, D[at(i, j)] * std::sqrt(s * s + 1)));
            } catch (const ArithError&) {
                // No parabola through these three points: the value stays.
            }
        }
    if (R < 1)
        return;
    // Every meridian's ring 0 gets the mean of ring 1 over all meridians, using ring 1 as just
    // computed.
    double sum = 0;
    for (int i = 0; i < M; ++i)
        sum += rings.AxialPower[at(i, 1)];
    for (int i = 0; i < M; ++i)
        rings.AxialPower[at(i, 0)] = static_cast<float>(sum / M);
}

void TangentialFromAxial(RingGridData& rings)
{
    const int M = rings.MeridianCount;
    if (M < 1 || M > MaxRingMeridians || rings.AxialPower.empty())
        return;
    // The row count comes from the axial array's size, not from RingCount.
    const std::size_t rows = rings.AxialPower.size() / static_cast<std::size_t>(M);
    if (rings.TangentialPower.size() < rows * static_cast<std::size_t>(M))
        return;
    for (int i = 0; i < M; ++i) {
        const double a0 = rings.AxialPower[static_cast<std::size_t>(i)];
        // A0, the ring 0 axial power, must be positive; NaN is skipped too.
        if (!(a0 > 0))
            continue;
        for (std::size_t j = 0; j < rows; ++j) {
            const std::size_t k = static_cast<std::size_t>(i) + static_cast<std::size_t>(M) * j;
            const double a = rings.AxialPower[k];
            // A 43 D ring 0 and a 40 D point give 40 cubed/43 squared, about 34.6 D; ring 0 itself
            // gets A0.
            const double t = a * a * a / (a0 * a0);
            rings.TangentialPower[k] = std::isfinite(t) ? static_cast<float>(t) : 0.0f;
        }
    }
}
