#include "TopographyTestSupport.h"
#include "topography/CorneaFit.h"
#include "topography/MedmontReader.h"
#include "topography/PointQueries.h"

#include <cmath>

namespace {

// A one-zone toric back (code 72): radius rx along the lens's x axis, ry across, 9.6 mm.
LensRecord ToricLens(double rx, double ry)
{
    LensRecord lens;
    lens.design_id = 72;
    lens.is_lens_ok = true;
    lens.back_surface.n = 1;
    lens.back_surface.r(1) = rx;
    lens.back_surface.r_steep(1) = ry;
    lens.back_surface.d(1) = 9.6;
    return lens;
}

double SphereSagAt(double r, double d)
{
    return r - std::sqrt(r * r - d * d);
}

} // namespace

using PointQueries = TopographyTest;

TEST_F(PointQueries, LensSagFollowsTheFlatMeridian)
{
    CurrentLens = ToricLens(8.0, 7.6);
    CorneaModel.FlatMeridianCos = 0;
    CorneaModel.FlatMeridianSin = 1;
    // The lens's x axis lies along the flat meridian at 90 degrees.
    EXPECT_NEAR(LensSagAt(0, 2), -SphereSagAt(8.0, 2), 1e-12);
    EXPECT_NEAR(LensSagAt(2, 0), -SphereSagAt(7.6, 2), 1e-12);
    EXPECT_EQ(LensSagAt(0, 0), 0);
}

TEST_F(PointQueries, OffLensSagIsRecognisedWhateverItsSign)
{
    CurrentLens = ToricLens(8.0, 8.0);
    CorneaModel.FlatMeridianCos = 1;
    CorneaModel.FlatMeridianSin = 0;
    const double off = LensSagAt(6, 0);
    EXPECT_GT(off, 1E+20);
    EXPECT_TRUE(IsMissingValue(off));
    EXPECT_TRUE(IsMissingValue(-5E+20));
    EXPECT_TRUE(IsMissingValue(MissingHeight));
    EXPECT_FALSE(IsMissingValue(-3.1));
    EXPECT_FALSE(IsMissingValue(0));
    // A zone reaching beyond the lens has no gap to compare there: no imbalance.
    CorneaModel.AnalysisZone = 7;
    EXPECT_EQ(LensCorneaImbalance(1, 0, 0.9), 0);
}

TEST_F(PointQueries, NoUsableFitGivesHeightZero)
{
    CorneaModelState& m = CorneaModel;
    m.RotatedHeightGrid.Redim(9, 9);
    m.PointWeightGrid.Redim(9, 9);  // every weight 0: the fit fails
    FitPolarSpline(m.RotatedHeightGrid);
    ASSERT_FALSE(m.AnalysisOK);
    EXPECT_EQ(CornealHeightAt(1, 1), 0);
    EXPECT_EQ(MeanSagAlongFlatMeridian(2), 0);
}

TEST_F(PointQueries, SymmetricLensOnASymmetricCorneaSettlesToNoTilt)
{
    CurrentLens = ToricLens(8.0, 8.0);  // rotationally symmetric, 9.6 mm
    KnownCornea sphere;
    WriteMedmontExport(FilePath("s.mxf"), sphere);
    ReadMedmontGrids(FilePath("s.mxf"));
    const CorneaModelState& m = CorneaModel;
    ASSERT_TRUE(m.AnalysisOK);
    EXPECT_EQ(m.AnalysisZone, 4.8);  // half the lens's total diameter
    EXPECT_NEAR(m.RotationAxis.x, 0, 1e-3);
    EXPECT_NEAR(m.RotationAxis.y, 0, 1e-3);
    EXPECT_NEAR(m.RotationAxis.z, 1, 1e-6);
    for (double a = 0; a < 3.1416; a += 0.5)
        EXPECT_NEAR(LensCorneaImbalance(std::cos(a), std::sin(a), 0.8), 0, 2e-3) << a;
}

TEST_F(PointQueries, SettlingLevelsATiltedCorneaWithoutALens)
{
    KnownCornea tilted;
    tilted.P = 0.8;
    tilted.TiltDegrees = 5;
    tilted.TiltToward = 120;
    WriteMedmontExport(FilePath("t.mxf"), tilted);
    ReadMedmontGrids(FilePath("t.mxf"));
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    // An unset lens has sag 0: the gap is the cornea's own asymmetry, which is gone.
    for (double a = 0; a < 3.1416; a += 0.5)
        EXPECT_NEAR(LensCorneaImbalance(std::cos(a), std::sin(a), 0.8), 0, 2e-3) << a;
}

TEST_F(PointQueries, SettlingDoesNothingWhileTheModelIsNotUsable)
{
    CorneaModelState& m = CorneaModel;
    m.AnalysisOK = false;
    m.AnalysisZone = 3;
    m.RotationAxis = {0.1, 0, 0.99};
    CurrentLens = ToricLens(8.0, 8.0);
    SettleLensTilt();
    SettleLensTiltAlongFlatAxis();
    EXPECT_EQ(m.AnalysisZone, 3);
    EXPECT_EQ(m.RotationAxis.x, 0.1);
}
