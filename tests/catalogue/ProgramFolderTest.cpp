/*
 * Checks where the program folder lies and how SetUpProgramFolder fills it from a defaults folder.
 * CORVIA_HOME names the folder; without it the folder is CORVIA under XDG_DATA_HOME. Set-up makes
 * the folder tree with owner-only permissions, copies each default file that is missing, keeps any
 * file already there, and reports a folder it cannot create. The last test runs the shipped
 * defaults through the loaders.
 */
#include "CatalogueTestEnv.h"
#include "catalogue/PrefsFiles.h"
#include "catalogue/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

using ProgramFolderSetUp = CatalogueTest;

TEST_F(ProgramFolderSetUp, FolderFromCorviaHomeElseUserDataFolder)
{
    // With the fixture's environment the folder is Home() in clean form, and a file path is that
    // folder, a slash and the name.
    EXPECT_EQ(ProgramFolder(), QDir::cleanPath(Home()));
    EXPECT_EQ(ProgramFilePath("USER.DAT"), QDir::cleanPath(Home()) + "/USER.DAT");

    // The old value is kept so it can be restored; with CORVIA_HOME unset the folder falls back to
    // XDG_DATA_HOME.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (Root() + "/share").toLocal8Bit());
    qunsetenv("CORVIA_HOME");
    EXPECT_EQ(ProgramFolder(), QDir::cleanPath(Root() + "/share/CORVIA"));
    qputenv("XDG_DATA_HOME", oldData);
}

class ProgramFolderDefaults : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        // Four default files under Root(), one of them a database that set-up places in data/.
        defaults = Root() + "/defaults";
        ASSERT_TRUE(QDir().mkpath(defaults));
        WriteBytes(defaults + "/USER.DAT", "default user");
        WriteBytes(defaults + "/PREFS.DAT", "default prefs");
        WriteBytes(defaults + "/SOLUTIONS.DAT", "default solutions");
        WriteBytes(defaults + "/BlankDatabaseLab.mdb", "blank database");
        // No BLENDRADII.DAT, logo or CORVIADB.mdb among these defaults.
    }
    QString defaults;
};

TEST_F(ProgramFolderDefaults, MissingFolderIsCreatedAndFilled)
{
    // Several levels are missing, so set-up has to create every one.
    qputenv("CORVIA_HOME", (Root() + "/not/yet/CORVIA").toLocal8Bit());
    const QString home = Root() + "/not/yet/CORVIA";
    ASSERT_TRUE(SetUpProgramFolder(defaults));

    EXPECT_EQ(ReadBytes(home + "/USER.DAT"), "default user");
    EXPECT_EQ(ReadBytes(home + "/PREFS.DAT"), "default prefs");
    EXPECT_EQ(ReadBytes(home + "/SOLUTIONS.DAT"), "default solutions");
    EXPECT_EQ(ReadBytes(home + "/data/BlankDatabaseLab.mdb"), "blank database");
    EXPECT_FALSE(QFileInfo::exists(home + "/BLENDRADII.DAT"));
    EXPECT_FALSE(QFileInfo::exists(home + "/data/CORVIADB.mdb"));
    // The program folder holds the order log, order PDFs and patients' data: the user's alone.
    for (const char* sub : {".", "data", "data/CORVIADB_ExamFiles", "Data/KeratronTemp", "pdf", "XMLExport"}) {
        EXPECT_TRUE(QFileInfo(home + '/' + sub).isDir()) << sub;
        // Permissions must be exactly owner_all: read, write and execute for the owner, no bits
        // for group or others.
        EXPECT_EQ(std::filesystem::status((home + '/' + sub).toStdString()).permissions(),
                  std::filesystem::perms::owner_all)
            << sub;
    }
    EXPECT_TRUE(QFileInfo(home + "/USER.DAT").isWritable());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ProgramFolderDefaults, ExistingFilesAreNeverOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(Home() + "/data"));
    WriteBytes(Home() + "/USER.DAT", "the practice's own details");
    WriteBytes(Home() + "/data/BlankDatabaseLab.mdb", "own blank");
    // Running the set-up on a full folder, twice, keeps every file as it was.
    ASSERT_TRUE(SetUpProgramFolder(defaults));
    // A second run on the filled folder must also succeed and change nothing.
    ASSERT_TRUE(SetUpProgramFolder(defaults));

    EXPECT_EQ(ReadBytes(Home() + "/USER.DAT"), "the practice's own details");
    EXPECT_EQ(ReadBytes(Home() + "/data/BlankDatabaseLab.mdb"), "own blank");
    // Only PREFS.DAT was absent, so it alone takes the default.
    EXPECT_EQ(ReadBytes(Home() + "/PREFS.DAT"), "default prefs"); // only the missing one filled in
    EXPECT_TRUE(QFileInfo(Home() + "/XMLExport").isDir());
}

TEST_F(ProgramFolderDefaults, FolderThatCannotBeMadeIsReported)
{
    WriteBytes(Root() + "/plainfile", "x");
    // A path below a plain file cannot become a folder, so set-up fails with one message.
    qputenv("CORVIA_HOME", (Root() + "/plainfile/CORVIA").toLocal8Bit());
    EXPECT_FALSE(SetUpProgramFolder(defaults));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("cannot be created"), std::string::npos);
}

// The sample files shipped in data/, as the build places them next to the
// program, are in the format the loaders read.
TEST_F(ProgramFolderSetUp, ShippedDefaultsLoad)
{
    // CORVIA_DEFAULTS_DIR is the shipped defaults folder, given at build time.
    ASSERT_TRUE(SetUpProgramFolder(QStringLiteral(CORVIA_DEFAULTS_DIR)));
    ASSERT_TRUE(LoadUserAndPrefs());
    ASSERT_TRUE(LoadSolutions());
    EXPECT_EQ(UserDetails.NotUsed, "NOT USED" + std::string(42, ' '));
    EXPECT_EQ(ChordDiameter, 6.0);
    EXPECT_EQ(CornealModelMode, 3);
    EXPECT_GE(SolutionCount, 1);
    EXPECT_EQ(SolutionNames.size(), static_cast<std::size_t>(SolutionCount));
    EXPECT_TRUE(ui.messages.empty());
}
