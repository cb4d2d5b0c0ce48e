/*
 * Tests the cornea fit that follows reading a Medmont export. ReadMedmontGrids fills the
 * CorneaModel grids and fits them, leaving the sim K radii and p, FinalSimK's tilt and the
 * rotation axis for the tests to read. Other tests call FitEllipsoidAndDetilt, ShiftRotationAxis,
 * SetAxisThroughPoint, ResetDetilt and the save/restore pair directly on the state a read leaves
 * behind. They check how the rotated grids, the rotation centre, the axis and the height spline
 * follow each call.
 */
#include "TopographyTestSupport.h"
#include "topography/CorneaFit.h"
#include "topography/MedmontReader.h"
#include "topography/NumericLibraries.h"
#include "topography/PointQueries.h"

#include <cmath>

namespace {

// Holds the values read from the shared model and FinalSimK straight after one read.
struct FitResult
{
    bool ok;
    double flat, steep, flatP, steepP, tilt;
};

FitResult Analyse(const std::string& path, const KnownCornea& cornea)
{
    WriteMedmontExport(path, cornea);
    // Cleared first, so that a true value left by an earlier read cannot make a failed read pass.
    CorneaModel.AnalysisOK = false;
    ReadMedmontGrids(path);
    const CorneaModelState& m = CorneaModel;
    return {m.AnalysisOK, m.SimKFlatRadius, m.SimKSteepRadius, m.SimKFlatP, m.SimKSteepP, FinalSimK.TiltDegrees};
}

// The spline may miss each height by about 1/400 mm (weights 400, smoothing factor = the
// number of grid points), which moves the sim K of a sphere by up to about 0.05 mm.
constexpr double SplineAllowance = 0.06;

} // namespace

using CorneaFit = TopographyTest;

TEST_F(CorneaFit, SphereFitsToItsRadius)
{
    KnownCornea sphere;
    FitResult r = Analyse(FilePath("sphere.mxf"), sphere);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.flat, 7.8, SplineAllowance);
    EXPECT_NEAR(r.steep, r.flat, 0.001);
    EXPECT_NEAR(r.flatP, 1.0, 0.1);
    // A sphere has no preferred axis, so the tilt must be near 0 and must not be NaN.
    EXPECT_NEAR(r.tilt, 0, 0.1);
    EXPECT_TRUE(std::isfinite(r.tilt));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CorneaFit, TiltedCorneaGivesTheSameSimKAsTheUntiltedOne)
{
    KnownCornea level;
    level.P = 0.8;
    FitResult untilted = Analyse(FilePath("level.mxf"), level);
    ASSERT_TRUE(untilted.ok);
    EXPECT_NEAR(untilted.flat, 7.8, SplineAllowance);
    EXPECT_NEAR(untilted.tilt, 0, 0.2);

    KnownCornea tilted = level;
    tilted.TiltDegrees = 5;
    tilted.TiltToward = 30;
    FitResult r = Analyse(FilePath("tilted.mxf"), tilted);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(r.flat, untilted.flat, 0.01);
    EXPECT_NEAR(r.steep, untilted.steep, 0.01);
    // The fit detilts the surface, so the sim K matches the level cornea while the tilt found is
    // the 5 degrees applied.
    EXPECT_NEAR(r.tilt, 5.0, 0.2);
    EXPECT_NEAR(r.flatP, untilted.flatP, 0.05);
    // The axis found leans the way the cornea does.
    const SurfacePoint& axis = CorneaModel.RotationAxis;
    // atan2 of the axis's x and y gives the direction of its lean in degrees, which must be near
    // TiltToward.
    EXPECT_NEAR(std::atan2(axis.y, axis.x) * 180 / 3.14159265, 30, 3);
}

TEST_F(CorneaFit, TiltFromAnAxisAtOrJustBeyondOneIsZero)
{
    // An axis z of exactly 1, or one rounding step beyond 1 or -1, gives 0 instead of an error.
    EXPECT_EQ(TiltDegreesFromAxisZ(1.0, 3.1416), 0);
    EXPECT_EQ(TiltDegreesFromAxisZ(1.0 + 4e-16, 3.1416), 0);
    EXPECT_EQ(TiltDegreesFromAxisZ(-1.0 - 4e-16, 3.1416), 0);
    // A failed ellipsoid fit's 0.9 gives 25.84 degrees.
    EXPECT_NEAR(TiltDegreesFromAxisZ(0.9, 3.1416), 25.84, 0.005);
    // Both 0 and a value above 1 throw ArithError.
    EXPECT_THROW(TiltDegreesFromAxisZ(0, 3.1416), ArithError);
    EXPECT_THROW(TiltDegreesFromAxisZ(1.2, 3.1416), ArithError);
}

