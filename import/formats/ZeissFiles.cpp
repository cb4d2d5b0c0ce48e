/*
 * Reads the CSV export. ReadCsvKeys scans for "Key, value" lines and leaves the stream after the
 * last key found. ReadZeissPowerTable relies on that position: it expects the Row_Count line and
 * one skipped line next, then rows of at most seven comma-separated fields. Rows are placed in
 * ring arrays by ring and point, with file ring 0 becoming ring 1. Finally, heights are shifted so
 * that the apex of a parabola fitted through rings 1 and 2 sits at 0.
 */
#include "import/formats/ZeissFiles.h"

#include "common/FixedText.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

void Tell(const std::string& text)
{
    ShowMessage(text, ProgramTitle, MsgIcon::None);
}

bool GetLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    // Strips a carriage return so that CRLF files give the same values as LF files.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// A number of the file as a single; false when a single cannot hold it.
bool Single(const std::string& text, float& out)
{
    const double v = Val(text);
    // The negated test also rejects NaN.
    if (!(std::fabs(v) <= std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(v);
    return true;
}

// "True"/"False" in any case, or a number (not 0 = true).
bool Flag(const std::string& text, bool& out)
{
    std::string t = TrimBlanks(text);
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true" || t == "false") {
        out = t == "true";
        return true;
    }
    // Text that does not start like a number fails instead of being read as 0.
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '+' || t[0] == '.'))
        return false;
    out = Val(t) != 0;
    return true;
}

std::vector<std::string> SplitRow(const std::string& line)
{
    std::vector<std::string> f;
    std::size_t start = 0;
    // At most six splits, so the seventh field keeps any further commas.
    while (f.size() < 6) {
        const std::size_t at = line.find(',', start);
        if (at == std::string::npos)
            break;
        f.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    f.push_back(line.substr(start));
    return f;
}

int Round(double v)
{
    // Halves go to even: 2.5 gives 2, 3.5 gives 4.
    return static_cast<int>(RoundHalfEven(v));
}

} // namespace

bool ReadCsvKeys(const std::vector<std::string>& keys, std::vector<std::string>& values, std::istream& in)
{
    // values is reset even when the read then fails.
    values.assign(keys.size(), std::string());
    std::vector<bool> found(keys.size(), false);
    std::size_t missing = keys.size();
    std::string line;
    while (missing > 0 && GetLine(in, line))
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (!found[k] && line.compare(0, keys[k].size(), keys[k]) == 0) {
                // Skips the key and its two following characters: "Power_Rings_Count, 32" gives
                // "32".
                values[k] = line.size() > keys[k].size() + 2 ? line.substr(keys[k].size() + 2) : std::string();
                found[k] = true;
                --missing;
                break;
            }
    return missing == 0;
}

bool ReadCsvKeys(const std::vector<std::string>& keys, std::vector<std::string>& values, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return in && ReadCsvKeys(keys, values, in);
}

