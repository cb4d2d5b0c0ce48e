#pragma once

#include <string>

// What the e-mail window decides: its texts from the current patient, the practice and
// AttachmentPath, the wait for an order PDF that the PDF output is still writing, and the
// send, after which an order PDF sent by SMTP is logged as e-mailed. The window only shows it.
class EmailRules
{
public:
    // The opening of the body for the attachment's last four characters (case-sensitive):
    // ".ZIP" a record, ".PDF" an order, anything else general information.
    static std::string Opening(const std::string& attachmentPath);

    // Window load: without a current patient, "Please select a patient first." and nothing
    // is filled (false). Otherwise the subject, body and status line; an order PDF not yet
    // there starts the wait.
    bool Load();

    // The wait: "Processing PDF..." and the tick count back to 0.
    void StartPdfWait();
    // One tick of the wait; false once the wait is over (the PDF found, or the 10th tick).
    bool Tick();
    bool Waiting() const { return m_waiting; }

    // Sends AttachmentPath with the texts as they stand (nothing when it is empty). With
    // useMailClient the message is opened in the mail client, the user is told to send it
    // from there, and nothing is logged. Otherwise it goes through the SMTP server typed;
    // once sent, "Email has been sent" is shown and a sent order PDF is logged as e-mailed.
    // True when the message is open in the mail client or sent; false after the sender's
    // failure message.
    bool Send(const std::string& mailSubject, const std::string& mailBody, const std::string& server,
              const std::string& user, const std::string& password, const std::string& port);

    bool useMailClient = true;
    std::string subject;
    std::string body;
    std::string status;

    static constexpr int WaitTicks = 10;

private:
    bool AttachmentThere();

    bool m_waiting = false;
    int m_ticks = 0;
};
