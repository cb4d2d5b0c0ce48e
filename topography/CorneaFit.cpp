/*
 * Builds the polar corneal model in the shared CorneaModel. An ellipsoid is fitted to the masked
 * heights, its axis defines a rigid rotation that de-tilts every height, and a polar spline fitted
 * to the rotated heights supplies the sim K. FitEllipsoidAndDetilt runs the whole chain;
 * ApplyCurrentRotation, ShiftRotationAxis and SetAxisThroughPoint redo the rotation and refit
 * after the axis moves. The rotation lives in RotationCentre, RotationAxis and CurrentRotation,
 * and SaveRotationState keeps a copy. The public entry points catch every std::exception and turn
 * it into AnalysisOK false, so callers test that flag instead of handling errors.
 */
#include "topography/CorneaFit.h"

#include "common/CheckedMath.h"
#include "common/NumberFormat.h"
#include "common/WorkingState.h"
#include "topography/CorneaModel.h"
#include "topography/GridThinning.h"
#include "topography/NumericLibraries.h"
#include "topography/PointQueries.h"

#include <cmath>
#include <exception>
#include <vector>

namespace {

constexpr LensDesignCode HandTiltedLens = 76;  // keeps the tilt set by hand
constexpr int MaxPolarFitPoints = 9999;        // the most points the polar spline library fits

bool LensKeepsTilt()
{
    return CurrentLens.design_id == HandTiltedLens;
}

} // namespace

// For a unit axis with z = cos t, 1 / az^2 - 1 equals tan^2 t, so the arctangent of its root is t.
// Example: az = 0.94 gives q = 0.1317, root 0.363, about 19.96 degrees. The sign of az drops out,
// so -0.5 and 0.5 both give 60 degrees.
double TiltDegreesFromAxisZ(double az, double pi)
{
    // A NaN or infinite az is refused just like zero.
    if (az == 0 || !std::isfinite(az))
        throw ArithError("division by zero");
    double q = 1 / az / az - 1;
    // q is negative only when |az| exceeds 1. Overshoots up to 1e-9 are clamped to no tilt.
    if (q < 0) {
        if (std::fabs(az) > 1 + 1e-9)
            throw ArithError("invalid procedure call");
        q = 0;
    }
    return std::atan(std::sqrt(q)) * 180 / pi;
}

namespace {

SurfacePoint Point(double x, double y, double z)
{
    SurfacePoint p;
    AnalysisLib::setpoint(p, x, y, z);
    return p;
}

// Asks the polar spline for sim K over AnalysisZone, passing the model's sim K and flat meridian
// fields. Its result is not checked here, unlike the call that ends FitEllipsoidAndDetilt.
void TheSplineSimK()
{
    CorneaModelState& m = CorneaModel;
    FerrixLib::simKPolar(m.AnalysisZone, m.FlatMeridianCos, m.FlatMeridianSin, m.SimKSteepRadius,
                         m.SimKFlatRadius, m.SimKSteepP, m.SimKFlatP);
}

void ApplyCurrentRotationSteps()
{
    CorneaModelState& m = CorneaModel;
    SurfacePoint target = Point(0, 0, 1);
    // CurrentRotation is rebuilt to carry RotationAxis about RotationCentre onto +z.
    AnalysisLib::setrotation(m.CurrentRotation, m.RotationCentre, m.RotationAxis, target);
    const Grid<SurfacePoint>& height = m.CornealHeightGrid;
    for (int i = 0; i <= height.Upper1(); ++i)
        for (int j = 0; j <= height.Upper2(); ++j) {
            const SurfacePoint& h = height(i, j);
            // A missing height is copied unrotated so its MissingHeight marker survives, and its
            // DetiltedAxialGrid point is left untouched. Axial points take the rotated x and y but
            // keep their own curvature as z, so the axial map is only moved across the plane.
            if (h.z != MissingHeight) {
                SurfacePoint& r = m.RotatedHeightGrid(i, j);
                AnalysisLib::applyrotation(m.CurrentRotation, h, r);
                SurfacePoint& a = m.DetiltedAxialGrid(i, j);
                a.x = r.x;
                a.y = r.y;
                a.z = m.AxialCurvatureGrid(i, j).z;
            } else {
                m.RotatedHeightGrid(i, j) = h;
            }
        }
    // The refit from the new heights is what sets AnalysisOK.
    FitPolarSpline(m.RotatedHeightGrid);
}

void ShiftRotationAxisSteps(SurfacePoint& dc, SurfacePoint& da)
{
    CorneaModelState& m = CorneaModel;
    // Adding dc turns da from a direction into the axis tip as a point. Undoing the rotation moves
    // points, so the new axis comes out as the difference of two undone points.
    da.x += dc.x;
    da.y += dc.y;
    da.z += dc.z;
    // This needs the old CurrentRotation, so it has to run before ApplyCurrentRotationSteps
    // replaces it.
    AnalysisLib::undorotation(m.CurrentRotation, dc, m.RotationCentre);
    SurfacePoint tip;
    AnalysisLib::undorotation(m.CurrentRotation, da, tip);
    m.RotationAxis = SurfacePoint{tip.x - m.RotationCentre.x, tip.y - m.RotationCentre.y,
                                  tip.z - m.RotationCentre.z};
    ApplyCurrentRotationSteps();
    // With design code 76 the moved axis is saved at once.
    if (LensKeepsTilt())
        SaveRotationState();
}

} // namespace

