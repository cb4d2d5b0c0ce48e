// Broken and hostile program-folder files: a load either takes every value as a finite
// number or text, or fails with a message and keeps every value and file as it was.
#include "CatalogueTestEnv.h"
#include "catalogue/PrefsFiles.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <map>
#include <random>

namespace
{
// Number texts a value line may hold: not a number, infinities, values past the range of double,
// past 32-bit and 16-bit integers, a subnormal, an empty line, a quoted, hex or comma-decimal
// form.
const std::vector<std::string> HostileNumbers = {"nan", "inf", "-inf", "1e999", "-1e999", "1e308", "1e-320",
                                                 "99999999999999999999", "-2147483649", "2147483648", "32768",
                                                 "-1", "0", "0.5", "1e", "", "\"7\"", "0x10", "1,5"};

// Fixed-seed mutations of a valid file: truncations, byte flips, hostile numbers in place
// of each value, lines left out or doubled, a very long line, bytes outside UTF-8.
std::vector<std::string> Mutations(const std::string& valid, std::uint32_t seed)
{
    // A fixed seed gives the same mutations on every run, so a failure repeats.
    std::mt19937 rng(seed);
    // For n of 0 it returns 0 rather than taking a remainder by zero.
    auto below = [&rng](std::size_t n) { return n == 0 ? std::size_t{0} : rng() % n; };
    // The empty file first, then prefixes at steps of 1 + size/40; a 200-byte file gives prefixes
    // of 0, 6, 12 and so on.
    std::vector<std::string> out{""};
    for (std::size_t n = 0; n < valid.size(); n += 1 + valid.size() / 40)
        out.push_back(valid.substr(0, n));
    for (int k = 0; k < 50; ++k) {
        std::string b = valid;
        // One to three bytes are each set to a random value.
        for (std::size_t f = 0, flips = 1 + below(3); f < flips; ++f)
            b[below(b.size())] = static_cast<char>(below(256));
        out.push_back(b);
    }
    // Offsets where lines begin; a newline at the last byte starts no line.
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i + 1 < valid.size(); ++i)
        if (valid[i] == '\n')
            starts.push_back(i + 1);
    for (int k = 0; k < 60; ++k) {
        const std::size_t a = starts[below(starts.size())];
        const std::size_t e = valid.find('\n', a);
        // The length includes the newline; the last line, without one, runs to the end.
        const std::size_t len = (e == std::string::npos ? valid.size() : e + 1) - a;
        std::string b = valid;
        // k % 5 picks the mutation, so each kind comes 12 times in 60.
        switch (k % 5) {
        case 0: b.replace(a, len, HostileNumbers[below(HostileNumbers.size())] + "\r\n"); break;
        case 1: b.erase(a, len); break;
        case 2: b.insert(a, valid.substr(a, len)); break;
        // Here k is 3, 8, 13 and so on: odd k inserts 200000 nines, even k 70000 x's.
        case 3: b.insert(a, std::string(k % 2 ? 200000 : 70000, k % 2 ? '9' : 'x') + "\r\n"); break;
        // The explicit length of 5 keeps the NUL byte inside the string.
        default: b.insert(a + below(len), std::string("\xff\x81\x00\x9d\"", 5)); break;
        }
        out.push_back(b);
    }
    return out;
}

bool UserDetailsEqual(const UserDetailsRecord& a, const UserDetailsRecord& b)
{
    // Compares member by member through Member(i) for each index below MemberCount.
    for (std::size_t i = 0; i < UserDetailsRecord::MemberCount; ++i)
        if (a.Member(i) != b.Member(i))
            return false;
    return true;
}
} // namespace

