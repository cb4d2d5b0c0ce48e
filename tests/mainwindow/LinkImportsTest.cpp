// Exams that arrive by the link while the user works in the main window: sent through the
// window's own socket, with the patient page typed into as the user types.
#include "AnswerAfter.h"
#include "LinkClient.h"
#include "SaveShot.h"
#include "SyntheticTopography.h"
#include "WholeTexts.h"
#include "WindowTestEnv.h"
#include "mainwindow/ExamImportWiring.h"
#include "mainwindow/ExamPage.h"
#include "mainwindow/ImportRequestFrame.h"
#include "mainwindow/LocalImportServer.h"
#include "topography/Analyser.h"

#include <QDialog>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

class LinkImports : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        InitialiseAnalyser();
        ASSERT_TRUE(socketFolder.isValid());
        ASSERT_TRUE(wiring.Listen(socketFolder.path()));
        wiring.StartUpFinished();
    }

    // A Medmont export of Ada Lovelace's right eye, exam `id`.
    std::string Export(const std::string& id)
    {
        MedmontExportOptions o;
        o.WithPatient = true;
        o.Id = id;
        o.PatientId = "ADA";
        const std::string path = (Root() + "/" + QString::fromStdString(id) + ".mxf").toStdString();
        WriteMedmontExport(path, KnownCornea{}, o);
        return path;
    }

    void SendExam(const std::string& path)
    {
        ASSERT_EQ(Send(wiring.Server().SocketPath(), EncodeImportRequest("Main", QString::fromStdString(path))),
                  QByteArray(1, RequestAccepted));
        ASSERT_TRUE(QTest::qWaitFor([&] { return wiring.Server().Acknowledged() > acknowledged; }, 3000));
        ++acknowledged;
    }

    // Waits for the link's import to have run; false when it is still held.
    bool Imported(int timeoutMs = 3000)
    {
        return QTest::qWaitFor([&] { return wiring.Server().Waiting() == 0; }, timeoutMs);
    }

    QString SelectedKey() const { return PatientTree::NodeKey(window.trePatient->SelectedNode()); }

    static PatientRecord Stored(int32_t id)
    {
        PatientRecord p;
        p.id = id;
        EXPECT_TRUE(LoadPatient(p));
        return p;
    }

    void TypeNotes(const QString& text)
    {
        window.picPatient->rtbComments->setFocus();
        QTest::keyClick(window.picPatient->rtbComments, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(window.picPatient->rtbComments, text);
    }

    QTemporaryDir socketFolder;
    ExamImportWiring wiring{window};
    int acknowledged = 0;
};

struct SendResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs mendra-send, the links' stand-in, as a program of its own.
SendResult RunMendraSend(const QString& runtimeFolder, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CORVIA_MENDRA_SEND), arguments);
    // The event loop runs meanwhile, so the window's socket answers.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

TEST_F(LinkImports, AnExamWaitsForThePatientPagesEditsThenShowsItsPatient)
{
    Click(PatientNodeKey(anna.id));
    QTest::keyClicks(window.picPatient->txtPxLastName, "son");
    TypeNotes(" - typed");
    ASSERT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled());

    SendExam(Export("T1"));
    EXPECT_FALSE(Imported(800)) << "the import must wait for the typed changes";
    EXPECT_EQ(CurrentPatient.id, anna.id);
    EXPECT_TRUE(window.picPatient->isVisible());
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Bergson");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(window.lblImportWaiting->isVisible());

    QTest::mouseClick(window.picPatient->cmdSavePxDetails, Qt::LeftButton);
    ASSERT_TRUE(Imported());
    EXPECT_FALSE(window.lblImportWaiting->isVisible());
    const PatientRecord ada = CurrentPatient;
    EXPECT_EQ(ada.LastName, "Lovelace");
    ASSERT_EQ(ada.RightExamCount, 1);
    // The new patient's page is shown, her node selected, the page's fields are hers.
    EXPECT_TRUE(window.picPatient->isVisible());
    EXPECT_EQ(SelectedKey(), QString::fromStdString(PatientNodeKey(ada.id)));
    EXPECT_EQ(window.picPatient->txtPxLastName->text(), "Lovelace");
    EXPECT_FALSE(window.picPatient->cmdSavePxDetails->isEnabled());
    EXPECT_EQ(window.lblCurrentPatient->text(), "Ada Lovelace");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Found a RIGHT eye exam for NEW patient Mrs Ada Lovelace");
    EXPECT_EQ(ui.messages[0].title, "New Patient");

    // Each patient's row holds what was typed for it, and only that.
    const PatientRecord annaNow = Stored(anna.id);
    EXPECT_EQ(annaNow.LastName, "Bergson");
    EXPECT_EQ(annaNow.Notes, "first visit - typed");
    const PatientRecord adaNow = Stored(ada.id);
    EXPECT_EQ(adaNow.LastName, "Lovelace");
    EXPECT_EQ(adaNow.FirstName, "Ada");
    EXPECT_EQ(adaNow.Notes, "");
}

