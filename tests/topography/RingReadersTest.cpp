#include "TopographyTestSupport.h"
#include "topography/PointQueries.h"
#include "topography/GridThinning.h"
#include "topography/RingReaders.h"

#include <cmath>
#include <limits>

namespace {

// On ring grids the smoothing spline (weights 400, smoothing factor = the number of grid
// points) sits a few micrometres below the apex, which moves the sim K radius by up to
// about 0.12 mm and p by up to about 0.35.
constexpr double RingSplineAllowance = 0.12;

void ToGrids(const RingGridData& rings, Grid<float>& P, Grid<float>& D)
{
    const int M = rings.MeridianCount, R = static_cast<int>(std::nearbyint(rings.RingCount));
    P.Redim(M - 1, R);
    D.Redim(M - 1, R);
    for (int j = 0; j <= R; ++j)
        for (int i = 0; i < M; ++i) {
            P(i, j) = rings.AxialPower[static_cast<std::size_t>(i + M * j)];
            D(i, j) = rings.Distance[static_cast<std::size_t>(i + M * j)];
        }
}

} // namespace

using RingReaders = TopographyTest;

TEST(RingNeighbourOffset, TablesOfTheThreeReaders)
{
    struct Case { RingReader reader; int j; int M; double N; int L; };
    for (Case c : {Case{RingReader::Keratron, 1, 256, 30, 40}, Case{RingReader::Keratron, 2, 256, 30, 20},
                   Case{RingReader::Keratron, 16, 256, 30, 2}, Case{RingReader::Keratron, 80, 256, 90, 0},
                   Case{RingReader::Zeiss, 1, 256, 32, 41}, Case{RingReader::Zeiss, 20, 256, 32, 3},
                   Case{RingReader::Zeiss, 31, 256, 32, 2}, Case{RingReader::Oculus, 1, 100, 60, 19},
                   Case{RingReader::Oculus, 12, 100, 60, 2}, Case{RingReader::Oculus, 36, 100, 60, 2}})
        EXPECT_EQ(RingNeighbourOffset(c.reader, c.j, c.M, c.N), c.L) << c.j;
}

TEST_F(RingReaders, GridGeometryOfAGeneratedSphere)
{
    KnownCornea sphere;
    BuildRingGrids(MakeRings(sphere, 64, 20, 0.25));
    const CorneaModelState& m = CorneaModel;
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(m.CornealHeightGrid.Upper1(), 64);
    ASSERT_EQ(m.CornealHeightGrid.Upper2(), 20);
    EXPECT_EQ(m.GridPointCount, 21 * 64);
    // Meridian 16 points along +y; meridian 64 repeats meridian 0.
    EXPECT_NEAR(m.CornealHeightGrid(16, 4).x, 0, 1e-4);
    EXPECT_NEAR(m.CornealHeightGrid(16, 4).y, 1.0, 1e-6);
    for (int j = 0; j <= 20; ++j) {
        EXPECT_EQ(m.CornealHeightGrid(64, j).z, m.CornealHeightGrid(0, j).z);
        EXPECT_EQ(m.CornealHeightGrid(64, j).x, m.CornealHeightGrid(0, j).x);
        EXPECT_EQ(m.AxialCurvatureGrid(64, j).z, m.AxialCurvatureGrid(0, j).z);
        EXPECT_EQ(m.PointWeightGrid(64, j), m.PointWeightGrid(0, j));
    }
    // One block, meridian fastest.
    EXPECT_EQ(m.CornealHeightGrid.Data()[5 + 65 * 7].z, m.CornealHeightGrid(5, 7).z);
    EXPECT_NEAR(m.AxialCurvatureGrid(9, 9).z, 7.8, 1e-5);
    EXPECT_NEAR(m.AxialPowerGrid(9, 9).z, 337.5 / 7.8, 1e-4);
    EXPECT_NEAR(m.CornealHeightGrid(9, 8).z, -(7.8 - std::sqrt(7.8 * 7.8 - 4.0)), 1e-6);
    EXPECT_EQ(m.PointWeightGrid(9, 8), 400);
    // A sphere's local radius is its radius; the mask stops only at the last ring, whose
    // local radius is never computed.
    EXPECT_NEAR(m.LocalRadiusGrid(0, 0).z, 7.8, 0.05);
    EXPECT_NEAR(m.LocalRadiusGrid(30, 10).z, 7.8, 0.05);
    for (int i : {0, 17, 64}) {
        EXPECT_EQ(m.FitMaskGrid(i, 19), InMask);
        EXPECT_NE(m.FitMaskGrid(i, 20), InMask);
    }
    EXPECT_TRUE(m.AnalysisOK);
    EXPECT_NEAR(m.SimKFlatRadius, 7.8, RingSplineAllowance);
}

