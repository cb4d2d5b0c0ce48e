/*
 * Tests how exam import commands reach their importer hooks, in three parts. The first is the text
 * dispatch that chooses an importer for a command-line or link-request command. The second is the
 * local socket server that receives link requests. The third is the main window's import menu
 * commands. LinkServer builds a LocalImportServer whose hooks only record what they are asked, so
 * tests can check reply order, refusals, queuing while mayRun is false, and survival under idle or
 * flooding clients. ConnectionFlood and FewFileDescriptors create descriptor pressure from a
 * forked child and a lowered limit. ProgramImports starts a real window with ExamImportWiring and
 * checks patient, tree and page state after each import.
 */
#include "LinkClient.h"
#include "MainWindowTestEnv.h"
#include "SyntheticTopography.h"
#include "mainwindow/ExamImportCommand.h"
#include "mainwindow/ExamImportWiring.h"
#include "mainwindow/ImportRequestFrame.h"
#include "mainwindow/LocalImportServer.h"
#include "mainwindow/frmNewKeratronMapSummary.h"
#include "mainwindow/frmTopographerInterface_A.h"
#include "database/PatientTree.h"
#include "database/PatientTreeKey.h"
#include "mainwindow/ExamPage.h"
#include "mainwindow/PatientPage.h"
#include "import/OculusImport.h"
#include "mainwindow/ExamImportCommands.h"
#include "topography/Analyser.h"

#include <QSettings>
#include <filesystem>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What each importer was asked to do, one text per call.
ExamImporters Recording(std::vector<std::string>& log)
{
    // Each hook appends its name and argument, so an empty argument shows as empty brackets and a
    // hook that is never called adds nothing.
    ExamImporters i;
    i.medmont = [&log](std::string& path) { log.push_back("Medmont[" + path + "]"); };
    i.keratron = [&log](const std::string& f) { log.push_back("Keratron[" + f + "]"); };
    i.topCon = [&log](const std::string& f) { log.push_back("TopCon[" + f + "]"); };
    return i;
}