TEST_F(LinkImports, DroppedEditsLetTheExamInAndEditPxFollowsItsPatient)
{
    SendExam(Export("T1"));
    ASSERT_TRUE(Imported());
    const int32_t adaId = CurrentPatient.id;
    ASSERT_NE(adaId, 0);

    // Carl was entered from typed keratometry: his page may be edited in "Edit Patient".
    Click(PatientNodeKey(carl.id));
    ASSERT_TRUE(window.cmdEditPx->isEnabled());
    TypeNotes(" - not kept");
    SendExam(Export("T2"));
    EXPECT_FALSE(Imported(800));
    EXPECT_EQ(CurrentPatient.id, carl.id);

    // Leaving the page without keeping the changes lets the exam in.
    ui.answers = {MsgAnswer::No};
    Click(ExamKey(anna));
    ASSERT_TRUE(Imported());
    EXPECT_EQ(CurrentPatient.id, adaId);
    ASSERT_EQ(CurrentPatient.RightExamCount, 2);
    EXPECT_EQ(SelectedKey(), QString::fromStdString(ExamNodeKey(adaId, CurrentPatient.RightExams(2).id)));
    EXPECT_EQ(Stored(carl.id).Notes, "first visit");
    EXPECT_EQ(Stored(carl.id).PhotoPath, "MANUAL");

    // Ada came from a topographer: "Edit Px" and "Edit Patient Details ..." are off, and
    // the command does not open the window for her.
    EXPECT_FALSE(window.cmdEditPx->isEnabled());
    EXPECT_FALSE(window.mnuEditPatientDetails->isEnabled());
    launcher.calls.clear();
    window.mnuEditPatientDetails_Click();
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(LinkImports, AnOldExamSelectsItsNode)
{
    const std::string path = Export("T1");
    SendExam(path);
    ASSERT_TRUE(Imported());
    const PatientRecord ada = CurrentPatient;
    Click(ExamKey(anna));
    ASSERT_EQ(SelectedKey(), QString::fromStdString(ExamKey(anna)));
    ui.messages.clear();

    SendExam(path);
    ASSERT_TRUE(Imported());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Old Exam");
    EXPECT_EQ(CurrentPatient.id, ada.id);
    EXPECT_TRUE(window.picExam->isVisible());
    // "Delete Selected" now names the exam in view, not Anna's.
    EXPECT_EQ(SelectedKey(), QString::fromStdString(ExamNodeKey(ada.id, ada.RightExams(1).id)));
    EXPECT_EQ(window.lblCurrentPatient->text(), "Ada Lovelace");
}

TEST_F(LinkImports, AnExamHeldForEditsIsImportedAtExitOnceTheEditsAreSettled)
{
    const std::string waiting = "An exam from the topographer is waiting: press Update or drop your changes";
    struct Case
    {
        MsgAnswer answer;  // to "Patient Details Changed" at exit, after a first Cancel
        const char* exam;  // Ada's exam sent while Anna's page has changes
        const char* typed; // added to Anna's notes
        const char* notes; // Anna's stored notes afterwards
        int32_t adaExams;  // Ada's stored right exams afterwards
    };
    const Case cases[] = {
        {MsgAnswer::Yes, "T1", " - kept", "first visit - kept", 1},
        {MsgAnswer::No, "T2", " - dropped", "first visit - kept", 2},
    };
    int ends = 0;
    for (const Case& c : cases) {
        // Each round is a new start of the program: the exit stopped taking requests.
        ASSERT_TRUE(wiring.Listen(socketFolder.path()));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Click(PatientNodeKey(anna.id));
        TypeNotes(c.typed);
        ASSERT_TRUE(window.picPatient->cmdSavePxDetails->isEnabled());
        SendExam(Export(c.exam));
        ASSERT_FALSE(Imported(800)) << c.exam;
        // The top bar says what the exam waits for, whole.
        EXPECT_TRUE(window.lblImportWaiting->isVisible()) << c.exam;
        EXPECT_EQ(window.lblImportWaiting->text().toStdString(), waiting);
        EXPECT_EQ(ClippedTexts(&window), std::vector<std::string>{});
        if (c.answer == MsgAnswer::Yes)
            SaveShot(window, QStringLiteral("mainwindow-exam-waiting.png"));

        // Cancel keeps the program, the changes and the waiting exam.
        ui.messages.clear();
        ui.answers = {MsgAnswer::Cancel};
        window.close();
        EXPECT_EQ(programEnds, ends);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(wiring.Server().Waiting(), 1u);
        EXPECT_TRUE(window.lblImportWaiting->isVisible());

        ui.answers = {c.answer};
        window.close();
        EXPECT_EQ(programEnds, ++ends) << c.exam;
        ASSERT_GE(ui.messages.size(), 2u);
        EXPECT_EQ(ui.messages[1].title, "Patient Details Changed");
        EXPECT_EQ(wiring.Server().Waiting(), 0u) << c.exam;
        EXPECT_FALSE(window.lblImportWaiting->isVisible());
        EXPECT_EQ(CurrentPatient.LastName, "Lovelace") << c.exam;
        EXPECT_EQ(Stored(CurrentPatient.id).RightExamCount, c.adaExams) << c.exam;
        EXPECT_EQ(Stored(anna.id).Notes, c.notes) << c.exam;
    }
}

TEST_F(LinkImports, AnExamThatCannotBeImportedAtExitIsNamed)
{
    // An open modal window holds the requests; nothing on the patient page is changed.
    QDialog modal(&window);
    modal.setModal(true);
    modal.show();
    const std::string path = Export("T1");
    for (const std::string& request : {path, std::string("Keratron"), std::string("TopCon/exports/a.dat")})
        SendExam(request);
    ASSERT_FALSE(Imported(500));
    EXPECT_FALSE(window.lblImportWaiting->isVisible());

    window.close();
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(wiring.Server().Waiting(), 0u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "These exams from the topographer were not imported. Please send them again:\n"
                                   "Medmont exam " + path + "\nKeratron exam\nTopCon exam /exports/a.dat");
    EXPECT_EQ(ui.messages[0].title, "Exams Not Imported");
    EXPECT_NE(CurrentPatient.LastName, "Lovelace");
}

// Once the exit has taken the waiting requests, nothing more is taken: a connection already
// open that sends its request now, and a new one, are refused, never acknowledged and dropped.
TEST_F(LinkImports, RequestsArrivingOnceTheExitHasBegunAreRefused)
{
    QDialog modal(&window);
    modal.setModal(true);
    modal.show();
    SendExam(Export("T1"));
    ASSERT_FALSE(Imported(300));
    QLocalSocket early;
    early.connectToServer(wiring.Server().SocketPath());
    ASSERT_TRUE(early.waitForConnected(2000));
    QTest::qWait(100); // the server has taken the connection
    const QByteArray request = EncodeImportRequest("Main", QString::fromStdString(Export("T2")));
    QByteArray earlyAnswer;
    QByteArray lateAnswer;
    SendResult sent;
    {
        AnswerAfter user(ui, "These exams from the topographer were not imported", [&] {
            early.write(request);
            early.flush();
            (void)QTest::qWaitFor([&] {
                earlyAnswer += early.readAll();
                return !earlyAnswer.isEmpty() || early.state() == QLocalSocket::UnconnectedState;
            }, 3000);
            lateAnswer = Send(wiring.Server().SocketPath(), request);
            sent = RunMendraSend(socketFolder.path(), {QString::fromStdString(Export("T3"))});
        });
        window.close();
        EXPECT_TRUE(user.Done());
    }
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(earlyAnswer, QByteArray(1, RequestClosing));
    EXPECT_EQ(lateAnswer, "no server");
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_EQ(sent.err, "mendra-send: CORVIA is not running, or it is closing. The exam was not sent.\n");
    EXPECT_EQ(wiring.Server().Acknowledged(), 1);
    EXPECT_EQ(wiring.Server().Waiting(), 0u);
}

// A new patient's exam names the patient in the "Current File" frame already while its
// message is open.
TEST_F(LinkImports, TheFrameNamesANewPatientWhileItsMessageIsOpen)
{
    Click(PatientNodeKey(anna.id));
    ASSERT_EQ(window.lblCurrentPatient->text().toStdString(), "Anna Berg");
    std::string framed;
    {
        AnswerAfter user(ui, "Found a RIGHT eye exam for NEW patient", [&] {
            framed = window.lblCurrentPatient->text().toStdString();
        });
        SendExam(Export("T1"));
        ASSERT_TRUE(Imported());
        EXPECT_TRUE(user.Done());
    }
    EXPECT_EQ(framed, "Ada Lovelace");
}

TEST_F(LinkImports, MendraSendPrintsItsUsageAndNamesAMissingFile)
{
    const QString usage = QStringLiteral("Usage: mendra-send COMMAND");
    const SendResult help = RunMendraSend(socketFolder.path(), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(usage)) << help.out.toStdString();
    const SendResult none = RunMendraSend(socketFolder.path(), {});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.startsWith(usage)) << none.err.toStdString();
    QTest::qWait(300);
    EXPECT_EQ(wiring.Server().Acknowledged(), 0);
    EXPECT_TRUE(ui.messages.empty());

    const QString missing = Root() + QStringLiteral("/not here.mxf");
    const SendResult sent = RunMendraSend(socketFolder.path(), {missing});
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.messages.empty(); }, 3000));
    EXPECT_EQ(ui.messages[0].text, "Error Parsing Export File: File was not found: " + missing.toStdString());
}

