#include "fitting/DetiltTools.h"

#include <cmath>

void DetiltTools::Show()
{
    m_shown = true;
    m_wheel = false;
}

void DetiltTools::Hide()
{
    m_shown = false;
    m_wheel = false;
    m_reCentre = false;
}

void DetiltTools::ToggleTiltWheel()
{
    m_wheel = !m_wheel;
}

void DetiltTools::StartReCentre()
{
    m_reCentre = true;
    m_wheel = false;
}

DetiltTools::MapPress DetiltTools::PressOnMap(float x, float y, float markerX, float markerY)
{
    if (!m_shown)
        return MapPress::Nothing;
    if (m_reCentre) {
        m_reCentre = false;
        return MapPress::ReCentre;
    }
    return std::fabs(x - markerX) + std::fabs(y - markerY) <= 10 ? MapPress::DragMarker : MapPress::Nothing;
}
