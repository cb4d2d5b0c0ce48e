#pragma once

#include "common/LensRecord.h"

// Back-surface questions answered for any lens by its design code. Sags in mm; x along
// the flat meridian (0 degrees), y along 90 degrees. Out arguments are left as they were
// on failure.

// Sag at chord diameter c. False only for the multi-zone codes at a chord beyond d(n) and
// on a trapped arithmetic error; codes without an evaluator, and the edge-band,
// progressive-eccentricity and aspheric evaluators refusing the chord, give true with 0.
bool BackSagAtChord(const LensRecord& lens, double c, double& sag);

// Sag at the point (x, y); the point evaluators give OffLensSag and false off the lens.
bool BackSagAtXY(const LensRecord& lens, double x, double y, double& sag);

// Half the total diameter (mm): d(n)/2, d(2)/2 or 5.0 by code. False for a lens not set.
// A code it does not deal with shows a message and returns true with half untouched.
bool HalfTotalDiameter(const LensRecord& lens, double& half);