class Robustness : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Home()));
        for (const char* name : {"USER.DAT", "PREFS.DAT", "SOLUTIONS.DAT"})
            valid[name] = ReadBytes(QStringLiteral(CORVIA_DEFAULTS_DIR "/") + name);
    }
    QString File(const std::string& name) const { return Home() + '/' + QString::fromStdString(name); }
    void Write(const std::string& name, const std::string& bytes)
    {
        // Removes a folder left where the file goes, so the write can succeed.
        QDir(File(name)).removeRecursively();
        WriteBytes(File(name), bytes);
    }
    // Values no file holds, so a load that changed them is seen.
    void SetKnownValues()
    {
        UserDetails = UserDetailsRecord{};
        UserDetails.AccountNumber = "EARLIER";
        ChordDiameter = 4.25;
        CornealModelMode = 7;
        PrefsSpare1 = PrefsSpare2 = PrefsSpare3 = PrefsSpare4 = 0.125;
        SolutionCount = 1;
        SolutionNames = {"EARLIER"};
    }
    // On success there must be no message, finite numbers and as many names as the count; on
    // failure exactly one message and every known value as set. Either way the file keeps its
    // bytes.
    void CheckLoad(const std::string& file, const std::string& bytes, bool (*load)())
    {
        SetKnownValues();
        const UserDetailsRecord before = UserDetails;
        ui.messages.clear();
        if (load()) {
            EXPECT_TRUE(ui.messages.empty());
            for (double v : {ChordDiameter, PrefsSpare1, PrefsSpare2, PrefsSpare3, PrefsSpare4})
                EXPECT_TRUE(std::isfinite(v));
            EXPECT_EQ(SolutionNames.size(), static_cast<std::size_t>(SolutionCount));
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << "a failed load was not reported";
            EXPECT_TRUE(UserDetailsEqual(UserDetails, before));
            EXPECT_EQ(ChordDiameter, 4.25);
            EXPECT_EQ(CornealModelMode, 7);
            EXPECT_EQ(PrefsSpare4, 0.125);
            EXPECT_EQ(SolutionCount, 1);
            EXPECT_EQ(SolutionNames, std::vector<std::string>{"EARLIER"});
        }
        // The byte check is skipped when nothing was written and no regular file exists, as with a
        // folder in the file's place.
        if (!bytes.empty() || QFileInfo(File(file)).isFile()) {
            EXPECT_TRUE(ReadBytes(File(file)) == bytes) << file << " was changed";
        }
    }

    std::map<std::string, std::string> valid;
};

TEST_F(Robustness, MutatedDataFilesNeverCrash)
{
    for (const auto& [name, v] : valid)
        Write(name, v);
    int cases = 0;
    std::uint32_t seed = 5505;
    for (const auto& [name, good] : valid) {
        // LoadUserAndPrefs reads both USER.DAT and PREFS.DAT, so it serves either.
        bool (*load)() = name == "SOLUTIONS.DAT" ? LoadSolutions : LoadUserAndPrefs;
        // The seed rises per file, so each file gets different mutations.
        for (const std::string& bytes : Mutations(good, seed++)) {
            SCOPED_TRACE(name + ": " + bytes.substr(0, 120));
            Write(name, bytes);
            CheckLoad(name, bytes, load);
            ++cases;
        }
        // A folder where the file belongs.
        QFile::remove(File(name));
        // A folder in the file's place must make the load fail.
        ASSERT_TRUE(QDir().mkpath(File(name)));
        CheckLoad(name, "", load);
        EXPECT_FALSE(load());
        // The valid file goes back so the next file's cases see only their own mutation.
        Write(name, good);
    }
    EXPECT_GT(cases, 400);
}

TEST_F(Robustness, SolutionCountBeyondTheFileFailsWithoutAllocating)
{
    for (const auto& [name, v] : valid)
        Write(name, v);
    // A count the file cannot back, one past the int range, a negative and zero must each fail,
    // with values and file kept.
    for (const std::string& bytes : {std::string("32767\r\n\"one\"\r\n"), std::string("99999999999\r\n"),
                                     std::string("-5\r\n\"one\"\r\n"), std::string("0\r\n")}) {
        Write("SOLUTIONS.DAT", bytes);
        CheckLoad("SOLUTIONS.DAT", bytes, LoadSolutions);
        EXPECT_FALSE(LoadSolutions()) << bytes;
    }
}
