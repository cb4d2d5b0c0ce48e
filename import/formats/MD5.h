#pragma once

#include <array>
#include <cstdint>
#include <string>

// The digest that names stored exam files. It is RFC 1321 MD5 with two departures that
// identities already stored depend on: a file whose size is a non-zero multiple of 64
// bytes is digested without its last 64 bytes, and one whose size modulo 64 is 56 gets no
// padding, its bit count following the data directly. Any other file gets the plain MD5.
class MD5
{
public:
    // On success writes the 32 upper-case hexadecimal digits into hexDigest and returns
    // true. A file that cannot be opened or read, or of 2^28 bytes or more, gives false and
    // leaves hexDigest as it was.
    bool DigestFile(const std::string& fileName, std::string& hexDigest);

    // The registers A, B, C, D, each as its four bytes lowest first, two hex digits each.
    std::string GetValues() const;

private:
    void MD5Init();
    void Transform();
    // Takes bytes in at the buffer position count modulo 64, transforming full blocks.
    bool MD5Update(const uint8_t* data, std::size_t length);
    bool MD5Final();

    std::array<uint32_t, 4> m_state{};
    int32_t m_count = 0; // bytes taken in so far
    std::array<uint8_t, 64> m_buffer{};
};

// The process's one digest object; the main window makes it during start-up.
MD5& ExamDigest();
