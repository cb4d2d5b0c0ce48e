#pragma once

#include <cstdint>
#include <vector>

// What a ring reader accepts before it allocates anything.
inline constexpr int MaxRingMeridians = 1024;
inline constexpr int MaxRingCount = 256;
inline constexpr long MaxRingGridPoints = 262144; // (M + 1) x (R + 1)

// Rings of one stored exam as a ring reader hands them to the grid builder: four
// single-precision arrays indexed (meridian 0..MeridianCount-1, ring 0..R), meridian
// fastest, R the ring count rounded halves to even.
struct RingGridData
{
    float RingCount = 0;           // N as stored
    int32_t MeridianCount = 0;     // M
    std::vector<float> AxialPower;      // D, 0 = no data
    std::vector<float> TangentialPower; // D, 0 = no data
    std::vector<float> Height;          // mm, 0 at the apex, negative outwards
    std::vector<float> Distance;        // mm from the instrument axis
};
