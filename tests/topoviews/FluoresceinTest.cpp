#include "ViewsTestSupport.h"
#include "engine/ReferenceLenses.h"
#include "topography/TearLayer.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/Fluorescein.h"
#include "topography/views/MapViews.h"
#include "topography/views/Profile.h"

#include <algorithm>
#include <cmath>

namespace {

// A one-zone spherical back (design 70) of radius r and diameter d, as the current lens.
void OneZoneLens(double r, double d)
{
    LensRecord lens;
    lens.design_id = 70;
    lens.is_lens_ok = true;
    lens.back_surface.n = 1;
    lens.back_surface.r(1) = r;
    lens.back_surface.d(1) = d;
    CurrentLens = lens;
}

double Sag(double r, double rho)
{
    return r - std::sqrt(r * r - rho * rho);
}

// Worked by hand for a 7.70 / 9.60 back on a 7.80 sphere: the gap lens - cornea is
// Sag(7.8, rho) - Sag(7.7, rho), smallest at the rim (4.8 mm, which counts for a typed exam).
const double MinimumGap = Sag(7.8, 4.8) - Sag(7.7, 4.8);  // -0.027373 mm
double TearLayerByHand(double rho)
{
    return Sag(7.8, rho) - Sag(7.7, rho) - MinimumGap;
}

struct FluView
{
    Picture visible{480, 480}, background{480, 480}, profile{400, 140, Qt::white};
    MeridianHandle handle;
};

} // namespace

using Fluorescein = ViewsTest;

TEST_F(Fluorescein, GreenOfATearLayer)
{
    struct Row
    {
        double t;
        int green;
    } rows[] = {{0.2, 255}, {0.1, 255}, {0.05, 128}, {0, 0}, {-0.01, 0}, {0.0274, 70}};
    for (const Row& r : rows)
        EXPECT_EQ(FluoresceinGreen(r.t), r.green) << r.t;
}

TEST_F(Fluorescein, TypedSphereUnderASteeperBack)
{
    TypedCornea(7.8, 7.8, 1, 0);
    OneZoneLens(7.7, 9.6);
    FluView v;
    ASSERT_TRUE(ShowFluorescein(true, v.visible, v.background, v.profile, v.handle, false));
    SaveArtefact(v.visible, "topoviews-fluorescein-sphere.png");
    SaveArtefact(v.profile, "topoviews-tear-layer-profile.png");
    EXPECT_EQ(v.visible.Tag, "Drawn");
    EXPECT_EQ(CorneaModel.AnalysisZone, 4.8);
    EXPECT_NEAR(CorneaModel.MinimumClearance, MinimumGap, 1e-9);
    EXPECT_NEAR(TearLayerAt(0, 0), 0.027373, 1e-6);
    EXPECT_NEAR(TearLayerAt(2.4, 0), TearLayerByHand(2.4), 1e-9);  // 0.022203 mm
    EXPECT_NEAR(TearLayerAt(0, -2.4), 0.022203, 1e-6);

    // 480 pixels: 40 per mm, centre (240, 240). The block at (242, 238) takes the tear
    // layer at (0.05, 0.05) mm: 0.027369 mm, green 70; (0.05, 0.05) lies off both meridians.
    EXPECT_EQ(At(v.background, 242, 238), QColor(0, 70, 0));
    EXPECT_EQ(At(v.background, 243, 239), QColor(0, 70, 0));
    // At 2.4 mm along the diagonal 0.022203 mm: green 57 (block at (308, 172)).
    EXPECT_EQ(At(v.background, 308, 172), QColor(0, TearLayerByHand(std::hypot(1.7, 1.7)) * 2550 < 56.5 ? 56 : 57, 0));
    // The edge band pixel by pixel: (374, 106) is (3.35, 3.35) mm, 4.738 mm out: green 3.
    EXPECT_EQ(At(v.background, 374, 106), QColor(0, 3, 0));
    // Outside the zone the background shows.
    EXPECT_EQ(At(v.background, 380, 100), QColor(0, 0, 0));
    // The steep meridian in red (vertical for a flat axis of 0), the flat one in blue.
    EXPECT_EQ(At(v.background, 240, 140), QColor(255, 0, 0));
    EXPECT_EQ(At(v.background, 340, 240), QColor(0, 0, 255));
    // The handle sits on the flat meridian at 5.75 mm.
    EXPECT_EQ(v.handle.x, 240 + 5.75f * 40);
    EXPECT_EQ(At(v.visible, 470, 240), QColor(Qt::white));
}

