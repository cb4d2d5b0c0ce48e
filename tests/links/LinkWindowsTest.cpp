/*
 * Drives the two link-installing windows through their buttons, with no real dialogs.
 * frmLinkToTopographer gets a callback that records the object name of each dialog it would show,
 * so tests can check which dialogs appeared without blocking. frmMakeIniFiles gets a callback that
 * lets a test pick an option on frmSelect and then presses OK. The waiting state, CheckDelayMs and
 * ui.busyDepth expose the delayed second check that follows a link-file write. Rows are reached by
 * index into window->rows, in the same order as the LocateTopographers flags.
 */
#include "FullDisk.h"
#include "LinksTestEnv.h"
#include "import/links/frmLinkToTopographer.h"
#include "import/links/frmMakeIniFiles.h"
#include "import/links/frmSelect.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// Indexes into window->rows: 0 is the Keratron row, 3 the plain Program Files Studio 5 row and 4
// its x86 counterpart; the tests use row 1 for Studio 4.
constexpr std::size_t Keratron = 0;
constexpr std::size_t Studio5x86 = 4;
constexpr std::size_t Studio5 = 3;

} // namespace

class LinkWindow : public LinksTest
{
protected:
    void SetUp() override
    {
        LinksTest::SetUp();
        // The callback stands in for showing a modal dialog, so a test runs straight through and
        // checks the recorded names afterwards.
        window = std::make_unique<frmLinkToTopographer>(nullptr, [this](QDialog& d) {
            shown.push_back(d.objectName().toStdString());
        });
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture restores WINEPREFIX, so it goes while
        // its environment is still in place.
        window.reset();
        LinksTest::TearDown();
    }
    // Uses isHidden rather than isVisible because the window is usually never shown, and then
    // isVisible would be false for every child.
    static bool Shown(QWidget* w) { return !w->isHidden(); }

    std::unique_ptr<frmLinkToTopographer> window;
    std::vector<std::string> shown;
};

TEST_F(LinkWindow, DetectionShowsTheRowsFoundAndTheKeratronCross)
{
    MakeFolder("Program Files (x86)/Medmont/Medmont Studio 5/Links");
    // Scans for topographers, filling in each row from the found flags.
    window->cmdLocateTopographers->click();
    for (std::size_t i = 0; i < window->rows.size(); ++i) {
        const auto& row = window->rows[i];
        EXPECT_EQ(Shown(row.imgTick), i == Studio5x86) << i;
        EXPECT_EQ(Shown(row.location), i == Studio5x86) << i;
        EXPECT_EQ(Shown(row.install), i == Studio5x86) << i;
        // The cross appears only on the Keratron row when its folder is missing; other missing
        // rows show nothing.
        EXPECT_EQ(Shown(row.imgCross), i == Keratron) << i;
    }
    window->show();
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    // Screenshots go to CORVIA_ARTEFACT_DIR for inspection; the help picture is toggled by
    // Command4 and hidden again by Command5.
    EXPECT_TRUE(window->grab().save(CORVIA_ARTEFACT_DIR "/frmLinkToTopographer.png"));
    window->Command4->click();
    EXPECT_TRUE(Shown(window->Picture1));
    EXPECT_TRUE(window->grab().save(CORVIA_ARTEFACT_DIR "/frmLinkToTopographer-help.png"));
    window->Command5->click();
    EXPECT_FALSE(Shown(window->Picture1));
}

TEST_F(LinkWindow, TheKeratronRowReportsItsResult)
{
    MakeFolder("Keratron");
    window->cmdLocateTopographers->click();
    window->rows[Keratron].install->click();
    EXPECT_EQ(window->rows[Keratron].lblIsDone->text(), "FAILED to install Keratron link");
    EXPECT_TRUE(Shown(window->rows[Keratron].imgFail));
    // After a failure the button stays enabled, so the user can retry once scout.ini exists.
    EXPECT_TRUE(window->rows[Keratron].install->isEnabled());
    Write(DriveC() + "/Keratron/scout.ini", "");
    window->rows[Keratron].install->click();
    EXPECT_EQ(window->rows[Keratron].lblIsDone->text(), "Keratron link installed");
    EXPECT_TRUE(Shown(window->rows[Keratron].imgSuccess));
    EXPECT_FALSE(Shown(window->rows[Keratron].imgFail));
    // After success the images swap and the button is disabled, so the link cannot be added twice.
    EXPECT_FALSE(window->rows[Keratron].install->isEnabled());
}

