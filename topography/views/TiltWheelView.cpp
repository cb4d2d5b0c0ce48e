/*
 * Draws the tilt wheel as a ring of segments around PictureScale's centre and passes the mouse to
 * the tilt wheel state (TiltWheelPress, TiltWheelMove, TiltWheelRelease). Mouse pixels become mm
 * from the centre, y upwards, before the state sees them, and the state answers which redraw the
 * active segment needs. DrawTiltWheel sets PictureScale from the picture, so it should run before
 * the mouse handlers. The release reads the active segment before TiltWheelRelease and tilts the
 * cornea only when the release returns true.
 */
#include "topography/views/TiltWheelView.h"

#include "common/NumberFormat.h"
#include "topography/CorneaModel.h"
#include "topography/MapScale.h"
#include "topography/TiltWheel.h"
#include "topography/views/ColourMaps.h"

#include <QPolygon>

#include <cmath>

namespace {

// Subtracting for y turns the counter-clockwise angle into pixel rows, which grow downwards. For
// example, r 100 at angle pi/2 gives (CentreX, CentreY - 100).
QPoint Corner(double r, double angle)
{
    const double x = PictureScale.CentreX + r * std::cos(angle);
    const double y = PictureScale.CentreY - r * std::sin(angle);
    return {static_cast<int>(RoundHalfEven(x)), static_cast<int>(RoundHalfEven(y))};
}

void DrawSegmentIn(Picture& picture, int32_t segment, bool highlighted)
{
    const RgbColour& c = highlighted ? CorneaModel.TiltWheelHighlightColour : CorneaModel.TiltWheelColour;
    DrawWheelSegment(picture, CorneaModel.TiltWheelRadius, segment, ColourOf(c));
}

void Redraw(Picture& picture, WheelRedraw redraw)
{
    // None leaves the picture untouched; otherwise the active segment is drawn highlighted or
    // normal.
    if (redraw != WheelRedraw::None)
        DrawSegmentIn(picture, TiltWheel.ActiveSegment, redraw == WheelRedraw::Highlight);
}

// The mouse position in mm from the centre; false while the picture has no scale.
bool MouseMm(float mx, float my, float& x, float& y)
{
    if (!PictureScaleUsable())
        return false;
    const auto ppm = static_cast<float>(PictureScale.PixelsPerMm);
    x = (mx - static_cast<float>(PictureScale.CentreX)) / ppm;
    // Flipping y gives mm with y upwards, as Corner's angles assume.
    y = (static_cast<float>(PictureScale.CentreY) - my) / ppm;
    return true;
}

} // namespace

void DrawWheelSegment(Picture& picture, double radius, int32_t segment, const QColor& fill)
{
    if (picture.IsNull() || !PictureScaleUsable())
        return;
    const double s = PictureScale.PixelsPerMm * radius;
    // Segment k is centred on k x TiltSegmentAngle, spanning half a segment angle on each side;
    // segment 0 runs from -0.5 to 0.5 segment angles.
    const double a0 = (segment - 0.5) * TiltSegmentAngle;
    const double a1 = a0 + TiltSegmentAngle;
    // Inner and outer corners at the start angle, then outer and inner at the end angle, give a
    // quadrilateral band of the ring.
    const QPolygon polygon({Corner(s, a0), Corner(1.05 * s, a0), Corner(1.05 * s, a1), Corner(s, a1)});
    QPainter painter(&picture.Image());
    picture.SetUp(painter);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    painter.drawPolygon(polygon);
}

void DrawTiltWheelSegments(Picture& picture, double radius, const QColor& colour)
{
    for (int32_t k = 0; k < TiltWheelSegments; ++k)
        DrawWheelSegment(picture, radius, k, colour);
    // Repainting every segment in one colour removes any highlight, so the press state is cleared
    // with it.
    TiltWheel.Pressing = false;
}

void DrawTiltWheel(Picture& picture, bool shown)
{
    SetPictureScale(picture);
    DrawTiltWheelSegments(picture, CorneaModel.TiltWheelRadius,
                          shown ? ColourOf(CorneaModel.TiltWheelColour) : QColor(Qt::black));
}

void TiltWheelMouseDown(Picture& picture, float mx, float my)
{
    float x = 0, y = 0;
    if (MouseMm(mx, my, x, y))
        Redraw(picture, TiltWheelPress(x, y));
}

void TiltWheelMouseMove(Picture& picture, float mx, float my)
{
    float x = 0, y = 0;
    if (MouseMm(mx, my, x, y))
        Redraw(picture, TiltWheelMove(x, y));
}

bool TiltWheelMouseUp(Picture& picture)
{
    const int32_t segment = TiltWheel.ActiveSegment;
    if (!TiltWheelRelease())
        return false;
    DrawSegmentIn(picture, segment, false);
    TiltCorneaBySegment();
    return true;
}
