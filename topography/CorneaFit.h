#pragma once

#include "topography/Grid.h"
#include "topography/SurfacePoint.h"

#include <string>

// The polar corneal model from the current grids: ellipsoid fit of the masked heights,
// tilt (FinalSimK.TiltDegrees), de-tilt of every height, polar spline, lens-tilt passes,
// residual check and the spline's sim K. Appends the fit report to `report`. Sets
// AnalysisOK (false on any failure, with the grids as far as they got). Does nothing for
// a current lens of design code 76 or a typed-keratometry exam.
void FitEllipsoidAndDetilt(std::string& report);

// Fits the polar spline (disc radius 1.2 x AnalysisZone) to every point of `grid` with
// PointWeightGrid; AnalysisOK = the fit is usable. A grid with more weighted points in the
// disc than the library fits is thinned (GridThinning) for the fit.
void FitPolarSpline(const Grid<SurfacePoint>& grid);

// Two lens-tilt passes, the spline's sim K (unless the current lens has design code 76)
// and the pass along the flat meridian.
void FinishCorneaFit();

// Rebuilds CurrentRotation from RotationCentre and RotationAxis, rotates the heights again
// and refits the spline.
void ApplyCurrentRotation();

// Moves the rotation by a centre shift dc (a point) and a new axis da (a direction), both
// in the de-tilted frame; da receives da + dc. Refits.
void ShiftRotationAxis(SurfacePoint& dc, SurfacePoint& da);

// Puts the axis through the point picked at picture pixel (px, py) (PictureScale of the
// picture drawn last) and finishes the fit; px and py receive the point in mm.
void SetAxisThroughPoint(float& px, float& py);

// Makes the de-tilted frame the instrument's frame again (no refit).
void ResetDetilt();

// The tilt of an axis whose z component is az: arctan(sqrt(1 / az^2 - 1)) x 180 / pi, pi
// as the caller rounds it. An az a rounding step beyond +-1 counts as +-1 (no tilt); an
// az of 0, or clearly beyond +-1, raises ArithError.
double TiltDegreesFromAxisZ(double az, double pi);

void SaveRotationState();
void RestoreRotationState();