// A child process that opens `count` connections to the socket and holds them, sending
// nothing, until the object goes; its end closes them all.
class ConnectionFlood
{
public:
    ConnectionFlood(const QString& socketPath, int count)
    {
        // The address starts zeroed and the copy stops one byte short of sun_path, so an over-long
        // path is cut but keeps its terminating NUL.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::copy_n(path.constData(), std::min<std::size_t>(path.size(), sizeof address.sun_path - 1),
                    address.sun_path);
        // If the pipe cannot be made, m_child stays 0. If fork fails, m_child is negative. In both
        // cases Started reports false and End does nothing.
        if (::pipe(m_release) != 0)
            return;
        m_child = ::fork();
        // The child closes its copy of the write end. Otherwise that open copy would keep its own
        // read from ever seeing end of file.
        if (m_child == 0) {
            ::close(m_release[1]);
            // The loop stops at the first socket or connect failure. The sockets made so far stay
            // open because the child never closes them.
            for (int i = 0; i < count; ++i) {
                const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
                if (s < 0 || ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                    break;
            }
            char c;
            // The read blocks until the parent closes its write end. _exit then ends the child
            // without running exit handlers or destructors inherited from the parent, and its held
            // sockets close with it.
            while (::read(m_release[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(m_release[0]);
    }
    ~ConnectionFlood() { End(); }
    bool Started() const { return m_child > 0; }
    void End()
    {
        // Closing the write end is the child's release signal. waitpid then reaps the child, so
        // its connections are closed before End returns. Clearing m_child makes a second End, or
        // the destructor, do nothing.
        if (m_child <= 0)
            return;
        ::close(m_release[1]);
        ::waitpid(m_child, nullptr, 0);
        m_child = 0;
    }

private:
    int m_release[2] = {-1, -1};
    pid_t m_child = 0;
};

// Lowers this process's limit of open files to what it has open now plus `spare`, for the
// life of the object.
class FewFileDescriptors
{
public:
    explicit FewFileDescriptors(int spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        // Counts the descriptors open now by listing /proc/self/fd, a Linux path. Only the soft
        // limit is lowered, and the destructor puts m_old back.
        const auto open = static_cast<rlim_t>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size());
        rlimit low = m_old;
        low.rlim_cur = open + static_cast<rlim_t>(spare);
        ::setrlimit(RLIMIT_NOFILE, &low);
    }
    ~FewFileDescriptors() { ::setrlimit(RLIMIT_NOFILE, &m_old); }

private:
    rlimit m_old{};
};

} // namespace

TEST(ExamImportDispatch, CommandLineAndLinkRequestTable)
{
    struct Case
    {
        std::string command;
        std::string commandLine;
        std::string request;
    };
    // Each row gives the command text, then the log expected from the command line and from a link
    // request. The prefix match is exact and case-sensitive: the lower-case and space-led forms
    // fall through to the medmont hook with the whole text. Text after the topCon prefix is passed
    // on as it is, leading space included. A bare topCon command gets a default file only from the
    // command line. An empty command calls nothing from the command line, but calls the medmont
    // hook with an empty path from a link request.
    const Case cases[] = {
        {"Keratron", "Keratron[]", "Keratron[]"},
        {"keratron", "Medmont[keratron]", "Medmont[keratron]"},
        {" Keratron", "Medmont[ Keratron]", "Medmont[ Keratron]"},
        {"TopCon", "TopCon[C:\\CA100\\Calctemp.dat]", "TopCon[]"},
        {"TopCon x", "TopCon[ x]", "TopCon[ x]"},
        {"TopConD:\\a.dat", "TopCon[D:\\a.dat]", "TopCon[D:\\a.dat]"},
        {"", "", "Medmont[]"},
        {"/home/u/exam 1.mxf", "Medmont[/home/u/exam 1.mxf]", "Medmont[/home/u/exam 1.mxf]"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        RunExamImportCommand(Recording(log), c.command, CommandSource::CommandLine);
        // An empty expectation means no hook was called at all.
        EXPECT_EQ(log, c.commandLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.commandLine})
            << c.command;
        log.clear();
        RunExamImportCommand(Recording(log), c.command, CommandSource::LinkRequest);
        EXPECT_EQ(log, std::vector<std::string>{c.request}) << c.command;
    }
}

class LinkServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        LocalImportServer::Hooks hooks;
        // Recording Acknowledged() inside run shows whether the reply had already been counted
        // when the import started.
        hooks.run = [this](const QString& command) {
            runs.push_back(command.toStdString());
            acknowledgedAtRun.push_back(server->Acknowledged());
        };
        // The server asks this gate again by itself, so flipping mayRun later takes effect without
        // notifying the server.
        hooks.mayRun = [this] { return mayRun; };
        hooks.raise = [this] { runs.push_back("raise"); };
        server = std::make_unique<LocalImportServer>(std::move(hooks));
        ASSERT_TRUE(server->Listen(folder.path()));
    }
    QTemporaryDir folder;
    std::unique_ptr<LocalImportServer> server;
    std::vector<std::string> runs;
    std::vector<int> acknowledgedAtRun;
    bool mayRun = true;
};

TEST_F(LinkServer, RequestIsAcknowledgedBeforeItsImport)
{
    EXPECT_EQ(server->SocketPath(), folder.path() + "/CORVIA");
    // Send returns the reply bytes, and a single accepted byte is the whole reply.
    EXPECT_EQ(Send(server->SocketPath(), EncodeImportRequest("Main", "Keratron")), QByteArray(1, RequestAccepted));
    // The raise hook must come before the run. An acknowledgedAtRun of {1} shows that the
    // acceptance was counted before the import ran.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs.size() == 2; }, 3000));
    EXPECT_EQ(runs, (std::vector<std::string>{"raise", "Keratron"}));
    EXPECT_EQ(acknowledgedAtRun, std::vector<int>{1});
    // Only the owner may connect to the socket.
    EXPECT_EQ(QFileInfo(server->SocketPath()).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                                               QFile::WriteOther),
              QFile::Permissions{});
}