void FitPolarSpline(const Grid<SurfacePoint>& grid)
{
    CorneaModelState& m = CorneaModel;
    try {
        // The library reads one weight per point.
        if (grid.Empty() || m.PointWeightGrid.Size() != grid.Size()) {
            m.AnalysisOK = false;
            return;
        }
        // Points out to 1.2 x AnalysisZone take part: at AnalysisZone 5.3 the disc radius is 6.36
        // mm.
        const double R = Checked(1.2 * m.AnalysisZone);
        const GridThinning thin = ThinGridToFit(
            grid.Upper1(), grid.Upper2(),
            [&](int i, int j) {
                const SurfacePoint& p = grid(i, j);
                return m.PointWeightGrid(i, j) > 0 && p.x * p.x + p.y * p.y <= R * R;
            },
            MaxPolarFitPoints);
        // A thinned grid hands over the weights of the points it keeps, and smooths as a
        // grid of that many points would.
        std::vector<double> weights(m.PointWeightGrid.Data(), m.PointWeightGrid.Data() + grid.Size());
        int32_t kept = 0;
        // j is the outer loop to match storage order, and the offset i + (Upper1 + 1) x j is
        // Grid's own, applied to the weight copy.
        for (int j = 0; j <= grid.Upper2(); ++j)
            for (int i = 0; i <= grid.Upper1(); ++i) {
                if (thin.Keeps(i, j))
                    ++kept;
                else
                    weights[static_cast<std::size_t>(i) + static_cast<std::size_t>(grid.Upper1() + 1) * static_cast<std::size_t>(j)] = 0;
            }
        int32_t count = static_cast<int32_t>(grid.Size());
        double fp = 0;
        int32_t ier = 0;
        // The whole grid goes to the library, points outside the disc included.
        int32_t usable = FerrixLib::getPolar(count, grid.Data(), weights.data(), R, static_cast<double>(kept), fp, ier);
        // Only a zero return from getPolar counts as failure; fp and ier are not looked at.
        m.AnalysisOK = usable != 0;
    } catch (const std::exception&) {
        m.AnalysisOK = false;
    }
}

void FinishCorneaFit()
{
    try {
        // The two lens-tilt passes run before the spline sim K is read. With design code 76 the
        // sim K is not read again, so the values already in the model stay.
        SettleLensTilt();
        SettleLensTilt();
        if (!LensKeepsTilt())
            TheSplineSimK();
        SettleLensTiltAlongFlatAxis();
    } catch (const std::exception&) {
        CorneaModel.AnalysisOK = false;
    }
}

void ApplyCurrentRotation()
{
    try {
        ApplyCurrentRotationSteps();
    } catch (const std::exception&) {
        CorneaModel.AnalysisOK = false;
    }
}

void ShiftRotationAxis(SurfacePoint& dc, SurfacePoint& da)
{
    try {
        ShiftRotationAxisSteps(dc, da);
    } catch (const std::exception&) {
        CorneaModel.AnalysisOK = false;
    }
}

