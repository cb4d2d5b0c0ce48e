/*
 * Checks the e-mail window and the rules behind it. It covers the subject, opening sentence and
 * status line that the window builds from the current patient, the practice name and
 * AttachmentPath. It also covers the polling wait for a PDF that has not been written yet, and
 * what the send button passes to the recording mail client or does with the SMTP fields. The
 * fixture resets preferences, working state and order state around each test, and writes
 * laboratory details so every message is addressed to the laboratory. Each test sets
 * AttachmentPath before it constructs frmEmail, and checks the boxes shown to the user through
 * ui.messages.
 */
#include "ProgramFolderTest.h"
#include "RecordingMailClient.h"

#include "common/Preferences.h"
#include "common/WorkingState.h"
#include "exchange/EmailRules.h"
#include "exchange/frmEmail.h"
#include "orders/LaboratoryDetails.h"
#include "orders/OrderLog.h"
#include "orders/OrderRecords.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A current patient, the practice, the laboratory's address and a recording mail client.
class EmailWindowTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // The recording client must be usable before anything else is prepared; a failed assert
        // here leaves SetUp before the program folder is touched.
        ASSERT_TRUE(client.Ready());
        ProgramFolderTest::SetUp();
        // Attachment paths below use this pdf folder, and only a missing file there is waited for.
        ASSERT_TRUE(QDir().mkpath(Home() + "/pdf"));
        ResetPreferences();
        ResetWorkingState();
        ResetOrderState();
        CurrentPatient.id = 7;
        CurrentPatient.FirstName = "Ann";
        CurrentPatient.LastName = "Smith";
        // The surrounding blanks are dropped in the subject ("Clear View Optics / Patient: Ann
        // Smith") and are absent from the PDF name that counts as an order.
        UserDetails.PracticeName = "  Clear View Optics  ";
        // The fourth field is the address that ends up as the last argument passed to the mail
        // client.
        WriteLaboratoryDetails({"Lab", "", "", "orders@lab.example"});
    }
    void TearDown() override
    {
        // State is reset in the reverse order of SetUp, before the program folder goes away.
        ResetOrderState();
        ResetWorkingState();
        ResetPreferences();
        ProgramFolderTest::TearDown();
    }

    // Writes only a PDF header, enough for the file to exist; no test reads its content.
    static void Write(const QString& path) { WriteBytes(path, "%PDF-1.4"); }

    RecordingMailClient client;
};

