/*
 * Checks that the main window's menu items, labels and hidden buttons open the right windows, and
 * that several forms show the expected text, size and pixels. The Launchers fixture installs a
 * ProgramWindows launcher and a modal-show hook before loading the window. The hook records each
 * modal dialog's object name in `opened` instead of running it, and can hand the dialog to
 * `onShow`. Modeless windows bypass the hook, so they are counted through OpenWindows over the
 * visible top-level widgets. TearDown undoes the hook and launcher and deletes modeless leftovers;
 * tests that build forms directly save screenshots into the artefact directory.
 */
#include "MainWindowTestEnv.h"
#include "catalogue/frmAboutCorvia_A.h"
#include "catalogue/frmSettings2.h"
#include "mainwindow/ModalWindows.h"
#include "topography/views/PictureBox.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/frmClassifyTopography.h"
#include "mainwindow/frmInvestigate.h"
#include "spinex1/Spinex1.h"

#include <QAction>
#include <QApplication>
#include <QPrinterInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

// The program's launcher, with modal windows recorded instead of run.
class Launchers : public MainWindowTest
{
protected:
    // The launcher and the hook are installed before Load, so any window the load opens goes
    // through them. The load's own messages are then cleared, so each test sees only the messages
    // it causes.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetWindowLauncher(&windows);
        // The hook it replaces is kept in m_before so TearDown can put it back; without that, the
        // recording lambda, which captures this fixture, would outlive it.
        m_before = SetModalShow([this](QDialog& d) {
            opened.push_back(d.objectName().toStdString());
            if (onShow)
                onShow(d);
        });
        window.Load(StartUpHooks{});
        ui.messages.clear();
    }
    void TearDown() override
    {
        SetModalShow(m_before);
        SetWindowLauncher(nullptr);
        // No object in the fixture owns these two modeless forms. If they were left open, the next
        // test's OpenWindows counts would include them.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmSettings2" || w->objectName() == "frmAddSoftMat")
                delete w;
        MainWindowTest::TearDown();
    }

    QAction* Item(const char* name) { return window.findChild<QAction*>(name); }
    // Only visible windows count, so a window that has been closed but not yet deleted reads as 0.
    static int OpenWindows(const char* name)
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                ++n;
        return n;
    }

    ProgramWindows windows;
    frmTopographerInterface_A window;
    std::vector<std::string> opened;
    // Runs after the name is recorded, letting a test act on the dialog while it is "shown". When
    // it is empty, the dialog is only recorded.
    std::function<void(QDialog&)> onShow;

private:
    ModalShow m_before;
};

} // namespace

TEST_F(Launchers, ShownToolsAndHelpItemsOpenTheirWindowsModally)
{
    Item("mnuUser")->trigger();
    Item("mnuLinkToTopographer")->trigger();
    Item("mnuAbout")->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{"frmUser", "frmLinkToTopographer", "frmAboutCorvia_A"}));
}

TEST_F(Launchers, HiddenItemsStayHiddenAndTheirShortcutOpensNothing)
{
    for (const char* name : {"mnuAddRigidMaterial", "mnuEditRigidMaterials", "mnuAddSoftMaterial",
                             "mnuEditSoftMaterials", "mnuEccentricitySettings", "mnuHelpTopics"})
        EXPECT_FALSE(Item(name)->isVisible()) << name;
    // Shortcuts reach the window only while it is shown and active. Ctrl+U, belonging to a visible
    // item, is the control case that proves key clicks arrive at all.
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(opened.empty());
    QTest::keyClick(&window, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(opened, (std::vector<std::string>{"frmUser"}));
}

TEST_F(Launchers, HiddenItemsCommandsAreBuiltLikeTheOthers)
{
    Item("mnuAddRigidMaterial")->trigger();
    Item("mnuEditRigidMaterials")->trigger();
    Item("mnuEditSoftMaterials")->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{"frmAddRGP", "frmEditRGP", "frmEditSoftMat"}));
    // Unlike the three before it, this command opens a modeless window, so it is counted on screen
    // instead of in `opened`.
    Item("mnuAddSoftMaterial")->trigger();
    EXPECT_EQ(OpenWindows("frmAddSoftMat"), 1);
    EXPECT_EQ(opened.size(), 3u); // modeless: not through the modal seam
}

TEST_F(Launchers, EccentricitySettingsTwiceGivesOneWindow)
{
    // A second trigger while the window is open must bring up the same window, not a second one.
    Item("mnuEccentricitySettings")->trigger();
    Item("mnuEccentricitySettings")->trigger();
    EXPECT_EQ(OpenWindows("frmSettings2"), 1);
    EXPECT_TRUE(opened.empty());
    // Once closed, the command opens it afresh.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmSettings2")
            w->close();
    // Flushing deferred deletes lets a window that deletes itself on close be gone before it is
    // counted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenWindows("frmSettings2"), 0);
    Item("mnuEccentricitySettings")->trigger();
    EXPECT_EQ(OpenWindows("frmSettings2"), 1);
}

