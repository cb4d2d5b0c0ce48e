/*
 * Checks the colour map scale and the meridian handle against worked numbers: band centres taken
 * from the stored band edges, legend labels, the lookup from value to band, the picture scale, and
 * the handle's angle, grab test and placement on its circle. Each test starts from the
 * TopographyTest fixture. Where a test calls SetMapScaleLimits or SetPictureScaleFor, its later
 * checks read the MapScale or PictureScale state that call left.
 */
#include "TopographyTestSupport.h"
#include "topography/MapScale.h"
#include "topography/MeridianHandle.h"

#include <cmath>

using MapScaleRules = TopographyTest;

TEST_F(MapScaleRules, DefaultScaleShowsItsBandCentres)
{
    // Reading the limits back gives band centres, not the stored edges.
    ResetMapScale();
    double minD = 0, maxD = 0, minmm = 0, maxmm = 0;
    GetMapScaleLimits(minD, maxD, minmm, maxmm);
    // Range 2.80536 mm: centres 1/32 of it inside each end.
    EXPECT_NEAR(minmm, 6.6623 + 2.80536 / 32, 1e-12);
    EXPECT_NEAR(maxmm, 9.46766 - 2.80536 / 32, 1e-12);
    EXPECT_EQ(std::round(minmm * 100) / 100, 6.75);
    EXPECT_EQ(std::round(maxmm * 100) / 100, 9.38);
    // The power ends come from the power edges 35.6477..50.6582, not from converting the mm
    // centres: 35.6477 + 15.0105/32 = 36.117 and 50.6582 - 0.469 = 50.189.
    EXPECT_EQ(std::round(minD * 10) / 10, 36.1);
    EXPECT_EQ(std::round(maxD * 10) / 10, 50.2);
}

TEST_F(MapScaleRules, EnteredLimitsAreStoredAsBandEdgesAndReadBack)
{
    SetMapScaleLimits(40, 46, 7.00, 9.00);
    // The entered 7..9 spans 15 band widths between centres, so one band is 2/15 mm and each edge
    // lies half a band, 2/30, outside it; the same for power gives 6/30.
    EXPECT_NEAR(MapScale.MinRadius, 7 - 2.0 / 30, 1e-12);   // 6.9333...
    EXPECT_NEAR(MapScale.MaxRadius, 9 + 2.0 / 30, 1e-12);   // 9.0666...
    EXPECT_NEAR(MapScale.MinPower, 40 - 6.0 / 30, 1e-12);
    double minD = 0, maxD = 0, minmm = 0, maxmm = 0;
    GetMapScaleLimits(minD, maxD, minmm, maxmm);
    EXPECT_NEAR(minmm, 7.00, 1e-12);
    EXPECT_NEAR(maxmm, 9.00, 1e-12);
    EXPECT_NEAR(minD, 40, 1e-12);
    EXPECT_NEAR(maxD, 46, 1e-12);
}

TEST_F(MapScaleRules, BandsOfValues)
{
    const ContourLevels levels = MapContourLevels(0, 16);  // level i = i
    struct Row
    {
        double value;
        int band;
    } rows[] = {{-5, 0}, {0.5, 0}, {1.0, 1}, {1.5, 1}, {7.99, 7}, {8, 8}, {14.9, 14}, {15, 15}, {16, 15}, {99, 15}};
    // Values below the first level fall in band 0, and values at or above the top level stay in
    // band 15; a value exactly on level k starts band k.
    for (const Row& r : rows)
        EXPECT_EQ(BandOfValue(r.value, levels), r.band) << r.value;
}

TEST_F(MapScaleRules, LegendLabels)
{
    // Radius scale 6.6623..9.46766: centres 6.7500, 6.9253, ...; power 35.6477..50.6582.
    EXPECT_EQ(LegendLabel(6.6623, 9.46766, 0), " 6.75");
    // Band 1's centre is 6.6623 + 1.5 x 0.17534 = 6.9253 yet reads 6.92, and power 37.055 reads
    // 37.0, so the labels cut digits rather than round them.
    EXPECT_EQ(LegendLabel(6.6623, 9.46766, 1), " 6.92");
    EXPECT_EQ(LegendLabel(6.6623, 9.46766, 15), " 9.38");
    EXPECT_EQ(LegendLabel(337.5 / 9.46766, 337.5 / 6.6623, 0), " 36.1");
    EXPECT_EQ(LegendLabel(337.5 / 9.46766, 337.5 / 6.6623, 1), " 37.0");
    EXPECT_EQ(LegendLabel(337.5 / 9.46766, 337.5 / 6.6623, 15), " 50.1");
    // Height in micrometres, -3100..100 in steps of 200: the bands' middles whole, not cut
    // to "-199." and " .003".
    struct Height { int band; const char* label; };
    // A range of 3200 in 16 bands of 200 puts band k's middle at -3100 + 200(k + 0.5), so band 15
    // is exactly 0.
    for (Height h : {Height{0, "-3000"}, Height{1, "-2800"}, Height{9, "-1200"}, Height{10, "-1000"},
                     Height{14, "-200"}, Height{15, " 0"}})
        EXPECT_EQ(HeightLegendLabel(-3100, 100, h.band), h.label) << h.band;
    // After entering 7.00 and 9.00 mm the ends read 7.00 and 9.00 (the 0.003 keeps 6.9999).
    SetMapScaleLimits(40, 46, 7.00, 9.00);
    EXPECT_EQ(LegendLabel(MapScale.MinRadius, MapScale.MaxRadius, 0), " 7.00");
    EXPECT_EQ(LegendLabel(MapScale.MinRadius, MapScale.MaxRadius, 15), " 9.00");
    // Band 1's centre is 6.9333 + 1.5 x 2.1333/16 = 7.1333.
    EXPECT_EQ(LegendLabel(MapScale.MinRadius, MapScale.MaxRadius, 1), " 7.13");
}

