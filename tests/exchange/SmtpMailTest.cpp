/*
 * Tests SendMailSmtp and its helpers without sending real mail, using a loopback SMTP server run
 * on a thread. The server takes one connection, answers every command with success and records
 * each line. Because it offers no STARTTLS, the client must stop without sending AUTH, MAIL, DATA
 * or the password. Other tests pass bad server names and ports, each refused with one warning
 * naming the server as tried. They also check that MailHeaderValue drops line breaks and encodes
 * non-ASCII text.
 */
#include "ProgramFolderTest.h"

#include "exchange/MailClient.h"
#include "orders/LaboratoryDetails.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A plain SMTP server on 127.0.0.1 for one connection: it offers AUTH but no STARTTLS,
// agrees to everything and records each command line it receives.
class PlainSmtpServer
{
public:
    PlainSmtpServer()
    {
        // Binding to port 0 lets the kernel choose a free port, which getsockname reads back into
        // port. On any failure port stays 0 and no thread starts, which the test checks with
        // ASSERT_GT.
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(m_listen, 1) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
        // The socket is already listening, so a client that connects before the thread reaches
        // accept waits in the backlog of one.
        m_thread = std::thread([this] { Serve(); });
    }
    ~PlainSmtpServer()
    {
        // Joining first lets Serve finish with its socket before the listening socket is closed.
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            close(m_listen);
    }
    // The commands received, once the client has gone.
    std::vector<std::string> Commands()
    {
        // Joining waits for the server thread, the only writer of m_commands, so the returned copy
        // is complete.
        if (m_thread.joinable())
            m_thread.join();
        return m_commands;
    }

    int port = 0;

private:
    void Serve()
    {
        pollfd p{m_listen, POLLIN, 0};
        // Waits up to 20 s for a client; a timeout or error ends Serve with nothing recorded.
        if (poll(&p, 1, 20000) <= 0)
            return;
        const int s = accept(m_listen, nullptr, nullptr);
        if (s < 0)
            return;
        auto say = [s](const char* text) { return write(s, text, strlen(text)) >= 0; };
        say("220 plain.test ESMTP\r\n");
        std::string pending;
        char buf[512];
        pollfd q{s, POLLIN, 0};
        // The loop ends when the client closes, a read fails, or 20 s pass without data.
        while (poll(&q, 1, 20000) > 0) {
            const ssize_t n = read(s, buf, sizeof buf);
            if (n <= 0)
                break;
            pending.append(buf, static_cast<size_t>(n));
            size_t eol;
            // Bytes may arrive split or several lines at once, so pending keeps any partial line.
            // For example, "EHLO a\r\nQU" records "EHLO a" and keeps "QU" for the next read.
            while ((eol = pending.find("\r\n")) != std::string::npos) {
                const std::string line = pending.substr(0, eol);
                pending.erase(0, eol + 2);
                m_commands.push_back(line);
                // rfind(x, 0) == 0 tests for a prefix. EHLO advertises AUTH but not STARTTLS. Any
                // other line, including message text after DATA, gets 250.
                if (line.rfind("EHLO", 0) == 0)
                    say("250-plain.test\r\n250-AUTH PLAIN LOGIN\r\n250 SIZE 10000000\r\n");
                else if (line.rfind("QUIT", 0) == 0)
                    say("221 bye\r\n");
                else if (line.rfind("DATA", 0) == 0)
                    say("354 go on\r\n");
                else if (line.rfind("AUTH", 0) == 0)
                    say("235 welcome\r\n");
                else
                    say("250 ok\r\n");
            }
        }
        close(s);
    }

    int m_listen = -1;
    std::thread m_thread;
    std::vector<std::string> m_commands;
};

class SmtpMailTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Laboratory details with an email address are written, and a small PDF in the program
        // folder serves as the attachment.
        WriteLaboratoryDetails({"Lab", "", "", "orders@lab.example"});
        QFile f(Root() + "/order.PDF");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 test");
        m_file = f.fileName().toStdString();
    }

    std::string m_file;
};

