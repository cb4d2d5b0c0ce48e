/*
 * Computes the digest that names stored exam files. DigestFile reads the file straight into the
 * 64-byte block buffer, counting bytes in m_count and transforming every block except the one that
 * reaches the end. MD5Final then pads through MD5Update, which transforms whenever the buffer
 * fills, and GetValues formats the four state words. State and count are members, so MD5Init has
 * to run first for each file. ExamDigest hands out one shared static object, so every caller works
 * on that same state.
 */
#include "import/formats/MD5.h"

#include <cstdio>
#include <fstream>
#include <limits>

namespace {

// One additive constant per step of Transform, indexed by the step number 0..63.
constexpr std::array<uint32_t, 64> K = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Four rotation amounts per round, picked as round * 4 + step % 4, so step 21 (round 1) uses
// Shift[5] = 9.
constexpr std::array<int, 16> Shift = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// Called only with amounts from Shift (4 to 23), which keeps 32 - n inside 1..31 and both shifts
// defined.
uint32_t RotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

} // namespace

void MD5::MD5Init()
{
    m_state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    m_count = 0;
}

void MD5::Transform()
{
    std::array<uint32_t, 16> x{};
    // Words are assembled lowest byte first: bytes 01 02 03 04 make 0x04030201.
    for (std::size_t i = 0; i < 16; ++i)
        x[i] = uint32_t(m_buffer[4 * i]) | uint32_t(m_buffer[4 * i + 1]) << 8 | uint32_t(m_buffer[4 * i + 2]) << 16 |
               uint32_t(m_buffer[4 * i + 3]) << 24;
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (std::size_t step = 0; step < 64; ++step) {
        uint32_t f = 0;
        std::size_t word = 0;
        // The round picks the mixing function and the message word; in round 1, step 17 takes word
        // (5 x 17 + 1) % 16 = 6.
        const std::size_t round = step / 16;
        if (round == 0) {
            f = (b & c) | (~b & d);
            word = step;
        } else if (round == 1) {
            f = (d & b) | (~d & c);
            word = (5 * step + 1) % 16;
        } else if (round == 2) {
            f = b ^ c ^ d;
            word = (3 * step + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            word = (7 * step) % 16;
        }
        const uint32_t next = b + RotateLeft(a + f + K[step] + x[word], Shift[round * 4 + step % 4]);
        // The registers rotate one place per step, with the new value entering at b.
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the state carried over from earlier blocks.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

bool MD5::MD5Update(const uint8_t* data, std::size_t length)
{
    // Refuses, before taking any byte, an update that would carry m_count past the int32 maximum.
    if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() - m_count))
        return false;
    // Resumes where the last update stopped: after 70 bytes the next byte goes to position 6.
    std::size_t index = static_cast<std::size_t>(m_count % 64);
    m_count += static_cast<int32_t>(length);
    for (std::size_t i = 0; i < length; ++i) {
        m_buffer[index++] = data[i];
        if (index == 64) {
            Transform();
            index = 0;
        }
    }
    return true;
}

bool MD5::MD5Final()
{
    // The bit count is a signed 32-bit product, as the stored identities were made.
    if (m_count >= (1 << 28))
        return false;
    const int64_t bits = static_cast<int64_t>(m_count) * 8;
    const int32_t index = m_count % 64;
    // Pads up to 56 bytes into a block. Index 10 needs 46 bytes; index 57 needs 63 and rolls into
    // a new block. The 8 length bytes then complete the block.
    const int32_t padLength = index <= 56 ? 56 - index : 120 - index;
    std::array<uint8_t, 64> padding{};
    padding[0] = 0x80;
    if (!MD5Update(padding.data(), static_cast<std::size_t>(padLength)))
        return false;
    std::array<uint8_t, 8> length{};
    // The bit count is appended lowest byte first.
    for (std::size_t i = 0; i < 8; ++i)
        length[i] = static_cast<uint8_t>(static_cast<uint64_t>(bits) >> (8 * i));
    return MD5Update(length.data(), length.size());
}

std::string MD5::GetValues() const
{
    std::string text;
    char hex[3];
    for (uint32_t r : m_state)
        for (int i = 0; i < 4; ++i) {
            // Two upper-case digits per byte; the three-char buffer holds them and the terminating
            // zero.
            std::snprintf(hex, sizeof hex, "%02X", (r >> (8 * i)) & 0xFF);
            text += hex;
        }
    return text;
}

bool MD5::DigestFile(const std::string& fileName, std::string& hexDigest)
{
    // Opened at the end so that tellg gives the file size.
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff length = in.tellg();
    if (length < 0 || length >= (1 << 28))
        return false;
    in.seekg(0);
    MD5Init();
    // Records are read straight into the block buffer; the one that reaches the end of the
    // file is left there untransformed, so padding overwrites a full last record.
    std::streamoff position = 0;
    while (position < length) {
        const std::streamoff take = std::min<std::streamoff>(64, length - position);
        if (!in.read(reinterpret_cast<char*>(m_buffer.data()), take))
            return false;
        position += take;
        if (position < length) {
            // read writes into m_buffer directly, bypassing MD5Update, so each full block not at
            // the end is counted and transformed here.
            m_count += 64;
            Transform();
        }
    }
    // Brings m_count up to the file size for a partial last record. For 200 bytes, the loop counts
    // 3 x 64 = 192 and this line adds 8. Those 8 bytes sit at buffer positions 0..7, where
    // MD5Final's padding continues.
    m_count += static_cast<int32_t>(length % 64);
    if (!MD5Final())
        return false;
    hexDigest = GetValues();
    return true;
}

MD5& ExamDigest()
{
    // A function-local static, built on the first call and shared by every caller.
    static MD5 digest;
    return digest;
}