TEST_F(Fluorescein, ReadOutTextsAndClearance)
{
    TypedCornea(7.8, 7.8, 1, 0);
    OneZoneLens(7.7, 9.6);
    FluView v;
    ASSERT_TRUE(ShowFluorescein(true, v.visible, v.background, v.profile, v.handle, false));
    const TearLayerReadout centre = TearLayerReadoutAt(0, 0);
    EXPECT_EQ(centre.Thickness, "TLT: 27.4\xC2\xB5m");
    EXPECT_EQ(centre.Distance, "Dist:  0.00mm");
    EXPECT_EQ(centre.Angle, "At:     90\xC2\xB0");
    const TearLayerReadout outside = TearLayerReadoutAt(4.9, 0);
    EXPECT_EQ(outside.Thickness, "TLT: ");
    EXPECT_EQ(outside.Distance, "Dist:  4.90mm");
    EXPECT_EQ(outside.Angle, "At:     \xC2\xB0");
    EXPECT_EQ(TearLayerReadoutAt(0, -2.4).Angle, "At:     270\xC2\xB0");
    std::string caption = "old";
    ShowClearanceAt(caption, 0, 0);
    EXPECT_EQ(caption, "27 ");
    // The box in the lower right corner carries green text.
    ShowTearLayerReadout(v.visible, 240, 240);
    bool green = false;
    for (int x = 480 - 70; x < 480; ++x)
        for (int y = 480 - 45; y < 480; ++y)
            green = green || At(v.visible, x, y).green() > 60;
    EXPECT_TRUE(green);
}

TEST_F(Fluorescein, HandleKeepsItsCircleOrJumpsToTheFlatMeridian)
{
    TypedCornea(7.8, 7.6, 1, 30);
    OneZoneLens(7.7, 9.6);
    FluView v;
    v.handle = {240, 240 - 5.75f * 40, false};  // on the circle at 90 degrees
    ShowFluorescein(true, v.visible, v.background, v.profile, v.handle, false);
    EXPECT_EQ(v.handle.x, 240);
    v.handle.y -= 2;  // 2 pixels off the circle
    ShowFluorescein(true, v.visible, v.background, v.profile, v.handle, false);
    const double a = 30 * 3.1416 / 180;
    EXPECT_NEAR(v.handle.x, 240 + 230 * std::cos(a), 1e-3);
    EXPECT_NEAR(v.handle.y, 240 - 230 * std::sin(a), 1e-3);

    HandleToSteepMeridian(v.visible, v.background, v.profile, v.handle);
    EXPECT_EQ(LastHandleAngle, 120);
    EXPECT_NEAR(v.handle.x, 240 + 230 * std::cos(a + 3.14159265358979 / 2), 1e-2);
    EXPECT_FALSE(v.handle.dragging);
    HandleToFlatMeridian(v.visible, v.background, v.profile, v.handle);
    EXPECT_EQ(LastHandleAngle, 30);
}

