#pragma once

#include <cstdint>

// The tilt wheel: a ring of 40 segments (9 degrees each, segment 0 centred on the right,
// counting counter-clockwise) from TiltWheelRadius to 1.05 times it around the picture's
// centre. A press and release on one segment tilts the corneal model one step towards it.
// Positions here are millimetres from the centre (x right, y up). No Qt.

inline constexpr int TiltWheelSegments = 40;
inline constexpr double TiltSegmentAngle = 0.15708; // radians

// The press in progress, one for the program.
struct TiltWheelState
{
    int32_t ActiveSegment = 0; // 0 to 40; 40 is the same place as 0
    bool Highlighted = false;  // the active segment is shown in the highlight colour
    bool Pressing = false;
};

extern TiltWheelState TiltWheel;

// The segment (0 to 40) under the point when it lies strictly inside the ring of inner
// radius `radius` (mm); -1 outside it. Computed in single precision, as the mouse gives it.
int32_t TiltWheelSegmentAt(float x, float y, double radius);

// True when two segment numbers name the same place (40 and 0 do).
bool SameTiltSegment(int32_t a, int32_t b);

// What the picture must show after a press, move or release.
enum class WheelRedraw { None, Highlight, Normal };

// A press at the point: inside the ring it becomes the active, highlighted segment.
WheelRedraw TiltWheelPress(float x, float y);
// A move while pressing: highlighted only while on the active segment.
WheelRedraw TiltWheelMove(float x, float y);
// The release: true when the active segment was highlighted (the caller redraws it normal
// and tilts); the press ends either way.
bool TiltWheelRelease();

// Tilts the model one TiltStep (micrometres at the zone edge) towards the active segment:
// saves the rotation in force, then shifts the axis to (a z cos t, a z sin t, z) with
// a = TiltStep / 1000 / AnalysisZone, z = 1 / sqrt(a^2 + 1), t = segment x pi / 20, and
// refits. Does nothing while AnalysisZone is 0 or not a number.
void TiltCorneaBySegment();
