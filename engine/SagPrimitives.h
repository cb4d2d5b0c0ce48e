#pragma once

#include "common/BackSurface.h"
#include "common/OneBasedArray.h"

#include <string_view>

// Sag: axial depth of a back surface below its vertex, in mm, at a chord diameter (full
// width through the centre), a semi-chord, or a point (x along the flat meridian, y along
// 90 degrees). Functions returning bool trap their own arithmetic errors and return false,
// leaving out arguments as they were unless said otherwise; the plain formulas raise
// ArithError to their caller instead.

// Sag of a point evaluator for a point off the lens; the display treats it as missing.
inline constexpr double OffLensSag = -5E+20;

// Sphere of radius R at chord c: R - sqrt(R^2 - (c/2)^2) when 2R >= c, else 0 (also for R < 0).
double SphereSag(double R, double c);

// Conic of apical radius R and shape factor p (1 = sphere) at semi-chord y. Raises
// ArithError where the conic is undefined (R = 0, or p y^2 > R^2).
double ConicSag(double R, double p, double y);

// ConicSag, or 0 where the conic is undefined.
double ConicSagOrZero(double R, double p, double y);

// Coaxial spherical zones 1..n (radii r, outer diameters d) at chord c, each zone joined to
// the one inside it. Raises ArithError for a chord beyond d(n).
double MultiCurveSag(double c, int n, const List10& r, const List10& d);

// Eccentricity of the conic of apical radius R through the point (semi-chord y, sag z).
bool SolveEdgeEccentricity(double R, double z, double y, double& e);

// Two-zone back whose zone 2 is a conic of eccentricity growing linearly from 0 at d(1)
// to prog_ecc_etd at d(2). False for c > d(2) + 0.001.
bool ProgEccBackSag(const BackSurface& bs, double c, double& sag);

// Fills a ProgEccBackSag surface: sphere r to ozd, then the edge eccentricity that lifts
// the edge at td by lift (mm) off that sphere; p(1..4) = 1, back_design = design, bs_ok.
// False when no eccentricity exists, the geometry up to prog_ecc_nom_td already written.
bool SetProgEccBack(BackSurface& bs, double r, double ozd, double td, double lift, std::string_view design);

// ProgEccBackSag with a circular edge band in modes n = 1 (band above the circle centre)
// and n = 2 (below); mode 0 has no band; other modes succeed without touching sag.
bool EdgeBandBackSag(const BackSurface& bs, double c, double& sag);

// Builds a two-zone back: optic sphere R0 to OZD, then a circle tangent to it at OZD and
// passing through the edge at TD lifted by L. False when 2 R0 <= TD (surface untouched) or
// OZD > 2 R0 (only bs_ok cleared).
bool SetOffsetCurve(BackSurface& bs, double R0, double OZD, double TD, double L);

// Sag of a SetOffsetCurve surface. False with sag 0 for c < 0 or c > d(2).
bool OffsetCurveSag(const BackSurface& bs, double c, double& sag);

// Zone radii 1..n along the meridian through (x, y) of a toric table (rx along x, ry along
// y); at the centre out is left as it was. Raises ArithError on a zero radius.
void MeridionalZoneRadii(const List10& rx, const List10& ry, List10& out, int n, double x, double y);

// Toric zone table (r along x, r_steep along y) at a point. Off the lens (beyond d(n)/2):
// sag = OffLensSag and false.
bool ToricMultiCurveSagXY(const BackSurface& bs, double x, double y, double& sag);

// Freeform lens with its own zone radii per half-meridian: r(1..5) at 0 degrees, r(6..10)
// at 180, r_steep(1..5) at 90, r_steep(6..10) at 270. Off the lens: OffLensSag and false;
// more than 5 zones: false.
bool QuadrantSagXY(const BackSurface& bs, double x, double y, double& sag);

// Axial lift at each junction of a quadrant or toric table: z(2..n) along r, z(7..n+5)
// along r_steep, z(1) = z(6) = 0. More than 5 zones: false after the steps before it.
bool CalcJunctionSagSteps(BackSurface& bs);