bool ReadZeissPowerTable(const std::string& path, RingGridData& out)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> v;
    // The third key's value is unused; finding it puts the stream right after the table's name
    // line.
    if (!in || !ReadCsvKeys({"Power_Rings_Count", "Power_Points_Per_Ring", "Table_Name, Power Table"}, v, in)) {
        Tell("Topography data not found in imported CSV file");
        return false;
    }
    std::error_code ec;
    const auto fileSize = static_cast<double>(std::filesystem::file_size(path, ec));
    float ringCount = 0;
    if (ec || !Single(v[0], ringCount))
        return false;
    const double pointsPerRing = Val(v[1]);
    // Both range tests are negated so that a NaN fails too.
    if (!(ringCount >= 1 && ringCount <= MaxRingCount) || !(pointsPerRing >= 1 && pointsPerRing <= MaxRingMeridians))
        return false;
    const int R = Round(ringCount), M = Round(pointsPerRing);
    // Bounds the grid before allocating: 1,024 meridians with 256 rings give 1,025 x 257 = 263,425
    // points, which is above MaxRingGridPoints.
    if (M < 1 || static_cast<long>(M + 1) * (R + 1) > MaxRingGridPoints)
        return false;

    std::string line;
    if (!GetLine(in, line) || line.compare(0, 9, "Row_Count") != 0) {
        Tell("ERROR: Unexpected first line of table.");
        return false;
    }
    // The count follows "Row_Count" and one separator character; the line after it is read and
    // discarded before the rows begin.
    const double rowCount = Val(line.size() > 10 ? line.substr(10) : std::string());
    // Every row takes more than one byte of the file.
    if (!(rowCount >= 0 && rowCount <= fileSize) || !GetLine(in, line))
        return false;

    RingGridData r;
    r.RingCount = ringCount;
    r.MeridianCount = M;
    const std::size_t size = static_cast<std::size_t>(M) * static_cast<std::size_t>(R + 1);
    r.AxialPower.assign(size, 0);
    r.TangentialPower.assign(size, 0);
    r.Height.assign(size, 0);
    r.Distance.assign(size, 0);
    std::vector<bool> valid(size, false);
    // Meridian fastest: point m of ring j sits at m + M x j.
    auto at = [M](int m, int ring) { return static_cast<std::size_t>(m) + static_cast<std::size_t>(M) * static_cast<std::size_t>(ring); };
    for (long row = 0; row < static_cast<long>(rowCount); ++row) {
        if (!GetLine(in, line))
            return false;
        const std::vector<std::string> f = SplitRow(line);
        bool first = false, second = false;
        if (f.size() < 7 || !Flag(f[5], first) || !Flag(f[6], second))
            return false;
        // File rings start at 0 and move up by one, leaving ring 0 for the apex: ring 0, point 5
        // lands at index 5 + M.
        const double ring = Val(f[0]) + 1, point = Val(f[1]);
        // Checked before rounding, so a huge or NaN value never reaches the int conversion.
        if (!(ring >= 0 && ring <= R + 0.5) || !(point >= -0.5 && point <= M - 0.5))
            return false;
        const int j = Round(ring), m = Round(point);
        if (j < 0 || j > R || m < 0 || m >= M)
            return false;
        const std::size_t k = at(m, j);
        float d = 0, z = 0, p = 0;
        // Only the flag pair true, false gives data; any other pair marks the point with
        // ZeissNoHeight and leaves it out of the apex fit.
        if (first && !second) {
            if (!Single(f[2], d) || !Single(f[3], z) || !Single(f[4], p))
                return false;
            valid[k] = true;
        } else {
            z = ZeissNoHeight;
            valid[k] = false;
        }
        r.Distance[k] = d;
        r.Height[k] = z;
        r.AxialPower[k] = p;
        r.TangentialPower[k] = 0;
    }
    // The apex fit below needs rings 1 and 2.
    if (R < 2)
        return false;

    // The apex height of the parabola through the mean valid points of rings 1 and 2; a
    // point without data would shift every height by its 5E+20.
    double d1 = 0, d2 = 0, h1 = 0, h2 = 0;
    int n1 = 0, n2 = 0;
    for (int m = 0; m < M; ++m) {
        if (valid[at(m, 1)]) {
            d1 += r.Distance[at(m, 1)];
            h1 += r.Height[at(m, 1)];
            ++n1;
        }
        if (valid[at(m, 2)]) {
            d2 += r.Distance[at(m, 2)];
            h2 += r.Height[at(m, 2)];
            ++n2;
        }
    }
    if (n1 == 0 || n2 == 0)
        return false;
    const double R1 = d1 / n1, R2 = d2 / n2, H1 = h1 / n1, H2 = static_cast<float>(h2 / n2);
    if (R1 * R1 == R2 * R2)
        return false;
    // Fits H = h0 + k R²: rings at mean distances 1 and 2 with heights 1.1 and 1.4 give k = 0.1
    // and h0 = 1.0.
    const double k = (H1 - H2) / (R1 * R1 - R2 * R2);
    const double h0 = H1 - k * R1 * R1;
    if (!std::isfinite(h0))
        return false;
    // Ring 0 becomes the apex, with distance and height 0 and ring 1's axial power. Every ring's
    // heights, no-data points included, drop by h0.
    for (int m = 0; m < M; ++m) {
        r.Distance[at(m, 0)] = 0;
        r.Height[at(m, 0)] = 0;
        r.TangentialPower[at(m, 0)] = 0;
        r.AxialPower[at(m, 0)] = r.AxialPower[at(m, 1)];
        for (int j = 1; j <= R; ++j)
            r.Height[at(m, j)] = static_cast<float>(r.Height[at(m, j)] - h0);
    }
    out = std::move(r);
    return true;
}
