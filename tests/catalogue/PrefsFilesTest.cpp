#include "CatalogueTestEnv.h"
#include "catalogue/PrefsFiles.h"

#include <QDir>

namespace
{
std::string Pad(const std::string& bytes, std::size_t count)
{
    return bytes + std::string(count, ' ');
}

// Twelve quoted ASCII values, one per line, each padded by hand to its width.
const std::string PlainUserDat = "\"ACC-7" + std::string(45, ' ') + "\"\r\n"
                                 "\"Eye Care" + std::string(42, ' ') + "\"\r\n"
                                 "\"J Bloggs" + std::string(91, ' ') + "\"\r\n"
                                 "\"NOT USED" + std::string(42, ' ') + "\"\r\n"
                                 "\"1 Road" + std::string(94, ' ') + "\"\r\n"
                                 "\"" + std::string(100, ' ') + "\"\r\n"
                                 "\"" + std::string(100, ' ') + "\"\r\n"
                                 "\"" + std::string(100, ' ') + "\"\r\n"
                                 "\"ZZ1 1ZZ   \"\r\n"
                                 "\"555\"\r\n"
                                 "\"\"\r\n"
                                 "\"a@b.example\"\r\n";
const std::string PlainPrefsDat = "6\r\n3\r\n0\r\n0\r\n0\r\n0\r\n";
} // namespace

class PrefsFiles : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Home()));
    }
    QString File(const char* name) const { return Home() + '/' + name; }
};

// A save writes exactly the file format: Windows-1252 bytes, each member quoted at
// its full width on its own line, CR LF, and "NOT USED" in the fourth line.
TEST_F(PrefsFiles, UserDatGoldenAfterSave)
{
    UserDetailsRecord d;
    d.AccountNumber = "HQ-0042";
    d.PracticeName = "Smith, Jones & Partners Optometrists of the Old Town Square"; // 59: cut to 50
    d.Practitioner = "Ren\u00e9e Dupont";
    d.NotUsed = "anything";
    d.Addr1 = "\u00a312 Market Street"; // a pound sign
    d.Addr2 = "Leeds";
    d.Postcode = "LS1 4AB LONGER"; // 14: cut to 10
    d.Tel = "0113 496 0000";
    d.Email = "info@example.com";

    ASSERT_TRUE(SaveUserDetails(d));

    const std::string expected =
        "\"HQ-0042" + std::string(43, ' ') + "\"\r\n" +
        "\"Smith, Jones & Partners Optometrists of the Old To\"\r\n" +
        "\"Ren\xE9" "e Dupont" + std::string(88, ' ') + "\"\r\n" +
        "\"NOT USED" + std::string(42, ' ') + "\"\r\n" +
        "\"\xA3" "12 Market Street" + std::string(83, ' ') + "\"\r\n" +
        "\"Leeds" + std::string(95, ' ') + "\"\r\n" +
        "\"" + std::string(100, ' ') + "\"\r\n" +
        "\"" + std::string(100, ' ') + "\"\r\n" +
        "\"LS1 4AB LO\"\r\n" +
        "\"0113 496 0000" + std::string(37, ' ') + "\"\r\n" +
        "\"" + std::string(50, ' ') + "\"\r\n" +
        "\"info@example.com" + std::string(34, ' ') + "\"\r\n";
    EXPECT_EQ(ReadBytes(File("USER.DAT")), expected);

    // Memory holds what the file holds; reading the file back gives the same record,
    // the comma inside the quoted practice name included.
    EXPECT_EQ(UserDetails.PracticeName, "Smith, Jones & Partners Optometrists of the Old To");
    EXPECT_EQ(UserDetails.Practitioner, Pad("Ren\u00e9e Dupont", 88));
    EXPECT_EQ(UserDetails.NotUsed, Pad("NOT USED", 42));
    const UserDetailsRecord saved = UserDetails;
    WriteBytes(File("PREFS.DAT"), PlainPrefsDat);
    ResetPreferences();
    ASSERT_TRUE(LoadUserAndPrefs());
    EXPECT_EQ(UserDetails, saved);
}

