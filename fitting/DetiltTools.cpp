/*
 * Tracks the de-tilt modes. Show and Hide set visibility and clear the wheel mode, and
 * StartReCentre arms a one-shot re-centre that the next map press uses up; otherwise a press close
 * to the marker starts a drag.
 */
#include "fitting/DetiltTools.h"

#include <cmath>

void DetiltTools::Show()
{
    m_shown = true;
    blnTiltWheelMode = false;
}

void DetiltTools::Hide()
{
    m_shown = false;
    blnTiltWheelMode = false;
    blnReCentreMode = false;
}

void DetiltTools::ToggleTiltWheel()
{
    blnTiltWheelMode = !blnTiltWheelMode;
}

void DetiltTools::StartReCentre()
{
    blnReCentreMode = true;
    blnTiltWheelMode = false;
}

DetiltTools::MapPress DetiltTools::PressOnMap(float x, float y, float markerX, float markerY)
{
    if (!m_shown)
        return MapPress::Nothing;
    if (blnReCentreMode) {
        blnReCentreMode = false;
        return MapPress::ReCentre;
    }
    return std::fabs(x - markerX) + std::fabs(y - markerY) <= 10 ? MapPress::DragMarker : MapPress::Nothing;
}
