/*
 * Converts Windows-1252 text to UTF-8 byte by byte. Bytes 0x80 to 0x9F go through the table, every
 * other byte keeps its own value as the code point, and Append encodes the result.
 */
#include "import/formats/Windows1252.h"

#include <array>
#include <cstdint>

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr std::array<uint16_t, 32> High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points here never exceed 0xFFFF, so at most three bytes are needed; 0xE9 becomes C3 A9.
void Append(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    // Each input byte yields at least one output byte.
    out.reserve(text.size());
    for (char ch : text) {
        const auto b = static_cast<uint8_t>(ch);
        uint32_t c = b;
        if (b >= 0x80 && b <= 0x9F)
            c = High[b - 0x80] ? High[b - 0x80] : 0xFFFD;
        Append(out, c);
    }
    return out;
}
