#include "ViewsTestSupport.h"
#include "topography/MeridianHandle.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/MapViews.h"
#include "topography/views/Profile.h"

#include <cmath>

namespace {

const QColor ProfileGreen(20, 105, 20);
const QColor Marker(255, 0, 255);

// True when one pixel of column x between rows y0 and y1 has the colour.
bool ColumnHas(const Picture& p, int x, int y0, int y1, const QColor& colour)
{
    for (int y = y0; y <= y1; ++y)
        if (QColor(p.Image().pixel(x, y)) == colour)
            return true;
    return false;
}

struct MapView
{
    Picture visible{500, 500}, map{500, 500}, profile{300, 120, Qt::white}, legend{40, 400};
    MeridianHandle handle;
};

} // namespace

using MapViews = ViewsTest;

TEST_F(MapViews, AxialMapPageCarriesTheHandleAndTheProfile)
{
    TypedCornea(7.8, 7.8, 1, 0);
    MapView v;
    ShowAxialMap(v.visible, v.map, v.profile, v.legend, v.handle);
    SaveArtefact(v.visible, "topoviews-axial-page.png");
    SaveArtefact(v.profile, "topoviews-axial-profile.png");
    // Handle on the 0-degree meridian at 5.75 mm: (250 + 5.75 * 41.667, 250).
    EXPECT_NEAR(v.handle.x, 250 + 5.75 * 500.0 / 12, 1e-3);
    EXPECT_EQ(v.handle.y, 250);
    EXPECT_EQ(At(v.visible, 489, 250), QColor(Qt::white));
    EXPECT_NE(At(v.map, 489, 250), QColor(Qt::white));
    // The map underneath stays unspoiled away from the handle line.
    EXPECT_EQ(At(v.visible, 292, 208), At(v.map, 292, 208));
    // Profile of the sphere: 7.8 mm in the 6..10 range sits at H * (10 - 7.8) / 4 with
    // W = 300 - 12 and H = 120 - 20.
    const int y = static_cast<int>(std::lround(100 * 2.2 / 4));
    EXPECT_TRUE(ColumnHas(v.profile, 144, y - 1, y + 1, ProfileGreen));
    // Axes: vertical at x = W, horizontal at y = H.
    EXPECT_EQ(At(v.profile, 288, 50), ProfileGreen);
    EXPECT_EQ(At(v.profile, 10, 100), ProfileGreen);
}

TEST_F(MapViews, ProfileIsRedrawnOnlyOnANewWholeDegree)
{
    TypedCornea(7.8, 7.8, 1, 0);
    MapView v;
    ShowHeightMap(v.visible, v.map, v.profile, v.legend, v.handle);
    v.handle.dragging = true;
    const double r = 100;  // pixels from the centre
    auto moveTo = [&](double degrees) {
        const double a = degrees * 3.14159265358979 / 180;
        HandleMouseMove(static_cast<float>(250 + r * std::cos(a)), static_cast<float>(250 - r * std::sin(a)),
                        ProfileMode::Height, v.visible, v.map, v.profile, v.handle);
    };
    moveTo(30);
    EXPECT_EQ(LastHandleAngle, 30);
    v.profile.Image().setPixel(1, 1, Marker.rgb());
    moveTo(30.3);
    EXPECT_EQ(At(v.profile, 1, 1), Marker);
    moveTo(31.6);
    EXPECT_EQ(LastHandleAngle, 32);
    EXPECT_EQ(At(v.profile, 1, 1), QColor(Qt::white));
    // The handle follows the mouse direction on the 5.75 mm circle.
    const double a = 31.6 * 3.14159265358979 / 180;
    EXPECT_NEAR(v.handle.x, 250 + 5.75 * 500.0 / 12 * std::cos(a), 0.01);
    EXPECT_NEAR(v.handle.y, 250 - 5.75 * 500.0 / 12 * std::sin(a), 0.01);
}

