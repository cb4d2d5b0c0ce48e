/*
 * Sends one file to the laboratory's order address, either by handing it to the desktop mail
 * client through xdg-email or by SMTP through libcurl. Both senders first get the address from
 * OrderAddress and check the attachment, and each failure shows its own message. The SMTP path
 * checks the host and port and builds the URL before CurlSend. CurlSend sets the headers, with the
 * subject passed through MailHeaderValue, and a two-part MIME body of text and file, after a
 * one-time global libcurl setup.
 */
#include "exchange/MailClient.h"

#include "common/UiServices.h"
#include "orders/LaboratoryDetails.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <curl/curl.h>

#include <charconv>
#include <memory>
#include <mutex>

namespace {

constexpr const char* DefaultSubject = "Requested File";
constexpr const char* DefaultBody = "Enclosed is the requested file";

// The laboratory's order address with CR and LF taken out (it goes into headers and SMTP
// commands); empty, after a message, when none is set.
std::string OrderAddress(const std::string& recipient)
{
    // An empty recipient falls back to the stored order address. CR and LF are removed so that a
    // stored value cannot start a new header line or SMTP command.
    std::string to = recipient.empty() ? ReadLaboratoryDetails().OrderEmail : recipient;
    std::erase_if(to, [](char c) { return c == '\r' || c == '\n'; });
    if (to.empty())
        ShowMessage("No laboratory order e-mail address is set, so nothing can be sent.");
    return to;
}

bool AttachmentReadable(const std::string& attachment)
{
    // A folder, a missing path or an unreadable file all give false.
    const QFileInfo info(QString::fromStdString(attachment));
    return info.isFile() && info.isReadable();
}

void MapiFailed(const std::string& why)
{
    ShowMessage("Failed to send the email.\r\nError: " + why, "Send Mail", MsgIcon::Critical);
}

// The mail client to hand the message to; empty, after the logon message, when there is none.
QString MapiSignOn()
{
    // findExecutable searches PATH and returns an empty string when xdg-email is not found there.
    const QString client = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (client.isEmpty())
        ShowMessage("Failed to logon to the mail system.\r\nError: the mail client cannot be started (xdg-email is "
                    "missing).",
                    "Log On", MsgIcon::Critical);
    return client;
}

std::string SmtpFailureText(const std::string& server)
{
    return "It was not possible to send the email via " + server +
           ".  This is most likely because your Internet Service Provider's email is down, or the wrong SMTP "
           "server name has been used.";
}

void SmtpFailed(const std::string& server, const std::string& why)
{
    ShowMessage(SmtpFailureText(server) + "  Error: " + why);
}

bool ParsePort(const std::string& text, int& port)
{
    const char* end = text.data() + text.size();
    // from_chars takes no leading blanks or plus sign, and ptr == end refuses trailing text. So
    // "587" passes, "587x" fails, and "70000" parses but fails the range check.
    const auto [ptr, ec] = std::from_chars(text.data(), end, port);
    return ec == std::errc() && ptr == end && port >= 1 && port <= 65535;
}

std::string ContentType(const std::string& attachment)
{
    // The suffix is lowercased, so "SCAN.PDF" is still sent as application/pdf.
    const QString suffix = QFileInfo(QString::fromStdString(attachment)).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return "application/pdf";
    if (suffix == QLatin1String("zip"))
        return "application/zip";
    return "application/octet-stream";
}

// With one overload per libcurl handle type, each unique_ptr below frees its handle on every
// return path.
struct CurlDeleter
{
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The message and the transfer. Nothing is ever logged: no verbose output, no debug callback.
std::string CurlSend(const std::string& url, const std::string& address, const std::string& subject,
                     const std::string& body, const std::string& attachment, const std::string& user,
                     const std::string& password)
{
    static std::once_flag once;
    // curl_global_init must run once per process and is not thread-safe, so call_once guards it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return "the mail transfer could not be started";
    CURL* c = curl.get();
    // The buffer must outlive curl_easy_perform. libcurl writes its detailed message here, and the
    // final return prefers that text over the generic code text.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // CURLUSESSL_ALL makes the transfer fail when TLS cannot be set up, so no login or message
    // goes over a plain connection.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // Only SMTP schemes are allowed, so the URL cannot make libcurl speak another protocol.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // NOSIGNAL lets the timeouts work without signals.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 600L);
    if (!user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    // The order address is both sender and only recipient, in the angle-bracket form the SMTP
    // commands take.
    const std::string bracketed = "<" + address + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, bracketed.c_str());
    // The recipient list must stay alive until the transfer ends, so the unique_ptr holds it for
    // the whole function.
    std::unique_ptr<curl_slist, CurlDeleter> rcpt(curl_slist_append(nullptr, bracketed.c_str()));
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    const std::string date = QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString();
    curl_slist* headers = nullptr;
    for (const std::string& h : {"Date: " + date, "From: " + bracketed, "To: " + bracketed,
                                 "Subject: " + MailHeaderValue(subject)})
        headers = curl_slist_append(headers, h.c_str());
    std::unique_ptr<curl_slist, CurlDeleter> headerList(headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    // Declared after curl, the MIME handle is destroyed first, before the easy handle it was made
    // for.
    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, body.c_str(), CURL_ZERO_TERMINATED);
    curl_mime_type(text, "text/plain; charset=UTF-8");
    // Quoted-printable keeps a UTF-8 body in 7-bit lines for the mail path.
    curl_mime_encoder(text, "quoted-printable");
    curl_mimepart* file = curl_mime_addpart(mime.get());
    // The file is only named here, not read. The check covers a path libcurl cannot open.
    if (curl_mime_filedata(file, attachment.c_str()) != CURLE_OK)
        return "the file " + attachment + " cannot be read";
    curl_mime_type(file, ContentType(attachment).c_str());
    curl_mime_encoder(file, "base64");
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK)
        return {};
    return error[0] ? std::string(error) : std::string(curl_easy_strerror(result));
}

} // namespace

