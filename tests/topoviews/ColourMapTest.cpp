#include "ViewsTestSupport.h"
#include "topography/views/ColourMaps.h"

namespace {

QColor Rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// One square cell of 4 mm with the given corner values.
Grid<SurfacePoint> Cell(double z00, double z10, double z01, double z11)
{
    Grid<SurfacePoint> g;
    g.Redim(1, 1);
    g(0, 0) = {-2, -2, z00};
    g(1, 0) = {2, -2, z10};
    g(0, 1) = {-2, 2, z01};
    g(1, 1) = {2, 2, z11};
    return g;
}

} // namespace

using ColourMap = ViewsTest;

// Bands worked by hand for a 7.8 mm sphere with the default scale:
// axial (7.8 - 6.6623) / (2.80536 / 16) = 6.49: band 6, reversed palette entry 6 = RGB(112, 255, 0);
// power 337.5 / 7.8 = 43.27 D, (43.27 - 35.648) / 0.93816 = 8.12: band 8 = RGB(0, 255, 0);
// height at 1.414 mm: -(7.8 - sqrt(7.8^2 - 2)) = -0.1293 mm, (3.1 - 0.1293) / 0.2 = 14.85: band 14
// = RGB(255, 15, 0); at 3.536 mm: -0.8473 mm, 11.26: band 11 = RGB(255, 206, 0).
TEST_F(ColourMap, TypedSphereShowsTheBandsWorkedByHand)
{
    TypedCornea(7.8, 7.8, 1, 0);
    ASSERT_TRUE(CorneaModel.AnalysisOK);
    Picture map(500, 500), legend(40, 400);

    DrawAxialMapAndScale(map, legend);
    SaveArtefact(map, "topoviews-axial-sphere.png");
    EXPECT_EQ(At(map, PixelOfMm(1, 1).x(), PixelOfMm(1, 1).y()), Rgb(112, 255, 0));
    EXPECT_EQ(At(map, PixelOfMm(-2.5, 1.3).x(), PixelOfMm(-2.5, 1.3).y()), Rgb(112, 255, 0));
    // Beyond the typed surface's 5.1 mm the background shows.
    EXPECT_EQ(At(map, 20, 30), Rgb(0, 0, 0));

    DrawPowerMapAndScale(map, legend);
    SaveArtefact(map, "topoviews-power-sphere.png");
    EXPECT_EQ(At(map, PixelOfMm(1, 1).x(), PixelOfMm(1, 1).y()), Rgb(0, 255, 0));

    DrawHeightMapAndScale(map, legend);
    SaveArtefact(map, "topoviews-height-sphere.png");
    SaveArtefact(legend, "topoviews-height-legend.png");
    EXPECT_EQ(At(map, PixelOfMm(1, 1).x(), PixelOfMm(1, 1).y()), Rgb(255, 15, 0));
    EXPECT_EQ(At(map, PixelOfMm(2.5, 2.5).x(), PixelOfMm(2.5, 2.5).y()), Rgb(255, 206, 0));
}

TEST_F(ColourMap, CellWithAMissingCornerIsLeftUnpainted)
{
    Picture map(480, 480);
    const auto& palette = CorneaModel.MapPalette;
    DrawColourMap(map, Cell(8, 8, 0, 8), 0, 16, 0, palette);
    EXPECT_EQ(At(map, 230, 230), Rgb(0, 0, 0));  // lower triangle
    EXPECT_EQ(At(map, 250, 250), Rgb(0, 0, 0));  // upper triangle
    DrawColourMap(map, Cell(8, 8, 8, 8), 0, 16, 0, palette);
    EXPECT_EQ(At(map, 230, 230), Rgb(0, 255, 0));
    EXPECT_EQ(At(map, 250, 250), Rgb(0, 255, 0));
}

TEST_F(ColourMap, ValuesAtALevelAndOutsideTheScale)
{
    Picture map(480, 480);
    const auto& palette = CorneaModel.MapPalette;
    struct Row
    {
        double z;
        QColor colour;
    } rows[] = {{1.0, Rgb(0, 0, 127)},  // exactly level 1: band 1
                {-5, Rgb(0, 0, 100)},   // below the scale: band 0
                {20, Rgb(191, 0, 0)},   // above: band 15
                {15.0, Rgb(191, 0, 0)}};
    for (const Row& r : rows) {
        DrawColourMap(map, Cell(r.z, r.z, r.z, r.z), 0, 16, -999, palette);
        EXPECT_EQ(At(map, 230, 250), r.colour) << r.z;
    }
}

TEST_F(ColourMap, TriangleAcrossBandsIsFilledBandByBand)
{
    // z rises from 0 at x = -2 mm to 16 at x = +2 mm: band b between x = -2 + b / 4 mm.
    Picture map(480, 480);  // 40 pixels per mm, centre 240
    DrawColourMap(map, Cell(0, 16, 0, 16), 0, 16, -999, CorneaModel.MapPalette);
    for (int band : {0, 3, 8, 15}) {
        const double x = -2 + (band + 0.5) / 4;
        EXPECT_EQ(At(map, static_cast<int>(240 + x * 40), 250), ColourOf(CorneaModel.MapPalette[band])) << band;
    }
}

TEST_F(ColourMap, GridNotSizedLeavesThePicture)
{
    Picture map(100, 100, Qt::red);
    DrawColourMap(map, CorneaModel.AxialCurvatureGrid, 0, 16, 0, CorneaModel.MapPalette);
    EXPECT_EQ(At(map, 50, 50), Rgb(255, 0, 0));
}

TEST_F(ColourMap, LegendBoxesRunBottomToTop)
{
    Picture legend(40, 400);
    DrawMapLegend(CorneaModel.MapPalette, -3100, 100, legend);
    // Band 0 from y = 400 * 696 / 745 to 400 * 742 / 745, band 15 from 3.2 to 27.9.
    EXPECT_EQ(At(legend, 2, 385), Rgb(0, 0, 100));
    EXPECT_EQ(At(legend, 2, 15), Rgb(191, 0, 0));
    EXPECT_EQ(At(legend, 2, 399), Rgb(0, 0, 0));
}
