#pragma once

// The fitting assistant's de-tilt tools, apart from the window: which mode is on and what a
// press or release on its pictures does. Pixels, y downward.
class DetiltTools
{
public:
    // The de-tilt view of a quadrant lens shows the tools; everything else hides them.
    void Show();
    void Hide();
    bool Shown() const { return m_shown; }

    // "Manual DeTilt" toggles the tilt wheel; "Manual ReCentre" arms the next map press.
    void ToggleTiltWheel();
    void StartReCentre();
    bool TiltWheelMode() const { return blnTiltWheelMode; }
    bool ReCentreMode() const { return blnReCentreMode; }

    // A press on the map while the de-tilt view shows: re-centre when armed (which disarms
    // it), else drag the axis marker when the press is within 10 pixels of it (horizontal
    // and vertical distances added). Without the de-tilt view nothing.
    enum class MapPress { Nothing, DragMarker, ReCentre };
    MapPress PressOnMap(float x, float y, float markerX, float markerY);

private:
    bool m_shown = false;
    bool blnTiltWheelMode = false;
    bool blnReCentreMode = false;
};
