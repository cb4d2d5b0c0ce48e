/*
 * Drives the practice-details window and the settings window through their buttons, answering each
 * confirmation from the queue in ui.answers, then checks the messages shown, the global user
 * record and preferences, and the bytes of USER.DAT and PREFS.DAT. The user fixture writes a known
 * USER.DAT and PREFS.DAT and loads them, so every window opens on those values. The settings
 * fixture reuses it and adds a click on a spin box's upper arrow. Failing writes come from a
 * directory standing where a file goes, or from a filled small file system, and those tests check
 * that file and memory keep their earlier contents.
 */
#include "FullDisk.h"
#include "WindowTestEnv.h"
#include "catalogue/PrefsFiles.h"
#include "catalogue/frmSettings2.h"
#include "catalogue/frmUser.h"
#include "common/FixedText.h"
#include "spinex1/Spinex1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Builds one USER.DAT line: the text padded with spaces to width, in quotes, ended by CR LF.
// Quoted("555", 50) gives a quote, 555, 47 spaces, a quote and CR LF. Text must not be longer than
// width.
std::string Quoted(const std::string& text, std::size_t width)
{
    return "\"" + text + std::string(width - text.size(), ' ') + "\"\r\n";
}

// The twelve members in file order, each at its width; the fourth holds "OLD FOURTH" so a save can
// be seen to replace it.
const std::string UserDat = Quoted("ACC-7", 50) + Quoted("Eye Care", 50) + Quoted("J Bloggs", 100) +
                            Quoted("OLD FOURTH", 50) + Quoted("1 Road", 100) + Quoted("", 100) + Quoted("", 100) +
                            Quoted("", 100) + Quoted("ZZ1 1ZZ", 10) + Quoted("555", 50) + Quoted("", 50) +
                            Quoted("a@b.example", 50);

} // namespace

class UserWindow : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        WriteBytes(File("USER.DAT"), UserDat);
        // Six values, one per line: chord diameter 6, mode 1 and four zeros.
        WriteBytes(File("PREFS.DAT"), "6\r\n1\r\n0\r\n0\r\n0\r\n0\r\n");
        // An assertion here stops the test, so no test runs on values that failed to load.
        ASSERT_TRUE(LoadUserAndPrefs());
    }
};

TEST_F(UserWindow, ShowsEachMemberTrimmedInItsBox)
{
    frmUser w;
    EXPECT_EQ(w.txtAccountNumber->text(), "ACC-7");
    EXPECT_EQ(w.txtPracticeName->text(), "Eye Care");
    EXPECT_EQ(w.txtPostcode->text(), "ZZ1 1ZZ");
    EXPECT_EQ(w.txtEmail->text(), "a@b.example");
    EXPECT_EQ(w.windowTitle(), "Mendra > User Details");
    EXPECT_EQ(w.size(), QSize(574, 470));
    w.show();
    SaveShot(w, "frmUser");
}

TEST_F(UserWindow, OnlyYesReplacesTheDetailsAndTheFocusGoesToClose)
{
    // No and Cancel each leave the file and the record untouched, and a fresh window is made for
    // each answer.
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Cancel}) {
        frmUser w;
        w.txtPracticeName->setText("Changed");
        // Each confirmation takes the next answer from this queue, in order.
        ui.answers = {answer};
        w.cmdSave->click();
        EXPECT_EQ(ReadBytes(File("USER.DAT")), UserDat);
        EXPECT_EQ(TrimBlanks(UserDetails.PracticeName), "Eye Care");
        EXPECT_EQ(w.focusWidget(), w.cmdClose);
    }
    frmUser w;
    w.txtPracticeName->setText("New Practice");
    ui.answers = {MsgAnswer::Yes};
    w.cmdSave->click();
    // The messages are not cleared between rounds, so index 0 and 1 are the No and Cancel
    // confirmations and index 2 is the one answered Yes.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[2].text,
              "CONFIRM: Do you want to replace the current user details with the displayed values?");
    EXPECT_EQ(ui.messages[2].title, "Update User Details");
    EXPECT_EQ(ui.messages[2].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(TrimBlanks(UserDetails.PracticeName), "New Practice");
    EXPECT_EQ(w.focusWidget(), w.cmdClose);
    const std::string file = ReadBytes(File("USER.DAT"));
    // The new name is stored padded to the 50-character width of the practice name.
    EXPECT_NE(file.find(Quoted("New Practice", 50)), std::string::npos);
}

