#pragma once

#include "topography/MeridianHandle.h"
#include "topography/views/Picture.h"

#include <string>

// The simulated fluorescein pattern of CurrentLens on the corneal model and the composite
// view (pattern, meridian handle, tear-layer profile) that the lens page, the lens editors
// and the fitting assistant show. Positions are pixels of the picture last prepared.

// Tag of a visible fluorescein picture after a successful ShowFluorescein; the fitting
// assistant sets "Blank" when it shows no lens.
inline constexpr const char* FluoresceinDrawnTag = "Drawn";
inline constexpr const char* FluoresceinBlankTag = "Blank";

// Draws the pattern into `picture`: AnalysisZone = half CurrentLens's total diameter, the
// model refitted for it (design 76 keeps the tilt set by hand), MinimumClearance found,
// then every pixel inside the zone green by its tear layer (2 x 2 blocks inside 0.98 of
// the zone, single pixels in the outer 5 %), and the principal meridians. False, picture
// left cleared, when the lens is not set, has no half diameter, the model cannot be used,
// no point inside the zone has both a lens and a corneal value, or a run-time error
// occurs. A non-continuous request shows "Non-continous fluorescein no longer supported!"
// and returns false. `keep` is accepted for the callers' sake: the picture is always
// cleared first, so it changes nothing.
bool DrawFluorescein(bool continuous, Picture& picture, bool keep);

// The steep meridian in red and the flat one in blue across the zone (mm) through the
// centre, with "Steeper " and "Flatter " and their radii ("#0.00", " mm") in bold on two
// lines in the picture's bottom left corner.
void DrawPrincipalMeridians(Picture& picture, double steep, double flat, double c, double s, double zone);

// DrawFluorescein into `background`, then the handle (kept on its 5.75 mm circle, else put
// on the flat meridian) over a copy in `visible` and the tear-layer profile at its angle.
// The visible picture's tag becomes "Drawn" on success and is emptied on failure.
// Returns DrawFluorescein's result.
bool ShowFluorescein(bool continuous, Picture& visible, Picture& background, Picture& profile,
                     MeridianHandle& handle, bool keep);

// The handle put on the flat meridian, or the steep one (the flat turned by +90 degrees),
// and the tear-layer profile along it drawn afresh.
void HandleToFlatMeridian(Picture& visible, const Picture& background, Picture& profile, MeridianHandle& handle);
void HandleToSteepMeridian(Picture& visible, const Picture& background, Picture& profile, MeridianHandle& handle);

// The read-out box in the lower right corner of the picture for the mouse at (mx, my)
// pixels: nothing on a "Blank" picture; the black box alone while AnalysisOK is false,
// the picture is not "Drawn" or has no scale; else the three lines of TearLayerReadoutAt
// in a light green, 9 points, the box sized to hold them whole.
void ShowTearLayerReadout(Picture& picture, float mx, float my);

// The mouse on a fluorescein view, as every lens window handles it (pixels; each sets the
// picture's scale first): a press grabs the meridian handle, true when it did; a move
// turns a grabbed handle with its tear-layer profile and draws the read-out at the mouse.
bool FluoresceinMouseDown(float mx, float my, Picture& visible, MeridianHandle& handle);
void FluoresceinMouseMove(float mx, float my, Picture& visible, const Picture& background, Picture& profile,
                          MeridianHandle& handle);
