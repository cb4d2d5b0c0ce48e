/*
 * These tests check the Keratron file readers against files written by the synthetic generators in
 * a temporary folder. The files are map files holding a ring count and 256 floats per ring,
 * patient files of length-prefixed Windows-1252 texts followed by numeric items, and the .PUP file
 * the instrument sim-K is read from. Truncate and Poke damage a valid file in place, by cutting it
 * or overwriting one float at a byte offset. Each refused read is also checked to leave the
 * caller's outputs as they were.
 */
#include "SyntheticTopography.h"
#include "common/WorkingState.h"
#include "import/formats/InstrumentSimK.h"
#include "import/formats/KeratronFiles.h"
#include "import/formats/Windows1252.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

namespace {

class KeratronFiles : public ::testing::Test
{
protected:
    // Every file goes into the fixture's QTemporaryDir, which is removed along with the fixture
    // after each test.
    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    QTemporaryDir dir;
};

// The whole file is read first and only then rewritten with its first size bytes. Size must not
// exceed the file's length, because the write reads that many bytes from the copy.
void Truncate(const std::string& path, std::size_t size)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
}

void Poke(const std::string& path, std::size_t offset, float value)
{
    // The file is opened for both reading and writing so that it is not truncated; only
    // sizeof(float) bytes in the host's byte order change.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

TEST_F(KeratronFiles, RingCountRoundsHalvesToEven)
{
    struct Case
    {
        float count;
        std::size_t rings;
    };
    // The number of rings is the count rounded half to even, plus one: 24.5 gives 24 + 1 = 25,
    // 25.5 gives 26 + 1 = 27, 24 gives 25 and 0 gives 1.
    for (const Case c : {Case{24.5f, 25}, Case{25.5f, 27}, Case{24, 25}, Case{0, 1}}) {
        const std::vector<float> values(c.rings * 256, 1.5f);
        WriteKeratronMapFile(Path("m.XLB"), c.count, values);
        float n = -1;
        std::vector<float> read;
        ASSERT_TRUE(ReadKeratronMapFile(Path("m.XLB"), n, read)) << c.count;
        EXPECT_EQ(n, c.count);
        EXPECT_EQ(read.size(), c.rings * 256) << c.count;
    }
}

TEST_F(KeratronFiles, HostileMapsAreRefusedBeforeAnythingIsKept)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Counts that are not finite, negative, above 256 or huge are all refused, and n and read keep
    // their values of 7 and two elements.
    for (float count : {nan, inf, -1.0f, 257.0f, 1e9f}) {
        WriteKeratronMapFile(Path("m.ZLB"), count, std::vector<float>(256, 0));
        float n = 7;
        std::vector<float> read{1, 2};
        EXPECT_FALSE(ReadKeratronMapFile(Path("m.ZLB"), n, read)) << count;
        EXPECT_EQ(n, 7);
        EXPECT_EQ(read.size(), 2u);
    }
    // Announces 25 rings, holds 24.
    WriteKeratronMapFile(Path("m.ZLB"), 24, std::vector<float>(24 * 256, 0));
    float n = 0;
    std::vector<float> read;
    EXPECT_FALSE(ReadKeratronMapFile(Path("m.ZLB"), n, read));
    // A value that is not finite.
    for (float bad : {nan, inf}) {
        std::vector<float> values(25 * 256, -0.1f);
        // Index 300 lies in the second ring, past the first 256 values.
        values[300] = bad;
        WriteKeratronMapFile(Path("m.ZLB"), 24, values);
        EXPECT_FALSE(ReadKeratronMapFile(Path("m.ZLB"), n, read));
    }
    EXPECT_FALSE(ReadKeratronMapFile(Path("missing.ZLB"), n, read));
}

TEST_F(KeratronFiles, PatientFileItemsAndWindows1252Texts)
{
    KeratronPatient p;
    // These strings hold raw Windows-1252 bytes, which the reader turns into UTF-8: 0xE9 becomes
    // é, 0x9A becomes š and 0x80 becomes €.
    p.FirstName = "Jos\xE9";
    p.LastName = "M\x9Aller \x80";
    p.Number = -5;
    p.LeftAxis = 95;
    p.RightCylinder = -1.25f;
    WriteKeratronExam(dir.path().toStdString(), KnownCornea{}, p);
    KeratronPatientFile read;
    ASSERT_TRUE(ReadKeratronPatientFile(Path("~001234.PAT"), read));
    EXPECT_EQ(read.FirstName, "Jos\u00E9");
    EXPECT_EQ(read.LastName, "M\u0161ller \u20AC");
    EXPECT_EQ(read.BirthDate, p.BirthDate);
    EXPECT_EQ(read.Sex, "F");
    EXPECT_EQ(read.PatientNumber, -5);
    EXPECT_EQ(read.LeftSphere, p.LeftSphere);
    EXPECT_EQ(read.LeftCylinder, p.LeftCylinder);
    EXPECT_EQ(read.LeftAxis, 95);
    EXPECT_EQ(read.RightSphere, p.RightSphere);
    EXPECT_EQ(read.RightCylinder, -1.25f);
    EXPECT_EQ(read.RightAxis, p.RightAxis);
    EXPECT_EQ(read.Notes, p.Notes);
    // Non-negative numbers get a leading space where a negative number has its minus sign.
    EXPECT_EQ(StrOfNumber(1234), " 1234");
    EXPECT_EQ(StrOfNumber(-5), "-5");
    EXPECT_EQ(StrOfNumber(0), " 0");
    // 0x81 has no character in Windows-1252, so it becomes U+FFFD.
    EXPECT_EQ(Windows1252ToUtf8("\x81"), "\uFFFD");
}