TEST_F(CorneaFit, DesignCode76LeavesThePreviousModel)
{
    KnownCornea sphere;
    ASSERT_TRUE(Analyse(FilePath("a.mxf"), sphere).ok);
    const double flat = CorneaModel.SimKFlatRadius;
    CurrentLens.design_id = 76;
    KnownCornea other;
    other.R0 = 7.2;
    WriteMedmontExport(FilePath("b.mxf"), other);
    CorneaModel.AnalysisOK = false;
    ReadMedmontGrids(FilePath("b.mxf"));
    // With this lens design code set, the second read fails and keeps the sim K of the first
    // sphere.
    EXPECT_FALSE(CorneaModel.AnalysisOK);
    EXPECT_EQ(CorneaModel.SimKFlatRadius, flat);
}

TEST_F(CorneaFit, FailedEllipsoidFitStillFitsWithoutRotation)
{
    // Fewer than 9 masked points: getEllipsoid fails, the axis z becomes 0.9 and no
    // rotation is made; the spline is still fitted to the weighted heights.
    KnownCornea sphere;
    WriteMedmontExport(FilePath("s.mxf"), sphere);
    ReadMedmontGrids(FilePath("s.mxf"));
    CorneaModelState& m = CorneaModel;
    // Only the apex at (24, 24) and its four neighbours stay in the mask: 5 points.
    for (int j = 0; j <= 49; ++j)
        for (int i = 0; i <= 49; ++i)
            if (std::abs(j - 24) + std::abs(i - 24) > 1)
                m.FitMaskGrid(j, i) = OutOfMask;
    std::string report;
    FitEllipsoidAndDetilt(report);
    EXPECT_NEAR(m.EllipsoidFit[17], 0.9, 0);
    // The 0.9 fallback gives the same 25.84 degrees as in the TiltDegreesFromAxisZ test.
    EXPECT_NEAR(FinalSimK.TiltDegrees, 25.84, 0.005);
    EXPECT_TRUE(m.AnalysisOK);
    EXPECT_NEAR(m.SimKFlatRadius, 7.8, SplineAllowance);
}

TEST_F(CorneaFit, ReportNamesTheFit)
{
    KnownCornea sphere;
    WriteMedmontExport(FilePath("s.mxf"), sphere);
    ReadMedmontGrids(FilePath("s.mxf"));
    std::string report = "before\r\n";
    FitEllipsoidAndDetilt(report);
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    // rfind with a start of 0 only matches at the front, so this checks that the report is
    // appended to the existing text.
    EXPECT_EQ(report.rfind("before\r\nSuccesfully fitted ellipsoid to chosen points\r\n\r\nTilt from original axis is 0.", 0), 0u);
    EXPECT_NE(report.find(" degrees\r\n\r\nSim K at ellipsoid apex:\r\nSteeper: 7.8"), std::string::npos);
    EXPECT_NE(report.find(" mm\r\nFlatter: 7.8"), std::string::npos);
    EXPECT_NE(report.find("Steeper p = "), std::string::npos);
    // Every report line ends in CRLF, including the last.
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
}

TEST_F(CorneaFit, ShiftRotationAxisMovesCentreAndAxisInTheInstrumentFrame)
{
    KnownCornea sphere;
    WriteMedmontExport(FilePath("s.mxf"), sphere);
    ReadMedmontGrids(FilePath("s.mxf"));
    ResetDetilt();
    CorneaModelState& m = CorneaModel;
    m.CurrentRotation = RotationRecord{};  // no motion
    const double apexBefore = CornealHeightAt(0, 0);
    SurfacePoint dc{0, 0, -0.1}, da{0, 0, 1};
    ShiftRotationAxis(dc, da);
    // ShiftRotationAxis rewrites its axis argument in place; a unit z axis comes back as 0.9.
    EXPECT_DOUBLE_EQ(da.z, 0.9);
    EXPECT_NEAR(m.RotationCentre.z, -0.1, 1e-12);
    EXPECT_NEAR(m.RotationAxis.z, 1, 1e-12);
    // Every present height is now 0.1 mm higher, at the same x and y.
    EXPECT_NEAR(m.RotatedHeightGrid(24, 24).z, m.CornealHeightGrid(24, 24).z + 0.1, 1e-12);
    EXPECT_NEAR(m.RotatedHeightGrid(30, 20).x, m.CornealHeightGrid(30, 20).x, 1e-12);
    // Missing points stay missing; they are not shifted.
    EXPECT_EQ(m.RotatedHeightGrid(0, 0).z, MissingHeight);
    EXPECT_TRUE(m.AnalysisOK);
    EXPECT_NEAR(CornealHeightAt(0, 0) - apexBefore, 0.1, 1e-4);

    // A tilt of 10 degrees about the new centre, given in the de-tilted frame.
    const double t = 10 * 3.14159265358979 / 180;
    SurfacePoint dc2{0.5, 0, 0}, da2{std::sin(t), 0, std::cos(t)};
    ShiftRotationAxis(dc2, da2);
    // Shifts add up: the centre's x takes the new 0.5 while its z keeps the -0.1 from the first
    // shift.
    EXPECT_NEAR(m.RotationCentre.x, 0.5, 1e-9);
    EXPECT_NEAR(m.RotationCentre.z, -0.1, 1e-9);
    EXPECT_NEAR(m.RotationAxis.x, std::sin(t), 1e-9);
    EXPECT_NEAR(m.RotationAxis.z, std::cos(t), 1e-9);
}

