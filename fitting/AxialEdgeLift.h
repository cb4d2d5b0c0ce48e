#pragma once

#include "common/OneBasedArray.h"

#include <string>

// The axial edge lift calculator's geometry, apart from its window: spherical multi-curve
// back surfaces of up to 6 zones. Radii, diameters and lifts in mm; zone 1 is the back
// optic zone, d(n) the total diameter, z(i) the axial lift at d(i) off the sphere r(1).

inline constexpr int MaxLiftZones = 6;

struct LiftSurface
{
    int n = 0;
    List10 r;
    List10 d;
};

// The first failing rule of the sag-table rows: radius and diameter limits, each radius at
// least 0.05 above the one before and each diameter 0.05 above, compared in hundredths as
// the boxes show them; a radius below half its diameter has no sag there. Ok true when
// every row passes; otherwise Message is the text to show and Row (0-based) and IsRadius
// name the box that gets the focus.
struct SagRowCheck
{
    bool Ok = true;
    std::string Message;
    int Row = 0;
    bool IsRadius = true;
};
SagRowCheck CheckSagRows(const LiftSurface& s);

// Surface sag and axial lift at each d(i), i = 1..n. False on an arithmetic error.
bool SagTable(const LiftSurface& s, List10& sag, List10& lift);

// The Standard style's zone diameters d(1..n-1) and target lifts z(2..n-1) from the total
// diameter D and edge lift zn; z(1) = 0, d(n) = D, z(n) = zn. False for n outside 2..6.
bool StandardZones(int n, double D, double zn, List10& d, List10& z);

// Radii r(2..n) that give the lifts z(2..n) at d(2..n) over the sphere r(1), each zone the
// sphere through its two junctions. False, r untouched, when a zone height is not above 0
// (no sphere joins the junctions the right way) or on an arithmetic error.
bool SolveTargetLiftRadii(int n, double r1, const List10& d, const List10& z, List10& r);

// The chart's top T (microns): the edge lift E in microns cut to a multiple of 20, plus 20,
// at least 100; M the margin and G the grid step it sets (20/50 below 150, else 40/100).
struct LiftChartScale
{
    int Top = 100;
    int Margin = 20;
    int Grid = 50;
};
LiftChartScale ChartScale(double edgeLift);

// Edge lift of a surface: base-curve sag at D/2 (0 past r(1)) less the surface sag at D.
double EdgeLift(const LiftSurface& s);

// Base-curve sag less surface sag at chord c, at least 0.002 (the chart's bars).
double ChartLift(const LiftSurface& s, double c);
