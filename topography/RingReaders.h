#pragma once

#include "import/formats/RingGridData.h"
#include "topography/Grid.h"

#include <string>

// Readers of the topographers that measure on rings around the instrument axis. Each
// dimensions every grid of CorneaModel (0..M, 0..R; meridian M repeats meridian 0), builds
// the weights, local radii and fit mask, finds the flat and steep meridians and fits the
// model (FitEllipsoidAndDetilt), which sets AnalysisOK. Ring and meridian counts are
// checked against the limits of RingGridData.h and against the arrays' sizes first; a bad count shows
// BadRingCountMessage and fits nothing.

inline constexpr const char* BadRingCountMessage =
    "The topography file holds an unusable number of rings or meridians. Analysis not attempted.";
inline constexpr const char* UnreliableCentreMessage =
    "This image has unreliable data very close to the centre.\r\nNot attempting analysis. Try to generate a new capture";

// Oculus: path + ".COR" (meridian, distance mm, sag mm) and path + ".CRV" (meridian, axial
// and tangential radius mm), 100 meridians of up to 61 rings. A missing file, a meridian
// outside 0..99 or a 62nd point on a meridian stops silently (no fit).
// A number too large for a single (or a radius so small its power is) also stops it.
void ReadOculusGrids(const std::string& path);

// The reading step of ReadOculusGrids: the pair as (meridian 0..100, ring 0..60) arrays of
// axial and tangential power (D), height and distance (mm), meridian 100 a copy of
// meridian 0, points not in the files 0. False when ReadOculusGrids would stop.
bool ReadOculusPair(const std::string& path, Grid<float>& P, Grid<float>& T, Grid<float>& Z, Grid<float>& D);

// Keratron: 256 meridians, ring count N (rounded halves to even), powers in dioptres.
void BuildKeratronGrids(const RingGridData& rings);

// Zeiss and TopCon: M meridians, ring count N; a height above 1 000 000 is no data. A bad
// local radius on rings 0 to 4 shows UnreliableCentreMessage and fits nothing.
void BuildRingGrids(const RingGridData& rings);

// Axial power (D) from the heights and distances by the three-point parabola at rings 1 to
// R - 1 where the heights are negative; ring 0 of every meridian gets the mean of ring 1.
// Points whose neighbours give no parabola keep their value.
void AxialPowerFromHeight(RingGridData& rings);

// Tangential power from axial power: T(i, j) = A(i, j)^3 / A(i, 0)^2 on every meridian with
// A(i, 0) > 0; other meridians keep their values.
void TangentialFromAxial(RingGridData& rings);

// The three ring readers, for tests.
enum class RingReader { Oculus, Keratron, Zeiss };

// Neighbour offset L(j) of a reader's local radius on ring j >= 1 (N the ring count).
int RingNeighbourOffset(RingReader reader, int j, int meridians, double ringCount);

// Flat meridian (largest conic apical radius over meridians 0..M/2-1) and the steep one a
// quarter turn away, into the model's sim K and flat-meridian direction. P and D are
// indexed (meridian, ring).
void FindFlatAndSteepMeridians(int meridians, const Grid<float>& P, const Grid<float>& D);
