/*
 * Converts between mouse pixels and millimetre directions around PictureScale's centre for the
 * meridian handle. Screen y grows downwards, so dy is flipped on the way in and on the way out.
 */
#include "topography/MeridianHandle.h"

#include "common/NumberFormat.h"
#include "topography/MapScale.h"

#include <cmath>

int32_t LastHandleAngle = ForceHandleRedraw;

double AngleOf(double x, double y)
{
    // Handles x = 0 apart to avoid dividing by zero in atan(y / x).
    if (x == 0)
        return y >= 0 ? 1.5707963267949 : 4.71238898038469;
    double a = std::atan(y / x);
    // atan covers only -pi / 2 to pi / 2. Adding pi for the left half and 2 pi for negatives gives
    // 0 to 2 pi: (-1, -1) gives 5 pi / 4.
    if (x < 0)
        a += 3.14159265358979;
    if (a < 0)
        a += 6.28318530717959;
    return a;
}

bool HandleWithinGrab(float mx, float my, const MeridianHandle& handle)
{
    return std::fabs(handle.y - my) + std::fabs(handle.x - mx) < 10;
}

bool PutHandleOnCircle(float mx, float my, double radiusMm, MeridianHandle& handle, float& dx, float& dy)
{
    if (!PictureScaleUsable())
        return false;
    const auto ppm = static_cast<float>(PictureScale.PixelsPerMm);
    const auto cx = static_cast<float>(PictureScale.CentreX);
    const auto cy = static_cast<float>(PictureScale.CentreY);
    dx = (mx - cx) / ppm;
    dy = (cy - my) / ppm;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (!(r > 0))
        return false;
    const auto circle = static_cast<float>(radiusMm);
    // Rescales the direction to radius * ppm pixels: at 40 px/mm and 5.75 mm the handle sits 230
    // px from the centre.
    handle.x = cx + dx * circle * ppm / r;
    handle.y = cy - dy * circle * ppm / r;
    return true;
}

int32_t HandleAngleDegrees(float dx, float dy)
{
    if (dx == 0)
        return dy < 0 ? -90 : 90;
    auto a = static_cast<int32_t>(RoundHalfEven(std::atan(dy / dx) * 180 / 3.1416));
    // Left-half directions are moved by 180 degrees: (-1, 1) gives -45 + 180 = 135, (-1, 0) gives
    // 180 and (-1, -1) gives 45 - 180 = -135.
    if (dx < 0)
        a = a >= 1 ? a - 180 : a + 180;
    return a;
}

bool HandleOnCircle(const MeridianHandle& handle, double radiusMm)
{
    if (!PictureScaleUsable())
        return false;
    const double dx = handle.x - PictureScale.CentreX;
    const double dy = handle.y - PictureScale.CentreY;
    const double r = radiusMm * PictureScale.PixelsPerMm;
    // Squared lengths are compared, so at a radius of 230 px the distance may differ by only about
    // 1 / 460 px.
    return std::fabs(dy * dy + dx * dx - r * r) <= 1;
}
