/*
 * Checks ScrambleBytes and UnscrambleBytes with one fixed key: a hand-worked output, the sizes for
 * empty and one-byte input, and that different headers change the file but not what reads back.
 */
#include "exchange/Scrambler.h"

#include <gtest/gtest.h>

namespace {

const ScrambleKey Key = {0x3A, 0x91, 0x5C, 0xE7, 0x08, 0xB2, 0x6F, 0xD4};

TEST(ScramblerTest, HeaderAndBytesFollowTheKeyStateWorkedByHand)
{
    // Header byte 0: 0x01 ^ K[0] 0x3A = 0x3B; then K[0] = K[6] ^ (0x01 + 0x3B) = 0x6F ^ 0x3C = 0x53,
    // and so on through the header and the two input bytes "AB".
    const std::vector<uint8_t> out = ScrambleBytes({'A', 'B'}, Key, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::vector<uint8_t> want = {0x3B, 0x93, 0x5F, 0xE3, 0x0D, 0xB4, 0x68, 0xDC, 0x12, 0xDF};
    EXPECT_EQ(out, want);
    EXPECT_EQ(UnscrambleBytes(out, Key), (std::vector<uint8_t>{'A', 'B'}));
}

TEST(ScramblerTest, EmptyAndOneByteInputs)
{
    const std::vector<uint8_t> empty = ScrambleBytes({}, Key, {9, 9, 9, 9, 9, 9, 9, 9});
    // Output is the input plus an 8-byte header, so empty input gives 8 bytes and one byte gives
    // 9.
    EXPECT_EQ(empty.size(), 8u);
    EXPECT_TRUE(UnscrambleBytes(empty, Key).empty());
    const std::vector<uint8_t> one = ScrambleBytes({0x5A}, Key, {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(one.size(), 9u);
    EXPECT_EQ(UnscrambleBytes(one, Key), std::vector<uint8_t>{0x5A});
    // Three bytes are shorter than a header, and such input unscrambles to an empty result.
    EXPECT_TRUE(UnscrambleBytes({1, 2, 3}, Key).empty());
}

TEST(ScramblerTest, DifferentHeadersGiveDifferentFilesThatBothReadBack)
{
    std::vector<uint8_t> doc;
    for (int i = 0; i < 1000; ++i)
        doc.push_back(static_cast<uint8_t>(i * 7));
    const auto a = ScrambleBytes(doc, Key, {1, 2, 3, 4, 5, 6, 7, 8});
    const auto b = ScrambleBytes(doc, Key, {8, 7, 6, 5, 4, 3, 2, 1});
    // Only the header differs, yet the two outputs differ, and each still reads back to the same
    // 1000 bytes.
    EXPECT_NE(a, b);
    EXPECT_EQ(UnscrambleBytes(a, Key), doc);
    EXPECT_EQ(UnscrambleBytes(b, Key), doc);
    ScrambleKey other = Key;
    // Flipping one bit of the key must stop the document from reading back.
    other[3] ^= 1;
    EXPECT_NE(UnscrambleBytes(a, other), doc);
}

} // namespace