TEST_F(MapScaleRules, PictureScaleOfAPicture)
{
    EXPECT_NEAR(SetPictureScaleFor(600, 480), 6.4, 1e-12);
    EXPECT_EQ(PictureScale.PixelsPerMm, 40);
    // The centre is half of each picture size.
    EXPECT_EQ(PictureScale.CentreX, 300);
    EXPECT_EQ(PictureScale.CentreY, 240);
    // A zero width leaves no scale, and PictureScaleUsable reports it.
    SetPictureScaleFor(0, 480);
    EXPECT_EQ(PictureScale.PixelsPerMm, 0);
    EXPECT_FALSE(PictureScaleUsable());
}

using HandleRules = TopographyTest;

TEST_F(HandleRules, AngleOfEachQuadrant)
{
    const double pi = 3.14159265358979;
    EXPECT_NEAR(AngleOf(1, 0), 0, 1e-12);
    // (0, 0) has no direction and reads as pi/2. Results run from 0 up to but not including 2 pi,
    // so a negative dy gives an angle above pi.
    EXPECT_NEAR(AngleOf(0, 0), pi / 2, 1e-12);
    EXPECT_NEAR(AngleOf(0, -1), 3 * pi / 2, 1e-12);
    EXPECT_NEAR(AngleOf(-1, 0), pi, 1e-12);
    EXPECT_NEAR(AngleOf(-1, -1), 5 * pi / 4, 1e-12);
    EXPECT_NEAR(AngleOf(1, -1), 7 * pi / 4, 1e-12);
}

TEST_F(HandleRules, WholeDegreeAngles)
{
    struct Row
    {
        float dx, dy;
        int32_t angle;
    } rows[] = {{1, 0, 0}, {-1, 0, 180}, {0, -1, -90}, {0, 1, 90}, {1, 1, 45}, {-1, 1, 135}, {-1, -1, -135},
                {1, -1, -45}, {-1, -0.0001f, 180}};
    // Whole degrees run from -180 to 180, with a negative dy below zero; a direction just under
    // the negative x axis reads 180, not -180.
    for (const Row& r : rows)
        EXPECT_EQ(HandleAngleDegrees(r.dx, r.dy), r.angle) << r.dx << "," << r.dy;
}

TEST_F(HandleRules, GrabNeedsLessThanTenPixelsSummed)
{
    MeridianHandle h{100, 100, false};
    // Grab uses the summed distance |dx| + |dy|, which must be below 10: 10 + 0 and 5 + 5 fail,
    // while 9.5 and 4 + 4 succeed.
    EXPECT_FALSE(HandleWithinGrab(110, 100, h));
    EXPECT_FALSE(HandleWithinGrab(105, 95, h));
    EXPECT_TRUE(HandleWithinGrab(109.5f, 100, h));
    EXPECT_TRUE(HandleWithinGrab(96, 104, h));
}

TEST_F(HandleRules, HandleGoesOnTheCircleInTheMouseDirection)
{
    SetPictureScaleFor(480, 480);  // 40 pixels per mm, centre 240
    MeridianHandle h;
    float dx = 0, dy = 0;
    // With the mouse straight above the centre, the handle lands 5.75 mm x 40 = 230 pixels above
    // it, at y = 10.
    ASSERT_TRUE(PutHandleOnCircle(240, 100, HandleCircleMm, h, dx, dy));
    EXPECT_FLOAT_EQ(h.x, 240);
    EXPECT_FLOAT_EQ(h.y, 240 - 5.75f * 40);
    EXPECT_TRUE(HandleOnCircle(h, HandleCircleMm));
    // On the centre, or with no scale, the handle stays.
    EXPECT_FALSE(PutHandleOnCircle(240, 240, HandleCircleMm, h, dx, dy));
    SetPictureScaleFor(0, 0);
    // With no scale the call fails, and h keeps the position from the first placement.
    EXPECT_FALSE(PutHandleOnCircle(300, 100, HandleCircleMm, h, dx, dy));
    EXPECT_FLOAT_EQ(h.y, 240 - 5.75f * 40);
}