TEST_F(RingReaders, FlatMeridianOfAToricCornea)
{
    KnownCornea toric;
    toric.R0 = 7.8;
    toric.R0Steep = 7.5;
    toric.P = 0.8;
    toric.FlatAxis = 30;
    const RingGridData rings = MakeRings(toric, 256, 24, 0.25);
    Grid<float> P, D;
    ToGrids(rings, P, D);
    FindFlatAndSteepMeridians(256, P, D);
    const CorneaModelState& m = CorneaModel;
    // Meridian 21 (29.5 degrees) is the one nearest 30; the steep one is 64 further on.
    const double flat = 21 * 2 * 3.1416 / 256, steep = 85 * 2 * 3.14159265 / 256;
    EXPECT_NEAR(m.FlatMeridianCos, std::cos(flat), 1e-9);
    EXPECT_NEAR(m.FlatMeridianSin, std::sin(flat), 1e-9);
    auto radiusAt = [](double a) {
        double c = std::cos(a - 30 * 3.14159265 / 180), s = std::sin(a - 30 * 3.14159265 / 180);
        return 1 / (c * c / 7.8 + s * s / 7.5);
    };
    EXPECT_NEAR(m.SimKFlatRadius, radiusAt(21 * 2 * 3.14159265 / 256), 1e-3);
    EXPECT_NEAR(m.SimKSteepRadius, radiusAt(steep), 1e-3);
    EXPECT_NEAR(m.SimKFlatP, 0.8, 1e-3);

    // The whole reader: the spline's sim K replaces the meridian fits. This reader takes a
    // height of 0 as data, so the rings beyond the measured 5.5 mm carry its 5E+20 marker.
    BuildRingGrids(MakeRings(toric, 256, 24, 0.25, 5E+20f));
    ASSERT_TRUE(m.AnalysisOK);
    EXPECT_NEAR(m.SimKFlatRadius, 7.8, RingSplineAllowance);
    EXPECT_NEAR(m.SimKSteepRadius, 7.5, RingSplineAllowance);
    EXPECT_GT(m.SimKFlatRadius - m.SimKSteepRadius, 0.2);
    EXPECT_NEAR(std::atan2(m.FlatMeridianSin, m.FlatMeridianCos) * 180 / 3.14159265, 30, 2);
}

TEST_F(RingReaders, UnreliableCentreStopsZeissAndTopConWithTheMessage)
{
    KnownCornea steep;
    steep.R0 = 4.0;  // local radius 4 mm: below 5 from the centre on
    steep.MeasuredRadius = 3;
    BuildRingGrids(MakeRings(steep, 64, 10, 0.25));
    EXPECT_FALSE(CorneaModel.AnalysisOK);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "This image has unreliable data very close to the centre.\r\nNot attempting analysis. Try to generate a new capture");
}

TEST_F(RingReaders, KeratronNeverStopsAtTheCentre)
{
    KnownCornea steep;
    steep.R0 = 4.0;
    steep.MeasuredRadius = 3;
    BuildKeratronGrids(MakeRings(steep, 256, 10, 0.25));
    EXPECT_TRUE(ui.messages.empty());
    int inMask = 0;
    for (int i = 0; i <= 256; ++i)
        for (int j = 0; j <= 10; ++j)
            inMask += CorneaModel.FitMaskGrid(i, j) == InMask;
    EXPECT_EQ(inMask, 0);
    EXPECT_EQ(CorneaModel.CornealHeightGrid.Upper1(), 256);
}

TEST_F(RingReaders, ZeissInvalidHeightIsMissing)
{
    KnownCornea sphere;
    sphere.MeasuredRadius = 3.0;
    BuildRingGrids(MakeRings(sphere, 64, 20, 0.25, 5E+20f));
    const CorneaModelState& m = CorneaModel;
    EXPECT_EQ(m.CornealHeightGrid(3, 16).z, MissingHeight);  // 4 mm out
    EXPECT_EQ(m.PointWeightGrid(3, 16), 0);
    EXPECT_NEAR(m.CornealHeightGrid(3, 8).z, -(7.8 - std::sqrt(7.8 * 7.8 - 4.0)), 1e-6);
}

struct BadRings
{
    const char* name;
    float ringCount;
    int meridians;
    std::size_t cut; // values missing from the arrays
};

class RingReadersBadCounts : public TopographyTest, public ::testing::WithParamInterface<BadRings>
{
};