TEST_F(LinkServer, OtherTopicsAndOversizeRequestsAreRefused)
{
    // Three requests are refused: an unknown topic, a command longer than MaxImportRequestBytes,
    // and a hand-built request holding only the topic.
    EXPECT_EQ(Send(server->SocketPath(), EncodeImportRequest("Other", "Keratron")), QByteArray(1, RequestRefused));
    QByteArray huge = EncodeImportRequest("Main", QString(MaxImportRequestBytes, QLatin1Char('x')));
    EXPECT_EQ(Send(server->SocketPath(), huge), QByteArray(1, RequestRefused));
    QByteArray noLine;
    noLine.append(char(0)).append(char(0)).append(char(0)).append(char(4)).append("Main");
    EXPECT_EQ(Send(server->SocketPath(), noLine), QByteArray(1, RequestRefused));
    // The short wait gives any wrongly queued run time to show up before runs is checked.
    QTest::qWait(50);
    EXPECT_TRUE(runs.empty());
}

TEST_F(LinkServer, RequestsWaitWhileAModalWindowIsOpen)
{
    // With the gate closed the request is still accepted and held in the queue. The 300 ms wait
    // shows it does not run, and reopening the gate runs it with no new request.
    mayRun = false;
    EXPECT_EQ(Send(server->SocketPath(), EncodeImportRequest("Main", "/a.mxf")), QByteArray(1, RequestAccepted));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->Waiting() == 1; }, 3000));
    QTest::qWait(300);
    EXPECT_TRUE(runs.empty());
    mayRun = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs.size() == 2; }, 3000));
    EXPECT_EQ(runs[1], "/a.mxf");
    EXPECT_EQ(server->Waiting(), 0u);
}

TEST_F(LinkServer, AFloodOfIdleConnectionsLeavesTheSocketWorking)
{
    {
        // Without a cap, 200 idle connections would use up these descriptors and Qt would
        // close the server and remove its file.
        ConnectionFlood flood(server->SocketPath(), 200);
        // The flood is forked before the limit is lowered, so the child keeps the normal limit and
        // only this process runs short. 48 spare descriptors are far fewer than 200 connections.
        ASSERT_TRUE(flood.Started());
        FewFileDescriptors few(48);
        // Held must reach MaxHeldConnections and stay there through the extra 300 ms, with the
        // socket file still in place.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->Held() == LocalImportServer::MaxHeldConnections; }, 3000));
        QTest::qWait(300);
        EXPECT_EQ(server->Held(), LocalImportServer::MaxHeldConnections);
        EXPECT_TRUE(QFileInfo::exists(server->SocketPath()));
        // Ending the flood closes every client, and Held must fall to zero before the limit is
        // restored at the end of the block. The request after the block shows the socket still
        // works.
        flood.End();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->Held() == 0; }, 5000));
    }
    EXPECT_EQ(Send(server->SocketPath(), EncodeImportRequest("Main", "/after.mxf")), QByteArray(1, RequestAccepted));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs.size() == 2; }, 3000));
    EXPECT_EQ(runs[1], "/after.mxf");
}

TEST_F(LinkServer, IdleConnectionsAreClosedAfterAShortTime)
{
    // One client sends nothing and the other sends only the first six bytes of a request. The
    // server must close both within IdleMilliseconds plus two seconds of slack, without running
    // anything.
    QLocalSocket silent, partial;
    silent.connectToServer(server->SocketPath());
    partial.connectToServer(server->SocketPath());
    ASSERT_TRUE(silent.waitForConnected(2000));
    ASSERT_TRUE(partial.waitForConnected(2000));
    partial.write(EncodeImportRequest("Main", "/half.mxf").left(6));
    partial.flush();
    const auto closed = [](QLocalSocket& s) { return s.state() == QLocalSocket::UnconnectedState; };
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed(silent) && closed(partial); },
                                LocalImportServer::IdleMilliseconds + 2000));
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(server->Held(), 0);
}

