#pragma once

#include "topography/views/Picture.h"

#include <cstdint>

// The tilt wheel drawn on a picture (PictureScale of the picture drawn last) and its mouse
// handling. Mouse positions are pixels; with 0 pixels per mm nothing happens.

// One segment k (0 to 40) of the ring from `radius` to 1.05 x radius (mm): a filled
// polygon, corners to the nearest whole pixel, with a black outline.
void DrawWheelSegment(Picture& picture, double radius, int32_t segment, const QColor& fill);

// Segments 0 to 39 in one pass in the colour; ends any press.
void DrawTiltWheelSegments(Picture& picture, double radius, const QColor& colour);

// SetPictureScale, then the whole wheel at TiltWheelRadius in TiltWheelColour when shown,
// in black when not.
void DrawTiltWheel(Picture& picture, bool shown);

// A press: on the ring, its segment becomes active and is drawn in the highlight colour.
void TiltWheelMouseDown(Picture& picture, float mx, float my);
// A move while pressing: the active segment is highlighted only while the mouse is on it.
void TiltWheelMouseMove(Picture& picture, float mx, float my);
// The release: when the active segment was highlighted it is drawn normal again and the
// cornea is tilted (TiltCorneaBySegment); true then. The press ends either way.
bool TiltWheelMouseUp(Picture& picture);
