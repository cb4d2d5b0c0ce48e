/*
 * Scrambles and unscrambles byte streams with an 8-byte key state that each byte rewrites, and
 * reads the starting key from the user's settings. Both directions run the same Update on the same
 * plain and scrambled pair, so the unscrambler's state follows the scrambler's exactly. A random
 * 8-byte header is run through first and dropped on reading, so equal inputs give different
 * outputs.
 */
#include "exchange/Scrambler.h"

#include "catalogue/WholeFile.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

namespace {

constexpr ScrambleKey ShippedKey = {0x3A, 0x91, 0x5C, 0xE7, 0x08, 0xB2, 0x6F, 0xD4};

// Position i takes the value of its partner j (bit 2 of i flipped, chosen by the old
// K[i]) mixed with the plain and scrambled bytes, the same in both directions.
void Update(ScrambleKey& k, int i, uint8_t plain, uint8_t scrambled)
{
    // The mask always has bit 2 set, so j lies in the other half of the state and never equals i;
    // its low two bits come from k[i]. With i = 1 and k[1] = 6 the mask is 6 and j = 7.
    const int j = i ^ ((k[i] & 3) | 4);
    // plain + scrambled is the same sum on either side, which is why one Update serves both
    // directions.
    k[i] = static_cast<uint8_t>(k[j] ^ ((plain + scrambled) & 255));
}

bool ReadAll(const std::string& path, std::vector<uint8_t>& out)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = f.readAll();
    out.assign(b.begin(), b.end());
    return true;
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteWholeFile(QString::fromStdString(path),
                          QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                          nullptr);
}

} // namespace

ScrambleKey ExchangeScrambleKey()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CORVIA"),
                QStringLiteral("Mendra_Z140411QE"));
    const QByteArray hex = s.value(QStringLiteral("Exchange/ScrambleKey")).toString().remove(QLatin1Char(' ')).toLatin1();
    const QByteArray bytes = QByteArray::fromHex(hex);
    // QByteArray::fromHex skips characters that are not hex digits, so the round trip back to
    // lower-case hex rejects any such character; upper-case digits pass, and spaces were already
    // removed.
    if (hex.size() != 16 || bytes.size() != 8 || bytes.toHex().compare(hex.toLower()) != 0)
        return ShippedKey;
    ScrambleKey k{};
    for (int i = 0; i < 8; ++i)
        k[static_cast<std::size_t>(i)] = static_cast<uint8_t>(bytes[i]);
    return k;
}

std::vector<uint8_t> ScrambleBytes(const std::vector<uint8_t>& input, const ScrambleKey& key,
                                   const std::array<uint8_t, 8>& header)
{
    ScrambleKey k = key;
    std::vector<uint8_t> out;
    out.reserve(input.size() + 8);
    for (int i = 0; i < 8; ++i) {
        const uint8_t m = header[static_cast<std::size_t>(i)];
        const uint8_t c = m ^ k[i];
        Update(k, i, m, c);
        out.push_back(c);
    }
    int l = 0;
    for (uint8_t p : input) {
        const uint8_t c = p ^ k[l];
        Update(k, l, p, c);
        l = (l + 1) & 7;
        out.push_back(c);
    }
    return out;
}

std::vector<uint8_t> UnscrambleBytes(const std::vector<uint8_t>& scrambled, const ScrambleKey& key)
{
    if (scrambled.size() < 8)
        return {};
    ScrambleKey k = key;
    for (int i = 0; i < 8; ++i) {
        const uint8_t c = scrambled[static_cast<std::size_t>(i)];
        // The header bytes only bring the key state to where the scrambler left it; they are not
        // output.
        Update(k, i, static_cast<uint8_t>(c ^ k[i]), c);
    }
    std::vector<uint8_t> out;
    out.reserve(scrambled.size() - 8);
    int l = 0;
    for (std::size_t n = 8; n < scrambled.size(); ++n) {
        const uint8_t c = scrambled[n];
        const uint8_t p = c ^ k[l];
        Update(k, l, p, c);
        l = (l + 1) & 7;
        out.push_back(p);
    }
    return out;
}

std::vector<uint8_t> ScrambleWithRandomHeader(const std::vector<uint8_t>& input)
{
    std::array<uint8_t, 8> header{};
    for (uint8_t& b : header)
        b = static_cast<uint8_t>(QRandomGenerator::system()->bounded(256));
    return ScrambleBytes(input, ExchangeScrambleKey(), header);
}

bool ScrambleFile(const std::string& inputPath, const std::string& outputPath)
{
    std::vector<uint8_t> in;
    if (!ReadAll(inputPath, in))
        return false;
    return WriteAll(outputPath, ScrambleWithRandomHeader(in));
}

bool UnscrambleFile(const std::string& inputPath, const std::string& outputPath)
{
    std::vector<uint8_t> in;
    // A file shorter than the header is refused here instead of producing an empty output.
    if (!ReadAll(inputPath, in) || in.size() < 8)
        return false;
    return WriteAll(outputPath, UnscrambleBytes(in, ExchangeScrambleKey()));
}