TEST_F(EmailWindowTest, SubjectOpeningAndStatusFollowThePatientAndTheAttachment)
{
    Write(Home() + "/pdf/Clear View Optics_Smith.PDF");
    Write(Home() + "/AB_Smith.ZIP");
    struct Case
    {
        QString path;
        std::string opening, status;
    };
    // The opening follows the attachment. A ZIP named by account and last name gives "record", and
    // a PDF in the pdf folder named by practice and last name gives "order". A lower-case name (no
    // such file on a case-sensitive disk), a PDF outside the pdf folder, or an empty path gives
    // the general wording and the error status.
    const std::vector<Case> cases = {
        {Home() + "/AB_Smith.ZIP", "Please find attached my record for patient ", "Attached File - AB_Smith.ZIP"},
        {Home() + "/pdf/Clear View Optics_Smith.PDF", "Please find attached my order for patient ",
         "Attached File - Clear View Optics_Smith.PDF"},
        {Home() + "/ab_smith.zip", "Please find attached information regarding patient ",
         "ERROR: Couldn't find attachment"},
        {Home() + "/order.pdf", "Please find attached information regarding patient ",
         "ERROR: Couldn't find attachment"},
        {"", "Please find attached information regarding patient ", "ERROR: Couldn't find attachment"},
    };
    for (const Case& c : cases) {
        AttachmentPath = c.path.toStdString();
        frmEmail w;
        EXPECT_EQ(w.windowTitle(), "Email");
        EXPECT_EQ(w.txtMailSubject->text(), "Clear View Optics / Patient: Ann Smith");
        EXPECT_EQ(w.txtMailBody->toPlainText().toStdString(), c.opening + "Ann Smith") << c.path.toStdString();
        EXPECT_EQ(w.txtInfo->text().toStdString(), c.status);
        // A missing file outside the pdf folder is reported at once instead of waited for, so no
        // case starts the timer.
        EXPECT_FALSE(w.Timer1->isActive());
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(EmailWindowTest, WithoutAPatientTheWindowOpensEmptyAfterTheMessage)
{
    // An id of 0 means no patient is selected.
    CurrentPatient.id = 0;
    AttachmentPath = (Home() + "/pdf/x.PDF").toStdString();
    frmEmail w;
    // The message comes during construction, and the fields are then left unfilled; even a pending
    // PDF path starts no timer.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Please select a patient first.");
    EXPECT_TRUE(w.txtMailSubject->text().isEmpty());
    EXPECT_TRUE(w.txtMailBody->toPlainText().isEmpty());
    EXPECT_TRUE(w.txtInfo->text().isEmpty());
    EXPECT_FALSE(w.Timer1->isActive());
}

// Drives EmailRules directly, one Tick per loop pass, with no timer or event loop.
TEST_F(EmailWindowTest, ThePdfWaitEndsWhenTheFileAppearsOrAfterTheTenthTick)
{
    const QString pdf = Home() + "/pdf/late.PDF";
    AttachmentPath = pdf.toStdString();
    // Tick on which the file is written (0: never), and the status after each of ten ticks.
    for (int writtenAt : {4, 10, 0}) {
        // Removes the file left by the previous round, so that Load finds it missing and starts
        // waiting.
        QFile::remove(pdf);
        EmailRules rules;
        ASSERT_TRUE(rules.Load());
        EXPECT_EQ(rules.status, "Processing PDF...");
        int ticks = 0;
        bool waiting = true;
        // The cap of 20 ends the loop even if Tick never stops. With writtenAt 4, ticks 1 to 3
        // return true, tick 4 writes the file and returns false. With 0, the tenth tick returns
        // false with the error.
        while (waiting && ticks < 20) {
            ++ticks;
            if (ticks == writtenAt)
                Write(pdf);
            waiting = rules.Tick();
            if (waiting) {
                EXPECT_EQ(rules.status, "Processing PDF...");
            }
        }
        if (writtenAt) {
            EXPECT_EQ(ticks, writtenAt);
            EXPECT_EQ(rules.status, "Attached File - late.PDF");
        } else {
            EXPECT_EQ(ticks, 10);
            EXPECT_EQ(rules.status, "ERROR: PDF appears not to have been created");
        }
    }
}

TEST_F(EmailWindowTest, TheWindowWaitsForThePdfOnItsTimer)
{
    const QString pdf = Home() + "/pdf/late.PDF";
    AttachmentPath = pdf.toStdString();
    {
        frmEmail w(nullptr, 20);
        EXPECT_EQ(w.txtInfo->text(), "Processing PDF...");
        EXPECT_TRUE(w.Timer1->isActive());
        // QTRY_COMPARE_WITH_TIMEOUT runs the event loop while it compares, so the window's timer
        // ticks and this delayed write happen during the wait; the file appears after 70 ms, while
        // the window is still waiting.
        QTimer::singleShot(70, [&] { Write(pdf); });
        QTRY_COMPARE_WITH_TIMEOUT(w.txtInfo->text(), QString("Attached File - late.PDF"), 2000);
        EXPECT_FALSE(w.Timer1->isActive());
    }
    // The first window is gone with its block; without the file, the second window can only run
    // out of ticks.
    QFile::remove(pdf);
    frmEmail never(nullptr, 20);
    QTRY_COMPARE_WITH_TIMEOUT(never.txtInfo->text(), QString("ERROR: PDF appears not to have been created"), 2000);
    EXPECT_FALSE(never.Timer1->isActive());
}

// xdg-email only opens the composer: the user is told to send from there, and no order is
// logged as e-mailed, since nobody knows whether it was sent.
TEST_F(EmailWindowTest, AMessageOpenedInTheMailClientIsNeverLoggedAsSent)
{
    const QString pdf = Home() + "/pdf/Clear View Optics_Smith.PDF";
    Write(pdf);
    Write(Home() + "/AB_Smith.ZIP");
    // With a last name on the order, an order could be logged if the window logged one; the empty
    // summaries below show that none was.
    OrderRecord.LastName = "Smith";

    AttachmentPath = (Home() + "/AB_Smith.ZIP").toStdString();
    {
        frmEmail w;
        w.Command2->click();
        // The recorded arguments are newline-joined: subject, body, the attachment in file-system
        // encoding, then the laboratory address.
        EXPECT_EQ(client.Argv(), "--subject\nClear View Optics / Patient: Ann Smith\n--body\n"
                                 "Please find attached my record for patient Ann Smith\n--attach\n" +
                                     QFile::encodeName(Home()) + "/AB_Smith.ZIP\norders@lab.example\n");
    }
    const std::string opened = "The message is open in your mail client; please send it from there.";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, opened);
    EXPECT_TRUE(LoadOrderSummaries().empty());

    AttachmentPath = pdf.toStdString();
    frmEmail w;
    // The variable is set only around this click, so later clicks run without it; the result is a
    // second message titled Send Mail and still no e-mailed order.
    qputenv("MAIL_EXIT", "1");
    w.Command2->click();
    qunsetenv("MAIL_EXIT");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].title, "Send Mail");
    EXPECT_FALSE(OrderRecord.Emailed);
    EXPECT_TRUE(LoadOrderSummaries().empty());

    // Empty fields fall back to fixed texts in the client's arguments, while the fields themselves
    // and AttachmentPath stay as they were.
    w.txtMailSubject->setText("");
    w.txtMailBody->setPlainText("");
    w.Command2->click();
    EXPECT_EQ(client.Argv(), "--subject\nRequested File\n--body\nEnclosed is the requested file\n--attach\n" +
                                 QFile::encodeName(pdf) + "\norders@lab.example\n");
    EXPECT_EQ(ui.messages.back().text, opened);
    EXPECT_EQ(w.txtMailSubject->text(), "");
    EXPECT_TRUE(LoadOrderSummaries().empty());
    EXPECT_FALSE(OrderRecord.Emailed);
    EXPECT_EQ(AttachmentPath, pdf.toStdString());

    // With no attachment path, the click shows nothing at all.
    AttachmentPath.clear();
    const size_t before = ui.messages.size();
    w.Command2->click();
    EXPECT_EQ(ui.messages.size(), before);
}

