/*
 * Tracks a press, drag and release on a ring of segments around the map and, after a completed
 * press, tilts the cornea toward the pressed segment. A press records the segment, a move toggles
 * the highlight as the pointer leaves or returns to that segment, and release reports whether the
 * press ended highlighted. The caller then runs TiltCorneaBySegment, which reads ActiveSegment
 * from the shared TiltWheel state.
 */
#include "topography/TiltWheel.h"

#include "common/NumberFormat.h"
#include "topography/CorneaFit.h"
#include "topography/CorneaModel.h"
#include "topography/MeridianHandle.h"

#include <cmath>

TiltWheelState TiltWheel;

int32_t TiltWheelSegmentAt(float x, float y, double radius)
{
    const float q = x * x + y * y;
    const auto inner = static_cast<float>(radius);
    const float outer = 1.05f * inner;
    // Only the band from radius to 1.05 times radius counts; comparing squares avoids a square
    // root.
    if (!(inner * inner < q && q < outer * outer))
        return -1;
    return static_cast<int32_t>(RoundHalfEven(AngleOf(x, y) / TiltSegmentAngle));
}

bool SameTiltSegment(int32_t a, int32_t b)
{
    // Segments that differ by whole turns of TiltWheelSegments match; a negative difference still
    // leaves remainder 0.
    return ((a - b) % TiltWheelSegments) == 0;
}

WheelRedraw TiltWheelPress(float x, float y)
{
    const int32_t segment = TiltWheelSegmentAt(x, y, CorneaModel.TiltWheelRadius);
    if (segment < 0)
        return WheelRedraw::None;
    TiltWheel.ActiveSegment = segment;
    TiltWheel.Highlighted = true;
    TiltWheel.Pressing = true;
    return WheelRedraw::Highlight;
}

WheelRedraw TiltWheelMove(float x, float y)
{
    if (!TiltWheel.Pressing)
        return WheelRedraw::None;
    const int32_t segment = TiltWheelSegmentAt(x, y, CorneaModel.TiltWheelRadius);
    // Compared as places: a press just below 360 degrees stays on when the mouse crosses 0.
    const bool wanted = segment >= 0 && SameTiltSegment(segment, TiltWheel.ActiveSegment);
    if (wanted == TiltWheel.Highlighted)
        return WheelRedraw::None;
    TiltWheel.Highlighted = wanted;
    return wanted ? WheelRedraw::Highlight : WheelRedraw::Normal;
}

bool TiltWheelRelease()
{
    const bool tilt = TiltWheel.Highlighted;
    TiltWheel.Highlighted = false;
    TiltWheel.Pressing = false;
    return tilt;
}

void TiltCorneaBySegment()
{
    const double zone = CorneaModel.AnalysisZone;
    if (!(zone > 0) || !std::isfinite(zone))
        return;
    // a is the slope: a TiltStep of 20 over a 5 mm zone gives 0.004, and the axis leans by it
    // toward ActiveSegment times pi/20.
    const double a = CorneaModel.TiltStep / 1000.0 / zone;
    const double z = 1 / std::sqrt(a * a + 1);
    const double t = TiltWheel.ActiveSegment * 3.14159 / 20;
    SurfacePoint centre{0, 0, 0};
    SurfacePoint axis{a * z * std::cos(t), a * z * std::sin(t), z};
    SaveRotationState();
    ShiftRotationAxis(centre, axis);
}
