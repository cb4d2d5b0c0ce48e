#pragma once

#include "common/BackSurface.h"

#include <cstdint>

// Back-surface evaluators of the aspheric, aspheric-back and polynomial-periphery design
// families, which the sag dispatch calls by design code; each lives in its family's file.

// Polynomial periphery: sag at semi-chord y. Raises ArithError on failure.
double PolyPeripherySag(const BackSurface& bs, double y);

// Temporary two-zone progressive-eccentricity surface for base radius r, optic zone
// diameter ozd, total diameter td and edge lift (mm). False when no eccentricity exists.
bool SetTempProgEccSurface(BackSurface& bs, double r, double ozd, double td, double lift);

// Aspheric-back profile: sag at chord diameter c of the profile built from this back
// surface (r(1), r(2), d(1), coeff(1..4)). Raises ArithError on failure.
double NimbraSagAtChord(const BackSurface& bs, double c);

// Aspheric design: back sag at chord diameter D. False on failure.
bool ArcadyneBackSag(const BackSurface& bs, double D, double& sag);

// Aspheric design: builds the back surface. False on failure.
bool SetArcadyneBackSurface(BackSurface& bs, double bozr, double ozd, double td, double lift, int32_t mode,
                            double bandWidth, double bandLift, bool rounding, double edgeRadius);
