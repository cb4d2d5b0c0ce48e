#include "import/formats/MD5.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

QByteArray Bytes(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(static_cast<char>((i * 37 + 11) & 0xFF));
    return b;
}

std::string Write(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const std::string path = dir.filePath(QString::number(bytes.size())).toStdString();
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    return path;
}

std::string PlainMD5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper().toStdString();
}

// The RFC 1321 block function run by OpenSSL over whole blocks, with no padding of its own:
// what a file of 64 k + 56 bytes gives, its last 56 bytes followed straight by the bit count.
std::string UnpaddedMD5(const QByteArray& bytes)
{
    QByteArray message = bytes;
    const quint64 bits = static_cast<quint64>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i)
        message.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
    EXPECT_EQ(message.size() % 64, 0);
    MD5_CTX c;
    MD5_Init(&c);
    for (int at = 0; at < message.size(); at += 64)
        MD5_Transform(&c, reinterpret_cast<const unsigned char*>(message.constData() + at));
    QByteArray digest;
    for (MD5_LONG r : {c.A, c.B, c.C, c.D})
        for (int i = 0; i < 4; ++i)
            digest.append(static_cast<char>((r >> (8 * i)) & 0xFF));
    return digest.toHex().toUpper().toStdString();
}

} // namespace

TEST(ExamDigest, FollowsTheStoredIdentityRuleForEverySize)
{
    QTemporaryDir dir;
    struct Case
    {
        int size;
        std::string expected;
    };
    const Case cases[] = {
        {0, PlainMD5({})},
        {55, PlainMD5(Bytes(55))},
        {56, UnpaddedMD5(Bytes(56))},        // no padding: the bit count follows the data
        {63, PlainMD5(Bytes(63))},
        {64, PlainMD5({})},                  // the last full record is left out
        {65, PlainMD5(Bytes(65))},
        {120, UnpaddedMD5(Bytes(120))},
        {128, PlainMD5(Bytes(128).left(64))},
    };
    for (const Case& c : cases) {
        std::string hex = "unchanged";
        ASSERT_TRUE(ExamDigest().DigestFile(Write(dir, Bytes(c.size)), hex)) << c.size;
        EXPECT_EQ(hex, c.expected) << c.size;
        EXPECT_EQ(hex.size(), 32u);
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
    // The departures really are departures.
    EXPECT_NE(UnpaddedMD5(Bytes(56)), PlainMD5(Bytes(56)));
    EXPECT_NE(UnpaddedMD5(Bytes(120)), PlainMD5(Bytes(120)));
}

TEST(ExamDigest, MissingFileIsFalseAndLeavesTheText)
{
    std::string hex = "before";
    EXPECT_FALSE(ExamDigest().DigestFile("/nonexistent/corvia/file.ALB", hex));
    EXPECT_EQ(hex, "before");
}