TEST_F(PrefsFiles, UserDatStoresOnlyWhatTheFormatHolds)
{
    UserDetailsRecord d;
    d.Addr3 = "Flat \"B\"";
    d.Addr4 = "\u0141\u00f3d\u017a";
    d.Tel = "1\r\n2";
    ASSERT_TRUE(SaveUserDetails(d));
    const std::string bytes = ReadBytes(File("USER.DAT"));
    EXPECT_NE(bytes.find("\"Flat 'B'" + std::string(92, ' ') + "\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\"?\xF3" "d?" + std::string(96, ' ') + "\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\"1  2" + std::string(46, ' ') + "\"\r\n"), std::string::npos);
    EXPECT_EQ(UserDetails.Addr4, Pad("?\u00f3d?", 96));
}

// Values are read one at a time: LF-only lines, values after a comma and a
// missing final line end all read; short and over-long texts are padded and cut.
TEST_F(PrefsFiles, ReadsLfOnlyAndCommaSeparatedFiles)
{
    WriteBytes(File("USER.DAT"), "\"A\"\n\"" + std::string(60, 'P') + "\"\n\"Dr \xE9, \xA3\"\n\"old\"\n"
                                 "\"1\",\"2\",\"3\",\"4\"\n  \"PC\"\n\"T\"\n\"F\"\n\"E\"");
    WriteBytes(File("PREFS.DAT"), "12\n1\n0.5, -2\n7\n1e3");
    ASSERT_TRUE(LoadUserAndPrefs());
    EXPECT_EQ(UserDetails.AccountNumber, Pad("A", 49));
    EXPECT_EQ(UserDetails.PracticeName, std::string(50, 'P'));
    EXPECT_EQ(UserDetails.Practitioner, Pad("Dr \u00e9, \u00a3", 93));
    EXPECT_EQ(UserDetails.NotUsed, Pad("old", 47));
    EXPECT_EQ(UserDetails.Addr4, Pad("4", 99));
    EXPECT_EQ(UserDetails.Postcode, Pad("PC", 8));
    EXPECT_EQ(UserDetails.Email, Pad("E", 49));
    EXPECT_EQ(ChordDiameter, 12.0); // no range check when read
    EXPECT_EQ(CornealModelMode, 1);
    EXPECT_EQ(PrefsSpare1, 0.5);
    EXPECT_EQ(PrefsSpare2, -2.0);
    EXPECT_EQ(PrefsSpare3, 7.0);
    EXPECT_EQ(PrefsSpare4, 1000.0);
    EXPECT_TRUE(ui.messages.empty());
}

