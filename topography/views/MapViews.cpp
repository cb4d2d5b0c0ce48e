/*
 * Shows the corneal maps with a draggable meridian handle and profile, and the detilted axial map
 * with a draggable axis marker. ShowMapOfType picks one of four map drawers. ShowMap draws the map
 * and legend, then PlaceHandleAndProfile puts the handle at 0 degrees. Mouse presses, moves and
 * releases go through HandleMouseDown, HandleMouseMove and HandleMouseUp. These change the
 * handle's dragging flag and redraw the visible copy from its background. The shared PictureScale
 * and LastHandleAngle carry state between calls, and DrawAxisCross writes CorneaModel's flat
 * meridian.
 */
#include "topography/views/MapViews.h"

#include "topography/CorneaFit.h"
#include "topography/MapScale.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/Profile.h"

#include <QLineF>

#include <cmath>

namespace {

const QColor HandleLineColour(128, 128, 128);

void ClearAll(std::initializer_list<Picture*> pictures)
{
    for (Picture* p : pictures)
        p->Clear();
}

using MapDrawer = void (*)(Picture&, Picture&);

void ShowMap(MapDrawer draw, ProfileMode mode, Picture& visible, Picture& map, Picture& profile, Picture& legend,
             MeridianHandle& handle)
{
    // Without a usable analysis all four pictures are blanked and no handle is placed.
    if (!CorneaModel.AnalysisOK) {
        ClearAll({&visible, &map, &profile, &legend});
        return;
    }
    draw(map, legend);
    // The usability check inside reads whatever scale the drawer left set.
    PlaceHandleAndProfile(mode, visible, map, profile, handle);
}

} // namespace

void DrawHandle(float x, float y, Picture& visible, const Picture& background)
{
    SetPictureScale(visible);
    if (!PictureScaleUsable())
        return;
    // The visible picture starts as a fresh copy of the background on each call, so the previous
    // handle disappears.
    visible.CopyFrom(background);
    const double cx = PictureScale.CentreX, cy = PictureScale.CentreY;
    QPainter painter(&visible.Image());
    visible.SetUp(painter);
    painter.setPen(QPen(HandleLineColour, 1, Qt::DotLine));
    // A dotted diameter from the handle through the centre to its mirror point; e.g. centre (100,
    // 100) and handle (150, 100) give a line to (50, 100).
    painter.drawLine(QLineF(x, y, 2 * cx - x, 2 * cy - y));
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    painter.setBrush(Qt::white);
    // A white disc of 3 px radius marks the handle.
    painter.drawEllipse(QPointF(x, y), 3, 3);
}

void PlaceHandleAndProfile(ProfileMode mode, Picture& visible, const Picture& background, Picture& profile,
                           MeridianHandle& handle)
{
    if (!PictureScaleUsable())
        return;
    // The handle is reset to 0 degrees, right of centre, and the profile is drawn for angle 0 to
    // match.
    handle.x = static_cast<float>(PictureScale.CentreX + HandleCircleMm * PictureScale.PixelsPerMm);
    handle.y = static_cast<float>(PictureScale.CentreY);
    DrawHandle(handle.x, handle.y, visible, background);
    DrawProfile(mode, profile, 0);
}

bool HandleMouseDown(float mx, float my, MeridianHandle& handle)
{
    // No grab without a usable scale or when the press is not near the handle. A false return
    // leaves dragging unchanged.
    if (!PictureScaleUsable() || !HandleWithinGrab(mx, my, handle))
        return false;
    handle.dragging = true;
    return true;
}

void HandleMouseMove(float mx, float my, ProfileMode mode, Picture& visible, const Picture& background,
                     Picture& profile, MeridianHandle& handle)
{
    if (!handle.dragging)
        return;
    float dx = 0, dy = 0;
    // A point that cannot be put on the circle leaves the handle, picture and profile as they
    // were.
    if (!PutHandleOnCircle(mx, my, HandleCircleMm, handle, dx, dy))
        return;
    DrawHandle(handle.x, handle.y, visible, background);
    const int32_t angle = HandleAngleDegrees(dx, dy);
    // The profile is redrawn only when the whole-degree angle changes; the handle itself is
    // redrawn on every move.
    if (angle != LastHandleAngle) {
        DrawProfile(mode, profile, angle);
        LastHandleAngle = angle;
    }
}

bool HandleMouseUp(MeridianHandle& handle)
{
    // True only when a drag was in progress, so the caller can tell that a release ended one.
    const bool was = handle.dragging;
    handle.dragging = false;
    return was;
}

void ShowTangentialMap(Picture& visible, Picture& map, Picture& profile, Picture& legend, MeridianHandle& handle)
{
    ShowMap(DrawTangentialMapAndScale, ProfileMode::Tangential, visible, map, profile, legend, handle);
}

void ShowAxialMap(Picture& visible, Picture& map, Picture& profile, Picture& legend, MeridianHandle& handle)
{
    ShowMap(DrawAxialMapAndScale, ProfileMode::Axial, visible, map, profile, legend, handle);
}

void ShowAxialPowerMap(Picture& visible, Picture& map, Picture& profile, Picture& legend, MeridianHandle& handle)
{
    ShowMap(DrawPowerMapAndScale, ProfileMode::AxialPower, visible, map, profile, legend, handle);
}

void ShowHeightMap(Picture& visible, Picture& map, Picture& profile, Picture& legend, MeridianHandle& handle)
{
    ShowMap(DrawHeightMapAndScale, ProfileMode::Height, visible, map, profile, legend, handle);
}

