#pragma once

#include "common/CorneaRecord.h"
#include "common/LensRecord.h"
#include "common/SpecRx.h"

// The laboratory's custom multi-curve rigid lenses: "Custom Spherical" (code 70, 3 to 5
// spherical zones) and "Custom Toric" (code 72, 3 toric zones, spherical front optic).
// Lengths mm, powers D, axes degrees. Every setter leaves the lens complete, front surface
// included, and returns true; on failure it returns false with is_lens_ok cleared and
// whatever it had written kept. The front surface is always worked out on a rigid lens
// with spherical back zones (p = 1).

// Radius of the sphere whose sag over chord diameter d is s: ((d/2)^2 + s^2) / (2 s).
// False (R untouched) for s = 0.
bool RadiusFromSag(double d, double s, double& R);

// True, with front_surface.blend_in_x = 1, when the prescription's most negative power lies
// along the cornea's flat meridian: flat axis vertical (60..120) and cylinder axis
// horizontal (0..30 or 150..180), or the other way round. Else blend_in_x = 0 and false.
// The axis of rx is read as given, so pass a minus-cylinder prescription.
bool MostNegAlongFlat(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx);

// Three-zone first fit: base curve the flat apical radius to 0.05 mm, zones +0.7 and +1.5,
// diameters 7.8 / 8.9 / 9.5, bvp = F to 0.25 D, edge 0.15.
bool FitCustomSpherical(LensRecord& lens, const CorneaRecord& cornea, double F);

// Toric first fit from the cornea and the spectacle prescription rx (as entered).
// "Error calculating Rx Toric with most negative power along flat meridian. Call Tech
// Support!" when the most-negative-along-flat lens cannot be made (false).
bool FitCustomToric(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx);

// Three-zone lens of base curve BOZR (not rounded) and total diameter TD; OZD is cut to
// TD - 1.7 when larger (the caller's variable changes). bvp = F as given.
bool SetReferenceSpherical(LensRecord& lens, double BOZR, double TD, double& OZD, double F);

// Four- and five-zone lenses of base curve R (rounded to 0.05 mm) whose peripheral radii
// give the laboratory's edge lifts; bvp = F to 0.25 D, edge 0.12. "Error calculating back
// surface radii" and false when the radii cannot be found.
bool SetCustomSpherical4(LensRecord& lens, double R, double F);
bool SetCustomSpherical5(LensRecord& lens, double R, double F);

// Finish a toric lens whose back surface is already set: bvp = Fflat, bvp_steep = Fsteep,
// thickness from Fflat (ByFlatPower, blend_in_x untouched) or Fsteep (BySteepPower,
// blend_in_x = 1).
bool SetCustomToricByFlatPower(LensRecord& lens, double Fflat, double Fsteep);
bool SetCustomToricBySteepPower(LensRecord& lens, double Fflat, double Fsteep);

// Three-zone toric lens from both base curves, total and optic zone diameters and the two
// meridian powers; thickness from Fsteep, blend_in_x = 1, engraving "Eng".
bool SetCustomToricFromRadii(LensRecord& lens, double rflat, double rsteep, double TD, double OZD, double Fflat,
                             double Fsteep);