// A file that cannot be read whole is reported and changes nothing in memory.
TEST_F(PrefsFiles, BrokenFilesChangeNothing)
{
    struct Case
    {
        const char* name;
        std::string user; // empty: no USER.DAT
        std::string prefs;
    };
    const std::string elevenLines = PlainUserDat.substr(0, PlainUserDat.rfind("\"a@b"));
    const Case cases[] = {
        {"no USER.DAT", "", PlainPrefsDat},
        {"USER.DAT with eleven values", elevenLines, PlainPrefsDat},
        {"USER.DAT with an unclosed quote", elevenLines + "\"a@b\r\n", PlainPrefsDat},
        {"PREFS.DAT with five values", PlainUserDat, "6\r\n3\r\n0\r\n0\r\n0\r\n"},
        {"PREFS.DAT with a word", PlainUserDat, "6\r\nthree\r\n0\r\n0\r\n0\r\n0\r\n"},
        {"PREFS.DAT with nan", PlainUserDat, "nan\r\n3\r\n0\r\n0\r\n0\r\n0\r\n"},
        {"empty PREFS.DAT", PlainUserDat, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(File("USER.DAT"));
        if (!c.user.empty())
            WriteBytes(File("USER.DAT"), c.user);
        WriteBytes(File("PREFS.DAT"), c.prefs);
        ResetPreferences();
        UserDetails.Tel = "kept";
        ChordDiameter = 7.5;
        ui.messages.clear();

        EXPECT_FALSE(LoadUserAndPrefs());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Load User Details and Preferences (LoadUserAndPrefs)");
        EXPECT_EQ(UserDetails.Tel, "kept");
        EXPECT_EQ(UserDetails.AccountNumber, "");
        EXPECT_EQ(ChordDiameter, 7.5);
    }
}

// The spare values go back unchanged and the chord diameter and mode are written
// in plain form: 6.1 as "6.1", the mode as "3".
TEST_F(PrefsFiles, PrefsDatGoldenAfterSave)
{
    WriteBytes(File("USER.DAT"), PlainUserDat);
    WriteBytes(File("PREFS.DAT"), "12\r\n1\r\n0.25\r\n-3\r\n1E+20\r\n7.125\r\n");
    ASSERT_TRUE(LoadUserAndPrefs());

    ASSERT_TRUE(SavePrefs(6.1, 3));
    EXPECT_EQ(ReadBytes(File("PREFS.DAT")), "6.1\r\n3\r\n0.25\r\n-3\r\n100000000000000000000\r\n7.125\r\n");
    EXPECT_EQ(ChordDiameter, 6.1);
    EXPECT_EQ(CornealModelMode, 3);
    EXPECT_EQ(PrefsSpare3, 1e20);
}

// Nothing in memory changes unless the new file is safely in place.
TEST_F(PrefsFiles, FailedSaveChangesNothing)
{
    WriteBytes(File("USER.DAT"), PlainUserDat);
    WriteBytes(File("PREFS.DAT"), PlainPrefsDat);
    ASSERT_TRUE(LoadUserAndPrefs());
    const UserDetailsRecord before = UserDetails;

    // A value that is not a number never reaches the file.
    EXPECT_FALSE(SavePrefs(std::nan(""), 3));
    EXPECT_EQ(ReadBytes(File("PREFS.DAT")), PlainPrefsDat);
    EXPECT_EQ(ChordDiameter, 6.0);

    // The files cannot be written: a folder stands where each should go.
    ASSERT_TRUE(QFile::remove(File("USER.DAT")));
    ASSERT_TRUE(QFile::remove(File("PREFS.DAT")));
    ASSERT_TRUE(QDir().mkpath(File("USER.DAT")));
    ASSERT_TRUE(QDir().mkpath(File("PREFS.DAT")));
    UserDetailsRecord changed = before;
    changed.PracticeName = "New name";
    EXPECT_FALSE(SaveUserDetails(changed));
    EXPECT_FALSE(SavePrefs(8.0, 3));
    EXPECT_EQ(UserDetails, before);
    EXPECT_EQ(ChordDiameter, 6.0);

    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text, "Error during update");
    for (const auto& m : ui.messages) {
        EXPECT_EQ(m.text.rfind("Error during update", 0), 0u) << m.text;
        EXPECT_EQ(m.title, "CORVIA");
        EXPECT_EQ(m.buttons, MsgButtons::OK);
    }
}

TEST_F(PrefsFiles, SolutionsReadInFileOrderUpToTheCount)
{
    WriteBytes(File("SOLUTIONS.DAT"), "3\r\n\"Saline, unpreserved\"\r\n\"Cr\xE8me \xA3" "5\"\r\n"
                                      "\"Peroxide\"\r\n\"Fourth\"\r\n");
    ASSERT_TRUE(LoadSolutions());
    EXPECT_EQ(SolutionCount, 3);
    const std::vector<std::string> expected = {"Saline, unpreserved", "Cr\u00e8me \u00a35", "Peroxide"};
    EXPECT_EQ(SolutionNames, expected);

    WriteBytes(File("SOLUTIONS.DAT"), "1\n\"Only\"");
    ASSERT_TRUE(LoadSolutions());
    EXPECT_EQ(SolutionNames, std::vector<std::string>{"Only"});
}

TEST_F(PrefsFiles, BrokenSolutionsChangeNothing)
{
    const std::string cases[] = {
        "0\r\n",                                 // count below 1
        "-2\r\n\"a\"\r\n",
        "3\r\n\"a\"\r\n\"b\"\r\n",               // fewer names than the count
        "32767\r\n\"a\"\r\n",                    // a count the file cannot back
        "40000\r\n\"a\"\r\n",                    // beyond a 16-bit count
        "many\r\n\"a\"\r\n",
        "",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        SolutionCount = 1;
        SolutionNames = {"kept"};
        ui.messages.clear();
        WriteBytes(File("SOLUTIONS.DAT"), c);
        EXPECT_FALSE(LoadSolutions());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].title, "Load Solutions (LoadSolutions)");
        EXPECT_EQ(SolutionCount, 1);
        EXPECT_EQ(SolutionNames, std::vector<std::string>{"kept"});
    }
    QFile::remove(File("SOLUTIONS.DAT"));
    EXPECT_FALSE(LoadSolutions());
}
