#pragma once

#include "topography/views/Picture.h"

// The fitting assistant's map of the analysed exam: kind 0 axial curvature, 1 axial power,
// 2 corneal height, 3 tangential curvature (see MapKindOfMapType). Clears both pictures,
// then draws the map and its legend; a kind outside 0..3, or no usable analysis, leaves
// them cleared. True; false only when a run-time error stopped the drawing.
bool DrawTopographyMap(int kind, Picture& map, Picture& scale);
