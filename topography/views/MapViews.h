#pragma once

#include "topography/CorneaModel.h"
#include "topography/MeridianHandle.h"
#include "topography/views/Picture.h"

#include <string>

// The views built from two pictures of one size at one place: the background holds the
// drawing (map), the visible picture a copy of it with the meridian handle or the axis
// cross over it. Positions are pixels of the picture last prepared (PictureScale). While
// pixels per mm is 0 (a picture of no size) nothing is drawn and mouse moves are ignored.

// Renews the visible copy of the background and draws the handle at (x, y): a dotted grey
// line through the centre and a white circle of radius 3 pixels.
void DrawHandle(float x, float y, Picture& visible, const Picture& background);

// Puts the handle on the 0-degree meridian at 5.75 mm, draws it and the profile at 0
// degrees in `mode`, with the PictureScale of the picture drawn last.
void PlaceHandleAndProfile(ProfileMode mode, Picture& visible, const Picture& background, Picture& profile,
                           MeridianHandle& handle);

// Grabs the handle when the mouse is within 10 pixels (x and y distances summed); true
// when it did. The window shows the sizing pointer then.
bool HandleMouseDown(float mx, float my, MeridianHandle& handle);

// Moves a grabbed handle to the mouse direction on the 5.75 mm circle, renews the copy
// and redraws the profile in `mode` when the whole-degree angle differs from
// LastHandleAngle. Nothing when not dragging or the mouse is on the centre.
void HandleMouseMove(float mx, float my, ProfileMode mode, Picture& visible, const Picture& background,
                     Picture& profile, MeridianHandle& handle);

// Releases the handle; true when it was dragging.
bool HandleMouseUp(MeridianHandle& handle);

// The exam page's map views: the map into `map`, the legend into `legend`, then the
// handle at 0 degrees and the profile (tangential mode 3, axial 0, power 1, height 2).
// While AnalysisOK is false the four pictures are cleared and nothing is drawn: the grids
// then belong to an earlier exam.
void ShowTangentialMap(Picture& visible, Picture& map, Picture& profile, Picture& legend, MeridianHandle& handle);
void ShowAxialMap(Picture& visible, Picture& map, Picture& profile, Picture& legend, MeridianHandle& handle);
void ShowAxialPowerMap(Picture& visible, Picture& map, Picture& profile, Picture& legend, MeridianHandle& handle);
void ShowHeightMap(Picture& visible, Picture& map, Picture& profile, Picture& legend, MeridianHandle& handle);

// The map view of a MapType (0 tangential, 1 axial, 2 power, 3 height) and the profile
// mode it goes with; other values take the axial map.
void ShowMapOfType(MapType type, Picture& visible, Picture& map, Picture& profile, Picture& legend,
                   MeridianHandle& handle);
ProfileMode ProfileModeOfMap(MapType type);

// The fitting assistant's de-tilted axial map with the axis cross on the current flat
// meridian (5.5 mm), or with the flat meridian reset to 0 degrees and the marker there.
void ShowDetiltedMapAtAxis(Picture& visible, Picture& map);
void ShowDetiltedMap(Picture& visible, Picture& map, MeridianHandle& marker);

// Renews the copy and draws the axis cross for the marker at (mx, my) with the labels
// 0, 90, 180 and 270; the marker's direction becomes the flat meridian (FlatMeridianCos,
// FlatMeridianSin). A marker on the centre changes nothing.
void DrawAxisCross(float mx, float my, Picture& visible, const Picture& background);

// Moves a grabbed marker to the mouse direction on the 5.5 mm circle, redraws the cross
// and keeps the rotation state (SaveRotationState).
void DragAxisMarker(float mx, float my, Picture& visible, const Picture& background, MeridianHandle& marker);

// A small label (font size 6) centred near (x, y).
void PrintSmallLabel(Picture& picture, QPainter& painter, float x, float y, const std::string& text, QColor colour);
