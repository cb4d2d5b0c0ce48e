#pragma once

#include "fitting/AxialEdgeLift.h"

#include <QImage>

// Draws the axial lift of a surface as purple bars over a grey field with navy grid lines
// and micron labels, scaled by the surface's edge lift; an empty white picture without
// a surface.
void DrawLiftChart(QImage& picture, const LiftSurface* surface);
