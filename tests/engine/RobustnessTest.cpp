// Broken and hostile BLENDRADII.DAT files: a load either fills the table with 45 positive
// finite radii or fails with one message and leaves the table's values and the file as
// they were.
#include "engine/NimbraDesign.h"
#include "tests/support/FakeUi.h"
#include "tests/support/UniqueTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The file is read in binary, so the later comparison sees every byte as written.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fixed-seed mutations: truncations, byte flips, hostile numbers in place of one, very
// long and non-UTF-8 runs.
std::vector<std::string> Mutations(const std::string& valid)
{
    // The length-taking constructors keep the embedded NUL and the two high bytes, which a plain
    // literal would cut or lose.
    const std::vector<std::string> hostile = {"nan", "inf", "-inf", "1e999", "-1e999", "1e308", "1e-320", "-1",
                                              "0", "-0", "1e", "..", "0x10", " ", "+", "1.5.5",
                                              std::string(70, '9'), std::string("\xff\xfe", 2),
                                              std::string("1\0", 2)};
    // A fixed seed makes every run produce the same cases, so a failure can be repeated.
    std::mt19937 rng(6606);
    // below guards n == 0, where rng() % n would divide by zero.
    auto below = [&rng](std::size_t n) { return n == 0 ? std::size_t{0} : rng() % n; };
    std::vector<std::string> out{""};
    // A step of 1 + size / 60 yields about sixty prefixes of the valid file.
    for (std::size_t n = 0; n < valid.size(); n += 1 + valid.size() / 60)
        out.push_back(valid.substr(0, n));
    for (int k = 0; k < 80; ++k) {
        std::string b = valid;
        for (std::size_t f = 0, flips = 1 + below(3); f < flips; ++f)
            b[below(b.size())] = static_cast<char>(below(256));
        out.push_back(b);
    }
    std::vector<std::pair<std::size_t, std::size_t>> numbers;
    // The valid file is split into fields at commas and line ends; empty fields are skipped, and
    // each entry holds an offset and a length for replace.
    for (std::size_t i = 0; i < valid.size();) {
        std::size_t j = valid.find_first_of(",\r\n", i);
        if (j == std::string::npos)
            j = valid.size();
        if (j > i)
            numbers.emplace_back(i, j - i);
        i = j + 1;
    }
    for (int k = 0; k < 100; ++k) {
        const auto [at, length] = numbers[below(numbers.size())];
        std::string b = valid;
        b.replace(at, length, hostile[below(hostile.size())]);
        out.push_back(b);
    }
    out.push_back(std::string(300000, ',') + valid);
    out.push_back(std::string(300000, '7'));
    return out;
}

} // namespace

TEST(Robustness, MutatedBlendRadiiFilesNeverCrash)
{
    FakeUi ui;
    const std::string good = ReadAll(std::string(CORVIA_SOURCE_DIR) + "/data/BLENDRADII.DAT");
    const fs::path folder = MakeUniqueTempFolder("corvia_blend_robustness");
    const fs::path path = folder / "BLENDRADII.DAT";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << good;
    ASSERT_TRUE(LoadBlendRadii(path.string()));
    // The good table is kept so that each failed load can be checked against it.
    const auto loaded = BlendRadiusTable;

    std::vector<std::string> cases = Mutations(good);
    ASSERT_GT(cases.size(), 200u);
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 80));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        // The table is restored before each load, so a failure must leave exactly these values.
        BlendRadiusTable = loaded;
        ui.messages.clear();
        if (LoadBlendRadii(path.string())) {
            EXPECT_TRUE(BlendRadiiLoaded());
            EXPECT_TRUE(ui.messages.empty());
            for (double r : BlendRadiusTable)
                EXPECT_TRUE(std::isfinite(r) && r > 0) << r;
        } else {
            EXPECT_FALSE(BlendRadiiLoaded());
            EXPECT_EQ(ui.messages.size(), 1u) << "a failed load was not reported";
            EXPECT_TRUE(BlendRadiusTable == loaded);
        }
        // Whether the load succeeds or fails, it must only read the file.
        EXPECT_TRUE(ReadAll(path.string()) == bytes) << "the file was changed";
    }
    // An empty file and a folder in the file's place.
    for (bool folder : {false, true}) {
        // remove_all clears either a file or the folder left by the previous pass.
        fs::remove_all(path);
        if (folder)
            fs::create_directories(path);
        else
            std::ofstream(path, std::ios::binary) << "";
        ui.messages.clear();
        EXPECT_FALSE(LoadBlendRadii(path.string()));
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(BlendRadiusTable == loaded);
    }
    fs::remove_all(folder);
    // Reloading the real file leaves the global table filled for later tests.
    ASSERT_TRUE(LoadBlendRadii(std::string(CORVIA_SOURCE_DIR) + "/data/BLENDRADII.DAT"));
}
