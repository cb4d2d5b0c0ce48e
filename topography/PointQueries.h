#pragma once

#include "topography/SurfacePoint.h"

// Questions asked of the cornea model and the current lens at points of the instrument
// plane (mm). Heights are 0 at the apex and negative outwards. None shows a message.

// sqrt(x^2 + y^2).
double RadiusOf(const SurfacePoint& point);

// Corneal height: the polar spline of the current fit (de-tilted frame), 0 when there is
// no usable fit; for a typed-keratometry exam the typed surface (MissingHeight where it has
// no value).
double CornealHeightAt(double x, double y);

// Height of CurrentLens's back surface, its x axis along the flat meridian: minus the sag
// of BackSagAtXY. Off the lens the result is +5E+20 (IsMissingValue).
double LensSagAt(double x, double y);

// Mean corneal sag (depth, positive) at distance d on both sides of the apex along the
// flat meridian, and along the steep meridian.
double MeanSagAlongFlatMeridian(double d);
double MeanSagAlongSteepMeridian(double d);

// Lens-minus-cornea gap at f x AnalysisZone along (c, s) minus the gap at the opposite
// point; 0 when the lens or the cornea has no value at either point.
double LensCorneaImbalance(double c, double s, double f);

// Tilts the model's axis so that the current lens would sit level: the direction of the
// largest imbalance among 20 over half a circle, or the flat meridian only. Sets
// AnalysisZone to half the lens's total diameter when the lens is set. Nothing while
// AnalysisOK is false.
void SettleLensTilt();
void SettleLensTiltAlongFlatAxis();
