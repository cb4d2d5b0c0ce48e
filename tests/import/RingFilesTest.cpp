/*
 * Tests the ring-grid readers for Zeiss CSV tables and TopCon binary files, the CSV key reader,
 * and ReadInstrumentSimK for both instruments. Synthetic exports of known corneas are written into
 * a temporary folder, read back into RingGridData and checked against the cornea's geometry.
 * Damaged variants must be refused without changing the output. Randomly mutated files must not
 * crash any reader or leave a NaN height. Tests that set ExamFilesDir call ResetWorkingState
 * before and after, because InstrumentSimK and the folder are shared working state.
 */
#include "FakeUi.h"
#include "SyntheticTopography.h"
#include "common/WorkingState.h"
#include "import/formats/InstrumentSimK.h"
#include "import/formats/TopConFiles.h"
#include "import/formats/ZeissFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace {

class RingFiles : public ::testing::Test
{
protected:
    // Full path of a file in the temporary folder, which QTemporaryDir removes with the fixture.
    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        // Truncates and writes in binary mode, so \r\n pairs and raw float bytes reach the file
        // unchanged.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    QTemporaryDir dir;
    // Collects the messages the readers raise, for the tests that check them.
    FakeUi ui;
};

} // namespace

// Each key takes its value from the first line that has it, and later lines with the same key are
// ignored. Reading stops after the line that completes the set.
TEST_F(RingFiles, CsvKeysTakeTheFirstLineOfEachKey)
{
    std::istringstream in("Exam_Site, OS\r\nExam_Site, OD\r\nExam_ID, \r\nShort,\r\nrest\r\n");
    std::vector<std::string> v;
    ASSERT_TRUE(ReadCsvKeys({"Exam_ID", "Exam_Site", "Short"}, v, in));
    // Values come in the order the keys were asked for. Exam_Site is OS from its first line, and
    // the empty values stay empty.
    EXPECT_EQ(v, (std::vector<std::string>{"", "OS", ""}));
    std::string next;
    std::getline(in, next);
    EXPECT_EQ(next, "rest\r"); // left after the line that completed the set
    std::istringstream noBlank("Exam_Site,OS\n");
    ASSERT_TRUE(ReadCsvKeys({"Exam_Site"}, v, noBlank));
    // The value is taken from two characters past the key, so "Exam_Site,OS" with no space after
    // the comma yields S.
    EXPECT_EQ(v[0], "S");
    std::istringstream missing("Exam_Site, OS\n");
    // A key that is never found makes the read fail.
    EXPECT_FALSE(ReadCsvKeys({"Exam_Site", "Exam_ID"}, v, missing));
}

// Heights are measured from the apex that a parabola through the first two rings puts at the
// centre, so the 0.3 HeightOffset drops out.
TEST_F(RingFiles, ZeissTableHeightsFromTheApexOfTheMeanRings)
{
    KnownCornea sphere;
    ZeissExport e;
    e.Meridians = 16;
    e.Rings = 6;
    e.Spacing = 0.5;
    e.HeightOffset = 0.3;
    WriteZeissExport(Path("z.csv"), sphere, e);
    RingGridData r;
    ASSERT_TRUE(ReadZeissPowerTable(Path("z.csv"), r));
    EXPECT_EQ(r.MeridianCount, 16);
    EXPECT_EQ(r.RingCount, 6);
    // 16 meridians times 7 rows: the centre row 0 plus six rings, indexed m + 16 * j.
    ASSERT_EQ(r.Height.size(), 16u * 7);
    // The parabola through rings at 0.5 and 1.0 mm of a 7.8 mm sphere puts the apex within
    // the sphere's fourth-order term of its true height, so the offset goes.
    for (int m = 0; m < 16; ++m) {
        EXPECT_EQ(r.Height[m], 0);
        EXPECT_EQ(r.Distance[m], 0);
        // The centre row takes each meridian's axial power from ring 1.
        EXPECT_EQ(r.AxialPower[m], r.AxialPower[m + 16]);
        for (int j = 1; j <= 6; ++j) {
            // Ring j lies 0.5 j mm out, and its expected height is the sphere's sag negated. Ring
            // 2 at 1.0 mm gives -(7.8 - sqrt(60.84 - 1)) ≈ -0.0644.
            const double d = 0.5 * j, z = -(7.8 - std::sqrt(7.8 * 7.8 - d * d));
            EXPECT_NEAR(r.Height[m + 16 * j], z, 2e-4) << m << " " << j;
            EXPECT_NEAR(r.Distance[m + 16 * j], d, 1e-6);
            // Tangential power is not filled from the table.
            EXPECT_EQ(r.TangentialPower[m + 16 * j], 0);
        }
    }
}

