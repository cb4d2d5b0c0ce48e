#pragma once

#include "common/BackSurface.h"
#include "common/CorneaRecord.h"
#include "common/LensRecord.h"

// The reference lenses of the tear-layer view: for the lens being edited, a standard lens
// of its design on a standard reference cornea (apical radius from the instrument's
// simulated K, p 0.7975), with the apical tear layer of that fit. Lengths mm.
struct ReferenceLensSetRecord
{
    bool Lens1Set = false;
    bool Lens2Set = false;     // the steep-meridian lens of a custom toric
    LensRecord Lens1;
    double Cornea1R0 = 0;
    double CorneaP = 0;
    double RefATLT = 0;        // apical tear layer thickness of the reference fit
    LensRecord Lens2;
    double Cornea2R0 = 0;
};

// The one set for the whole run; the tear-layer profile reads it.
extern ReferenceLensSetRecord ReferenceLensSet;

// Builds the reference lens(es) for the lens's design code: custom spherical and front
// toric (70, 73), custom toric (72), orthokeratology (205, 206, 220, 221, 407, 409; target
// in D is their ortho-k target) and aspheric (208, 210, 215). Only cornea.FlatAxis is read.
// The edited lens is not changed. False (with a message) when an ortho-k or aspheric
// reference cannot be built, leaving the set as it was; other codes say the reference may
// not display and return true.
bool SetReferenceLenses(const LensRecord& lens, const CorneaRecord& cornea, double target);

// Apical tear layer (mm, at least 0) of a spherical multi-zone back resting on the conic
// cornea at its first contact point: the larger of the flat and steep meridians' gaps at
// their low spots. Shows a message and returns false when the low spot cannot be found.
bool CalcATLT(const BackSurface& bs, const CorneaRecord& cornea, double& ATLT);

// Chord (0 to d(n) in 0.02 steps, then each zone diameter) where each principal meridian
// of the conic cornea lies furthest below the back zones r(1..n), d(1..n); 0 where it
// never does. False on an arithmetic error, outs untouched.
bool FindLowSpot(const BackSurface& bs, const CorneaRecord& cornea, double& flatChord, double& steepChord);
