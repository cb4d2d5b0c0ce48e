/*
 * Tests BuildManualCornea, which turns typed keratometry into polar grids of rows 0 to 100 and
 * rings 0 to 30, each ring 0.17 mm apart, and makes the typed exam current. Grid values are
 * checked against conic formulas for height, axial and tangential radius and power. The tests also
 * check the point queries and height splines built from the typed surface, the eccentricities
 * written into the sim K records, and that shapes with no real value give missing points in place
 * of NaN.
 */
#include "TopographyTestSupport.h"
#include "topography/ManualCornea.h"
#include "topography/NumericLibraries.h"
#include "topography/PointQueries.h"

#include <cmath>

namespace {

// Unlike the Analyser test's helper, this one takes a separate p for each meridian and sets no
// file name.
ExamRecord TypedExam(double rf, double pf, double rs, double ps, double axis)
{
    ExamRecord e;
    e.Topographer = "Manual";
    e.R0Flat = rf;
    e.PFlat = pf;
    e.R0Steep = rs;
    e.PSteep = ps;
    e.FlatAxis = axis;
    e.strExamID = "typed";
    return e;
}

// Height of a conic of radius r and shape p at distance d, from the formula.
double ConicHeight(double r, double p, double d)
{
    // Negative below the apex: a 7.8 mm sphere at d = 3 gives about -0.60 mm.
    return -(d * d / r) / (1 + std::sqrt(1 - p * d * d / (r * r)));
}

} // namespace

using ManualCornea = TopographyTest;

TEST_F(ManualCornea, SphereGivesTheSphereOnEveryRow)
{
    BuildManualCornea(TypedExam(7.8, 1, 7.8, 1, 30));
    const CorneaModelState& m = CorneaModel;
    EXPECT_TRUE(m.ManualExam);
    EXPECT_TRUE(m.AnalysisOK);
    ASSERT_EQ(m.CornealHeightGrid.Upper1(), 100);
    ASSERT_EQ(m.CornealHeightGrid.Upper2(), 30);
    for (int i : {0, 13, 57, 100})
        for (int j : {0, 10, 30}) {
            // Ring j lies 0.17 j mm from the apex, so ring 30 is at 5.1 mm.
            double d = 0.17 * j;
            EXPECT_NEAR(m.CornealHeightGrid(i, j).z, -(7.8 - std::sqrt(7.8 * 7.8 - d * d)), 1e-12);
            EXPECT_NEAR(m.AxialCurvatureGrid(i, j).z, 7.8, 1e-12);
            EXPECT_NEAR(m.TangentialCurvatureGrid(i, j).z, 7.8, 1e-12);
            // 337.5 / 7.8 gives an axial power of about 43.27 for a radius of 7.8 mm.
            EXPECT_NEAR(m.AxialPowerGrid(i, j).z, 337.5 / 7.8, 1e-12);
            EXPECT_NEAR(RadiusOf(m.CornealHeightGrid(i, j)), d, 1e-12);
        }
}