TEST_F(UserWindow, SavingWritesNotUsedAsTheFourthLine)
{
    frmUser w;
    ui.answers = {MsgAnswer::Yes};
    w.cmdSave->click();
    const QList<QByteArray> lines = QByteArray::fromStdString(ReadBytes(File("USER.DAT"))).split('\n');
    ASSERT_GE(lines.size(), 4);
    // Splitting on LF leaves CR at the end of each line. The fourth line's "OLD FOURTH" is
    // replaced by NOT USED padded to 50 (8 + 42).
    EXPECT_EQ(lines[3].toStdString(), "\"NOT USED" + std::string(42, ' ') + "\"\r");
}

TEST_F(UserWindow, ALongPracticeNameIsCutToItsWidthAndShownCut)
{
    // Sixty characters, ten more than the practice name's width of 50.
    const QString sixty = QString(60, 'x');
    {
        frmUser w;
        w.txtPracticeName->setText(sixty);
        ui.answers = {MsgAnswer::Yes};
        w.cmdSave->click();
    }
    // A second window opens after the first is destroyed and shows the stored value, cut to 50.
    frmUser again;
    EXPECT_EQ(again.txtPracticeName->text(), QString(50, 'x'));
}

TEST_F(UserWindow, AFailedWriteKeepsTheDetailsAndTheFocus)
{
    // A directory where USER.DAT belongs makes the write fail.
    ASSERT_TRUE(QFile::remove(File("USER.DAT")));
    ASSERT_TRUE(QDir().mkpath(File("USER.DAT")));
    frmUser w;
    w.txtTel->setFocus();
    w.txtPracticeName->setText("Lost?");
    ui.answers = {MsgAnswer::Yes};
    w.cmdSave->click();
    // Two messages: the confirmation, then the error.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Error during update\r\nFilename refers to a directory.");
    EXPECT_EQ(TrimBlanks(UserDetails.PracticeName), "Eye Care");
    // On failure the focus is not moved to Close.
    EXPECT_NE(w.focusWidget(), w.cmdClose);
}

// Saving the practice details and the settings on a full disk: the user is told in plain
// words, and the files keep their bytes, so the next start reads them as before.
TEST_F(UserWindow, SavesOnAFullDiskSayTheDiskIsFullAndKeepTheFiles)
{
    // The settings bytes are kept so they can be written again and compared after the failed save.
    const std::string prefs = ReadBytes(File("PREFS.DAT"));
    FullDisk disk(Home());
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    // Both files are written before Fill, so they exist before space runs out.
    WriteBytes(File("USER.DAT"), UserDat);
    WriteBytes(File("PREFS.DAT"), prefs);
    ASSERT_TRUE(disk.Fill());

    frmUser user;
    user.txtPracticeName->setText("New Practice");
    ui.answers = {MsgAnswer::Yes};
    user.cmdSave->click();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Error during update\r\nThe disk is full.");

    frmSettings2 settings;
    settings.show();
    QWidget* arrows = settings.spxChordDiameterE->ArrowButtons();
    // A click 2 pixels below the top centre of the arrows hits the upper arrow, raising the
    // diameter one step.
    QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
    ui.answers = {MsgAnswer::Yes};
    settings.cmdApply->click();
    EXPECT_EQ(ui.messages.back().text, "Error during update\r\nThe disk is full.");
    // Apply stays enabled, so the change can be tried again.
    EXPECT_TRUE(settings.cmdApply->isEnabled());
    settings.hide();

    EXPECT_EQ(ReadBytes(File("USER.DAT")), UserDat);
    EXPECT_EQ(ReadBytes(File("PREFS.DAT")), prefs);
    disk.Free();
    // Once space is freed, a reload gives the old practice name and diameter.
    ASSERT_TRUE(LoadUserAndPrefs());
    EXPECT_EQ(TrimBlanks(UserDetails.PracticeName), "Eye Care");
    EXPECT_DOUBLE_EQ(ChordDiameter, 6.0);
}

class SettingsWindow : public UserWindow
{
protected:
    // One click moves the diameter one step, 6.000 to 6.100 in the tests below.
    static void SpinUp(Spinex1* spin)
    {
        QWidget* arrows = spin->ArrowButtons();
        QTest::mouseClick(arrows, Qt::LeftButton, {}, QPoint(arrows->width() / 2, 2));
    }
};