void SetAxisThroughPoint(float& px, float& py)
{
    try {
        // Inverse of PictureScale, with y flipped because pixel rows grow downwards. Example:
        // PixelsPerMm 20 and centre (200, 200) turn pixel (240, 160) into (2, 2) mm.
        double x = CheckedDiv(px - PictureScale.CentreX, PictureScale.PixelsPerMm);
        double y = CheckedDiv(PictureScale.CentreY - py, PictureScale.PixelsPerMm);
        // px and py are written back before the height lookup, so they hold mm even if a later
        // step fails.
        px = static_cast<float>(x);
        py = static_cast<float>(y);
        double h = CornealHeightAt(x, y);
        // da is the unit direction from (0, 0, -8) to the picked point (x, y, h). The new axis
        // therefore passes through that point and through the point 8 mm below the origin on z.
        // Picking (0, 0) with h = 0 gives L = 8 and da = (0, 0, 1).
        double L = CheckedSqrt(x * x + y * y + (h + 8) * (h + 8));
        SurfacePoint dc{x, y, h};
        SurfacePoint da{CheckedDiv(x, L), CheckedDiv(y, L), CheckedDiv(h + 8, L)};
        ShiftRotationAxisSteps(dc, da);
        FinishCorneaFit();
    } catch (const std::exception&) {
        CorneaModel.AnalysisOK = false;
    }
}

// Copies only, with no refit: the de-tilted grids become the instrument grids again and the flat
// meridian becomes +x. CurrentRotation is left as it was. The reset state is saved, so
// RestoreRotationState comes back to it.
void ResetDetilt()
{
    CorneaModelState& m = CorneaModel;
    m.DetiltedAxialGrid = m.AxialCurvatureGrid;
    m.RotatedHeightGrid = m.CornealHeightGrid;
    m.RotationCentre = SurfacePoint{0, 0, 0};
    m.RotationAxis = SurfacePoint{0, 0, 1};
    m.FlatMeridianCos = 1;
    m.FlatMeridianSin = 0;
    SaveRotationState();
}

void SaveRotationState()
{
    CorneaModelState& m = CorneaModel;
    m.SavedRotation = SavedRotationRecord{m.RotationCentre, m.RotationAxis, m.FlatMeridianCos, m.FlatMeridianSin};
}

// Only the centre, axis and meridian are restored. CurrentRotation and the grids follow only after
// ApplyCurrentRotation.
void RestoreRotationState()
{
    CorneaModelState& m = CorneaModel;
    m.RotationCentre = m.SavedRotation.RotationCentre;
    m.RotationAxis = m.SavedRotation.RotationAxis;
    m.FlatMeridianCos = m.SavedRotation.FlatMeridianCos;
    m.FlatMeridianSin = m.SavedRotation.FlatMeridianSin;
}