TEST_F(Launchers, PictureLabelAndHelpOpenTheAboutBoxAndAClickClosesIt)
{
    bool closedByClick = false;
    // The dialog is shown for real and clicked inside its area at (100, 100). The click must both
    // hide it and leave it Accepted.
    onShow = [&](QDialog& d) {
        d.show();
        QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(100, 100));
        closedByClick = !d.isVisible() && d.result() == QDialog::Accepted;
    };
    QTest::mouseClick(window.findChild<QLabel*>("Image1"), Qt::LeftButton);
    EXPECT_TRUE(closedByClick);
    closedByClick = false;
    QTest::mouseClick(window.findChild<QLabel*>("Label4"), Qt::LeftButton);
    EXPECT_TRUE(closedByClick);
    Item("mnuAbout")->trigger();
    // One record each for the picture, the label and the menu item, all opening the same about
    // box.
    EXPECT_EQ(opened, (std::vector<std::string>{"frmAboutCorvia_A", "frmAboutCorvia_A", "frmAboutCorvia_A"}));
}

TEST_F(Launchers, TheAboutBoxShowsItsVersionOnTheArtwork)
{
    frmAboutCorvia_A about;
    EXPECT_EQ(about.Label1->text(), "Version: Z140411 QEV");
    EXPECT_EQ(about.size(), QSize(620, 644));
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    const QImage shot = about.grab().toImage();
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/frmAboutCorvia_A.png")));
    // The version in the program's teal somewhere on its line.
    bool teal = false;
    // The search box runs x 28 to 302 and y 586 to 601. This is the band holding the version line,
    // and any single pixel of exactly the teal passes.
    for (int x = 28; x < 28 + 275 && !teal; ++x)
        for (int y = 586; y < 602 && !teal; ++y)
            teal = shot.pixelColor(x, y) == QColor(0, 154, 166);
    EXPECT_TRUE(teal);
}

TEST_F(Launchers, TheHiddenSagButtonOpensTheSagGraphWhichDrawsOnSpin)
{
    QPushButton* sag = window.findChild<QPushButton*>("cmdCorneaSag");
    ASSERT_NE(sag, nullptr);
    EXPECT_FALSE(sag->isVisible());
    // click() works on a hidden button, so the command behind it can be tested even though users
    // cannot reach it.
    sag->click();
    EXPECT_EQ(opened, (std::vector<std::string>{"frmInvestigate"}));

    frmInvestigate graph;
    EXPECT_EQ(graph.windowTitle(), "Graph of corneal sag around the selected radius");
    EXPECT_EQ(graph.Spinex11->Text(), "0.00");
    // Drawn on load: the axis under the plot, 20 pixels above the bottom.
    const Picture& p = graph.Picture1->Pic();
    // The axis pixel is checked on the off-screen picture before show(), proving the graph is
    // drawn at construction, not on first paint.
    EXPECT_EQ(QColor(p.Image().pixel(10, p.Height() - 20)), QColor(20, 105, 20));
    graph.show();
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(graph.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/frmInvestigate.png")));
}

TEST_F(Launchers, TheHiddenPrintThisLensButtonPrintsTheOrderPage)
{
    // The expected message appears only when no printer exists. On a machine with a default
    // printer the test is skipped instead of printing.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here";
    QPushButton* print = window.findChild<QPushButton*>("cmdPrintLens");
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->isVisible());
    print->click();
    // Without a printer the order page cannot go out, and the user is told so.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "No printer is installed, so the order cannot be printed. Nothing was logged.\n"
                                   "Connect a printer, or use Print To PDF.");
    EXPECT_EQ(ui.messages[0].title, "Print order");
}

TEST_F(Launchers, TheClassificationGuideShowsItsFourClasses)
{
    frmClassifyTopography guide;
    EXPECT_EQ(guide.windowTitle(), "Classification of Corneal Topography");
    // The first of the four options starts checked, and index 3 is the last class.
    EXPECT_TRUE(guide.optClassify[0]->isChecked());
    EXPECT_EQ(guide.optClassify[3]->text(), "Other irregular");
    const auto* cone = guide.findChild<QLabel*>("keratoconus.png");
    ASSERT_NE(cone, nullptr);
    EXPECT_FALSE(cone->pixmap().isNull());
    guide.show();
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(guide.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/frmClassifyTopography.png")));
    // Close must hide the guide; the guide lives on the stack, so no deletion is involved.
    guide.cmdClose->click();
    EXPECT_FALSE(guide.isVisible());
}