TEST_F(MapViews, HandleIsGrabbedOnlyNearItAndReleased)
{
    TypedCornea(7.8, 7.8, 1, 0);
    MapView v;
    ShowAxialMap(v.visible, v.map, v.profile, v.legend, v.handle);
    EXPECT_FALSE(HandleMouseDown(v.handle.x - 10, v.handle.y, v.handle));
    EXPECT_FALSE(v.handle.dragging);
    EXPECT_TRUE(HandleMouseDown(v.handle.x - 5, v.handle.y + 4, v.handle));
    EXPECT_TRUE(HandleMouseUp(v.handle));
    EXPECT_FALSE(HandleMouseUp(v.handle));
    // Moves with the button up change nothing.
    const float x = v.handle.x;
    HandleMouseMove(250, 100, ProfileMode::Axial, v.visible, v.map, v.profile, v.handle);
    EXPECT_EQ(v.handle.x, x);
}

TEST_F(MapViews, FailedAnalysisDrawsNoMapOrProfile)
{
    TypedCornea(7.8, 7.8, 1, 0);
    MapView v;
    ShowAxialMap(v.visible, v.map, v.profile, v.legend, v.handle);
    CorneaModel.AnalysisOK = false;  // as after an analysis that failed: the grids are the earlier exam's
    ShowAxialMap(v.visible, v.map, v.profile, v.legend, v.handle);
    EXPECT_EQ(At(v.visible, 292, 208), QColor(Qt::black));
    EXPECT_EQ(At(v.map, 292, 208), QColor(Qt::black));
    EXPECT_EQ(At(v.legend, 2, 385), QColor(Qt::black));
    EXPECT_FALSE(ColumnHas(v.profile, 144, 0, 119, ProfileGreen));
}

TEST_F(MapViews, PictureOfNoSizeDrawsNothingAndIgnoresTheMouse)
{
    TypedCornea(7.8, 7.8, 1, 0);
    Picture visible(0, 0), map(0, 0), profile(0, 0), legend(0, 0);
    MeridianHandle handle{10, 10, false};
    ShowAxialMap(visible, map, profile, legend, handle);
    SetPictureScale(visible);
    EXPECT_FALSE(HandleMouseDown(10, 10, handle));
    handle.dragging = true;
    HandleMouseMove(50, 60, ProfileMode::Axial, visible, map, profile, handle);
    EXPECT_EQ(handle.x, 10);
    DrawAxisCross(5, 5, visible, map);
}

TEST_F(MapViews, AxisMarkerSetsTheFlatMeridian)
{
    TypedCornea(7.8, 7.6, 1, 30);
    Picture visible(480, 480), map(480, 480);
    MeridianHandle marker;
    CorneaModel.DetiltedAxialGrid = CorneaModel.AxialCurvatureGrid;
    ShowDetiltedMap(visible, map, marker);
    EXPECT_EQ(CorneaModel.FlatMeridianCos, 1);
    EXPECT_EQ(CorneaModel.FlatMeridianSin, 0);
    EXPECT_EQ(marker.x, 240 + 5.5f * 40);
    ASSERT_TRUE(HandleMouseDown(marker.x, marker.y, marker));
    DragAxisMarker(240, 20, visible, map, marker);  // straight up
    EXPECT_NEAR(CorneaModel.FlatMeridianCos, 0, 1e-12);
    EXPECT_NEAR(CorneaModel.FlatMeridianSin, 1, 1e-12);
    EXPECT_EQ(marker.y, 240 - 5.5f * 40);
    SaveArtefact(visible, "topoviews-detilted-cross.png");
    // The cross's dotted line runs from the marker through the centre.
    EXPECT_NE(At(visible, 240, 240 + 100), At(map, 240, 240 + 100));
}

TEST_F(MapViews, HeightProfileShowsTheApexWholeBelowThePicturesTop)
{
    TypedCornea(7.8, 7.8, 1, 0);
    // The exam page's profile picture: 408 x 100.
    Picture profile(408, 100, Qt::white);
    DrawProfile(ProfileMode::Height, profile, 0);
    SaveArtefact(profile, "topoviews-height-profile.png");
    // The apex (height -0.05 mm, the scale's top 0) at the middle of the plot: its curve
    // lies a few pixels below the top edge, never on it.
    const int middle = (408 - 17) / 2;
    int top = -1;
    for (int y = 0; y < 80 && top < 0; ++y)
        if (At(profile, middle, y) == ProfileGreen)
            top = y;
    ASSERT_GE(top, 0);
    EXPECT_GE(top, 6);
    EXPECT_LE(top, 12);
    for (int x = 0; x < 391; ++x)
        ASSERT_EQ(At(profile, x, 0), QColor(Qt::white)) << x;
}
