/*
 * Reads three tagged 50 x 50 blocks from a text export into the CorneaModel grids, derives power,
 * weights and local radii from them, builds the fit mask, then runs the fit. ReadBlock only
 * searches forward, so the blocks must appear in the order height, tangential, axial.
 * PrepareMedmontGrids must fill LocalRadiusGrid and AxialCurvatureGrid before BuildMedmontFitMask,
 * which reads both. The mask then zeroes the weights before FitEllipsoidAndDetilt runs.
 */
#include "topography/MedmontReader.h"

#include "common/CheckedMath.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"
#include "topography/CorneaFit.h"
#include "topography/CorneaModel.h"

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

constexpr int Last = 49;                 // grids 0..49 in both indices
constexpr double Step = 12.0 / 49.0;     // mm between grid points

// A failure worth telling the user about, with the reason as the old runtime named it.
struct FileError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

class LineReader
{
public:
    explicit LineReader(const std::string& path) : in_(path, std::ios::binary) {}
    bool IsOpen() const { return in_.is_open(); }
    bool AtEnd() { return in_.peek() == std::char_traits<char>::eof(); }
    // Next line without its line end; past the end of the file raises FileError.
    std::string Next()
    {
        std::string line;
        // Testing AtEnd first makes a read after the final line end raise, instead of returning an
        // empty line.
        if (AtEnd() || !std::getline(in_, line))
            throw FileError("Input past end of file");
        // The file is opened in binary, so CR LF line ends leave a CR that would corrupt the last
        // value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

private:
    std::ifstream in_;
};

// Splits at every single blank, so runs of blanks give empty pieces.
std::vector<std::string_view> SplitAtBlanks(std::string_view line)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t blank = line.find(' ', start);
        if (blank == std::string_view::npos) {
            pieces.push_back(line.substr(start));
            return pieces;
        }
        pieces.push_back(line.substr(start, blank - start));
        start = blank + 1;
    }
}

// Reads one tagged block into grid; false (silently) when the tag is not found before the
// end of the file or a row is short.
bool ReadBlock(LineReader& file, const char* tag, Grid<SurfacePoint>& grid)
{
    bool found = false;
    while (!file.AtEnd()) {
        if (file.Next().find(tag) != std::string::npos) {
            found = true;
            break;
        }
    }
    // A tag on the file's last line also fails silently, before Next could raise.
    if (!found || file.AtEnd())
        return false;
    // Skips to the "<Data>" line; without one, Next raises FileError at the end of the file.
    while (file.Next().find("<Data>") == std::string::npos) {
    }
    for (int i = 0; i <= Last; ++i) {
        std::string line = file.Next();
        std::vector<std::string_view> pieces = SplitAtBlanks(line);
        // Values after the 50th on a line are ignored.
        if (pieces.size() < 50)
            return false;
        for (int j = 0; j <= Last; ++j)
            grid(j, i) = SurfacePoint{j * Step - 6, i * Step - 6, Val(pieces[static_cast<std::size_t>(j)])};
    }
    return true;
}

// The 2 x 2 squares around (j, i) of the mask; true when none of the four is complete.
bool Isolated(const Grid<int16_t>& mask, int j, int i)
{
    // Callers pass only inner points, so j ± 1 and i ± 1 stay inside the grid.
    auto on = [&](int a, int b) { return mask(a, b) == InMask; };
    for (int dj : {1, -1})
        for (int di : {1, -1})
            if (on(j + dj, i) && on(j, i + di) && on(j + dj, i + di))
                return false;
    return true;
}

void DropIsolatedPoints(Grid<int16_t>& mask)
{
    // Tests are made against the copy, so a point dropped in this pass does not make its
    // neighbours look isolated.
    Grid<int16_t> before = mask;
    for (int j = 1; j < Last; ++j)
        for (int i = 1; i < Last; ++i)
            if (before(j, i) == InMask && Isolated(before, j, i))
                mask(j, i) = OutOfMask;
}

} // namespace

void BuildMedmontFitMask()
{
    CorneaModelState& m = CorneaModel;
    Grid<int16_t>& mask = m.FitMaskGrid;
    mask.Redim(Last, Last);
    for (int j = 0; j <= Last; ++j)
        for (int i = 0; i <= Last; ++i)
            mask(j, i) = m.AxialCurvatureGrid(j, i).z > 0 ? InMask : OutOfMask;
    for (int j = 1; j < Last; ++j)
        for (int i = 1; i < Last; ++i) {
            double r = m.LocalRadiusGrid(j, i).z;
            // Only inner points are tested here; the border is cleared just below.
            if (r < 4 || r > 11)
                mask(j, i) = OutOfMask;
        }
    for (int k = 0; k <= Last; ++k) {
        mask(0, k) = mask(Last, k) = OutOfMask;
        mask(k, 0) = mask(k, Last) = OutOfMask;
    }
    DropIsolatedPoints(mask);
    // Line of sight to the centre; drops count at once for the points visited later.
    for (int j = 0; j <= Last; ++j)
        for (int i = 0; i <= Last; ++i) {
            if (mask(j, i) != InMask)
                continue;
            // Steps 1 / 24.5 of the offset toward the centre (24.5, 24.5). From j = 0 the path
            // visits 0, 1, ..., 23, and from j = 49 it visits 49 down to 26.
            double dj = (24.5 - j) / 24.5, di = (24.5 - i) / 24.5;
            double pj = j, pi = i;
            for (int step = 0; step < 24; ++step) {
                // Ties at .5 round to even, so 24.5 gives 24.
                int nj = static_cast<int>(RoundHalfEven(pj));
                int ni = static_cast<int>(RoundHalfEven(pi));
                if (mask(nj, ni) != InMask) {
                    mask(j, i) = OutOfMask;
                    break;
                }
                pj += dj;
                pi += di;
            }
        }
    DropIsolatedPoints(mask);
}