TEST_F(LinkServer, ALostSocketFileIsMadeAgain)
{
    // The server must notice the removed socket file and create it again within three seconds,
    // after which requests are accepted as before.
    ASSERT_TRUE(QFile::remove(server->SocketPath()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(server->SocketPath()); }, 3000));
    EXPECT_EQ(Send(server->SocketPath(), EncodeImportRequest("Main", "Keratron")), QByteArray(1, RequestAccepted));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs.size() == 2; }, 3000));
}

// ---- The imports in the program's main window ----

class ProgramImports : public MainWindowTest
{
protected:
    void Start(const std::string& commandLine = "")
    {
        StartUpHooks hooks;
        hooks.initialiseAnalyser = [] { InitialiseAnalyser(); };
        hooks.commandLine = commandLine;
        // At the moment of the import, this records whether the window was on screen and how many
        // times the title page had painted. It then passes the text on to the wiring.
        hooks.importFromCommandLine = [this](const std::string& c) {
            exposedAtImport = window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed();
            titlePaintsAtImport = titlePaints.count;
            wiring.FromCommandLine(c);
        };
        window.Load(hooks);
        wiring.StartUpFinished();
    }
    std::string MedmontExport()
    {
        MedmontExportOptions o;
        o.WithPatient = true;
        const std::string path = (Root() + "/export.mxf").toStdString();
        // Writes an export that carries patient details into the test root and returns its path.
        WriteMedmontExport(path, KnownCornea{}, o);
        return path;
    }
    // Counts the paints of a widget.
    struct PaintCounter : QObject
    {
        explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The bool adds one for each paint event. Returning false lets the widget paint as
            // usual.
            count += e->type() == QEvent::Paint;
            return false;
        }
        int count = 0;
    };
    // Members are built in declaration order, so window exists before wiring and titlePaints take
    // it in their initialisers.
    frmTopographerInterface_A window;
    ExamImportWiring wiring{window};
    PaintCounter titlePaints{window.picTitle};
    bool exposedAtImport = false;
    int titlePaintsAtImport = 0;
};

