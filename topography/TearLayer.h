#pragma once

#include <cstdint>
#include <string>

// The tear layer between CurrentLens and the corneal model, in mm, and the texts that
// read it out. No Qt: the fluorescein picture and the profile draw with these.

// Tear layer at (x, y) mm: LensSagAt - CornealHeightAt - MinimumClearance; 0 at the
// touching point, positive inside the lens. A huge value (IsMissingValue) off the lens or
// where the cornea has no height.
double TearLayerAt(double x, double y);

// Finds MinimumClearance, the smallest lens-minus-cornea gap inside AnalysisZone, starting
// from 5E+20: for a typed-keratometry exam over 201 directions and 51 points out to the rim
// (the rim included); for a measured exam over the points of RotatedHeightGrid strictly
// inside the zone, filling TearLayerGrid with the tear layer at each point (MissingHeight
// where the height or the lens has no value). False when no point had both values:
// MinimumClearance then stays 5E+20 and nothing may be drawn from it.
bool FindMinimumClearance();

// True while MinimumClearance belongs to a lens drawn (found, not 5E+20).
bool MinimumClearanceFound();

// Green of the fluorescein pattern (0 to 255) for a tear layer t in mm: t clamped to
// 0..0.1 mm, times 2550, halves to even (0.05 mm gives 128, 0.1 mm and more 255).
uint8_t FluoresceinGreen(double t);

// The three lines of the tear-layer read-out at the point (x, y) mm: "TLT: " with the tear
// layer in micrometres ("##0.0", the micro sign and "m") inside AnalysisZone, else "TLT: "
// alone; "Dist:  " and the distance "#0.00" "mm"; "At:     " and the angle "###" with the
// degree sign. Texts are UTF-8.
struct TearLayerReadout
{
    std::string Thickness, Distance, Angle;
};
TearLayerReadout TearLayerReadoutAt(double x, double y);

// The tear layer at (x, y) mm in whole micrometres ("###0 ") into `caption`; while
// AnalysisOK is false or no minimum clearance was found the caption stays as it is.
void ShowClearanceAt(std::string& caption, double x, double y);
