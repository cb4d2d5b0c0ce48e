#pragma once

#include "import/formats/RingGridData.h"

#include <cstdint>
#include <string>
#include <vector>

// The Keratron exam files: the patient file "~" + test number + ".PAT", the four ring maps
// (.XLB distance mm, .ZLB height mm, .ALB axial and .TLB tangential power D, 0 = none) and
// the .PUP file with the instrument's keratometry. Every reader checks its counts and
// lengths against the file before it allocates, and refuses a NaN or infinite single.

inline constexpr int KeratronMeridians = 256;
inline constexpr std::size_t MaxKeratronTextLength = 4096;

// The patient file items the import uses; texts decoded from Windows-1252.
struct KeratronPatientFile
{
    std::string FirstName;
    std::string LastName;
    std::string BirthDate; // as written; empty when not given
    std::string Sex;       // "M" for male
    int32_t PatientNumber = 0;
    float LeftSphere = 0;
    float LeftCylinder = 0;
    int16_t LeftAxis = 0;
    float RightSphere = 0;
    float RightCylinder = 0;
    int16_t RightAxis = 0;
    std::string Notes;
};

// False when the file cannot be read, ends before the notes, holds a text longer than
// MaxKeratronTextLength or a number that is not finite.
bool ReadKeratronPatientFile(const std::string& path, KeratronPatientFile& out);

// The keratometry of a .PUP file (record after 1,024 bytes): K in D, meridian in degrees.
struct KeratronPupRecord
{
    float FlatK = 0;
    float FlatMeridian = 0;
    float SteepK = 0;
};

// False when the file is shorter than its record or a value is not finite.
bool ReadKeratronPupRecord(const std::string& path, KeratronPupRecord& out);

// One ring map: the ring count N as stored and 256 x (R + 1) values, meridian fastest (the
// layout of RingGridData), R = N rounded halves to even. False (outputs untouched) when N
// is not within 0..MaxRingCount, the file is shorter than the rings it announces, or a
// value is not finite.
bool ReadKeratronMapFile(const std::string& path, float& ringCount, std::vector<float>& values);

// The four maps basePath + ".ALB", ".TLB", ".ZLB", ".XLB", read in that order; the ring
// count is the .XLB's. False when any of them cannot be read.
bool ReadKeratronMaps(const std::string& basePath, RingGridData& rings);

// Text of a whole number as the old runtime's Str gave it: a blank before a number of 0 or
// more (1234 gives " 1234", -5 gives "-5").
std::string StrOfNumber(int32_t n);