TEST_F(ProgramImports, CommandLineImportShowsTheNewPatientOverAPaintedWindow)
{
    Start(MedmontExport());
    // The import's message comes over the window as it looks, not over an empty frame.
    EXPECT_TRUE(exposedAtImport);
    EXPECT_GT(titlePaintsAtImport, 0);
    // The export holds a new patient with one right-eye exam, and exactly one message announces
    // it.
    EXPECT_EQ(CurrentPatient.LastName, "Lovelace");
    EXPECT_EQ(window.CurrentRightExamNo, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Found a RIGHT eye exam for NEW patient Mrs Ada Lovelace");
    EXPECT_EQ(ui.messages[0].title, "New Patient");
    EXPECT_EQ(window.trePatient->findItems("Lovelace", Qt::MatchContains | Qt::MatchRecursive).size(), 1);
    // A new patient's page is shown, and the patient's node is the selected one.
    EXPECT_TRUE(window.picPatient->isVisible());
    EXPECT_FALSE(window.picExam->isVisible());
    ASSERT_EQ(CurrentPatient.RightExamCount, 1);
    // The tree's selected node key must equal the key built from the new patient's id.
    EXPECT_EQ(PatientTree::NodeKey(window.trePatient->SelectedNode()),
              QString::fromStdString(PatientNodeKey(CurrentPatient.id)));
    EXPECT_FALSE(window.cmdEditPx->isEnabled());
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/startup-import.png")));
}

TEST_F(ProgramImports, FileCommandsImportTheChosenFileAndRefillThePatientPage)
{
    Start();
    const std::string path = MedmontExport();
    // Each chooser takes one path from ui.paths, and an empty path is a cancelled chooser, so
    // nothing is imported.
    ui.paths = {""}; // cancelled
    window.mnuOpenMedmontExam->trigger();
    EXPECT_EQ(CurrentPatient.id, 0);
    ui.paths = {path};
    window.mnuOpenMedmontExam->trigger();
    EXPECT_EQ(CurrentPatient.LastName, "Lovelace");
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Lovelace");
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
    // Typed changes on the page are kept or dropped before an import may replace them.
    QTest::keyClicks(window.picPatient->txtPxLastName, "-King");
    ui.messages.clear();
    ui.answers = {MsgAnswer::Cancel};
    ui.paths = {path};
    // Cancel on the question must stop the import before its chooser, which leaves the queued path
    // unused.
    window.mnuImportZeiss->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, ChangedDetailsQuestion);
    EXPECT_EQ(ui.paths.size(), 1u); // no chooser
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Lovelace-King");
    // Yes stores the typed name even though the chooser that follows is cancelled. Loading the
    // patient again from the database proves the name was stored.
    ui.answers = {MsgAnswer::Yes};
    ui.paths = {""};
    window.mnuImportZeiss->trigger();
    PatientRecord stored = CurrentPatient;
    ASSERT_TRUE(LoadPatient(stored));
    EXPECT_EQ(stored.LastName, "Lovelace-King");
    // A Keratron map that is not one.
    ui.messages.clear();
    // This file name is not in the form the keratron map import expects, so the import reports
    // that instead of reading anything.
    ui.paths = {(Root() + "/x.XLB").toStdString()};
    window.mnuOpenKeratronExam->trigger();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, "Unexpected filename format");
}

TEST(KeratronSummary, ShowsWhatTheImportReceived)
{
    KeratronMapSummary s;
    s.SeenBefore = true;
    // The trailing spaces of the first name must be dropped when it is joined to the last name.
    s.Patient.FirstName = "Grace  ";
    s.Patient.LastName = "Hopper";
    s.Patient.lt_sph_pwr = -1.5;
    s.Patient.lt_cyl_pwr = -0.75;
    s.Patient.lt_axis = 90;
    s.Patient.rt_sph_pwr = -3;
    // A new patient has no first-visit date: the window shows the exam's own.
    ASSERT_TRUE(Date::Make(2024, 3, 5, 0, 0, 0, s.ExamDate));
    // The exam ID label joins TestNumber and ExamLetter with a dot and keeps the leading zeros.
    // The date shows day first.
    s.TestNumber = "001234";
    s.ExamLetter = "A";
    // The eye letter chooses the refraction shown: L shows the lt_ values. After the switch to R,
    // the right sphere of -3 shows without trailing zeros.
    s.EyeLetter = "L";
    frmNewKeratronMapSummary f;
    f.Fill(s);
    EXPECT_EQ(f.windowTitle(), "Map Received From Keratron");
    EXPECT_EQ(f.lblPatientName->text(), "Grace Hopper");
    EXPECT_EQ(f.lblExamID->text(), "001234.A");
    EXPECT_EQ(f.lblExamDate->text(), "05/03/2024");
    EXPECT_EQ(f.lblRtOrLt->text(), "L");
    EXPECT_EQ(f.lblSphPwr->text(), "-1.5");
    EXPECT_EQ(f.lblCylPwr->text(), "-0.75");
    EXPECT_EQ(f.lblAxis->text(), "90");
    EXPECT_EQ(f.lblSeenBefore->text(), "YES");
    s.SeenBefore = false;
    s.EyeLetter = "R";
    f.Fill(s);
    EXPECT_EQ(f.lblSphPwr->text(), "-3");
    EXPECT_EQ(f.lblSeenBefore->text(), "NO");
    // The frame has no close button, so cmdClose is the way to hide the window.
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    f.show();
    f.cmdClose->click();
    EXPECT_FALSE(f.isVisible());
    f.show();
    const QImage shot = f.grab().toImage();
    ASSERT_TRUE(QDir().mkpath(CORVIA_ARTEFACT_DIR));
    EXPECT_TRUE(shot.save(QStringLiteral(CORVIA_ARTEFACT_DIR "/keratron-map-summary.png")));
}

