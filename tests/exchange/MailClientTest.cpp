#include "FakeUi.h"
#include "TempProgramFolder.h"

#include "exchange/MailClient.h"
#include "orders/LaboratoryDetails.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A stand-in xdg-email first on PATH that writes each argument it gets on its own line.
class MailClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid() && m_bin.isValid());
        m_folder.Point();
        m_oldPath = qgetenv("PATH");
        QFile script(m_bin.filePath("xdg-email"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                     m_bin.filePath("argv").toUtf8() + "\"\nexit ${MAIL_EXIT:-0}\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_bin.path().toUtf8() + ":" + m_oldPath);
    }
    void TearDown() override
    {
        qputenv("PATH", m_oldPath);
        m_folder.Restore();
    }
    QByteArray Argv() const
    {
        QFile f(m_bin.filePath("argv"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    FakeUi ui;
    QByteArray m_oldPath;
    QTemporaryDir m_bin;
    TempProgramFolder m_folder;
};

TEST_F(MailClientTest, ArgumentsReachTheClientUnchangedWithoutAShell)
{
    const std::string subject = "Order \"A\" $(touch /tmp/pwned) `id`; rm -rf ~";
    QFile pdf(m_bin.filePath("a b.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    ASSERT_TRUE(SendMailMapi("lab@example.org", subject, "Body 'x'", pdf.fileName().toStdString()));
    EXPECT_EQ(Argv(), "--subject\n" + QByteArray::fromStdString(subject) + "\n--body\nBody 'x'\n--attach\n" +
                          pdf.fileName().toUtf8() + "\nlab@example.org\n");
}

TEST_F(MailClientTest, EmptyRecipientIsTheLaboratoryAndEmptySubjectIsRequestedFile)
{
    EXPECT_FALSE(SendMailMapi("", "", "", ""));
    EXPECT_EQ(ui.messages.size(), 1u);
    WriteLaboratoryDetails({"Lab", "", "", "orders@lab.example"});
    ASSERT_TRUE(SendMailMapi("", "", "", ""));
    EXPECT_EQ(Argv(), "--subject\nRequested File\n--body\nEnclosed is the requested file\norders@lab.example\n");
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
    const std::string missing = m_bin.filePath("later.PDF").toStdString();
    EXPECT_FALSE(SendMailMapi("", "s", "b", missing));
    EXPECT_EQ(Argv(), "<none>");
    std::string subject = "s", body = "b", server = "smtp.example.org";
    EXPECT_FALSE(SendMailSmtp(subject, body, missing, server, "", "", ""));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_NE(ui.messages[0].text.find(missing), std::string::npos);
    EXPECT_EQ(ui.messages[1].text.rfind("It was not possible to send the email via smtp.example.org.", 0), 0u);
}

} // namespace
