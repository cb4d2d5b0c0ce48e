#pragma once

#include "topography/CorneaModel.h"
#include "topography/views/Picture.h"

#include <cstdint>

// The profile of one quantity along a section through the centre at `angle` whole
// degrees (counter-clockwise from +x): axial radius (mode 0, 6 to 10 mm), axial power
// (mode 1, 30 to 50 D), height (mode 2, -3 to 0 mm, 8 pixels left above 0 so the apex
// shows whole) and tangential radius (mode 3,
// 6 to 10 mm) over 11.5 mm, read from the surface splines; or the tear layer of
// CurrentLens (mode 4, 0 to 150 micrometres) across the lens (2 x AnalysisZone), with
// the reference lenses of ReferenceLensSet as dotted curves. Clears the picture and
// draws the axes, the curve, the dotted divisions with their values and marks every
// 2 mm. Mode 4 without a usable model or minimum clearance draws nothing and leaves the
// picture as it was. A failing evaluation ends the drawing quietly, keeping what was
// drawn; a picture too small for the plot gets only the clear.
void DrawProfile(ProfileMode mode, Picture& picture, int32_t angle);

// The corneal height around the circle of `radius` (mm) about the corneal centre, plotted
// as the profile is over the picture's whole width (column i at the angle i / W x 2 pi)
// from 0 at the top to -5 mm at the bottom in 5 divisions, the labels ending at the right
// edge. Without a usable model only the axes and the scale are drawn.
void DrawSagGraph(double radius, Picture& picture);
