/*
 * Answers point questions about the fitted cornea and CurrentLens, and levels the lens by tilting
 * the model's rotation axis. Corneal heights come from the typed surface for a manual exam, or
 * from the polar spline otherwise. Lens heights are taken in a frame turned to the flat meridian.
 * LensCorneaImbalance compares the lens-minus-cornea gap at opposite points, and MeanImbalance
 * averages it at 0.7, 0.8 and 0.9 of AnalysisZone. The settle functions call StartSettling first,
 * so that AnalysisZone matches the lens, then turn the chosen imbalance into a ShiftRotationAxis
 * call.
 */
#include "topography/PointQueries.h"

#include "common/CheckedMath.h"
#include "common/WorkingState.h"
#include "engine/SagDispatch.h"
#include "topography/CorneaFit.h"
#include "topography/CorneaModel.h"
#include "topography/ManualCornea.h"
#include "topography/NumericLibraries.h"

#include <cmath>

double RadiusOf(const SurfacePoint& point)
{
    return std::sqrt(point.x * point.x + point.y * point.y);
}

double CornealHeightAt(double x, double y)
{
    if (CorneaModel.ManualExam)
        return ManualCorneaHeightAt(x, y);
    double value = 0;
    try {
        // A failed evaluation (result 0) or a non-finite height reads as 0, the apex height, not
        // as a missing value.
        if (FerrixLib::evalPolar(x, y, value) == 0 || !std::isfinite(value))
            return 0;
    } catch (const LibraryBindError&) {
        return 0;
    }
    return value;
}

double LensSagAt(double x, double y)
{
    const double c = CorneaModel.FlatMeridianCos, s = CorneaModel.FlatMeridianSin;
    double sag = 0;
    // Turns (x, y) into the lens frame whose x axis is the flat meridian: with the flat meridian
    // at 90 degrees (c 0, s 1), the point (0, 2) becomes (2, 0).
    BackSagAtXY(CurrentLens, c * x + s * y, c * y - s * x, sag);
    return -sag;
}

double MeanSagAlongFlatMeridian(double d)
{
    const double c = CorneaModel.FlatMeridianCos, s = CorneaModel.FlatMeridianSin;
    return -(CornealHeightAt(d * c, d * s) + CornealHeightAt(-d * c, -d * s)) / 2;
}

double MeanSagAlongSteepMeridian(double d)
{
    const double c = CorneaModel.FlatMeridianCos, s = CorneaModel.FlatMeridianSin;
    // (-s, c) is the flat direction turned a quarter turn, so these are the two points at distance
    // d on the steep meridian.
    return -(CornealHeightAt(-d * s, d * c) + CornealHeightAt(d * s, -d * c)) / 2;
}

double LensCorneaImbalance(double c, double s, double f)
{
    const double qx = f * CorneaModel.AnalysisZone * c, qy = f * CorneaModel.AnalysisZone * s;
    const double lensAt = LensSagAt(qx, qy), lensOpposite = LensSagAt(-qx, -qy);
    const double corneaAt = CornealHeightAt(qx, qy), corneaOpposite = CornealHeightAt(-qx, -qy);
    // A point off the lens or off the cornea has no gap to compare.
    if (IsMissingValue(lensAt) || IsMissingValue(lensOpposite) || IsMissingValue(corneaAt) ||
        IsMissingValue(corneaOpposite))
        return 0;
    return (lensAt - corneaAt) - (lensOpposite - corneaOpposite);
}

namespace {

double MeanImbalance(double c, double s)
{
    return (LensCorneaImbalance(c, s, 0.8) + LensCorneaImbalance(c, s, 0.9) + LensCorneaImbalance(c, s, 0.7)) / 3;
}

// Zone from the lens when it is set; false while the model is not usable.
bool StartSettling()
{
    if (!CorneaModel.AnalysisOK)
        return false;
    double half = 0;
    if (HalfTotalDiameter(CurrentLens, half))
        CorneaModel.AnalysisZone = half;
    return true;
}

// Tilts the axis by the slope that levels an imbalance I along (c, s).
void TiltAxis(double c, double s, double imbalance)
{
    // The mean fraction is 0.8, so the compared points lie 1.6 zones apart and t is the slope over
    // that span; z normalises (t, 1) into a unit axis: a 5 mm zone and a 0.08 mm imbalance give t
    // 0.01 and z about 0.99995.
    double t = CheckedDiv(imbalance, CorneaModel.AnalysisZone * 1.6);
    double z = 1 / std::sqrt(t * t + 1);
    SurfacePoint dc{0, 0, 0};
    SurfacePoint da{c * t * z, s * t * z, z};
    ShiftRotationAxis(dc, da);
}

} // namespace

void SettleLensTilt()
{
    try {
        if (!StartSettling())
            return;
        const double step = 3.14159 / 20;
        const double cosStep = std::cos(step), sinStep = std::sin(step);
        double c = 1, s = 0;
        double bestC = 1, bestS = 0, best = 0;
        // Twenty steps of pi/20 cover half a circle; the opposite directions give the same
        // imbalance with its sign turned. Ties go to the later direction, so if every imbalance is
        // 0, TiltAxis gets 0.
        for (int k = 0; k < 20; ++k) {
            double I = MeanImbalance(c, s);
            if (std::fabs(I) >= std::fabs(best)) {
                best = I;
                bestC = c;
                bestS = s;
            }
            double nc = c * cosStep - s * sinStep;
            s = c * sinStep + s * cosStep;
            c = nc;
        }
        TiltAxis(bestC, bestS, best);
    } catch (const ArithError&) {
    }
}

void SettleLensTiltAlongFlatAxis()
{
    try {
        if (!StartSettling())
            return;
        const double c = CorneaModel.FlatMeridianCos, s = CorneaModel.FlatMeridianSin;
        TiltAxis(c, s, MeanImbalance(c, s));
    } catch (const ArithError&) {
    }
}