// Points marked invalid (ring 0 meridian 3, ring 1 meridian 7) come out as huge heights at rows 1
// and 2. Every other height matches the full table.
TEST_F(RingFiles, InvalidRingPointsLeaveTheHeightsAsWithoutThem)
{
    KnownCornea sphere;
    ZeissExport e;
    e.Meridians = 16;
    e.Rings = 6;
    e.Spacing = 0.5;
    WriteZeissExport(Path("all.csv"), sphere, e);
    WriteZeissExport(Path("holes.csv"), sphere, e, {{0, 3}, {1, 7}});
    RingGridData all, holes;
    ASSERT_TRUE(ReadZeissPowerTable(Path("all.csv"), all));
    ASSERT_TRUE(ReadZeissPowerTable(Path("holes.csv"), holes));
    // The mean of the other points of a ring on a sphere is the same distance and height.
    for (std::size_t k = 0; k < all.Height.size(); ++k) {
        if (k == 3 + 16 * 1 || k == 7 + 16 * 2) {
            // An invalid point is marked by a height above 1E+6.
            EXPECT_GT(holes.Height[k], 1E+6f);
            continue;
        }
        EXPECT_NEAR(holes.Height[k], all.Height[k], 1e-6) << k;
    }
    // No valid point on ring 1: nothing to take the apex from.
    std::set<std::pair<int, int>> ring1;
    // All 16 points of the first ring are invalid, so there is nothing to fit the apex to and the
    // read fails.
    for (int m = 0; m < 16; ++m)
        ring1.insert({0, m});
    WriteZeissExport(Path("none.csv"), sphere, e, ring1);
    EXPECT_FALSE(ReadZeissPowerTable(Path("none.csv"), holes));
}

// Each damaged table is refused and leaves r untouched, with RingCount still 99. Only the
// missing-keys and wrong-first-line cases raise a message.
TEST_F(RingFiles, ZeissTablesThatCannotBeRead)
{
    ZeissExport e;
    e.Meridians = 16;
    e.Rings = 6;
    WriteZeissExport(Path("z.csv"), KnownCornea{}, e);
    const std::string good = Read(Path("z.csv"));
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string t = good;
        // Replaces the first occurrence of from, which must be present in the text.
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case
    {
        std::string name, content, message;
    };
    // The last row of the table is ring 5, point 15, so 6,15 and 5,16 lie outside the grid. The
    // first eleven cases raise no message.
    const Case cases[] = {
        {"rows0", replaced("Row_Count, 96", "Row_Count, 0"), ""},
        {"rowsHuge", replaced("Row_Count, 96", "Row_Count, 99999999999"), ""},
        {"rowsMore", replaced("Row_Count, 96", "Row_Count, 97"), ""},
        {"ringsHuge", replaced("Power_Rings_Count, 6", "Power_Rings_Count, 1E+30"), ""},
        {"ringsNaN", replaced("Power_Rings_Count, 6", "Power_Rings_Count, nan"), ""},
        {"pointsHuge", replaced("Power_Points_Per_Ring, 16", "Power_Points_Per_Ring, 5000"), ""},
        {"pointsZero", replaced("Power_Points_Per_Ring, 16", "Power_Points_Per_Ring, 0"), ""},
        {"outside", replaced("\r\n5,15,", "\r\n6,15,"), ""},
        {"point", replaced("\r\n5,15,", "\r\n5,16,"), ""},
        {"flag", replaced(",True,False\r\n", ",Maybe,False\r\n"), ""},
        {"hugeValue", replaced(",True,False\r\n", ",True,False\r\n0,0,1E+300,0,0,True,False\r\n"), ""},
        {"noKeys", "Power_Rings_Count, 6\r\n", "Topography data not found in imported CSV file"},
        {"noRowCount", replaced("Row_Count, 96", "Rows, 96"), "ERROR: Unexpected first line of table."},
    };
    for (const Case& c : cases) {
        Write(Path(c.name), c.content);
        ui.messages.clear();
        RingGridData r;
        // A marker value: a refused read must leave it as it was.
        r.RingCount = 99;
        EXPECT_FALSE(ReadZeissPowerTable(Path(c.name), r)) << c.name;
        EXPECT_EQ(r.RingCount, 99) << c.name;
        if (c.message.empty())
            EXPECT_TRUE(ui.messages.empty()) << c.name;
        else
            ASSERT_EQ(ui.messages.size(), 1u) << c.name;
    }
}