TEST_F(Fluorescein, TearLayerProfileMarksAndReferenceCurve)
{
    TypedCornea(7.8, 7.8, 1, 0);
    OneZoneLens(7.7, 9.6);
    FluView v;
    ASSERT_TRUE(ShowFluorescein(true, v.visible, v.background, v.profile, v.handle, false));
    // W = 400 - 25, H = 140 - 20; L = 9.6 mm: marks at 0, +-2 and +-4 mm, none at +-6.
    const int w = 375, h = 120;
    auto markAt = [&](double mm) {
        const int x = static_cast<int>(std::lround((mm / 9.6 + 0.5) * w));
        return At(v.profile, x, h - 2) == QColor(20, 105, 20);
    };
    EXPECT_TRUE(markAt(0));
    EXPECT_TRUE(markAt(4));
    EXPECT_TRUE(markAt(-4));
    // The curve at the centre: 27.4 micrometres, y = 120 * (150 - 27.4) / 150 = 98.1.
    bool found = false;
    for (int y = 96; y <= 100; ++y)
        found = found || At(v.profile, w / 2, y) == QColor(20, 105, 20);
    EXPECT_TRUE(found);

    // A reference lens flat on its cornea with offset 0.05 mm is a level dotted line at 50.
    ReferenceLensSet.Lens1Set = true;
    ReferenceLensSet.Lens1 = CurrentLens;
    ReferenceLensSet.Lens1.back_surface.r(1) = 7.8;
    ReferenceLensSet.Cornea1R0 = 7.8;
    ReferenceLensSet.CorneaP = 1;
    ReferenceLensSet.RefATLT = 0.05;
    DrawProfile(ProfileMode::TearLayer, v.profile, 0);
    SaveArtefact(v.profile, "topoviews-tear-layer-reference.png");
    int blue = 0;
    for (int x = 0; x < w; ++x)
        blue += At(v.profile, x, 80) == QColor(30, 30, 255) ? 1 : 0;  // y = 120 * 100 / 150
    EXPECT_GT(blue, w / 16);
    EXPECT_LT(blue, w / 2);  // dotted, every other segment
}

TEST_F(Fluorescein, NoPointWithBothValuesLeavesThePictureClearedAndNoReadOut)
{
    TypedCornea(7.8, 7.8, 1, 0);
    OneZoneLens(7.7, 9.6);
    CorneaModel.ManualExam = false;
    CorneaModel.RotatedHeightGrid.Redim(2, 2);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j)
            CorneaModel.RotatedHeightGrid(i, j) = {i * 1.0, j * 1.0, MissingHeight};
    EXPECT_FALSE(FindMinimumClearance());
    EXPECT_EQ(CorneaModel.MinimumClearance, 5E+20);
    EXPECT_EQ(CorneaModel.TearLayerGrid(1, 1).z, MissingHeight);

    Picture profile(400, 140, Qt::white);
    profile.Image().setPixel(5, 5, qRgb(255, 0, 255));
    DrawProfile(ProfileMode::TearLayer, profile, 0);
    EXPECT_EQ(At(profile, 5, 5), QColor(255, 0, 255));
    std::string caption = "old";
    ShowClearanceAt(caption, 0, 0);
    EXPECT_EQ(caption, "old");

    Picture visible(480, 480);
    SetPictureScale(visible);
    visible.Tag = "";
    ShowTearLayerReadout(visible, 240, 240);
    for (int x = 480 - 70; x < 480; ++x)
        for (int y = 480 - 45; y < 480; ++y)
            ASSERT_EQ(At(visible, x, y), QColor(Qt::black));
}

TEST_F(Fluorescein, FailuresLeaveThePictureCleared)
{
    TypedCornea(7.8, 7.8, 1, 0);
    FluView v;
    v.background.Image().fill(Qt::red);
    CurrentLens = LensRecord{};  // not set
    EXPECT_FALSE(ShowFluorescein(true, v.visible, v.background, v.profile, v.handle, false));
    EXPECT_EQ(At(v.background, 240, 240), QColor(Qt::black));
    EXPECT_EQ(v.visible.Tag, "");
    OneZoneLens(7.7, 9.6);
    EXPECT_FALSE(DrawFluorescein(false, v.background, false));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, "Non-continous fluorescein no longer supported!");
    // A "Blank" picture gets no read-out at all.
    v.visible.Image().fill(Qt::red);
    v.visible.Tag = "Blank";
    ShowTearLayerReadout(v.visible, 240, 240);
    EXPECT_EQ(At(v.visible, 470, 470), QColor(Qt::red));
}

TEST_F(Fluorescein, PatternStaysInsideThePicture)
{
    TypedCornea(7.8, 7.8, 1, 0);
    OneZoneLens(8.3, 14.0);  // the zone reaches past the edges of a small picture
    Picture small(101, 101);
    ASSERT_TRUE(DrawFluorescein(true, small, false));
    EXPECT_EQ(At(small, 100, 30).red(), 0);
    EXPECT_GT(At(small, 100, 30).green(), 0);
    EXPECT_GT(At(small, 30, 100).green(), 0);
}