bool SendMailMapi(const std::string& recipient, const std::string& subject, const std::string& note,
                  const std::string& attachment)
{
    const std::string to = OrderAddress(recipient);
    if (to.empty())
        return false;
    // Here the attachment is optional. An empty path sends the message without one, whereas SMTP
    // demands a readable file.
    if (!attachment.empty() && !AttachmentReadable(attachment)) {
        MapiFailed("the file " + attachment + " cannot be found");
        return false;
    }
    const QString client = MapiSignOn();
    if (client.isEmpty())
        return false;
    QStringList args{QStringLiteral("--subject"), QString::fromStdString(subject.empty() ? DefaultSubject : subject),
                     QStringLiteral("--body"), QString::fromStdString(note.empty() ? DefaultBody : note)};
    if (!attachment.empty())
        args << QStringLiteral("--attach") << QString::fromStdString(attachment);
    // The address goes last, as xdg-email's recipient after the options.
    args << QString::fromStdString(to);
    QProcess p;
    p.start(client, args);
    // The call waits at most 60 seconds. A client that fails to start, hangs or crashes is
    // reported as not finished.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        MapiFailed("the mail client did not finish");
        return false;
    }
    // A non-zero status means xdg-email itself failed to hand over the message.
    if (p.exitCode() != 0) {
        MapiFailed("the mail client ended with status " + std::to_string(p.exitCode()));
        return false;
    }
    return true;
}

bool SendMailSmtp(std::string& subject, std::string& body, const std::string& attachment, std::string& server,
                  const std::string& user, const std::string& password, const std::string& port)
{
    if (subject.empty())
        subject = DefaultSubject;
    if (body.empty())
        body = DefaultBody;
    // The bare host is kept for the check and the URL, while server gains ":port" only for the
    // failure messages.
    const std::string host = server;
    if (!port.empty())
        server += ":" + port;
    // This stays 0 when no port is given, and the URL then names no port, so libcurl uses the
    // scheme's default.
    int portNumber = 0;
    if (!IsHostName(host)) {
        SmtpFailed(server, "the server name must be a host name, such as smtp.example.com");
        return false;
    }
    if (!port.empty() && !ParsePort(port, portNumber)) {
        SmtpFailed(server, "the port must be a whole number from 1 to 65535");
        return false;
    }
    const std::string address = OrderAddress("");
    if (address.empty())
        return false;
    if (!AttachmentReadable(attachment)) {
        SmtpFailed(server, "the file " + attachment + " cannot be found");
        return false;
    }
    // Port 465 speaks TLS from the start; any other port must switch to TLS with STARTTLS.
    const std::string url =
        (portNumber == 465 ? "smtps://" : "smtp://") + host + (portNumber ? ":" + std::to_string(portNumber) : "");
    std::string why;
    {
        // The busy cursor is scoped to the transfer, so it is gone before any failure message
        // shows.
        BusyPointer busy;
        why = CurlSend(url, address, subject, body, attachment, user, password);
    }
    if (!why.empty()) {
        SmtpFailed(server, why);
        return false;
    }
    return true;
}

std::string DefaultSmtpServer()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CORVIA"),
                QStringLiteral("Mendra_Z140411QE"));
    // Surrounding blanks are trimmed, so a value of only blanks reads as not set.
    return s.value(QStringLiteral("Exchange/SmtpServer")).toString().trimmed().toStdString();
}

bool IsHostName(const std::string& text)
{
    // 253 bytes is the limit for the whole name, before any label is checked.
    if (text.empty() || text.size() > 253)
        return false;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const size_t end = dot == std::string::npos ? text.size() : dot;
        const size_t length = end - start;
        // Leading, trailing or doubled dots leave an empty label and fail here. For example,
        // "mail..example.com" has a second label of length 0, and "example.com." has an empty last
        // label.
        if (length < 1 || length > 63 || text[start] == '-' || text[end - 1] == '-')
            return false;
        for (size_t i = start; i < end; ++i) {
            const char ch = text[i];
            const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                            ch == '-';
            if (!ok)
                return false;
        }
        if (dot == std::string::npos)
            return true;
        start = dot + 1;
    }
}

std::string MailHeaderValue(const std::string& text)
{
    std::string plain = text;
    std::erase_if(plain, [](char c) { return c == '\r' || c == '\n'; });
    bool ascii = true;
    // Any byte of 0x80 or above is part of a multi-byte UTF-8 character, so the text needs
    // encoding.
    for (char c : plain)
        if (static_cast<unsigned char>(c) >= 0x80)
            ascii = false;
    if (ascii)
        return plain;
    // Encoded words of at most 45 bytes each (75 characters encoded), split between characters.
    std::string out;
    size_t i = 0;
    while (i < plain.size()) {
        size_t end = std::min(plain.size(), i + 45);
        // The loop steps back while the byte at end is a UTF-8 continuation byte (10xxxxxx), so no
        // character is split. If a two-byte character sits at bytes 44 and 45, end drops to 44 and
        // that character opens the next word.
        while (end < plain.size() && (static_cast<unsigned char>(plain[end]) & 0xC0) == 0x80)
            --end;
        const QByteArray chunk = QByteArray::fromStdString(plain.substr(i, end - i)).toBase64();
        // Encoded words are joined by a space, which a reader of the header drops between them.
        out += (out.empty() ? "" : " ") + std::string("=?UTF-8?B?") + chunk.toStdString() + "?=";
        i = end;
    }
    return out;
}
