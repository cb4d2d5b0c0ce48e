/*
 * Tests the link-file text rules on plain byte arrays, then the file writes inside a temporary
 * Wine prefix provided by the LinksTest base. WithKeratronLink and KeratronLinkLine are checked
 * with no files at all. The LinkFiles fixture runs WriteKeratronLink, WriteLinkSettingsFile,
 * LocalPath, WindowsSideForm and LocateTopographers against folders made under DriveC(). Some
 * tests set CORVIA_HOME to move the program folder. Expected bytes are built from HomeWindows() or
 * DriveC(), so they follow wherever the fixture placed things.
 */
#include "LinksTestEnv.h"
#include "import/links/LinkRows.h"
#include "import/links/TopographerLinks.h"
#include "import/links/WindowsPaths.h"

namespace {

// A short marker line, so each expected output in the table shows exactly where the inserted line
// lands.
const QByteArray L = "LINK";

} // namespace

TEST(ScoutIni, TheLinkLineStandsLastInTheFirstSection)
{
    struct Case
    {
        const char* what;
        QByteArray in;
        QByteArray out;
    };
    // The table pins these rules. With no matching section, "[external programs]" and the link are
    // appended, and an unterminated last line is first closed with CRLF. A header matches in any
    // letter case, but only when it is the whole line, so a leading or trailing blank makes it an
    // ordinary line. The link goes just before the next header, after any blank lines. Only the
    // first matching section is changed. Within it, lines starting exactly with "device=CORVIA, "
    // are dropped, while an upper-case or indented prefix is kept. The inserted line always ends
    // in CRLF, even in an LF-only file.
    const Case cases[] = {
        {"no section", "a=1\r\nb=2\r\n", "a=1\r\nb=2\r\n[external programs]\r\nLINK\r\n"},
        {"no section, last line open", "a=1", "a=1\r\n[external programs]\r\nLINK\r\n"},
        {"empty file", "", "[external programs]\r\nLINK\r\n"},
        {"other-case header", "[External Programs]\r\nx=1\r\n[next]\r\ny\r\n",
         "[External Programs]\r\nx=1\r\nLINK\r\n[next]\r\ny\r\n"},
        {"header with blanks", " [external programs]\r\nx\r\n[external programs] \r\n",
         " [external programs]\r\nx\r\n[external programs] \r\n[external programs]\r\nLINK\r\n"},
        {"section last", "a\r\n[external programs]", "a\r\n[external programs]\r\nLINK\r\n"},
        {"section last with its line end", "a\r\n[external programs]\r\n", "a\r\n[external programs]\r\nLINK\r\n"},
        {"blank lines", "[external programs]\r\ndevice=X\r\n\r\n\r\n[n]\r\n",
         "[external programs]\r\ndevice=X\r\n\r\n\r\nLINK\r\n[n]\r\n"},
        {"prefixes kept", "[external programs]\r\nDEVICE=CORVIA, a\r\n device=CORVIA, b\r\ndevice=CORVIA, c\r\n",
         "[external programs]\r\nDEVICE=CORVIA, a\r\n device=CORVIA, b\r\nLINK\r\n"},
        {"prefix in another section", "[other]\r\ndevice=CORVIA, z\r\n[external programs]\r\n[x]\r\ndevice=CORVIA, y\r\n",
         "[other]\r\ndevice=CORVIA, z\r\n[external programs]\r\nLINK\r\n[x]\r\ndevice=CORVIA, y\r\n"},
        {"LF only", "[a]\nk=1\n[external programs]\nd=1\n[b]\nz\n", "[a]\nk=1\n[external programs]\nd=1\nLINK\r\n[b]\nz\n"},
        {"first section only", "[external programs]\r\n[b]\r\n[external programs]\r\nq\r\n",
         "[external programs]\r\nLINK\r\n[b]\r\n[external programs]\r\nq\r\n"},
    };
    // The case name is streamed into the failure message, so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(WithKeratronLink(c.in, L), c.out) << c.what;
}

