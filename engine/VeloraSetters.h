#pragma once

#include "common/BackSurface.h"
#include "common/CorneaRecord.h"
#include "common/LensRecord.h"
#include "common/SpecRx.h"

// Setters and first fits of the five-curve Velora family: 400 "Velora", 403 "Velora
// Toric", 401 "Velora Ultra", 410 "Velora Varifocal", 404 "Velora Ultra Toric", 411
// "Velora Varifocal Toric". groupA picks the 9.3 mm table (else the 9.8 mm one); base
// curves in mm, usable 7.00 to 9.00 (rounded to 0.05 mm to find their row); powers in D,
// used as given. Each returns true with the lens complete; false (is_lens_ok cleared,
// earlier writes kept) for a base curve whose row is outside the table or holds no radii,
// or on an arithmetic error. The zone tables must have been filled (InitVeloraTableA/B).

// Five spherical zones; edge 0.14, engraving blank, date_fitted today without time.
bool SetVelora(LensRecord& lens, bool groupA, double baseCurve, double bvp);

// Five toric zones; bvp_steep = steepBvp; edge 0.12.
bool SetVeloraToric(LensRecord& lens, bool groupA, double flatBase, double steepBase, double flatBvp,
                    double steepBvp);

// As SetVeloraToric with bvp_steep the vertexed power of the spectacle prescription's most
// negative meridian (rx in either cylinder form; the cornea is not read). "FATAL ERROR:
// Unable to calculate Velora meridional powers" and false, lens untouched, when that power
// cannot be found.
bool SetVeloraToricFromRx(LensRecord& lens, bool groupA, double flatBase, double steepBase, double bvp,
                          const CorneaRecord& cornea, const SpecRx& rx);

// Five zones with the polynomial periphery; read_add1 = addition when varifocal (code 410),
// else 0 (code 401); engraving "None", date_fitted now.
bool SetVeloraUltra(LensRecord& lens, bool groupA, double baseCurve, double bvp, bool varifocal, double addition);

// Toric zones with the polynomial periphery (404, or 411 when varifocal), then the toric
// power split of type 3, whose result is not needed (it is skipped for a cornea or rx not set).
bool SetVeloraUltraToric(LensRecord& lens, bool groupA, double flatBase, double steepBase, double bvp,
                         const CorneaRecord& cornea, const SpecRx& rx, bool varifocal, double addition);

// Zones of a toric lens: r(1..5) from the flat row, r_steep(1..5) from the steep row,
// p = 1, diameters by r(1), bs_ok. False for either row outside the table or without radii.
bool SetVeloraToricZones(BackSurface& bs, bool groupA, double flatBase, double steepBase);

// SetVeloraToricZones plus the periphery polynomial in coeff(1..5), repeated with z(1..5)
// in coeff(6..10) and z(6..10). Also false when the polynomial cannot be fitted.
bool SetVeloraUltraToricZones(BackSurface& bs, bool groupA, double flatBase, double steepBase);

// P1, P2: sph and sph + cyl moved over vertex distance d (mm), each to 0.25 D. False on an
// arithmetic error (a meridian at 1000 / d D).
bool CalcMeridionalPowers(double sph, double cyl, double d, double& P1, double& P2);

// First fits from the cornea and the spectacle prescription: base curve the flat apical
// radius to 0.05 mm, bvp the ocular sphere to 0.25 D plus the tear lens of the rounding.
// False, without the first-fit stamp, when the setter fails.
bool FitVelora(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx);
bool FitVeloraToric(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx);
bool FitVeloraUltra(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx, bool groupA, bool varifocal,
                    double addition);
bool FitVeloraUltraToric(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx, bool varifocal,
                         double addition);