void PrepareMedmontGrids()
{
    CorneaModelState& m = CorneaModel;
    const double h = Step;
    auto H = [&](int j, int i) { return m.CornealHeightGrid(j, i).z; };
    for (int j = 0; j <= Last; ++j)
        for (int i = 0; i <= Last; ++i) {
            const SurfacePoint& at = m.CornealHeightGrid(j, i);
            double axial = m.AxialCurvatureGrid(j, i).z;
            // The weight is later set to 0 outside the fit mask.
            m.PointWeightGrid(j, i) = axial > 0 ? 400 : 0;
            m.AxialPowerGrid(j, i) = SurfacePoint{at.x, at.y, PowerOfRadius(axial)};
            SurfacePoint local{at.x, at.y, 0};
            // The 3 x 3 difference stencil needs all nine heights, so border points and points
            // beside a missing height keep radius 0.
            bool inner = j >= 1 && j <= Last - 1 && i >= 1 && i <= Last - 1;
            bool present = inner;
            for (int a = -1; present && a <= 1; ++a)
                for (int b = -1; present && b <= 1; ++b)
                    present = !IsMissingValue(H(j + a, i + b));
            if (present) {
                double hxx = (H(j - 1, i) - 2 * H(j, i) + H(j + 1, i)) / (h * h);
                double hyy = (H(j, i - 1) - 2 * H(j, i) + H(j, i + 1)) / (h * h);
                double hxy = (H(j + 1, i + 1) - H(j - 1, i + 1) + H(j - 1, i - 1) - H(j + 1, i - 1)) / (4 * h * h);
                double hx = (H(j + 1, i) - H(j - 1, i)) / (2 * h);
                double hy = (H(j, i + 1) - H(j, i - 1)) / (2 * h);
                double w = std::sqrt(1 + hx * hx + hy * hy);
                // Worked case: hxx = hyy = 1/8, hxy = 0 and zero slopes give k = 1/64 and a local
                // radius of 8 mm.
                double k = std::fabs(hxx * hyy - hxy * hxy) / w;
                // A k of 0 or NaN leaves the radius at 0.
                if (k > 0 && std::isfinite(k))
                    local.z = 1 / std::sqrt(k);
                if (!std::isfinite(local.z))
                    local.z = 0;
            }
            m.LocalRadiusGrid(j, i) = local;
        }
    BuildMedmontFitMask();
    for (int j = 0; j <= Last; ++j)
        for (int i = 0; i <= Last; ++i)
            if (m.FitMaskGrid(j, i) != InMask)
                m.PointWeightGrid(j, i) = 0;
    // The fit's report text is not used here.
    std::string report;
    FitEllipsoidAndDetilt(report);
}

void ReadMedmontGrids(const std::string& path)
{
    CorneaModelState& m = CorneaModel;
    // Every grid is sized before reading, so they keep this size even when a read stops early.
    for (Grid<SurfacePoint>* g : {&m.CornealHeightGrid, &m.TangentialCurvatureGrid, &m.AxialCurvatureGrid,
                                  &m.AxialPowerGrid, &m.RotatedHeightGrid, &m.DetiltedAxialGrid,
                                  &m.SplineResidualGrid, &m.TearLayerGrid, &m.LocalRadiusGrid})
        g->Redim(Last, Last);
    m.PointWeightGrid.Redim(Last, Last);
    m.FitMaskGrid.Redim(Last, Last);
    // 50 x 50 points.
    m.GridPointCount = 2500;

    try {
        LineReader file(path);
        if (!file.IsOpen())
            throw FileError("File not found");
        // || stops at the first block that fails, and the return skips PrepareMedmontGrids, so no
        // fit is made.
        if (!ReadBlock(file, "<CornealHeight>", m.CornealHeightGrid) ||
            !ReadBlock(file, "<TangentialCurvature>", m.TangentialCurvatureGrid) ||
            !ReadBlock(file, "<AxialCurvature>", m.AxialCurvatureGrid))
            return;
    } catch (const FileError& e) {
        ShowMessage("Error on file: " + path + "\r\nDescription: " + e.what(), ProgramTitle, MsgIcon::None);
        return;
    }
    PrepareMedmontGrids();
}