// A program with too many exams waiting refuses the next one, and mendra-send says why.
TEST_F(LinkImports, MendraSendSaysWhenTooManyExamsAreWaiting)
{
    QDialog modal(&window);
    modal.setModal(true);
    modal.show();
    const std::string path = Export("T1");
    for (std::size_t i = 0; i < LocalImportServer::MaxWaitingRequests; ++i)
        SendExam(path);
    const SendResult sent = RunMendraSend(socketFolder.path(), {QString::fromStdString(Export("T2"))});
    EXPECT_EQ(sent.exitCode, 1);
    EXPECT_EQ(sent.err, "mendra-send: CORVIA has too many exams waiting to be imported and did not take this one. "
                        "Send it again once it has imported them.\n");
    EXPECT_EQ(wiring.Server().Acknowledged(), static_cast<int>(LocalImportServer::MaxWaitingRequests));
}

// A program that takes the connection but gives no answer within mendra-send's wait (one
// that hangs): mendra-send says that CORVIA did not answer.
TEST(MendraSend, SaysCorviaDidNotAnswerWhenNoAnswerComes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QLocalServer hung; // listens, and never reads nor answers
    ASSERT_TRUE(hung.listen(folder.path() + "/" + QLatin1String(ImportServerName)));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CORVIA_MENDRA_SEND), {folder.path() + "/T1.mxf"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()),
              "mendra-send: CORVIA did not answer. The exam was not sent.\n");
}