TEST(ScoutIni, InstallingTwiceLeavesOneLink)
{
    const QByteArray in = "[external programs]\r\ndevice=CORVIA, old\r\nother=1\r\n[b]\r\n";
    // The first call drops "device=CORVIA, old" and puts the new line at the section's end, after
    // "other=1".
    const QByteArray once = WithKeratronLink(in, "device=CORVIA, new");
    // The second call removes the line it added and inserts it again at the same place, so
    // rerunning the install is byte-for-byte idempotent.
    EXPECT_EQ(WithKeratronLink(once, "device=CORVIA, new"), once);
    EXPECT_EQ(once, "[external programs]\r\nother=1\r\ndevice=CORVIA, new\r\n[b]\r\n");
}

TEST(KeratronLinkLineText, RefusesACommaOrACharacterTheCodePageLacks)
{
    // The line joins the program folder, exe, icon and data folder with ", ". The é becomes the
    // single byte 0xE9, so the line is in a one-byte code page, not UTF-8.
    EXPECT_EQ(KeratronLinkLine("Z:\\home\\é"), QByteArray("device=CORVIA, Z:\\home\\\xE9\\Tarnwick.exe, "
                                                           "Icon_32_16.ico, Z:\\home\\\xE9\\Data\\KeratronTemp"));
    // A comma in the folder would split one field into two, so the result tests false.
    EXPECT_FALSE(KeratronLinkLine("Z:\\home\\a,b"));
    // Characters with no byte in that code page also make the call test false.
    EXPECT_FALSE(KeratronLinkLine(QString::fromUtf8("Z:\\home\\\xC4\x85")));  // a with ogonek
    EXPECT_FALSE(KeratronLinkLine(QString::fromUtf8("Z:\\home\\\xE6\x97\xA5"))); // a CJK character
}

class LinkFiles : public LinksTest
{
};

TEST_F(LinkFiles, WindowsPathsResolveUnderTheDriveRootWithoutRegardToCase)
{
    // The folder is made with mixed letter case, so the lookup below has to match each component
    // case-insensitively against what exists.
    const QString studio = MakeFolder("Program Files/medmont/MEDMONT STUDIO 5/links");
    // The drive letter maps to DriveC(), and the trailing backslash does not prevent the match.
    EXPECT_EQ(LocalPath("C:\\Program Files\\Medmont\\Medmont Studio 5\\Links\\"), studio);
    // A path with no drive letter is returned unchanged.
    EXPECT_EQ(LocalPath("/plain/path"), "/plain/path");
    EXPECT_EQ(WindowsSideForm(DriveC() + "/CORVIA"), "C:\\CORVIA");
    // Paths outside drive_c get the Z: form, with slashes turned into backslashes.
    EXPECT_EQ(WindowsSideForm("/home/u/CORVIA"), "Z:\\home\\u\\CORVIA");
}

TEST_F(LinkFiles, TheKeratronLinkIsWrittenAndTheBackupGoes)
{
    const QString keratron = MakeFolder("Keratron");
    Write(keratron + "/SCOUT.INI", "[general]\r\nx=1\r\n");
    // "SCOUT.INI#" is the backup name; a stale one must not survive a successful write.
    Write(keratron + "/SCOUT.INI#", "stale");
    // The upper-case SCOUT.INI is found through a Windows path given in another letter case.
    ASSERT_TRUE(WriteKeratronLink("C:\\Keratron"));
    const QByteArray link = ("device=CORVIA, " + HomeWindows() + "\\Tarnwick.exe, Icon_32_16.ico, " + HomeWindows() +
                             "\\Data\\KeratronTemp")
                                .toLatin1();
    EXPECT_EQ(Read(keratron + "/SCOUT.INI"), "[general]\r\nx=1\r\n[external programs]\r\n" + link + "\r\n");
    EXPECT_FALSE(QFile::exists(keratron + "/SCOUT.INI#"));
}

