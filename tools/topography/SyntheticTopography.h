// Known corneas and the stored exam files made from them, so tests and benchmarks know
// the true answer. Heights are 0 at the apex and negative outwards (mm).
#pragma once

#include "import/formats/RingGridData.h"

#include <set>
#include <string>
#include <utility>

struct KnownCornea
{
    double R0 = 7.8;        // apical radius (mm), flat meridian for a toric cornea
    double P = 1.0;         // shape factor, flat meridian
    double R0Steep = 0;     // 0: same as R0 (no toricity)
    double PSteep = -1;     // below 0: same as P
    double FlatAxis = 0;    // degrees
    double TiltDegrees = 0; // tilt of the axis of a rotationally symmetric cornea
    double TiltToward = 0;  // degrees: the direction the apex axis leans toward
    double MeasuredRadius = 5.5; // mm from the apex: no data beyond it

    double SteepRadius() const { return R0Steep > 0 ? R0Steep : R0; }
    double SteepP() const { return PSteep >= 0 ? PSteep : P; }

    // Height at (x, y) of the instrument plane; false where the surface has no value
    // there or the point lies beyond MeasuredRadius.
    bool HeightAt(double x, double y, double& z) const;
    // Axial and tangential radius (mm) of the untilted surface at (x, y); false as above.
    bool RadiiAt(double x, double y, double& axial, double& tangential) const;
};

// Writes a stored Medmont export (version 6 XML, three tagged 50 x 50 text blocks) of the
// cornea, with -5E+20 heights where there is no data and at the listed (column, row)
// points, and 0 radii where there is no data. The instrument's keratometry in the Data
// element is taken from the cornea (K = 337.5 / r, eccentricity sqrt(1 - p)).
void WriteMedmontExport(const std::string& path, const KnownCornea& cornea,
                        const std::set<std::pair<int, int>>& missing = {}, const std::string& id = "TEST1");

// Writes the Oculus pair path + ".COR" and path + ".CRV": 100 meridians 3.6 degrees apart,
// `rings` points each at 0.1 mm steps, the .CRV columns radii in mm.
void WriteOculusPair(const std::string& path, const KnownCornea& cornea, int rings = 61);

// Ring arrays of the cornea: `meridians` meridians counter-clockwise from +x, rings 0 to
// round(ringCount) `spacing` mm apart; powers 337.5 / radius, 0 and height 0 where there
// is no data (or `noHeight` when given, as Zeiss marks it).
RingGridData MakeRings(const KnownCornea& cornea, int meridians, float ringCount, double spacing,
                       float noHeight = 0);