TEST_F(Fluorescein, MeridianLabelsSitInTheBottomLeftCornerOfEveryPictureSize)
{
    TypedCornea(7.8, 7.6, 1, 0);
    OneZoneLens(7.7, 9.6);
    auto isRed = [](QColor c) { return c.red() > 120 && c.green() < 60 && c.blue() < 60; };
    auto isBlue = [](QColor c) { return c.blue() > 120 && c.red() < 60 && c.green() < 60; };
    // The lens page and editors (300), the assistant (448) and a large view.
    for (int side : {300, 448, 500}) {
        Picture picture(side, side);
        ASSERT_TRUE(DrawFluorescein(true, picture, false));
        if (side == 300)
            SaveArtefact(picture, "topoviews-fluorescein-labels-300.png");
        // "Steeper" in red above "Flatter" in blue, both within 130 pixels of the left edge
        // and 40 of the bottom.
        int red = 0, blue = 0;
        double redY = 0, blueY = 0;
        for (int y = side - 40; y < side; ++y)
            for (int x = 0; x < 130; ++x) {
                const QColor c = At(picture, x, y);
                red += isRed(c);
                redY += isRed(c) ? y : 0;
                blue += isBlue(c);
                blueY += isBlue(c) ? y : 0;
            }
        ASSERT_GT(red, 40) << side;
        ASSERT_GT(blue, 40) << side;
        EXPECT_LT(redY / red + 8, blueY / blue) << side;
    }
}

TEST_F(Fluorescein, TearLayerReadOutIsWholeAndReadableInTheLensPageView)
{
    TypedCornea(7.8, 7.8, 1, 0);
    OneZoneLens(7.7, 9.6);
    // The lens page's 400-pixel view.
    Picture visible(400, 400), background(400, 400), profile(400, 120, Qt::white);
    MeridianHandle handle;
    ASSERT_TRUE(ShowFluorescein(true, visible, background, profile, handle, false));
    // The pointer 4.5 mm out at 135 degrees: three lines of text in the corner.
    const QPoint at = PixelOfMm(-4.5 / std::sqrt(2.0), 4.5 / std::sqrt(2.0));
    ShowTearLayerReadout(visible, static_cast<float>(at.x()), static_cast<float>(at.y()));
    SaveArtefact(visible, "topoviews-tear-layer-readout.png");
    int left = 400, right = -1, top = 400, bottom = -1, brightest = 0;
    for (int y = 250; y < 400; ++y)
        for (int x = 200; x < 400; ++x) {
            const QColor c = At(visible, x, y);
            // The pattern's own greens have no red; the read-out's text has.
            if (c.green() < 100 || c.red() < 40)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            brightest = std::max(brightest, c.green());
        }
    ASSERT_GE(right, 0);
    // Inside the picture with a margin, so nothing is cut at the edges.
    EXPECT_LT(right, 397);
    EXPECT_LT(bottom, 397);
    // Three lines of 9-point text, in a green that reads on black.
    EXPECT_GE(bottom - top, 30);
    EXPECT_GE(right - left, 60);
    EXPECT_GE(brightest, 200);
}

TEST_F(Fluorescein, TypedExamLabelsReadTheTypedRadii)
{
    TypedCornea(7.8, 7.6, 1, 0);
    OneZoneLens(7.7, 9.6);
    CorneaModel.SimKSteepRadius = CorneaModel.SimKFlatRadius = 0;  // a typed exam fits no sim K
    Picture picture(500, 500);
    ASSERT_TRUE(DrawFluorescein(true, picture, false));
    // The same labels drawn by hand with the typed radii on a black picture.
    Picture expected(500, 500);
    DrawPrincipalMeridians(expected, 7.6, 7.8, 1, 0, 0);
    for (int y = 440; y < 500; ++y)
        for (int x = 0; x < 140; ++x)
            ASSERT_EQ(At(picture, x, y), At(expected, x, y)) << x << ", " << y;
}
