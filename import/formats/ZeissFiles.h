#pragma once

#include "import/formats/RingGridData.h"

#include <istream>
#include <string>
#include <vector>

// The Zeiss CSV export: key lines "Key, value" and a power table of ring points.

// Reads lines until every key has its value: a line gives its text after the key and two
// more characters ("" when no longer) to the first unfound key it begins with (exact,
// case-sensitive). The stream is left after the line that completed the set. False when a
// key was not found.
bool ReadCsvKeys(const std::vector<std::string>& keys, std::vector<std::string>& values, std::istream& in);
// The same on a file, closed again.
bool ReadCsvKeys(const std::vector<std::string>& keys, std::vector<std::string>& values, const std::string& path);

// The power table of a stored export as ring arrays: M = Power_Points_Per_Ring meridians,
// R = Power_Rings_Count rings after the apex ring 0, heights relative to the apex of the
// parabola through the mean valid points of rings 1 and 2 (5E+20 where a point is not
// valid), tangential power 0 (the analysis works it out from the axial power). Counts are checked against the ring limits
// and the file's size before anything is allocated; a row outside the arrays, a row that
// cannot be read, a number a single cannot hold, or rings 1 and 2 without a valid point or
// at the same mean distance fail the read. Messages: "Topography data not found in
// imported CSV file", "ERROR: Unexpected first line of table."
bool ReadZeissPowerTable(const std::string& path, RingGridData& rings);

// Height marking a point without data.
inline constexpr float ZeissNoHeight = 5E+20f;
