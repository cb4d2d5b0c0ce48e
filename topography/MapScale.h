#pragma once

#include "topography/CorneaModel.h"

#include <array>
#include <string>

// The colour scale of the maps and the millimetre-to-pixel conversion of the pictures.
// No Qt: the drawing in topography/views uses these numbers.

// The map kind the exam page showed last; the fitting assistant draws the same kind.
extern MapType CurrentMapType;

// Stores the default scale: radius 6.6623 to 9.46766 mm, power 337.5 / 9.46766 to
// 337.5 / 6.6623 D.
void ResetMapScale();

// The centres of the lowest and highest of the 16 bands of the stored scale (what the
// user sees): stored min + range / 32 and stored max - range / 32, power (D) and radius (mm).
void GetMapScaleLimits(double& minD, double& maxD, double& minmm, double& maxmm);

// Stores the scale whose lowest and highest band centres are the given values: with
// E = max - min, stored min = min - E / 30 and stored max = max + E / 30. The caller has
// checked that each min is below its max.
void SetMapScaleLimits(double minD, double maxD, double minmm, double maxmm);

// The 17 contour levels of a map: level i = min + (max - min) * i / 16; band b lies
// between level b and level b + 1.
using ContourLevels = std::array<double, 17>;
ContourLevels MapContourLevels(double min, double max);

// The band (0 to 15) a value is painted in: the first i from 1 whose level is above the
// value, less 1; values below level 1 (and below the scale) give 0, at or above level 15
// give 15.
int BandOfValue(double value, const ContourLevels& levels);

// The first `length` characters of the value written as a plain decimal number, with a
// leading blank when it is not negative and no zero before the point (7.4531 gives
// " 7.45" for 5, -2999.997 gives "-2999", 0.003 gives " .003").
std::string LeadingCharacters(double value, std::size_t length);

// The label of legend band i (0 bottom to 15 top) of a scale from min to max: the first
// five characters of min + (i + 0.5) * (max - min) / 16 + 0.003.
std::string LegendLabel(double min, double max, int band);

// The label of height legend band i in whole micrometres (-3000, -2800, ..., 0 for the
// height scale), which the five-character rule would cut to "-199." and " .003".
std::string HeightLegendLabel(double min, double max, int band);

// Prepares PictureScale for a picture of the given size in pixels: pixels per mm = the
// smaller side, as a whole number, / 12; the centre at half the width and height. Returns
// the picture's font size in points (its height / 75). A side of 0 gives 0 pixels per mm,
// which every drawing and mouse read-out takes as "nothing to draw".
double SetPictureScaleFor(double width, double height);

// True when PictureScale can convert (pixels per mm above 0).
bool PictureScaleUsable();