TEST_F(ProgramImports, RingExportMenuCommands)
{
    Start();
    const std::string root = Root().toStdString();
    WriteZeissExport(root + "/zeiss.csv", KnownCornea{});
    WriteTopConExport(root + "/topcon.dat", KnownCornea{});
    // Both ring-export commands are cancelled first. Then each file is imported, and its patient
    // must become current and fill the page.
    ui.paths = {""};
    window.mnuImportZeiss->trigger();
    window.mnuImportTopCon->trigger();
    EXPECT_EQ(CurrentPatient.id, 0);
    ui.paths = {root + "/zeiss.csv"};
    window.mnuImportZeiss->trigger();
    EXPECT_EQ(CurrentPatient.LastName, "Meitner");
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Meitner");
    ui.paths = {root + "/topcon.dat"};
    window.mnuImportTopCon->trigger();
    EXPECT_EQ(CurrentPatient.LastName, "Franklin");
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Franklin");
}

TEST_F(ProgramImports, OculusCommandsLookInTheirInstrumentsFolder)
{
    Start();
    const std::string drive = Root().toStdString() + "/drive_c";
    // The settings entry points the program's drive root at a folder in the test root. It is
    // removed at the end because user-scope settings outlive the test.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CORVIA"), QStringLiteral("Mendra_Z140411QE"));
    s.setValue("Topographers/DriveRoot", QString::fromStdString(drive));
    s.sync();
    std::filesystem::create_directories(drive + "/easygrph");
    WriteOculusExport(drive + "/easygrph", KnownCornea{});
    ui.messages.clear();
    window.mnuImportOculusKeratograph->trigger(); // there is no C:\TOPO
    EXPECT_EQ(CurrentPatient.id, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message names the expected export folder together with the local path that was looked
    // for.
    EXPECT_EQ(ui.messages[0].text, "No Oculus exam was imported: the export folder C:\\TOPO (" + drive +
                                       "/TOPO) was not found.");
    std::filesystem::create_directories(drive + "/topo");
    ui.messages.clear();
    // With the folder present but empty the message changes. After each failure the busy pointer
    // depth must be back at zero.
    window.mnuImportOculusKeratograph->trigger();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "No Oculus exam was imported: there is no EXPORT.CSV in the export folder "
                                   "C:\\TOPO (" + drive + "/topo).");
    EXPECT_EQ(ui.busyDepth, 0);
    // The Easygraph command imports the export written into the easygrph folder and sets
    // OculusVariant to 2.
    window.mnuImportOculusEasygraph->trigger();
    EXPECT_EQ(OculusVariant, 2);
    EXPECT_EQ(CurrentPatient.LastName, "Curie");
    EXPECT_EQ(window.CurrentRightExamNo, 1);
    EXPECT_EQ(ui.busyDepth, 0);
    s.remove("Topographers/DriveRoot");
}

TEST(ExamImportCommandsTest, OculusRunsUnderTheBusyPointer)
{
    FakeUi ui;
    std::vector<int> seen;
    ExamImporters importers;
    // Each call records busyDepth times ten plus the variant, so 12 means variant 2 ran at depth
    // 1. Depth must return to 0, and the second of the three hooks, which counts refills, must
    // never be called.
    importers.oculus = [&](int variant) { seen.push_back(ui.busyDepth * 10 + variant); };
    int refills = 0;
    ExamImportCommands commands(importers, {{}, [&] { ++refills; }, {}});
    commands.ImportOculusExam(2);
    commands.ImportOculusExam(1);
    EXPECT_EQ(seen, (std::vector<int>{12, 11}));
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_EQ(refills, 0);
}