// ReadInstrumentSimK finds E.ZEI in ExamFilesDir and reads its K values, axis and shape factor. p
// is 1 minus the shape factor, so 0.2 gives 0.8.
TEST_F(RingFiles, ZeissInstrumentSimK)
{
    ResetWorkingState();
    ExamFilesDir = dir.path().toStdString();
    KnownCornea c;
    c.R0 = 7.9;
    c.R0Steep = 7.6;
    c.P = 0.8; // Shape_Factor 0.2
    c.FlatAxis = 35;
    WriteZeissExport(Path("E.ZEI"), c);
    ExamRecord exam;
    exam.Topographer = "Zeiss";
    exam.FileName = "E.ZEI";
    ReadInstrumentSimK(exam);
    EXPECT_NEAR(InstrumentSimK.FlatR0, 7.9, 1e-6);
    EXPECT_NEAR(InstrumentSimK.SteepR0, 7.6, 1e-6);
    EXPECT_NEAR(InstrumentSimK.FlatAxis, 35, 1e-9);
    EXPECT_NEAR(InstrumentSimK.FlatP, 0.8, 1e-9);
    EXPECT_NEAR(InstrumentSimK.SteepP, 0.8, 1e-9);
    // A K of 0 stops the reading: no infinite radius, nothing after it.
    std::string text = Read(Path("E.ZEI"));
    // Replaces the K_Flat_Power value, up to the line's \r, with 0.
    text.replace(text.find("K_Flat_Power, "), text.find('\r', text.find("K_Flat_Power, ")) - text.find("K_Flat_Power, "),
                 "K_Flat_Power, 0");
    Write(Path("E.ZEI"), text);
    ReadInstrumentSimK(exam);
    // The steep value comes before K_Flat_Power in the file and is kept. The flat radius, axis and
    // p stay 0.
    EXPECT_NEAR(InstrumentSimK.SteepR0, 7.6, 1e-6);
    EXPECT_EQ(InstrumentSimK.FlatR0, 0);
    EXPECT_EQ(InstrumentSimK.FlatAxis, 0);
    EXPECT_EQ(InstrumentSimK.FlatP, 0);
    // Reset so that the shared sim-K and folder do not carry into other tests.
    ResetWorkingState();
}

