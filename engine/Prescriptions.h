#pragma once

#include "common/CorneaRecord.h"
#include "common/LensRecord.h"
#include "common/PatientRecord.h"
#include "common/SpecRx.h"
#include "common/ToricPowerSplit.h"

#include <cstdint>

// Prescriptions (D, axes in degrees, vertex distances in mm) and the optics of back-toric
// rigid lenses. Results keep full precision; callers round. Bool results are false only on
// a trapped arithmetic error or a refused input, as each line says. Inputs are never
// changed: a plano sphere stays 0 in the caller's variable.

// Minus-cylinder form: a positive cylinder moves into the sphere and turns the axis by 90
// (axis - 90 above 90, else axis + 90); otherwise the values are copied.
bool TransposeToMinusCyl(double sph, double cyl, double axis, double& outSph, double& outCyl, double& outAxis);

// The spectacle prescription at the eye in minus-cylinder form. Where the vertex
// correction fails, sphere 0 and cylinder 0 are transposed with the given axis.
bool GetOcularRx(double sph, double cyl, double axis, double bvd, double& outSph, double& outCyl,
                 double& outAxis);

// OcularRx (working state) from the patient's right, then left spectacle prescription;
// each eye's reading addition is left as it was.
void SetOcularRxFromPatient(const PatientRecord& patient);

// GetOcularRx on records: out BVD = 0 and IsSet true; 0, 0, 0 where the vertex correction
// fails. in.IsSet is not read; in and out may be the same record. Always true.
bool GetOcularRxRecord(const SpecRx& in, SpecRx& out);

// bvp_steep = bvp - |(1/r(1) - 1/r_steep(1)) (nm - 1) 1000| with nm the rigid material's
// index. False for a lens not set (is_lens_ok false), nothing changed.
bool SetSteepMeridianBVP(LensRecord& lens);

// add_at = |(1/r(1) - 1/r_steep(1)) 1000 (nm - 1.336)|, cd = true. False for a lens not set
// or not rigid, nothing changed.
bool CalcInducedCyl(LensRecord& lens);

// Splits corneal, ocular and induced cylinder into t and the lens's toric values; type 2
// adds the induced cylinder back to bvp_steep, type 3 the total cylinder, both then
// rebuild the steep front surface. False before any change for a lens, cornea or rx not
// set; false on a trapped arithmetic error with earlier writes kept.
bool SetToricPowerSplit(LensRecord& lens, const CorneaRecord& cornea, const SpecRx& rx, ToricPowerSplit& t,
                        int32_t type);

// The steep meridian's power as the laboratory makes it and every place shows it: bvp_steep
// to the nearest 0.25 D (the toric split leaves it between steps).
double SteepPowerToMake(const LensRecord& lens);

// The steep meridian's front surface with spherical zones: ra_steep(1..nf), ta_steep(1)
// (nf > 1), cleared ca(1..5), fs_ok and is_lens_ok. ta_steep(2..nf) are inputs. Raises
// ArithError to the caller, keeping what was written so far.
void CalcSteepFrontSurface(LensRecord& lens);