ProfileMode ProfileModeOfMap(MapType type)
{
    switch (type) {
    case MapType::Tangential: return ProfileMode::Tangential;
    case MapType::AxialPower: return ProfileMode::AxialPower;
    case MapType::Height: return ProfileMode::Height;
    // Axial, and any value outside the four named ones, falls through to Axial.
    case MapType::Axial: break;
    }
    return ProfileMode::Axial;
}

void ShowMapOfType(MapType type, Picture& visible, Picture& map, Picture& profile, Picture& legend,
                   MeridianHandle& handle)
{
    switch (type) {
    case MapType::Tangential: ShowTangentialMap(visible, map, profile, legend, handle); return;
    case MapType::AxialPower: ShowAxialPowerMap(visible, map, profile, legend, handle); return;
    case MapType::Height: ShowHeightMap(visible, map, profile, legend, handle); return;
    case MapType::Axial: break;
    }
    ShowAxialMap(visible, map, profile, legend, handle);
}

void ShowDetiltedMapAtAxis(Picture& visible, Picture& map)
{
    DrawColourMap(map, CorneaModel.DetiltedAxialGrid, MapScale.MinRadius, MapScale.MaxRadius, 0,
                  CorneaModel.ReversedMapPalette);
    // The cross goes on the flat meridian in force, AxisMarkerCircleMm from the centre, using the
    // scale DrawColourMap set for the map.
    if (!PictureScaleUsable())
        return;
    const double r = AxisMarkerCircleMm * PictureScale.PixelsPerMm;
    DrawAxisCross(static_cast<float>(PictureScale.CentreX + r * CorneaModel.FlatMeridianCos),
                  static_cast<float>(PictureScale.CentreY - r * CorneaModel.FlatMeridianSin), visible, map);
}

void ShowDetiltedMap(Picture& visible, Picture& map, MeridianHandle& marker)
{
    SetPictureScale(visible);
    if (!PictureScaleUsable())
        return;
    marker.x = static_cast<float>(PictureScale.CentreX + AxisMarkerCircleMm * PictureScale.PixelsPerMm);
    marker.y = static_cast<float>(PictureScale.CentreY);
    // The axis is reset to 0 degrees before drawing; DrawAxisCross then rewrites it from the
    // marker.
    CorneaModel.FlatMeridianCos = 1;
    CorneaModel.FlatMeridianSin = 0;
    DrawColourMap(map, CorneaModel.DetiltedAxialGrid, MapScale.MinRadius, MapScale.MaxRadius, 0,
                  CorneaModel.ReversedMapPalette);
    DrawAxisCross(marker.x, marker.y, visible, map);
}

void DrawAxisCross(float mx, float my, Picture& visible, const Picture& background)
{
    if (!PictureScaleUsable())
        return;
    const double cx = PictureScale.CentreX, cy = PictureScale.CentreY;
    const double dx = mx - cx, dy = my - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Rejects a point at the centre, and a NaN distance, since neither gives a direction.
    if (!(d > 0))
        return;
    visible.CopyFrom(background);
    QPainter painter(&visible.Image());
    visible.SetUp(painter);
    painter.setPen(QPen(HandleLineColour, 1, Qt::DotLine));
    // The 0-degree half stops at 0.95 of the way out, while the 180 half reaches the full
    // distance. The perpendicular line spans the whole diameter.
    painter.drawLine(QLineF(cx + 0.95 * dx, cy + 0.95 * dy, cx - dx, cy - dy));
    painter.drawLine(QLineF(cx - dy, cy + dx, cx + dy, cy - dx));
    // Labels go counter-clockwise on screen. With the marker right of centre (dx = r, dy = 0), 90
    // sits r above the centre, 180 to its left and 270 below.
    PrintSmallLabel(visible, painter, static_cast<float>(cx + dx), static_cast<float>(cy + dy), "0", Qt::white);
    PrintSmallLabel(visible, painter, static_cast<float>(cx + dy), static_cast<float>(cy - dx), "90", Qt::white);
    PrintSmallLabel(visible, painter, static_cast<float>(cx - dx), static_cast<float>(cy - dy), "180", Qt::white);
    PrintSmallLabel(visible, painter, static_cast<float>(cx - dy), static_cast<float>(cy + dx), "270", Qt::white);
    // Pixel y grows downwards, hence the minus: a marker straight above the centre (dx = 0, dy =
    // -r) gives cos 0, sin 1.
    CorneaModel.FlatMeridianCos = dx / d;
    CorneaModel.FlatMeridianSin = -dy / d;
}

void DragAxisMarker(float mx, float my, Picture& visible, const Picture& background, MeridianHandle& marker)
{
    if (!marker.dragging)
        return;
    float dx = 0, dy = 0;
    if (!PutHandleOnCircle(mx, my, AxisMarkerCircleMm, marker, dx, dy))
        return;
    DrawAxisCross(marker.x, marker.y, visible, background);
    // Saved after each move, once DrawAxisCross has written the new flat meridian.
    SaveRotationState();
}

void PrintSmallLabel(Picture& picture, QPainter& painter, float x, float y, const std::string& text, QColor colour)
{
    // FontSize is left at 6 for the picture's later prints.
    picture.FontSize = 6;
    // Shifts the text left 4 px per character and up 5 px, placing a short label roughly centred
    // on the point.
    picture.CurrentPos = QPointF(x - 4.0 * static_cast<double>(text.size()), y - 5.0);
    picture.Print(painter, text, colour);
}