TEST_F(CorneaFit, SetAxisThroughPointConvertsPixelsAndCentresThere)
{
    KnownCornea sphere;
    WriteMedmontExport(FilePath("s.mxf"), sphere);
    ReadMedmontGrids(FilePath("s.mxf"));
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    // After the call the pixel pair is rewritten in place as millimetres: (120, 80) becomes (1,
    // 1).
    PictureScale = PictureScaleRecord{20, 100, 100};
    float px = 120, py = 80;
    const double h = CornealHeightAt(1, 1);
    // At d^2 = 2 the sphere's height is -(7.8 - sqrt(58.84)), about -0.1293 mm.
    EXPECT_NEAR(h, -(7.8 - std::sqrt(7.8 * 7.8 - 2)), 0.005);
    SetAxisThroughPoint(px, py);
    EXPECT_FLOAT_EQ(px, 1);
    EXPECT_FLOAT_EQ(py, 1);
    // The new centre is that surface point in the instrument frame (the fit was untilted);
    // the lens-tilt passes only turn the axis about it.
    EXPECT_NEAR(CorneaModel.RotationCentre.x, 1, 0.01);
    EXPECT_NEAR(CorneaModel.RotationCentre.y, 1, 0.01);
    EXPECT_NEAR(CorneaModel.RotationCentre.z, h, 0.01);
    EXPECT_TRUE(CorneaModel.AnalysisOK);
}

TEST_F(CorneaFit, ResetDetiltRestoresTheInstrumentFrameWithoutRefit)
{
    KnownCornea tilted;
    tilted.P = 0.8;
    tilted.TiltDegrees = 5;
    WriteMedmontExport(FilePath("t.mxf"), tilted);
    ReadMedmontGrids(FilePath("t.mxf"));
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    const double splineBefore = CornealHeightAt(2, 1);
    ResetDetilt();
    const CorneaModelState& m = CorneaModel;
    // The rotated and detilted grids become plain copies of the instrument grids, and the centre
    // and axis return to the origin and z.
    EXPECT_EQ(m.RotatedHeightGrid(30, 20).z, m.CornealHeightGrid(30, 20).z);
    EXPECT_EQ(m.DetiltedAxialGrid(30, 20).z, m.AxialCurvatureGrid(30, 20).z);
    EXPECT_EQ(m.RotationCentre.z, 0);
    EXPECT_EQ(m.RotationAxis.z, 1);
    EXPECT_EQ(m.FlatMeridianCos, 1);
    EXPECT_EQ(m.FlatMeridianSin, 0);
    EXPECT_EQ(m.SavedRotation.RotationAxis.z, 1);
    // The spline is not refitted, so the height query gives exactly the same value.
    EXPECT_EQ(CornealHeightAt(2, 1), splineBefore);
}

TEST_F(CorneaFit, SaveAndRestoreRotationState)
{
    CorneaModelState& m = CorneaModel;
    m.RotationCentre = {1, 2, 3};
    m.RotationAxis = {0, 0.6, 0.8};
    m.FlatMeridianCos = 0;
    m.FlatMeridianSin = 1;
    SaveRotationState();
    m.RotationCentre = {};
    m.RotationAxis = {0, 0, 1};
    m.FlatMeridianCos = 1;
    m.FlatMeridianSin = 0;
    // The restore brings back the centre, the axis and both flat-meridian components together.
    RestoreRotationState();
    EXPECT_EQ(m.RotationCentre.y, 2);
    EXPECT_EQ(m.RotationAxis.y, 0.6);
    EXPECT_EQ(m.FlatMeridianCos, 0);
    EXPECT_EQ(m.FlatMeridianSin, 1);
}

TEST_F(CorneaFit, SplineNeedsOneWeightPerPoint)
{
    CorneaModelState& m = CorneaModel;
    m.AnalysisOK = true;
    m.RotatedHeightGrid.Redim(49, 49);
    m.PointWeightGrid.Redim(10, 10);
    // The weight grid is 11 by 11 while the height grid is 50 by 50, so the fit is refused and
    // AnalysisOK is cleared.
    FitPolarSpline(m.RotatedHeightGrid);
    EXPECT_FALSE(m.AnalysisOK);
}