// With no scout.ini there is nothing to change, so the call fails without creating the file or a
// backup.
TEST_F(LinkFiles, NoScoutIniWritesNothing)
{
    const QString keratron = MakeFolder("Keratron");
    EXPECT_FALSE(WriteKeratronLink(keratron));
    EXPECT_EQ(QDir(keratron).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(LinkFiles, AProgramFolderWithACommaLeavesScoutIniAsItWas)
{
    const QString keratron = MakeFolder("Keratron");
    Write(keratron + "/scout.ini", "[external programs]\r\n");
    // Puts a comma in the program folder, so the link line cannot be built.
    const QString comma = DriveC() + "/Prog,ram";
    qputenv("CORVIA_HOME", comma.toLocal8Bit());
    EXPECT_FALSE(WriteKeratronLink(keratron));
    // The lower-case file name is also found, and its bytes are untouched, because the refusal
    // comes before any write.
    EXPECT_EQ(Read(keratron + "/scout.ini"), "[external programs]\r\n");
}

TEST_F(LinkFiles, TheMedmontLinkFileByteForByte)
{
    const QString links = MakeFolder("Program Files/Medmont/Medmont Studio 4/Links");
    // The old file is longer than nothing, so the exact comparison also shows the file is
    // truncated rather than partly overwritten.
    Write(links + "/CORVIA.LinkSettings", "old file, longer than nothing");
    // The ampersand and angle brackets must come out XML-escaped in Command and ExportPath.
    const QString home = DriveC() + "/R&D <CORVIA>";
    qputenv("CORVIA_HOME", home.toLocal8Bit());
    ASSERT_TRUE(WriteLinkSettingsFile("C:\\Program Files\\Medmont\\Medmont Studio 4\\Links"));
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "\r\n"
        "<Link xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
        "   <DDEApplication>CORVIA</DDEApplication>\r\n"
        "   <DDETopic>Main</DDETopic>\r\n"
        "   <DDEMessage>%f</DDEMessage>\r\n"
        "   <Command>C:\\R&amp;D &lt;CORVIA&gt;\\Mendra.exe</Command>\r\n"
        "   <Arguments>%f</Arguments>\r\n"
        "   <ExportPath>C:\\R&amp;D &lt;CORVIA&gt;</ExportPath>\r\n"
        "   <ExportName>MedmontExport</ExportName>\r\n"
        "   <ExportFormat>UTF8</ExportFormat>\r\n"
        "   <Text>Mendra</Text>\r\n"
        "   <Tooltip>Pass this exam to CORVIA software</Tooltip>\r\n"
        "   <IconFile />\r\n"
        "   <ExportableItems><ExportType>Patient</ExportType><ExportType>E300Exam</ExportType></ExportableItems>\r\n"
        "   <Flags><Flag><Key>ExportE300Bitmaps</Key><Value>false</Value></Flag></Flags>\r\n"
        "</Link>\r\n";
    EXPECT_EQ(Read(links + "/CORVIA.LinkSettings"), expected);
    // Success shows no message box.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LinkFiles, AFolderNotEndingInLinksIsRefused)
{
    // Both folders are refused: one ends in lower-case "links", the other in "Links" plus a
    // trailing backslash.
    for (const QString& folder : {MakeFolder("Studio/links"), MakeFolder("Studio/Links") + "\\"}) {
        ui.messages.clear();
        EXPECT_FALSE(WriteLinkSettingsFile(folder));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "This is not a Links directory. Unsucessful. Press OK to Exit");
        EXPECT_EQ(ui.messages[0].title, "CORVIA");
    }
    EXPECT_FALSE(QFile::exists(DriveC() + "/Studio/links/CORVIA.LinkSettings"));
    EXPECT_FALSE(QFile::exists(DriveC() + "/Studio/Links/CORVIA.LinkSettings"));
}

// LocateTopographers gives one flag per known location; index 0 is the keratron folder and index 4
// the Program Files (x86) Studio 5 Links folder.
TEST_F(LinkFiles, DetectionFindsOnlyTheFoldersThatExist)
{
    MakeFolder("Program Files (x86)/Medmont/Medmont Studio 5/Links");
    EXPECT_EQ(LocateTopographers(), (std::array<bool, 5>{false, false, false, false, true}));
    // The lower-case "keratron" folder still counts, so detection ignores letter case.
    MakeFolder("keratron");
    EXPECT_EQ(LocateTopographers(), (std::array<bool, 5>{true, false, false, false, true}));
}
