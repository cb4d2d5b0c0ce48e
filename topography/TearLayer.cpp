/*
 * Measures the tear layer between CurrentLens and the corneal model. FindMinimumClearance must run
 * first. It resets MinimumClearance to NotFound and takes the smallest lens-minus-cornea gap,
 * either by sampling the zone or over the rotated height grid, and for a measured exam it also
 * fills TearLayerGrid. TearLayerAt and the read-outs then subtract that minimum from the gap at a
 * point, so the touching point reads 0.
 */
#include "topography/TearLayer.h"

#include "common/NumberFormat.h"
#include "topography/CorneaModel.h"
#include "topography/MeridianHandle.h"
#include "topography/PointQueries.h"

#include <algorithm>
#include <cmath>

namespace {

// The same magnitude as the off-lens marker, so IsMissingValue treats it as missing.
constexpr double NotFound = 5E+20;

// The gap between the lens and the cornea at (x, y), or NotFound where either has no value.
double GapAt(double x, double y)
{
    const double lens = LensSagAt(x, y);
    const double cornea = CornealHeightAt(x, y);
    if (IsMissingValue(lens) || IsMissingValue(cornea))
        return NotFound;
    return lens - cornea;
}

void TypedExamClearance(CorneaModelState& m)
{
    for (int c = 0; c <= 200; ++c) {
        // 201 directions 0.031416 rad apart run from 0 to 2 pi, both ends included; 51 points run
        // from the apex to the rim in steps of zone/50.
        const double cs = std::cos(c * 0.031416), sn = std::sin(c * 0.031416);
        for (int i = 0; i <= 50; ++i) {
            const double d = i * 0.02 * m.AnalysisZone;
            // A NotFound gap never lowers the minimum.
            m.MinimumClearance = std::min(m.MinimumClearance, GapAt(d * cs, d * sn));
        }
    }
}

void MeasuredExamClearance(CorneaModelState& m)
{
    const Grid<SurfacePoint>& rotated = m.RotatedHeightGrid;
    Grid<SurfacePoint>& tear = m.TearLayerGrid;
    if (rotated.Empty())
        return;
    if (tear.Upper1() != rotated.Upper1() || tear.Upper2() != rotated.Upper2())
        tear.Redim(rotated.Upper1(), rotated.Upper2());
    for (int i = 0; i <= tear.Upper1(); ++i) {
        for (int j = 0; j <= tear.Upper2(); ++j) {
            SurfacePoint& t = tear(i, j);
            // Each point is reset first, so no value from an earlier lens survives a skip.
            t.z = MissingHeight;
            const SurfacePoint& r = rotated(i, j);
            const double lens = LensSagAt(r.x, r.y);
            if (r.z == MissingHeight || IsMissingValue(lens))
                continue;
            const double cornea = CornealHeightAt(r.x, r.y);
            if (IsMissingValue(cornea))
                continue;
            t = SurfacePoint{r.x, r.y, lens - cornea};
            if (std::sqrt(r.x * r.x + r.y * r.y) < m.AnalysisZone && t.z < m.MinimumClearance)
                m.MinimumClearance = t.z;
        }
    }
    if (!MinimumClearanceFound())
        return;
    // Shifted so the smallest gap inside the zone reads 0; points outside the zone can go
    // negative.
    for (int i = 0; i <= tear.Upper1(); ++i)
        for (int j = 0; j <= tear.Upper2(); ++j)
            if (tear(i, j).z != MissingHeight)
                tear(i, j).z -= m.MinimumClearance;
}

} // namespace

double TearLayerAt(double x, double y)
{
    const double gap = GapAt(x, y);
    return gap == NotFound ? NotFound : gap - CorneaModel.MinimumClearance;
}

bool MinimumClearanceFound()
{
    return CorneaModel.MinimumClearance < NotFound && !IsMissingValue(CorneaModel.MinimumClearance);
}

bool FindMinimumClearance()
{
    CorneaModelState& m = CorneaModel;
    m.MinimumClearance = NotFound;
    if (m.ManualExam)
        TypedExamClearance(m);
    else
        MeasuredExamClearance(m);
    return MinimumClearanceFound();
}

uint8_t FluoresceinGreen(double t)
{
    t = std::clamp(t, 0.0, 0.1);
    // 0.03 mm gives 76.5, which rounds to even as 76; a negative layer gives 0.
    return static_cast<uint8_t>(RoundHalfEven(t * 2550));
}

TearLayerReadout TearLayerReadoutAt(double x, double y)
{
    const double d = std::sqrt(x * x + y * y);
    TearLayerReadout r;
    r.Thickness = "TLT: ";
    if (d < CorneaModel.AnalysisZone) {
        const double t = TearLayerAt(x, y);
        if (!IsMissingValue(t))
            r.Thickness += Format(t * 1000, "##0.0") + "\xC2\xB5m";
    }
    r.Distance = "Dist:  " + Format(d, "#0.00") + "mm";
    // AngleOf's radians are turned into degrees.
    r.Angle = "At:     " + Format(AngleOf(x, y) * 180 / 3.141592, "###") + "\xC2\xB0";
    return r;
}

void ShowClearanceAt(std::string& caption, double x, double y)
{
    if (!CorneaModel.AnalysisOK || !MinimumClearanceFound())
        return;
    const double t = TearLayerAt(x, y);
    if (!IsMissingValue(t))
        caption = Format(t * 1000, "###0 ");
}
