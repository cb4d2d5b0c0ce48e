#pragma once

#include "common/BackSurface.h"
#include "common/CorneaRecord.h"
#include "common/LensRecord.h"
#include "engine/DesignSags.h"
#include "engine/MeridianSagProfiles.h"

#include <array>
#include <string>

// The aspheric-back design "Nimbra" (402): a spherical optic zone turning through a cubic
// into a bevel sphere of radius r(2) = 11.25 from d(1) = TD - 0.6, the bevel junction
// filleted with the laboratory's blend radius for the base curve. coeff(1..4) hold
// Angle1 14, Angle2 30, EccAtAngle2 0.6 and the blend radius. Lengths mm, powers D.
// NimbraSagAtChord is declared in DesignSags.h.

// Fillet radius (mm) by base radius: entry k serves r(1) = 6.60 + 0.05 k.
inline constexpr int BlendRadiusCount = 45;
extern std::array<double, BlendRadiusCount> BlendRadiusTable;

// Reads BlendRadiusTable from the file at path: at least 45 positive numbers separated by
// commas or line breaks, anything after the 45th ignored. A missing or unreadable file, a
// text that is not a number or fewer than 45 numbers is reported in a message box and
// leaves the table unusable, so the Nimbra setters fail with the same message.
bool LoadBlendRadii(const std::string& path);

// True once LoadBlendRadii has filled the table.
bool BlendRadiiLoaded();

// The profile the setters build and evaluate their lens's front surface with.
extern NimbraSmoothSagClass CurrentNimbraSag;

// CurrentNimbraSag from r(1), coeff(1..3), d(1), r(2) and coeff(4). Raises ArithError.
void SetNimbraSagFromLens(const BackSurface& bs);

// Front optic radius ra(1), thickness ta(1) at da(1)/2 and, for nf = 2, the peripheral
// sphere ra(2) leaving ta(2) at the edge d(n)/2, against the back profile given; sets
// fs_ok and is_lens_ok. False on an arithmetic error, keeping what was written.
bool CalcNimbraFrontSurface(LensRecord& lens, const MeridianSagClass& profile);

// First fit: base curve 0.1 mm steeper than the cornea's flat radius rounded to 0.05,
// diameters 9.0 / 9.6, power RoundToStep025(F) - 0.5. False without a message for a base
// radius outside the table (6.575 to 8.825 mm); false with a message when the table is
// not loaded or the front surface fails.
bool FitNimbra(LensRecord& lens, const CorneaRecord& cornea, double F);

// The same from an explicit base radius, total diameter and power, none rounded.
bool SetSpecificNimbra(LensRecord& lens, double BOZR, double TD, double F);