void FitEllipsoidAndDetilt(std::string& report)
{
    CorneaModelState& m = CorneaModel;
    if (LensKeepsTilt() || m.ManualExam)
        return;
    try {
        // The masked heights and their weights.
        m.FitPointCount = 0;
        const Grid<SurfacePoint>& height = m.CornealHeightGrid;
        // The mask is thinned to the capacity of FitPoints (10001 points), and the throw below
        // guards any case the thinning still leaves over that.
        const GridThinning thin =
            ThinGridToFit(m.FitMaskGrid.Upper1(), m.FitMaskGrid.Upper2(),
                          [&](int i, int j) { return m.FitMaskGrid(i, j) == InMask; },
                          static_cast<int>(m.FitPoints.size()));
        for (int i = 0; i <= m.FitMaskGrid.Upper1(); ++i)
            for (int j = 0; j <= m.FitMaskGrid.Upper2(); ++j) {
                if (m.FitMaskGrid(i, j) != InMask || !thin.Keeps(i, j))
                    continue;
                if (m.FitPointCount >= static_cast<int32_t>(m.FitPoints.size()))
                    throw ArithError("subscript out of range");
                m.FitPoints[static_cast<std::size_t>(m.FitPointCount)] = height(i, j);
                m.FitWeights[static_cast<std::size_t>(m.FitPointCount)] = m.PointWeightGrid(i, j);
                ++m.FitPointCount;
            }
        std::array<double, 27>& e = m.EllipsoidFit;
        // A positive return forces e[17], the axis z component, to 0.9. That falls below the 0.94
        // cut-off, so the axis stays at +z, and it is reported as about 25.84 degrees of tilt.
        if (AnalysisLib::getEllipsoid(m.FitPoints.data(), m.FitWeights.data(), m.FitPointCount, e.data(), 10.0) > 0)
            e[17] = 0.9;
        const double az = e[17];
        FinalSimK.TiltDegrees = TiltDegreesFromAxisZ(az, 3.1416);

        SurfacePoint centre, axis, target = Point(0, 0, 1);
        // The ellipsoid axis is taken only when az exceeds 0.94, about 20 degrees of tilt. The
        // centre is then e[18..20] moved e[8] along the axis (e[11], e[14], e[17]); a larger tilt
        // keeps the origin and +z.
        if (az > 0.94) {
            centre = Point(e[18] + e[8] * e[11], e[19] + e[8] * e[14], e[20] + e[8] * e[17]);
            axis = Point(e[11], e[14], e[17]);
        } else {
            centre = Point(0, 0, 0);
            axis = Point(0, 0, 1);
        }
        AnalysisLib::setrotation(m.EllipsoidRotation, centre, axis, target);
        for (int i = 0; i <= height.Upper1(); ++i)
            for (int j = 0; j <= height.Upper2(); ++j) {
                SurfacePoint& r = m.RotatedHeightGrid(i, j);
                // Every rotated point starts as MissingHeight, so gaps stay gaps; a missing point
                // keeps its earlier x and y.
                r.z = MissingHeight;
                if (height(i, j).z != MissingHeight)
                    AnalysisLib::applyrotation(m.EllipsoidRotation, height(i, j), r);
            }
        // Stored after rotating, so ApplyCurrentRotation and ShiftRotationAxis start from this
        // frame.
        m.RotationAxis = axis;
        m.RotationCentre = centre;
        m.CurrentRotation = m.EllipsoidRotation;

        FitPolarSpline(m.RotatedHeightGrid);
        if (!m.AnalysisOK)
            return;
        FinishCorneaFit();
        if (!m.AnalysisOK)
            return;

        // How far the spline strays from the heights inside the zone.
        m.SplineResidualGrid = m.RotatedHeightGrid;
        double largest = 0;
        for (int i = 0; i <= m.SplineResidualGrid.Upper1(); ++i)
            for (int j = 0; j <= m.SplineResidualGrid.Upper2(); ++j) {
                SurfacePoint& r = m.SplineResidualGrid(i, j);
                if (r.z == MissingHeight)
                    continue;
                r.z = Checked(r.z - CornealHeightAt(r.x, r.y));
                // Every known point gets a residual, but only masked points inside AnalysisZone
                // count toward the largest.
                if (m.FitMaskGrid(i, j) == InMask && std::sqrt(r.x * r.x + r.y * r.y) < m.AnalysisZone)
                    largest = std::max(largest, std::fabs(r.z));
            }

        // A zero here fails the whole fit, even though the residual grid is already stored.
        if (FerrixLib::simKPolar(m.AnalysisZone, m.FlatMeridianCos, m.FlatMeridianSin, m.SimKSteepRadius,
                                 m.SimKFlatRadius, m.SimKSteepP, m.SimKFlatP) == 0) {
            m.AnalysisOK = false;
            return;
        }

        const std::string crlf = "\r\n";
        report += "Succesfully fitted ellipsoid to chosen points" + crlf + crlf;
        report += "Tilt from original axis is " + Format(TiltDegreesFromAxisZ(az, 3.14), "#0.00") + " degrees" + crlf + crlf;
        report += "Sim K at ellipsoid apex:" + crlf;
        report += "Steeper: " + Format(m.SimKSteepRadius, "#0.00") + " mm" + crlf;
        report += "Flatter: " + Format(m.SimKFlatRadius, "#0.00") + " mm" + crlf + crlf;
        report += "Steeper p = " + Format(m.SimKSteepP, "0.00") + crlf;
        report += "Flatter p = " + Format(m.SimKFlatP, "0.00") + crlf;

        // The report is written before this test, so it is present even when a residual of 100 mm
        // or more fails the fit.
        m.AnalysisOK = largest < 100;
    } catch (const std::exception&) {
        m.AnalysisOK = false;
    }
}
