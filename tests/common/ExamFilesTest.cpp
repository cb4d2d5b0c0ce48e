/*
 * Checks how exam file folders and paths are built under ExamFilesDir, which names may be stored,
 * and which file names each topographer kind owns. The fixture sets ExamFilesDir before each test,
 * so no database has to be open, and puts the shared state back afterwards. Plain names are joined
 * with '/', while anything that could step outside the folder comes back as an empty string, which
 * is how a refusal shows.
 */
#include "common/ExamFiles.h"
#include "common/WorkingState.h"

#include <gtest/gtest.h>

namespace {

struct FolderCase
{
    const char* spare1;
    const char* folder; // empty: refused
};

class ExamFilesTest : public ::testing::Test
{
protected:
    // ExamFilesDir is shared working state; giving it a value here lets the folder functions run
    // as they would with a database open.
    void SetUp() override { ExamFilesDir = "/db/CORVIADB_ExamFiles"; }
    // Puts the shared working state back so a changed ExamFilesDir does not carry into later
    // tests.
    void TearDown() override { ResetWorkingState(); }
};

TEST_F(ExamFilesTest, FolderHonoursAPlainSpare1AndRefusesAnyOther)
{
    // An empty spare1 maps to the root itself, and a name with inner double spaces is kept as
    // written; dot names, parent steps, absolute paths, backslashes and line breaks all give
    // empty.
    const FolderCase cases[] = {
        {"", "/db/CORVIADB_ExamFiles"},
        {"Bobs  Optics", "/db/CORVIADB_ExamFiles/Bobs  Optics"},
        {"..", ""},
        {".", ""},
        {"../other", ""},
        {"/etc", ""},
        {"a\\b", ""},
        {"line\nbreak", ""},
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(ExamFileFolder(c.spare1), c.folder) << c.spare1;
}

TEST_F(ExamFilesTest, PathJoinsOnlyPlainNames)
{
    EXPECT_EQ(ExamFilePath("", "m1.mxf"), "/db/CORVIADB_ExamFiles/m1.mxf");
    EXPECT_EQ(ExamFilePath("Optics", "K1.ALB"), "/db/CORVIADB_ExamFiles/Optics/K1.ALB");
    // A parent step in the file name is refused even when the folder part is plain, and so is an
    // empty file name.
    EXPECT_EQ(ExamFilePath("Optics", "../m1.mxf"), "");
    EXPECT_EQ(ExamFilePath("Optics", ""), "");
    EXPECT_EQ(ExamFilePath("../x", "m1.mxf"), "");
}

TEST_F(ExamFilesTest, NothingWithoutAnOpenDatabase)
{
    // With no folder set, both functions return empty even for inputs that are otherwise accepted.
    ExamFilesDir.clear();
    EXPECT_EQ(ExamFileFolder(""), "");
    EXPECT_EQ(ExamFilePath("", "m1.mxf"), "");
}

TEST(StoredExamNames, OnlyNamesADeleteCanRemoveAreStorable)
{
    // A leading "." is an ordinary name: deletes remove exactly the exam's own names.
    for (const char* name : {"T0003.mxf", "R001234AKERATRON", "0A1B2C", "Exam 7.ZEI", "a.b", ".hidden", ".Z.ZEI"})
        EXPECT_TRUE(IsStorableExamFileName(name)) << name;
    // Empty, dot-only and double-dot names, wildcard characters, brackets, both kinds of slash and
    // tabs are refused.
    for (const char* name : {"", ".", "..", "a..b", "S*", "K?1", "[K]", "a/b", "a\\b", "x\ty"})
        EXPECT_FALSE(IsStorableExamFileName(name)) << name;
}

TEST(StoredExamNames, EachTopographerOwnsItsNameWithItsExtensions)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(ExamOwnedFileNames("Medmont", "T1.mxf"), Names{"T1.mxf"});
    EXPECT_EQ(ExamOwnedFileNames("Zeiss", "Z.ZEI"), Names{"Z.ZEI"});
    // Kinds with several files append each extension to the base name in a fixed order; a manual
    // entry owns no files, and an empty base owns none either.
    EXPECT_EQ(ExamOwnedFileNames("Keratron", "K"), (Names{"K.XLB", "K.ZLB", "K.TLB", "K.ALB", "K.PUP", "K.PAT"}));
    EXPECT_EQ(ExamOwnedFileNames("Oculus", "O"), (Names{"O.COR", "O.CRV"}));
    EXPECT_EQ(ExamOwnedFileNames("TopCon", "C"), Names{"C.TCN"});
    EXPECT_EQ(ExamOwnedFileNames("Manual", "M"), Names{});
    EXPECT_EQ(ExamOwnedFileNames("Keratron", ""), Names{});
}

TEST(StoredExamNames, EveryOwnedNameMustFitTheFileSystem)
{
    // 255 bytes a name: a Medmont name is stored as it is, a Keratron one gains four.
    EXPECT_TRUE(ExamFileNamesFit("Medmont", std::string(255, 'm')));
    EXPECT_FALSE(ExamFileNamesFit("Medmont", std::string(256, 'm')));
    // 251 bytes plus a dot and a three-letter extension is exactly 255, so one more byte
    // overflows; a kind that owns no files fits at any length, as the 400-byte case shows.
    EXPECT_TRUE(ExamFileNamesFit("Keratron", std::string(251, 'k')));
    EXPECT_FALSE(ExamFileNamesFit("Keratron", std::string(252, 'k')));
    EXPECT_TRUE(ExamFileNamesFit("Manual", std::string(400, 'x')));
}

} // namespace
