/*
 * Builds a synthetic cornea from typed keratometry. The flat and steep radii and p values are
 * blended by direction relative to the flat axis, and each point of a 101 by 31 polar grid gets
 * the conic's height, axial and tangential radius and axial power. BuildManualCornea fills the
 * model grids, the instrument sim K and the three surface splines, then makes the exam current.
 * ManualCorneaHeightAt evaluates the same blended conic at a single point, so it depends on
 * BuildManualCornea having stored ManualExamRecord and the flat meridian first.
 */
#include "topography/ManualCornea.h"

#include "common/CheckedMath.h"
#include "common/WorkingState.h"
#include "engine/SagPrimitives.h"
#include "import/formats/InstrumentSimK.h"
#include "topography/CorneaModel.h"
#include "topography/NumericLibraries.h"

#include <cmath>

namespace {

constexpr int ManualRows = 100;  // rows 0..100, 12 degrees apart
constexpr int ManualRings = 30;  // rings 0..30, 0.17 mm apart
constexpr double RingStep = 0.17;

// p of 1 or below gives e = sqrt(1 - p), so p 0.75 gives 0.5; any p above 1 gives 0.
double Eccentricity(double p)
{
    return p <= 1 ? std::sqrt(1 - p) : 0.0;
}

} // namespace

// 1 / v = cos^2 / a + sin^2 / b, with xf and yf the position along and across the flat meridian.
// Example: a 7.8, b 7.5 at 45 degrees gives 1 / (0.5 / 7.8 + 0.5 / 7.5) = 7.65. Equal values
// return before any division; zero divisors are left to CheckedDiv.
double InterpolateMeridian(double a, double b, double xf, double yf)
{
    if (a == b)
        return a;
    double rr = xf * xf + yf * yf;
    return CheckedDiv(rr, CheckedDiv(xf * xf, a) + CheckedDiv(yf * yf, b));
}

void BuildManualCornea(const ExamRecord& exam)
{
    CorneaModelState& m = CorneaModel;
    m.ManualExam = true;
    m.AnalysisOK = true;
    m.ManualExamRecord = exam;
    // FlatAxis is turned from degrees to radians with pi as 3.1416.
    const double axis = exam.FlatAxis * 3.1416 / 180;
    m.FlatMeridianCos = std::cos(axis);
    m.FlatMeridianSin = std::sin(axis);

    InstrumentSimK.FlatR0 = exam.R0Flat;
    InstrumentSimK.SteepR0 = exam.R0Steep;
    InstrumentSimK.FlatAxis = exam.FlatAxis;
    InstrumentSimK.FlatE = Eccentricity(exam.PFlat);
    InstrumentSimK.SteepE = Eccentricity(exam.PSteep);

    m.CornealHeightGrid.Redim(ManualRows, ManualRings);
    m.AxialCurvatureGrid.Redim(ManualRows, ManualRings);
    m.AxialPowerGrid.Redim(ManualRows, ManualRings);
    m.TangentialCurvatureGrid.Redim(ManualRows, ManualRings);

    for (int i = 0; i <= ManualRows; ++i) {
        double angle = i * 3.1416 / 15;
        // The direction is taken at radius RingStep rather than at the centre, so xf and yf are
        // never both zero.
        double cv = RingStep * std::cos(angle);
        double sv = RingStep * std::sin(angle);
        double xf = m.FlatMeridianCos * cv + m.FlatMeridianSin * sv;
        double yf = m.FlatMeridianCos * sv - m.FlatMeridianSin * cv;
        bool haveShape = true;
        double r = 0, p = 0;
        try {
            r = InterpolateMeridian(exam.R0Flat, exam.R0Steep, xf, yf);
            p = InterpolateMeridian(exam.PFlat, exam.PSteep, xf, yf);
        } catch (const ArithError&) {
            // When the blend fails, every ring of the row is stored with its x and y but with
            // MissingHeight and zero curvatures, which the grids treat as no data.
            haveShape = false;
        }
        for (int j = 0; j <= ManualRings; ++j) {
            double d = RingStep * j;
            // Ring j lies j x RingStep along the row's direction, and ring 0 is the apex in every
            // row.
            SurfacePoint at{j * cv, j * sv, 0};
            SurfacePoint height = at, axial = at, power = at, tangential = at;
            height.z = MissingHeight;
            if (haveShape) {
                try {
                    // Height is the negated sag. ra = sqrt(r^2 + d^2 (1 - p)), power is 337.5 / ra
                    // and the tangential radius is ra^3 / r^2. Example: r 7.8, p 0.8, d 3 give ra
                    // 7.91, power 42.64 and tangential radius 8.15.
                    double h = -ConicSag(r, p, d);
                    double ra = CheckedSqrt(r * r + d * d * (1 - p));
                    double pw = CheckedDiv(337.5, ra);
                    double rt = CheckedDiv(ra * ra * ra, r * r);
                    height.z = h;
                    axial.z = ra;
                    power.z = pw;
                    tangential.z = rt;
                } catch (const ArithError&) {
                }
            }
            m.CornealHeightGrid(i, j) = height;
            m.AxialCurvatureGrid(i, j) = axial;
            m.AxialPowerGrid(i, j) = power;
            m.TangentialCurvatureGrid(i, j) = tangential;
        }
    }

    // The profiles read the surface splines: they must show this cornea, not the last one.
    m.GridPointCount = (ManualRows + 1) * (ManualRings + 1);
    // Each slot is tried on its own, so a bind failure in one does not stop the others or the sim
    // K at the end.
    try {
        AnalysisLib::setSpline(m.AxialCurvatureGrid.Data(), m.GridPointCount, 3, 4, 6.0, SplineSlot::Axial, 0);
    } catch (const LibraryBindError&) {
    }
    try {
        AnalysisLib::setSpline(m.CornealHeightGrid.Data(), m.GridPointCount, 3, 4, 6.0, SplineSlot::Height,
                               MissingHeight);
    } catch (const LibraryBindError&) {
    }
    try {
        AnalysisLib::setSpline(m.TangentialCurvatureGrid.Data(), m.GridPointCount, 3, 4, 6.0,
                               SplineSlot::Tangential, 0);
    } catch (const LibraryBindError&) {
    }

    // AnalysisOK was set true at the start and is not checked again.
    CurrentExam = exam;
    FinaliseSimK("Manual");
}

double ManualCorneaHeightAt(double x, double y)
{
    // The apex returns height 0 before the blend, whose direction would be undefined there; a NaN
    // coordinate also fails the comparison and returns 0.
    if (!(x * x + y * y > 0))
        return 0;
    const CorneaModelState& m = CorneaModel;
    const ExamRecord& e = m.ManualExamRecord;
    try {
        // Rotates (x, y) into the flat meridian's frame, as BuildManualCornea does for each row.
        double xf = m.FlatMeridianCos * x + m.FlatMeridianSin * y;
        double yf = m.FlatMeridianCos * y - m.FlatMeridianSin * x;
        double r = InterpolateMeridian(e.R0Flat, e.R0Steep, xf, yf);
        double p = InterpolateMeridian(e.PFlat, e.PSteep, xf, yf);
        return -ConicSag(r, p, std::sqrt(x * x + y * y));
    } catch (const ArithError&) {
        // If the blend or the sag fails, the point counts as missing.
        return MissingHeight;
    }
}