TEST_F(KeratronFiles, HostilePatientFilesAreRefused)
{
    KeratronPatient p;
    WriteKeratronExam(dir.path().toStdString(), KnownCornea{}, p);
    KeratronPatientFile read;
    read.FirstName = "kept";
    // A text length past the end of the file, then one past the limit.
    {
        std::ofstream f(Path("long.PAT"), std::ios::binary);
        const int16_t length = 30000;
        f.write(reinterpret_cast<const char*>(&length), 2);
        f << "short";
    }
    EXPECT_FALSE(ReadKeratronPatientFile(Path("long.PAT"), read));
    {
        std::ofstream f(Path("limit.PAT"), std::ios::binary);
        // Here all 5000 bytes are present, so the read is refused because of the length itself,
        // not because the file ends early.
        const int16_t length = 5000;
        f.write(reinterpret_cast<const char*>(&length), 2);
        f << std::string(5000, 'a');
    }
    EXPECT_FALSE(ReadKeratronPatientFile(Path("limit.PAT"), read));
    // The record cut short before the notes.
    Truncate(Path("~001234.PAT"), 40);
    EXPECT_FALSE(ReadKeratronPatientFile(Path("~001234.PAT"), read));
    // A sphere that is not a number: offset of item 11 after the texts the generator wrote.
    WriteKeratronExam(dir.path().toStdString(), KnownCornea{}, p);
    // Each text adds its 2-byte length and its bytes; the constant terms are the widths of the
    // fixed-size items written before the sphere.
    const std::size_t sphereAt = 2 + p.FirstName.size() + 2 + p.LastName.size() + 2 + p.BirthDate.size() + 2 + 2 +
                                 p.Sex.size() + 4 + 2 + 4 + 2 + 2;
    Poke(Path("~001234.PAT"), sphereAt, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(ReadKeratronPatientFile(Path("~001234.PAT"), read));
    // After all four refused reads, the output record still holds the first name set before them.
    EXPECT_EQ(read.FirstName, "kept");
}

TEST_F(KeratronFiles, InstrumentSimKFromThePupFile)
{
    // ExamFilesDir and InstrumentSimK are shared working state, so they are reset both before and
    // after this test to keep other tests from seeing them.
    ResetWorkingState();
    ExamFilesDir = dir.path().toStdString();
    KnownCornea toric;
    toric.R0 = 7.9;
    toric.R0Steep = 7.6;
    toric.FlatAxis = 15;
    WriteKeratronExam(ExamFilesDir, toric, KeratronPatient{}, 'R', "000001", 'B');
    ExamRecord exam;
    exam.Topographer = "Keratron";
    exam.FileName = "R000001B";
    ReadInstrumentSimK(exam);
    EXPECT_NEAR(InstrumentSimK.FlatR0, 7.9, 1e-5);
    EXPECT_NEAR(InstrumentSimK.SteepR0, 7.6, 1e-5);
    EXPECT_NEAR(InstrumentSimK.FlatAxis, 15, 1e-6);
    // A flat K of 0 gives no radius; a K that is not a number leaves the block at 0.
    Poke(Path("R000001B.PUP"), 1061, 0.0f);
    ReadInstrumentSimK(exam);
    EXPECT_EQ(InstrumentSimK.FlatR0, 0);
    EXPECT_NEAR(InstrumentSimK.SteepR0, 7.6, 1e-5);
    Poke(Path("R000001B.PUP"), 1069, std::numeric_limits<float>::infinity());
    ReadInstrumentSimK(exam);
    EXPECT_EQ(InstrumentSimK.SteepR0, 0);
    EXPECT_EQ(InstrumentSimK.FlatAxis, 0);
    // Cutting the file at 1070 bytes ends it inside the block, and the read again leaves the axis
    // at 0.
    Truncate(Path("R000001B.PUP"), 1070);
    ReadInstrumentSimK(exam);
    EXPECT_EQ(InstrumentSimK.FlatAxis, 0);
    ResetWorkingState();
}