TEST_F(SmtpMailTest, AServerWithoutTlsGetsNoLoginAndNoMessage)
{
    PlainSmtpServer server;
    ASSERT_GT(server.port, 0);
    // host is passed by reference and comes back with ":port" appended, as checked below.
    std::string subject = "Order", body = "Please find", host = "127.0.0.1";
    const std::string port = std::to_string(server.port);
    // The password is chosen so its text can be searched for in every recorded command and in the
    // warning.
    EXPECT_FALSE(SendMailSmtp(subject, body, m_file, host, "user", "secret-pass", port));
    const std::vector<std::string> commands = server.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands[0].rfind("EHLO", 0), 0u);
    for (const std::string& c : commands) {
        EXPECT_NE(c.rfind("AUTH", 0), 0u) << c;
        EXPECT_NE(c.rfind("MAIL", 0), 0u) << c;
        EXPECT_NE(c.rfind("DATA", 0), 0u) << c;
        EXPECT_EQ(c.find("secret"), std::string::npos) << c;
    }
    EXPECT_EQ(host, "127.0.0.1:" + port);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    EXPECT_EQ(text.rfind("It was not possible to send the email via 127.0.0.1:" + port +
                             ".  This is most likely because your Internet Service Provider's email is down, or "
                             "the wrong SMTP server name has been used.  Error: ",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST_F(SmtpMailTest, OnlyAHostNameAndAPortFrom1To65535AreTried)
{
    struct Case
    {
        std::string server, port, named;
    };
    // Every case is refused. The bad inputs are an empty server, ports outside 1 to 65535 or not
    // plain digits, a port inside the server name, a line break, a URL, a space, a leading hyphen
    // and an empty label. The server comes back as "server:port" when a port is given, else
    // unchanged.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"smtp.example.org", "0", "smtp.example.org:0"},
        {"smtp.example.org", "65536", "smtp.example.org:65536"},
        {"smtp.example.org", "25x", "smtp.example.org:25x"},
        {"smtp.example.org", "-25", "smtp.example.org:-25"},
        {"smtp.example.org:25", "", "smtp.example.org:25"},
        {"smtp.example.org\r\nRCPT TO:<x@evil>", "", "smtp.example.org\r\nRCPT TO:<x@evil>"},
        {"file:///etc/passwd", "", "file:///etc/passwd"},
        {"a b.org", "", "a b.org"},
        {"-smtp.example.org", "", "-smtp.example.org"},
        {"smtp..example.org", "", "smtp..example.org"},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        std::string subject, body, server = c.server;
        EXPECT_FALSE(SendMailSmtp(subject, body, m_file, server, "", "", c.port)) << c.server;
        EXPECT_EQ(server, c.named);
        ASSERT_EQ(ui.messages.size(), 1u) << c.server;
        EXPECT_EQ(ui.messages[0].text.rfind("It was not possible to send the email via " + c.named + ".", 0), 0u)
            << ui.messages[0].text;
        // An empty subject and body are replaced with defaults even when the send is refused.
        EXPECT_EQ(subject, "Requested File");
        EXPECT_EQ(body, "Enclosed is the requested file");
    }
    EXPECT_TRUE(IsHostName("smtp.example.org"));
    EXPECT_TRUE(IsHostName("mail-1.ISP.co.uk"));
    EXPECT_TRUE(IsHostName("localhost"));
    // A 64-character label is longer than the 63 characters a DNS host-name label allows.
    EXPECT_FALSE(IsHostName(std::string(64, 'a') + ".org"));
}

TEST_F(SmtpMailTest, HeaderValuesLoseLineBreaksAndCarryOtherCharactersEncoded)
{
    struct Case
    {
        std::string in, out;
    };
    // Carriage returns and line feeds are dropped, not replaced, so an injected Bcc line becomes
    // part of the subject text. Plain ASCII comes back unchanged, and non-ASCII becomes one base64
    // encoded word.
    const std::vector<Case> cases = {
        {"Practice / Patient: Ann Smith", "Practice / Patient: Ann Smith"},
        {"Order\r\nBcc: x@evil.example", "OrderBcc: x@evil.example"},
        {"a\nb\rc", "abc"},
        {"", ""},
        // "Müller": M, C3 BC, ller in base64.
        {"M\xC3\xBCller", "=?UTF-8?B?TcO8bGxlcg==?="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MailHeaderValue(c.in), c.out) << c.in;
    // A long text is split into encoded words between characters, none longer than 75.
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "\xC3\xBC";
    const std::string encoded = MailHeaderValue(longText);
    // Each ü is 2 bytes. 22 of them are 44 bytes, giving 60 base64 characters, plus 12 for
    // "=?UTF-8?B?" and "?=" makes 72. A 23rd would give 64 + 12 = 76, over the limit, so the
    // remaining 18 go in a second word.
    EXPECT_EQ(encoded, "=?UTF-8?B?" + QByteArray(22, 'x').replace("x", "\xC3\xBC").toBase64().toStdString() +
                           "?= =?UTF-8?B?" + QByteArray(18, 'x').replace("x", "\xC3\xBC").toBase64().toStdString() + "?=");
}

} // namespace
