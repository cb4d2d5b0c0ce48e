#pragma once

#include "import/formats/RingGridData.h"

#include <string>

// The TopCon binary export (and its stored copy .TCN): the integer 492 at offset 0, a
// 490-byte header record, then two maps of 32 rings x 256 points (distance, and depth below
// the apex) from offset 492.

inline constexpr std::size_t TopConFileSize = 66028; // header and both maps
inline constexpr const char* NotTopConMessage = "Import file does not appear to be a TopCon file";

struct TopConHeader
{
    std::string LastName;  // trimmed, decoded from Windows-1252
    std::string FirstName; // trimmed
    std::string DateText;  // the 10-character exam date, trimmed
    char Eye = ' ';        // "s" left, "d" right, either case
    float SteepRadius = 0; // mm
    float FlatRadius = 0;  // mm
    float FlatMeridian = 0; // degrees
    float Sphere = 0;      // D
    float Cylinder = 0;    // D
    float Axis = 0;        // degrees
};

enum class TopConRead { Ok, Missing, NotTopCon };

// Missing when the file cannot be read; NotTopCon when its first integer is not 492, it is
// shorter than TopConFileSize, or a number of the header is not finite.
TopConRead ReadTopConHeader(const std::string& path, TopConHeader& header);

// The maps as rings 0..32 of 256 meridians: ring 0 the apex (distance and height 0),
// height = minus the depth; powers 0. False, with NotTopConMessage when the file is not a
// TopCon file, or when a value is not finite.
bool ReadTopConMaps(const std::string& path, RingGridData& rings);