// Reads the TopCon header and maps from one file, then its instrument sim-K. It then checks that a
// file one byte short and a NaN depth are both refused.
TEST_F(RingFiles, TopConMapsAndHeader)
{
    KnownCornea c;
    c.R0 = 7.7;
    c.R0Steep = 7.4;
    c.FlatAxis = 12;
    TopConExport e;
    // A last name written as the single byte 0xFC comes back as UTF-8 ü.
    e.LastName = "M\xFCller";
    WriteTopConExport(Path("t.TCN"), c, e);
    TopConHeader h;
    ASSERT_EQ(ReadTopConHeader(Path("t.TCN"), h), TopConRead::Ok);
    EXPECT_EQ(h.LastName, "M\u00FCller");
    EXPECT_EQ(h.FirstName, "Rosalind");
    EXPECT_EQ(h.DateText, "2011-04-11");
    EXPECT_EQ(h.Eye, 'd');
    EXPECT_NEAR(h.FlatRadius, 7.7, 1e-6);
    EXPECT_NEAR(h.SteepRadius, 7.4, 1e-6);
    EXPECT_NEAR(h.FlatMeridian, 12, 1e-6);
    RingGridData r;
    ASSERT_TRUE(ReadTopConMaps(Path("t.TCN"), r));
    // 256 meridians and 32 rings, indexed m + 256 * ring.
    EXPECT_EQ(r.MeridianCount, 256);
    EXPECT_EQ(r.RingCount, 32);
    // Every 37th meridian is sampled: 0, 37, 74, 111, 148, 185, 222.
    for (int m = 0; m < 256; m += 37) {
        EXPECT_EQ(r.Distance[m], 0);
        EXPECT_EQ(r.Height[m], 0);
        // Ring 10 lies 0.17 × 10 = 1.7 mm out at angle 2π m / 256. The known cornea's height at
        // that point is the expected value.
        const double d = 0.17 * 10, a = 2 * 3.14159265358979 * m / 256;
        double z = 0;
        ASSERT_TRUE(c.HeightAt(d * std::cos(a), d * std::sin(a), z));
        EXPECT_NEAR(r.Distance[m + 256 * 10], d, 1e-6);
        EXPECT_NEAR(r.Height[m + 256 * 10], z, 1e-6); // depths negated into heights
        EXPECT_LT(r.Height[m + 256 * 10], 0);
    }
    ResetWorkingState();
    ExamFilesDir = dir.path().toStdString();
    ExamRecord exam;
    exam.Topographer = "TopCon";
    // Only the base name is given; ReadInstrumentSimK finds t.TCN from it.
    exam.FileName = "t";
    ReadInstrumentSimK(exam);
    EXPECT_NEAR(InstrumentSimK.FlatR0, 7.7, 1e-6);
    EXPECT_NEAR(InstrumentSimK.SteepR0, 7.4, 1e-6);
    EXPECT_NEAR(InstrumentSimK.FlatAxis, 12, 1e-6);
    // A file one byte short is no TopCon file, in the reader and the reload.
    const std::string bytes = Read(Path("t.TCN"));
    // TopConFileSize - 1 bytes: the size alone makes all three readers treat the file as no TopCon
    // file, with NotTopConMessage shown.
    Write(Path("t.TCN"), bytes.substr(0, TopConFileSize - 1));
    ReadInstrumentSimK(exam);
    EXPECT_EQ(InstrumentSimK.FlatR0, 0);
    EXPECT_EQ(ReadTopConHeader(Path("t.TCN"), h), TopConRead::NotTopCon);
    EXPECT_FALSE(ReadTopConMaps(Path("t.TCN"), r));
    EXPECT_EQ(ui.messages.back().text, NotTopConMessage);
    // A depth that is not a number never reaches the rings.
    std::string nanDepth = bytes;
    // Overwrites the four bytes at offset 40000 with a quiet NaN; the maps reader must then refuse
    // the file.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    nanDepth.replace(40000, 4, reinterpret_cast<const char*>(&nan), 4);
    Write(Path("t.TCN"), nanDepth);
    EXPECT_FALSE(ReadTopConMaps(Path("t.TCN"), r));
    ResetWorkingState();
}

// 150 rounds per file, each changing eight random bytes, with every third round also cut to a
// random length. Each mutated file goes through all three readers, and no height may be NaN. The
// fixed seed makes any failure repeat.
TEST_F(RingFiles, MutatedExportsNeverCrash)
{
    WriteTopConExport(Path("t.dat"), KnownCornea{});
    ZeissExport e;
    e.Meridians = 16;
    e.Rings = 6;
    WriteZeissExport(Path("z.csv"), KnownCornea{}, e);
    // 6400 values, all 1.0, written as a Keratron map file.
    std::vector<float> values(25 * 256, 1.0f);
    WriteKeratronMapFile(Path("m.XLB"), 24, values);
    std::mt19937 random(20261214);
    for (const std::string name : {"t.dat", "z.csv", "m.XLB"}) {
        const std::string original = Read(Path(name));
        for (int round = 0; round < 150; ++round) {
            std::string bytes = original;
            // The bounds are inclusive, so positions run from 0 to size - 1.
            std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
            for (int k = 0; k < 8; ++k)
                bytes[at(random)] = static_cast<char>(random());
            if (round % 3 == 0)
                bytes.resize(at(random));
            Write(Path("x"), bytes);
            RingGridData r;
            TopConHeader h;
            std::vector<std::string> v;
            ReadTopConHeader(Path("x"), h);
            ReadTopConMaps(Path("x"), r);
            // r is shared by the readers, so the NaN check sees whatever the last reader left in
            // it.
            ReadZeissPowerTable(Path("x"), r);
            for (float f : r.Height)
                ASSERT_FALSE(std::isnan(f)) << name;
        }
    }
}
