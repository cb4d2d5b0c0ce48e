#include "ProgramFolderTest.h"
#include "RecordingMailClient.h"

#include "exchange/MailClient.h"
#include "orders/LaboratoryDetails.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class MailClientTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        // The client must be ready before the program folder is set up; a fatal failure here ends
        // SetUp, and gtest then skips the test body.
        ASSERT_TRUE(client.Ready());
        ProgramFolderTest::SetUp();
    }
    QByteArray Argv() const { return client.Argv(); }

    RecordingMailClient client;
};

TEST_F(MailClientTest, ArgumentsReachTheClientUnchangedWithoutAShell)
{
    // Quotes, $(...), backticks and ; in the subject must reach the client as one literal
    // argument, so no shell ever reads it.
    const std::string subject = "Order \"A\" $(touch /tmp/pwned) `id`; rm -rf ~";
    // The attachment must exist, and its name holds a space that must stay inside one argument.
    QFile pdf(client.Folder() + "/a b.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    ASSERT_TRUE(SendMailMapi("lab@example.org", subject, "Body 'x'", pdf.fileName().toStdString()));
    EXPECT_EQ(Argv(), "--subject\n" + QByteArray::fromStdString(subject) + "\n--body\nBody 'x'\n--attach\n" +
                          pdf.fileName().toUtf8() + "\nlab@example.org\n");
}

TEST_F(MailClientTest, EmptyRecipientIsTheLaboratoryAndEmptySubjectIsRequestedFile)
{
    // With no recipient and no laboratory details there is no address, so the send fails and
    // leaves one message.
    EXPECT_FALSE(SendMailMapi("", "", "", ""));
    EXPECT_EQ(ui.messages.size(), 1u);
    // The fourth field is the laboratory address used for an empty recipient; an empty subject and
    // body take defaults, and no --attach is passed without an attachment.
    WriteLaboratoryDetails({"Lab", "", "", "orders@lab.example"});
    ASSERT_TRUE(SendMailMapi("", "", "", ""));
    EXPECT_EQ(Argv(), "--subject\nRequested File\n--body\nEnclosed is the requested file\norders@lab.example\n");
    // With MAIL_EXIT set to 1 the send must fail and show a "Send Mail" message.
    qputenv("MAIL_EXIT", "1");
    EXPECT_FALSE(SendMailMapi("x@y.z", "s", "", ""));
    qunsetenv("MAIL_EXIT");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].title, "Send Mail");
    EXPECT_EQ(ui.messages[1].text.rfind("Failed to send the email.\r\nError: ", 0), 0u);
}

TEST_F(MailClientTest, AMissingAttachmentFailsInTheSenderWithItsMessage)
{
    WriteLaboratoryDetails({"Lab", "", "", "orders@lab.example"});
    const std::string missing = (client.Folder() + "/later.PDF").toStdString();
    EXPECT_FALSE(SendMailMapi("", "s", "b", missing));
    EXPECT_EQ(Argv(), "<none>");
    std::string subject = "s", body = "b", server = "smtp.example.org";
    EXPECT_FALSE(SendMailSmtp(subject, body, missing, server, "", "", ""));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_NE(ui.messages[0].text.find(missing), std::string::npos);
    EXPECT_EQ(ui.messages[1].text.rfind("It was not possible to send the email via smtp.example.org.", 0), 0u);
}

TEST_F(MailClientTest, NoMailClientIsALogonFailure)
{
    const QByteArray path = qgetenv("PATH");
    // This PATH names only a folder under the client's folder, so no mail program is found; PATH
    // is restored before the assertions so a fatal one cannot leave it changed.
    qputenv("PATH", (client.Folder() + "/none").toUtf8());
    EXPECT_FALSE(SendMailMapi("lab@example.org", "s", "b", ""));
    qputenv("PATH", path);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Log On");
    EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ui.messages[0].text.rfind("Failed to logon to the mail system.\r\nError: ", 0), 0u);
    EXPECT_EQ(Argv(), "<none>");
}

} // namespace