TEST_F(EmailWindowTest, SmtpFieldsShowOnlyWithoutTheMailClientAndThePasswordIsMasked)
{
    {
        // The server name is stored in the user-scope INI file before the window opens, so that
        // the window loads it into its field.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "CORVIA", "Mendra_Z140411QE");
        s.setValue("Exchange/SmtpServer", "smtp.isp.example");
    }
    const QString pdf = Home() + "/pdf/Clear View Optics_Smith.PDF";
    Write(pdf);
    AttachmentPath = pdf.toStdString();
    frmEmail w;
    w.show();
    // While the mail-client box is ticked, all nine SMTP widgets are hidden; one click on it shows
    // every one.
    EXPECT_TRUE(w.EmaiUseOutlook->isChecked());
    const std::vector<QWidget*> smtp = {w.lblServer, w.EmailSMTPServerName, w.labelSMTPHelp, w.lblPort, w.strPort,
                                        w.lblUser, w.strUserName, w.lblPassword, w.strPassword};
    for (QWidget* f : smtp)
        EXPECT_FALSE(f->isVisible());
    // Screenshots go to the artefact folder, and a failed save fails the test.
    QDir().mkpath(CORVIA_ARTEFACT_DIR);
    EXPECT_TRUE(w.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/email-window.png")));
    w.EmaiUseOutlook->click();
    for (QWidget* f : smtp)
        EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(w.EmailSMTPServerName->text(), "smtp.isp.example");
    EXPECT_EQ(w.strPassword->echoMode(), QLineEdit::Password);
    w.strUserName->setText("ann");
    w.strPassword->setText("hunter2");
    EXPECT_TRUE(w.grab().save(QStringLiteral(CORVIA_ARTEFACT_DIR "/email-window-smtp.png")));

    // A server that is no host name is refused before anything is sent; nothing is logged.
    w.EmailSMTPServerName->setText("smtp.isp.example;rm");
    w.strPort->setText("587");
    w.Command2->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message starts with server and port, and the typed password appears nowhere in it.
    EXPECT_EQ(ui.messages[0].text.rfind("It was not possible to send the email via smtp.isp.example;rm:587.", 0), 0u);
    EXPECT_EQ(ui.messages[0].text.find("hunter2"), std::string::npos);
    EXPECT_EQ(client.Argv(), "<none>");
    EXPECT_TRUE(LoadOrderSummaries().empty());
    // Reads the raw settings file, to show that neither the user name nor the password was written
    // to it.
    const QByteArray settings = [] {
        QFile f(QSettings(QSettings::IniFormat, QSettings::UserScope, "CORVIA", "Mendra_Z140411QE").fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_FALSE(settings.contains("hunter2"));
    EXPECT_FALSE(settings.contains("ann"));
}

} // namespace