TEST_F(ManualCornea, ToricConicAtChosenPoints)
{
    // Flat 7.8 at 180 with p 0.75, steep 7.5 with p 0.75.
    ExamRecord exam = TypedExam(7.8, 0.75, 7.5, 0.75, 180);
    const ExamRecord before = exam;
    BuildManualCornea(exam);
    const CorneaModelState& m = CorneaModel;

    // Row 0 runs along the flat meridian: r = 7.8. Ring 20 is d = 3.4 mm.
    double ra = std::sqrt(7.8 * 7.8 + 3.4 * 3.4 * 0.25); // about 7.98
    EXPECT_NEAR(m.AxialCurvatureGrid(0, 20).z, ra, 1e-9);
    EXPECT_NEAR(m.AxialCurvatureGrid(0, 20).z, 7.98, 0.005);
    EXPECT_NEAR(m.CornealHeightGrid(0, 20).z, ConicHeight(7.8, 0.75, 3.4), 1e-9);
    EXPECT_NEAR(m.AxialPowerGrid(0, 20).z, 337.5 / ra, 1e-9);
    // The tangential radius is ra^3 / r^2: 7.983^3 / 60.84 is about 8.362 mm.
    EXPECT_NEAR(m.TangentialCurvatureGrid(0, 20).z, ra * ra * ra / (7.8 * 7.8), 1e-9);
    EXPECT_NEAR(m.CornealHeightGrid(0, 20).x, 3.4, 1e-12);
    EXPECT_NEAR(m.CornealHeightGrid(0, 20).y, 0, 1e-12);

    // Row 7 lies at 84 degrees: 1 / r = cos^2 84 / 7.8 + sin^2 84 / 7.5, about 7.504.
    double a = 7 * 3.1416 / 15, c = std::cos(a), s = std::sin(a);
    double r7 = 1 / (c * c / 7.8 + s * s / 7.5);
    EXPECT_NEAR(r7, 7.504, 0.001);
    // Ring 15 lies at 2.55 mm.
    double d = 0.17 * 15;
    double ra7 = std::sqrt(r7 * r7 + d * d * 0.25);
    EXPECT_NEAR(m.AxialCurvatureGrid(7, 15).z, ra7, 1e-4);
    EXPECT_NEAR(m.CornealHeightGrid(7, 15).z, ConicHeight(r7, 0.75, d), 1e-5);
    EXPECT_NEAR(m.AxialPowerGrid(7, 15).z, 337.5 / ra7, 1e-4);
    EXPECT_NEAR(m.TangentialCurvatureGrid(7, 15).z, ra7 * ra7 * ra7 / (r7 * r7), 1e-4);
    // Rows 30 apart coincide (to the rounding of the angle step).
    EXPECT_NEAR(m.CornealHeightGrid(7, 15).z, m.CornealHeightGrid(37, 15).z, 1e-6);

    // The exam stays as typed, becomes current, and the sim K is the typed one.
    EXPECT_EQ(exam.R0Flat, before.R0Flat);
    EXPECT_EQ(CurrentExam.strExamID, "typed");
    EXPECT_DOUBLE_EQ(InstrumentSimK.FlatR0, 7.8);
    EXPECT_DOUBLE_EQ(InstrumentSimK.SteepR0, 7.5);
    EXPECT_DOUBLE_EQ(InstrumentSimK.FlatAxis, 180);
    // FlatE is sqrt(1 - 0.75) = 0.5.
    EXPECT_NEAR(InstrumentSimK.FlatE, 0.5, 1e-12);
    EXPECT_NEAR(InstrumentSimK.SteepE, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(FinalSimK.FlatR0, 7.8);
    EXPECT_DOUBLE_EQ(FinalSimK.SteepR0, 7.5);
    EXPECT_DOUBLE_EQ(FinalSimK.FlatP, 0.75);
    EXPECT_NEAR(FinalSimK.FlatE, 0.5, 1e-12);
    EXPECT_TRUE(FinalSimK.FlatEValid);
}

TEST_F(ManualCornea, HeightQueryFollowsTheTypedSurface)
{
    BuildManualCornea(TypedExam(7.8, 0.75, 7.5, 0.75, 0));
    EXPECT_EQ(CornealHeightAt(0, 0), 0);
    EXPECT_EQ(MeanSagAlongFlatMeridian(0), 0);
    EXPECT_NEAR(CornealHeightAt(3, 0), ConicHeight(7.8, 0.75, 3), 1e-9);
    // With the axis at 0, the flat meridian runs along x and the steep one along y.
    EXPECT_NEAR(CornealHeightAt(0, -3), ConicHeight(7.5, 0.75, 3), 1e-6);
    EXPECT_NEAR(MeanSagAlongFlatMeridian(2), -ConicHeight(7.8, 0.75, 2), 1e-9);
    EXPECT_NEAR(MeanSagAlongSteepMeridian(2), -ConicHeight(7.5, 0.75, 2), 1e-6);
    // An axis of 180 gives the same surface as 0.
    double at0 = CornealHeightAt(1.2, 2.3);
    BuildManualCornea(TypedExam(7.8, 0.75, 7.5, 0.75, 180));
    EXPECT_NEAR(CornealHeightAt(1.2, 2.3), at0, 1e-6);
}

TEST_F(ManualCornea, EccentricityOfAnOblateShapeIsZero)
{
    BuildManualCornea(TypedExam(7.8, 1.2, 7.6, 0.75, 0));
    // p above 1 has no real eccentricity, so FlatE is 0 and FinalSimK marks it not valid.
    EXPECT_EQ(InstrumentSimK.FlatE, 0);
    EXPECT_NEAR(InstrumentSimK.SteepE, 0.5, 1e-12);
    EXPECT_FALSE(FinalSimK.FlatEValid);
}

TEST_F(ManualCornea, SurfaceWithoutValueGivesMissingPointsNotNaN)
{
    // p = 6: 1 - p d^2 / r^2 < 0 beyond 3.18 mm. And p = 0 against 0.75 divides by 0
    // in the interpolation off the meridians.
    for (ExamRecord exam : {TypedExam(7.8, 6, 7.8, 6, 0), TypedExam(7.8, 0, 7.5, 0.75, 0)}) {
        BuildManualCornea(exam);
        const CorneaModelState& m = CorneaModel;
        int missing = 0;
        for (int i = 0; i <= 100; ++i)
            for (int j = 0; j <= 30; ++j) {
                for (const Grid<SurfacePoint>* g : {&m.CornealHeightGrid, &m.AxialCurvatureGrid,
                                                    &m.AxialPowerGrid, &m.TangentialCurvatureGrid})
                    ASSERT_TRUE(std::isfinite((*g)(i, j).z));
                // A missing height also leaves its axial radius at 0, not the missing marker.
                if (m.CornealHeightGrid(i, j).z == MissingHeight) {
                    ++missing;
                    EXPECT_EQ(m.AxialCurvatureGrid(i, j).z, 0);
                }
            }
        EXPECT_GT(missing, 0);
        // The height query still gives a finite value over a region that has missing points.
        EXPECT_TRUE(std::isfinite(CornealHeightAt(4, 1)));
    }
}

TEST_F(ManualCornea, TypedExamReplacesThePreviousExamsSplines)
{
    // A previous exam left a flat height spline at -1 mm.
    Grid<SurfacePoint> old;
    old.Redim(9, 9);
    for (int i = 0; i <= 9; ++i)
        for (int j = 0; j <= 9; ++j)
            old(i, j) = SurfacePoint{i - 4.5, j - 4.5, -1.0};
    AnalysisLib::setSpline(old.Data(), 100, 3, 4, 6.0, SplineSlot::Height, MissingHeight);
    AnalysisLib::setSpline(old.Data(), 100, 3, 4, 6.0, SplineSlot::Axial, 0);
    ASSERT_NEAR(AnalysisLib::evalSpline(2, 0, SplineSlot::Height), -1.0, 1e-6);

    BuildManualCornea(TypedExam(7.8, 1, 7.8, 1, 0));
    // 101 rows by 31 rings give 3131 points.
    EXPECT_EQ(CorneaModel.GridPointCount, 101 * 31);
    // The sphere's height at distance 2 is -(7.8 - sqrt(56.84)), about -0.261 mm, so the old flat
    // spline at -1 is gone.
    EXPECT_NEAR(AnalysisLib::evalSpline(2, 0, SplineSlot::Height), -(7.8 - std::sqrt(7.8 * 7.8 - 4)), 0.01);
    EXPECT_NEAR(AnalysisLib::evalSpline(1, 1, SplineSlot::Axial), 7.8, 0.01);
    EXPECT_NEAR(AnalysisLib::evalSpline(1, 1, SplineSlot::Tangential), 7.8, 0.01);
}
