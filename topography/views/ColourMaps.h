#pragma once

#include "topography/CorneaModel.h"
#include "topography/Grid.h"
#include "topography/MapScale.h"
#include "topography/SurfacePoint.h"
#include "topography/views/Picture.h"

#include <array>

// Filled colour contour maps of the corneal grids with their legends. Grids are in mm
// (x right, y up); pictures are converted with PictureScale (12 mm across the smaller
// side, centre in the middle). Palettes are CorneaModel's MapPalette (power, height) and
// ReversedMapPalette (radius).

using MapPaletteType = std::array<RgbColour, 16>;

QColor ColourOf(const RgbColour& c);

// PictureScale for the picture and its font size (height / 75 points). A picture of
// zero width or height gives 0 pixels per mm: drawings and mouse read-outs then do nothing.
void SetPictureScale(Picture& picture);

// Fill and line colour of a painter = palette entry `band` (0 to 15).
void SetBandColour(QPainter& painter, int band, const MapPaletteType& palette);

// Exchanges two points (the triangle corners are ordered by z).
void SwapPoints(SurfacePoint& a, SurfacePoint& b);

// Fills the parts of the triangle a, b, c (mm, z the quantity) that fall in each band,
// as polygons with corners rounded to whole pixels (halves to even), no outline, no
// antialiasing, so each pixel carries an exact palette colour.
void FillTriangleBands(QPainter& painter, SurfacePoint a, SurfacePoint b, SurfacePoint c,
                       const ContourLevels& levels, const MapPaletteType& palette);

// Clears the picture and draws the grid as a contour map from min to max (16 bands),
// then a 2 mm grid of dotted RGB(10, 10, 10) lines from the top left corner. A cell with
// a corner whose z equals `missing` is left unpainted. A grid not sized yet, or a picture
// with 0 pixels per mm, leaves the picture as it was.
void DrawColourMap(Picture& picture, const Grid<SurfacePoint>& grid, double min, double max, double missing,
                   const MapPaletteType& palette);

// Clears the picture and draws the 16 band boxes bottom (band 0) to top with their labels
// (LegendLabel, or the given label rule) in white, font size 6.
using LegendLabelRule = std::string (*)(double min, double max, int band);
void DrawMapLegend(const MapPaletteType& palette, double min, double max, Picture& picture,
                   LegendLabelRule label = LegendLabel);

// The four maps with their legends: tangential and axial radius (radius MapScale,
// reversed palette, missing 0), axial power (power MapScale, missing 0) and height (fixed
// -3.1 to 0.1 mm, missing MissingHeight, legend -3100 to 100 micrometres in whole
// micrometres).
void DrawTangentialMapAndScale(Picture& map, Picture& legend);
void DrawAxialMapAndScale(Picture& map, Picture& legend);
void DrawPowerMapAndScale(Picture& map, Picture& legend);
void DrawHeightMapAndScale(Picture& map, Picture& legend);
