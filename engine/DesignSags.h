#pragma once

#include "common/BackSurface.h"

#include <cstdint>

// Back-surface evaluators of the aspheric, aspheric-back and polynomial-periphery design
// families, which the sag dispatch calls by design code. Until a family's own code lands,
// PendingDesignSags.cpp answers every call as a failed evaluation.

// Polynomial periphery: sag at semi-chord y. Raises ArithError on failure.
double PolyPeripherySag(const BackSurface& bs, double y);

// Temporary two-zone progressive-eccentricity surface for base radius r, optic zone
// diameter ozd, total diameter td and edge lift (mm). False when no eccentricity exists.
bool SetTempProgEccSurface(BackSurface& bs, double r, double ozd, double td, double lift);

// Aspheric-back profile: sag at chord diameter c of the current profile. Raises ArithError
// on failure (also when no profile has been set).
double NimbraSagAtChord(double c);

// Aspheric design: back sag at chord diameter D. False on failure.
bool ArcadyneBackSag(const BackSurface& bs, double D, double& sag);

// Aspheric design: builds the back surface. False on failure.
bool SetArcadyneBackSurface(BackSurface& bs, double bozr, double ozd, double td, double lift, int32_t mode,
                            double bandWidth, double bandLift, bool rounding, double edgeRadius);
