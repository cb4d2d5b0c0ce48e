#pragma once

#include <cstdint>

// The meridian handle of a map or fluorescein view and the fitting assistant's axis
// marker: positions in pixels of the picture last prepared (PictureScale). No Qt.
struct MeridianHandle
{
    float x = 0;
    float y = 0;
    bool dragging = false;
};

// Whole-degree angle of the last profile a handle move drew; ForceHandleRedraw makes the
// next move redraw.
inline constexpr int32_t ForceHandleRedraw = 100000;
extern int32_t LastHandleAngle;

// Radius (mm) of the handle's circle and of the axis marker's.
inline constexpr double HandleCircleMm = 5.75;
inline constexpr double AxisMarkerCircleMm = 5.5;

// Angle of the direction (x, y) in radians, 0 to 2 pi (pi / 2 for x = 0 and y >= 0).
double AngleOf(double x, double y);

// True when the mouse (pixels) is near enough to grab the handle: the distances in x and
// y summed are below 10 pixels.
bool HandleWithinGrab(float mx, float my, const MeridianHandle& handle);

// Moves the handle to the mouse's direction on the circle of `radiusMm` around the picture
// centre and gives that direction in mm (dx right, dy up). False, handle unchanged, while
// pixels per mm is 0 or the mouse is on the centre.
bool PutHandleOnCircle(float mx, float my, double radiusMm, MeridianHandle& handle, float& dx, float& dy);

// The handle's whole-degree angle, -179 to 180, of the direction (dx, dy): straight left
// 180, straight down -90, straight up 90.
int32_t HandleAngleDegrees(float dx, float dy);

// True when the handle lies on the circle of `radiusMm` within a pixel (squared distances).
bool HandleOnCircle(const MeridianHandle& handle, double radiusMm);