// On a full disk neither link is reported installed: scout.ini keeps its bytes, and no
// empty Medmont link file is left for Medmont to read.
TEST_F(LinkWindow, OnAFullDiskNoLinkIsReportedInstalled)
{
    // FullDisk mounts a small file system on the folder; without root it does not mount and the
    // test is skipped.
    FullDisk keratron(MakeFolder("Keratron"));
    const QString links = MakeFolder("Program Files (x86)/Medmont/Medmont Studio 5/Links");
    FullDisk medmont(links);
    if (!keratron.Mounted() || !medmont.Mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QByteArray scout = "[external programs]\r\ndevice=Other,C:\\Other\\other.exe\r\n";
    Write(DriveC() + "/Keratron/scout.ini", scout);
    ASSERT_TRUE(keratron.Fill(4096)); // room for the backup copy, none for the new file
    ASSERT_TRUE(medmont.Fill());

    window->cmdLocateTopographers->click();
    window->rows[Keratron].install->click();
    EXPECT_EQ(window->rows[Keratron].lblIsDone->text(), "FAILED to install Keratron link");
    EXPECT_TRUE(window->rows[Keratron].install->isEnabled());
    // The failed write leaves scout.ini byte-for-byte as it was.
    EXPECT_EQ(Read(DriveC() + "/Keratron/scout.ini"), scout);

    window->rows[Studio5x86].install->click();
    // A failed write starts no delayed check.
    EXPECT_FALSE(window->Waiting());
    EXPECT_EQ(window->rows[Studio5x86].lblIsDone->text(), "FAILED to install Medmont link");
    // No empty link file is left behind.
    EXPECT_FALSE(QFile::exists(links + "/CORVIA.LinkSettings"));
}

TEST_F(LinkWindow, AMedmontLinkIsLookedForAgainAfterTheWait)
{
    MakeFolder("Program Files/Medmont/Medmont Studio 5/Links");
    MakeFolder("Program Files (x86)/Medmont/Medmont Studio 5/Links");
    window->cmdLocateTopographers->click();
    // Studio5 is chosen while the x86 folder also exists, to show that success disables both
    // Studio 5 rows.
    window->rows[Studio5].install->click();
    EXPECT_TRUE(window->Waiting());
    // The busy indicator is held for exactly the length of the wait.
    EXPECT_EQ(ui.busyDepth, 1);
    EXPECT_FALSE(window->rows[Studio5].install->isEnabled());
    EXPECT_TRUE(window->rows[Studio5].lblIsDone->isHidden());
    // Halfway through the delay the check has not run yet.
    QTest::qWait(frmLinkToTopographer::CheckDelayMs / 2);
    EXPECT_TRUE(window->Waiting());
    // QTRY polls until the wait ends, for at most one delay.
    QTRY_VERIFY_WITH_TIMEOUT(!window->Waiting(), frmLinkToTopographer::CheckDelayMs);
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_EQ(window->rows[Studio5].lblIsDone->text(), "Medmont Studio 5 link installed");
    EXPECT_FALSE(window->rows[Studio5].install->isEnabled());
    EXPECT_FALSE(window->rows[Studio5x86].install->isEnabled());
    // No dialog was shown, so the second check found the file still there.
    EXPECT_TRUE(shown.empty());
}

TEST_F(LinkWindow, ALinkFileGoneAfterTheWaitBringsTheNotice)
{
    const QString links = MakeFolder("Program Files/Medmont/Medmont Studio 4/Links");
    window->cmdLocateTopographers->click();
    window->rows[1].install->click();
    // Deleting the file during the wait makes the second check find it gone.
    ASSERT_TRUE(QFile::remove(links + "/CORVIA.LinkSettings"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->Waiting(), 2 * frmLinkToTopographer::CheckDelayMs);
    // The lost file brings up frmLinkFail, and the row goes back to its ready state so it can be
    // retried.
    EXPECT_EQ(shown, (std::vector<std::string>{"frmLinkFail"}));
    EXPECT_TRUE(window->rows[1].lblIsDone->isHidden());
    EXPECT_TRUE(window->rows[1].install->isEnabled());
}

TEST_F(LinkWindow, ClosingTheWindowDuringTheWaitCancelsTheCheck)
{
    const QString links = MakeFolder("Program Files/Medmont/Medmont Studio 4/Links");
    window->cmdLocateTopographers->click();
    window->rows[1].install->click();
    ASSERT_EQ(ui.busyDepth, 1);
    // Closing and destroying the window mid-wait must release the busy indicator.
    window->cmdClose->click();
    window.reset();
    EXPECT_EQ(ui.busyDepth, 0);
    QFile::remove(links + "/CORVIA.LinkSettings");
    // Waits past the delay to show that the cancelled check never fires.
    QTest::qWait(frmLinkToTopographer::CheckDelayMs + 200);
    EXPECT_TRUE(shown.empty());
}

TEST_F(LinkWindow, InstallMedmontLinkHereWritesWaitsAndReports)
{
    const QString links = MakeFolder("Somewhere/Links");
    // Each entry in ui.paths answers one folder dialog.
    ui.paths = {links.toStdString()};
    // Command2 asks for a folder and shows it in lblManualLocation.
    window->Command2->click();
    EXPECT_EQ(window->lblManualLocation->text(), links);
    EXPECT_TRUE(Shown(window->cmdInstallManualMedmont));
    window->cmdInstallManualMedmont->click();
    // The button is disabled during the wait, which then leads to the success text.
    EXPECT_FALSE(window->cmdInstallManualMedmont->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!window->Waiting(), 2 * frmLinkToTopographer::CheckDelayMs);
    EXPECT_EQ(window->lblManualIsDone->text(), "Medmont link installed");
    EXPECT_TRUE(QFile::exists(links + "/CORVIA.LinkSettings"));

    // A folder that is no Links folder: the message, then the failure in the label.
    ui.paths = {MakeFolder("Elsewhere").toStdString()};
    window->Command2->click();
    window->cmdInstallManualMedmont->click();
    // A folder not ending in Links brings the message first; only then does the label show the
    // failure.
    EXPECT_EQ(ui.messages.back().text, "This is not a Links directory. Unsucessful. Press OK to Exit");
    EXPECT_EQ(window->lblManualIsDone->text(), "FAILED to install Medmont link");
}

TEST_F(LinkWindow, ManualKeratronWithoutScoutIniFailsAndCancellingKeepsTheChoice)
{
    const QString folder = MakeFolder("Mine");
    ui.paths = {folder.toStdString()};
    window->Command2->click();
    // ui.paths is now empty, so this dialog is cancelled and the folder chosen before stays.
    window->Command2->click(); // cancelled
    EXPECT_EQ(window->lblManualLocation->text(), folder);
    window->cmdInstallManualKeratron->click();
    EXPECT_EQ(window->lblManualIsDone->text(), "FAILED to install Keratron link");
    // Nothing is created in the folder, not even a backup.
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// ---- The step-by-step form ----

class MakeIniFiles : public LinksTest
{
protected:
    void SetUp() override
    {
        LinksTest::SetUp();
        // The callback assumes every dialog passed in is a frmSelect. It applies the test's
        // optional choice, then presses that dialog's OK, so each step runs without blocking.
        form = std::make_unique<frmMakeIniFiles>(nullptr, [this](QDialog& d) {
            auto& select = static_cast<frmSelect&>(d);
            if (choice)
                choice(select);
            select.Command1->click();
        });
        // The form is shown, so isVisible can later tell that the form hid itself.
        form->show();
    }
    // Each press of the form's OK runs the current step and moves the step machine on.
    void Ok() { form->Command1->click(); }
    // Reads the current step's name, so a test can check where the sequence stands.
    QString State() const { return MakeIniFilesSteps::StateName(form->Steps().CurrentState()); }

    std::unique_ptr<frmMakeIniFiles> form;
    std::function<void(frmSelect&)> choice;
};

TEST_F(MakeIniFiles, AKeratronWithScoutIniIsLinkedAndTheFormHidesAfterwards)
{
    Write(MakeFolder("Keratron") + "/scout.ini", "[external programs]\r\n");
    Ok();
    // The first OK finds scout.ini and moves to the Keratron step.
    EXPECT_EQ(State(), "DoKeratron");
    EXPECT_EQ(form->Label1->text(), "You appear to have the Keratron Topographer installed here.\r\n\r\n"
                                    "Press OK to install CORVIA as an icon inside Keratron");
    Ok();
    // The second OK writes the link and then looks for Studio 4.
    EXPECT_EQ(form->Label1->text(), "Successfully installed Keratron Link.\r\n\r\nPlease press OK to continue");
    EXPECT_TRUE(Read(DriveC() + "/Keratron/scout.ini").contains("device=CORVIA, "));
    EXPECT_EQ(State(), "FindMedmontStudio4");
    Ok();
    EXPECT_EQ(State(), "Manual");
    // With no Studio 4 folder, the next OK reaches Manual, and the form hides.
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MakeIniFiles, NothingFoundEndsAtTheManualText)
{
    // Folders pile up over the loop: first none, then a Keratron folder without scout.ini, then a
    // Studio 4 folder without Links. Each still ends at TryManual.
    for (const char* folder : {"", "Keratron", "Program Files/Medmont/Medmont Studio 4"}) {
        if (*folder)
            MakeFolder(folder);
        // A fresh form, neither shown nor given a callback, so only the first OK is pressed.
        frmMakeIniFiles f;
        f.Command1->click();
        EXPECT_EQ(MakeIniFilesSteps::StateName(f.Steps().CurrentState()), "TryManual") << folder;
        EXPECT_TRUE(f.Label1->text().startsWith("We looked in the default places")) << folder;
    }
}

TEST_F(MakeIniFiles, AStudioFourLinkNamesKilbarra)
{
    const QString links = MakeFolder("Program Files/Medmont/Medmont Studio 4/Links");
    Ok();
    EXPECT_EQ(State(), "DoMedmontStudio4");
    Ok();
    // The Studio 4 file carries Kilbarra as its Text.
    EXPECT_TRUE(Read(links + "/CORVIA.LinkSettings").contains("\r\n   <Text>Kilbarra</Text>\r\n"));
    EXPECT_EQ(form->Label1->text(), "Successfully installed Medmont Link.\r\n\r\nPlease press OK to exit");
    EXPECT_EQ(State(), "FindMedmontStudio5");
}

TEST_F(MakeIniFiles, TheManualPathWritesIntoTheShownFolder)
{
    const QString links = MakeFolder("Other/Links");
    // Option3 on frmSelect picks the topographer for the manual path.
    choice = [](frmSelect& s) { s.Option3->setChecked(true); };
    Ok();
    Ok();
    EXPECT_EQ(State(), "DoManual");
    // Dir1 is enabled only while the user must pick the Links folder.
    EXPECT_TRUE(form->Dir1->isEnabled());
    EXPECT_TRUE(form->Label1->text().startsWith("Please locate the Links subdirectory"));
    // ShowFolder stands in for browsing to a folder in Dir1.
    form->ShowFolder(links);
    Ok();
    EXPECT_EQ(State(), "Done");
    EXPECT_TRUE(Read(links + "/CORVIA.LinkSettings").contains("Kilbarra"));
    // After the write, Dir1 is locked and one more OK hides the form.
    EXPECT_FALSE(form->Dir1->isEnabled());
    Ok();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MakeIniFiles, NoTopographerChosenWritesNothing)
{
    const QString links = MakeFolder("Other/Links");
    // No choice is set, so the select dialog is accepted with nothing picked.
    Ok();
    Ok();
    form->ShowFolder(links);
    Ok();
    EXPECT_EQ(State(), "Done");
    // The sequence still reaches Done, but no link file is written.
    EXPECT_FALSE(QFile::exists(links + "/CORVIA.LinkSettings"));
}

TEST_F(MakeIniFiles, AFailedWriteSaysSoInsteadOfSuccess)
{
    Write(MakeFolder("Keratron") + "/scout.ini", "[external programs]\r\n");
    // A comma in the program folder makes the link line fail to build.
    qputenv("CORVIA_HOME", (DriveC() + "/Prog,ram").toLocal8Bit());
    Ok();
    Ok();
    // The step shows the failure text instead of the success text, and scout.ini keeps its bytes.
    EXPECT_EQ(form->Label1->text(), "FAILED to install Keratron link");
    EXPECT_EQ(Read(DriveC() + "/Keratron/scout.ini"), "[external programs]\r\n");
}
