#pragma once

#include <string>

// Sending the one attachment to the laboratory's order address (per-user settings,
// "Laboratory"/"OrderEmail"), which is the only recipient and, with SMTP, the sender too.
// Both senders show their own failure message and return False. An empty subject goes as
// "Requested File", an empty body as "Enclosed is the requested file".

// Through the user's mail client: xdg-email is started with an argument list (no shell),
// so no text can change what runs. xdg-email only opens the client's composer on the
// message: True means the message is open there, not that it was sent; the user sends it
// from the client's window, and nothing here learns whether they did. An empty recipient
// means the laboratory's order address.
bool SendMailMapi(const std::string& recipient, const std::string& subject, const std::string& note,
                  const std::string& attachment);

// Through an SMTP server with libcurl; True means sent. TLS is required (STARTTLS, or
// implicit TLS on port 465) with the server's certificate and name verified; a server that
// offers no TLS gets neither the login nor the message. `server` must be a host name and a non-empty `port`
// 1 to 65535; user and password are sent only when the user is not empty and are never
// kept or logged. The subject and body become the texts sent (the defaults above) and the
// server becomes server + ":" + port when a port is given, as the failure message names it.
bool SendMailSmtp(std::string& subject, std::string& body, const std::string& attachment, std::string& server,
                  const std::string& user, const std::string& password, const std::string& port);

// The SMTP server the e-mail window starts with: per-user settings "Exchange"/"SmtpServer",
// empty when not set.
std::string DefaultSmtpServer();

// True for a host name: dot-separated labels of letters, digits and "-" (not at a label's
// ends), 1 to 63 characters each, 253 in all.
bool IsHostName(const std::string& text);

// A header value made from outside text: CR and LF removed (so no header or command can be
// added), and a text with characters outside US-ASCII written as one UTF-8 encoded word.
std::string MailHeaderValue(const std::string& text);