TEST_P(RingReadersBadCounts, AreAnUnsuccessfulAnalysisWithAMessage)
{
    KnownCornea sphere;
    RingGridData rings = MakeRings(sphere, 64, 20, 0.25);
    rings.RingCount = GetParam().ringCount;
    rings.MeridianCount = GetParam().meridians;
    rings.Height.resize(rings.Height.size() - GetParam().cut);
    BuildRingGrids(rings);
    EXPECT_FALSE(CorneaModel.AnalysisOK);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, BadRingCountMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, RingReadersBadCounts,
    ::testing::Values(BadRings{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 64, 0},
                      BadRings{"NoRings", 0.4f, 64, 0}, BadRings{"TooManyRings", 1e9f, 64, 0},
                      BadRings{"NegativeMeridians", 20, -64, 0}, BadRings{"TooFewMeridians", 20, 4, 0},
                      BadRings{"HugeMeridians", 20, 2000000000, 0}, BadRings{"MoreThanTheData", 21, 64, 0},
                      BadRings{"ShortArray", 20, 64, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RingReaders, KeratronTakesOnly256Meridians)
{
    KnownCornea sphere;
    BuildKeratronGrids(MakeRings(sphere, 100, 20, 0.25));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, BadRingCountMessage);
}

TEST(AxialPowerFromHeight, ParabolaThroughThreeRingsOfASphere)
{
    // Sphere of radius 8 sampled at 0, 1, 2, 3 and 4 mm on two meridians.
    RingGridData rings;
    rings.MeridianCount = 2;
    rings.RingCount = 4;
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i < 2; ++i) {
            rings.Distance.push_back(static_cast<float>(j));
            rings.Height.push_back(static_cast<float>(-(8 - std::sqrt(64.0 - j * j))));
            rings.AxialPower.push_back(99);
        }
    AxialPowerFromHeight(rings);
    // About 42.54 D at 2 mm (the sphere itself has 337.5 / 8 = 42.19 D).
    EXPECT_NEAR(rings.AxialPower[2 * 2], 42.54, 0.01);
    EXPECT_NEAR(rings.AxialPower[2 * 2 + 1], 42.54, 0.01);
    // Ring 0 takes the mean of ring 1; the last ring keeps its value.
    EXPECT_FLOAT_EQ(rings.AxialPower[0], (rings.AxialPower[2] + rings.AxialPower[3]) / 2);
    EXPECT_EQ(rings.AxialPower[2 * 4], 99);
}

TEST(TangentialFromAxial, CubeOverTheCentreSquared)
{
    RingGridData rings;
    rings.MeridianCount = 2;
    rings.RingCount = 1;
    rings.AxialPower = {43, 0, 42, 41};
    rings.TangentialPower = {7, 7, 7, 7};
    TangentialFromAxial(rings);
    EXPECT_NEAR(rings.TangentialPower[2], 42.0 * 42 * 42 / (43 * 43), 1e-4);  // 40.07
    EXPECT_NEAR(rings.TangentialPower[2], 40.07, 0.005);
    EXPECT_NEAR(rings.TangentialPower[0], 43, 1e-4);
    EXPECT_EQ(rings.TangentialPower[1], 7);  // meridian 1 has no centre value
    EXPECT_EQ(rings.TangentialPower[3], 7);
}

TEST_F(RingReaders, DenseKeratronGridIsThinnedUntilThePolarFitTakesIt)
{
    // 45 rings to 5.5 mm on 256 meridians: 46 x 257 weighted heights, more than the 9,999
    // points the polar spline fits.
    KnownCornea toric;
    toric.R0 = 7.8;
    toric.R0Steep = 7.5;
    toric.FlatAxis = 30;
    BuildKeratronGrids(MakeRings(toric, 256, 45, 5.5 / 45));
    const CorneaModelState& m = CorneaModel;
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(m.CornealHeightGrid.Upper2(), 45);
    ASSERT_TRUE(m.AnalysisOK);
    EXPECT_NEAR(m.SimKFlatRadius, 7.8, RingSplineAllowance);
    EXPECT_NEAR(m.SimKSteepRadius, 7.5, RingSplineAllowance);
    EXPECT_NEAR(std::atan2(m.FlatMeridianSin, m.FlatMeridianCos) * 180 / 3.14159265, 30, 2);
    // The grids themselves keep every point.
    EXPECT_EQ(m.PointWeightGrid(1, 40), 400);
}

TEST(GridThinning, EverySecondMeridianThenEverySecondRing)
{
    struct Case { int limit; int meridianStep; int ringStep; };
    // A 257 x 46 grid (meridians 0 to 256, rings 0 to 45), every point counted: 11,822.
    for (Case c : {Case{20000, 1, 1}, Case{11822, 1, 1}, Case{9999, 2, 1}, Case{5934, 2, 1}, Case{5000, 2, 2},
                   Case{2000, 4, 2}}) {
        const GridThinning t = ThinGridToFit(256, 45, [](int, int) { return true; }, c.limit);
        EXPECT_EQ(t.meridianStep, c.meridianStep) << c.limit;
        EXPECT_EQ(t.ringStep, c.ringStep) << c.limit;
    }
    // Only the points counted matter: 100 of them on one ring need no thinning.
    const GridThinning one = ThinGridToFit(256, 45, [](int i, int j) { return j == 3 && i < 100; }, 100);
    EXPECT_TRUE(one.KeepsAll());
}