TEST_F(SettingsWindow, OpensCleanWithTheStoredDiameter)
{
    frmSettings2 w;
    EXPECT_DOUBLE_EQ(w.spxChordDiameterE->Value(), 6.0);
    EXPECT_EQ(w.spxChordDiameterE->Text(), "6.000");
    // Apply starts disabled while the shown value matches the stored one.
    EXPECT_FALSE(w.cmdApply->isEnabled());
    w.show();
    SaveShot(w, "frmSettings2");
    w.cmdCancel->click();
    // Cancel with nothing changed asks nothing and leaves PREFS.DAT as written.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadBytes(File("PREFS.DAT")), "6\r\n1\r\n0\r\n0\r\n0\r\n0\r\n");
}

TEST_F(SettingsWindow, OneSpinThenYesWritesTheNewDiameterAndModeThree)
{
    frmSettings2 w;
    w.show();
    SpinUp(w.spxChordDiameterE);
    EXPECT_EQ(w.spxChordDiameterE->Text(), "6.100");
    EXPECT_TRUE(w.cmdApply->isEnabled());
    ui.answers = {MsgAnswer::Yes};
    w.cmdApply->click();
    // The file gets 6.1 and mode 3, though the loaded mode was 1.
    EXPECT_EQ(ReadBytes(File("PREFS.DAT")), "6.1\r\n3\r\n0\r\n0\r\n0\r\n0\r\n");
    EXPECT_DOUBLE_EQ(ChordDiameter, 6.1);
    EXPECT_EQ(CornealModelMode, 3);
    EXPECT_FALSE(w.cmdApply->isEnabled());
}

TEST_F(SettingsWindow, CloseAfterAChangeFollowsTheAnswers)
{
    struct Case
    {
        std::deque<MsgAnswer> answers;
        bool closed;
        const char* prefs;
    };
    // The first answer goes to the question on closing, the second to the save confirmation that a
    // Yes leads to. Cancel keeps the window, No closes without saving, and Yes then No also closes
    // without saving.
    const Case cases[] = {
        {{MsgAnswer::Cancel}, false, "6\r\n1\r\n0\r\n0\r\n0\r\n0\r\n"},
        {{MsgAnswer::No}, true, "6\r\n1\r\n0\r\n0\r\n0\r\n0\r\n"},
        {{MsgAnswer::Yes, MsgAnswer::No}, true, "6\r\n1\r\n0\r\n0\r\n0\r\n0\r\n"},
        {{MsgAnswer::Yes, MsgAnswer::Yes}, true, "6.1\r\n3\r\n0\r\n0\r\n0\r\n0\r\n"},
    };
    for (const Case& c : cases) {
        // Rewritten for each case, so every case starts from the same file.
        WriteBytes(File("PREFS.DAT"), "6\r\n1\r\n0\r\n0\r\n0\r\n0\r\n");
        frmSettings2 w;
        w.show();
        SpinUp(w.spxChordDiameterE);
        ui.answers = c.answers;
        w.cmdCancel->click();
        EXPECT_EQ(w.isVisible(), !c.closed);
        EXPECT_EQ(ReadBytes(File("PREFS.DAT")), c.prefs);
        if (!c.closed) {
            EXPECT_TRUE(w.cmdApply->isEnabled());
        }
        w.hide();
    }
}

TEST_F(SettingsWindow, AFailingSaveOnCloseKeepsTheWindowAndTheValue)
{
    frmSettings2 w;
    w.show();
    SpinUp(w.spxChordDiameterE);
    ASSERT_TRUE(QFile::remove(File("PREFS.DAT")));
    ASSERT_TRUE(QDir().mkpath(File("PREFS.DAT")));
    // Yes to closing with a save, Yes to the confirmation; the write then fails.
    ui.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    w.cmdCancel->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.cmdApply->isEnabled());
    EXPECT_EQ(w.spxChordDiameterE->Text(), "6.100");
    // Memory still holds 6.0, because it changes only after a write succeeds.
    EXPECT_DOUBLE_EQ(ChordDiameter, 6.0);
    EXPECT_EQ(ui.messages.back().text, "Error during update\r\nFilename refers to a directory.");
    w.hide();
}

TEST_F(SettingsWindow, AStoredDiameterOutsideTheLimitsOpensWithSaveEnabled)
{
    // A stored 12 opens as 6.000 with Apply enabled and no beep.
    ChordDiameter = 12;
    frmSettings2 w;
    EXPECT_EQ(w.spxChordDiameterE->Text(), "6.000");
    EXPECT_TRUE(w.cmdApply->isEnabled());
    EXPECT_EQ(ui.beeps, 0);
}
