/*
 * Works out what the e-mail window shows and sends, using the current patient, the practice and
 * AttachmentPath. Load fills the subject and body and checks the attachment. If an order PDF is
 * missing, Load starts a wait instead of reporting an error. The window then calls Tick until it
 * returns false, and each tick looks for the file again. Send passes the texts to the mail client
 * or to SMTP. status is shared by every step and always holds the latest line.
 */
#include "exchange/EmailRules.h"

#include "common/FixedText.h"
#include "common/Preferences.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "exchange/MailClient.h"
#include "orders/OrderLog.h"
#include "orders/OrderRecords.h"

#include <QFileInfo>
#include <QString>

namespace {

// Case-sensitive match at the end of text; false when the tail is longer than the text.
bool EndsWith(const std::string& text, const char* tail)
{
    const std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

} // namespace

std::string EmailRules::Opening(const std::string& attachmentPath)
{
    if (EndsWith(attachmentPath, ".ZIP"))
        return "Please find attached my record for patient ";
    if (EndsWith(attachmentPath, ".PDF"))
        return "Please find attached my order for patient ";
    return "Please find attached information regarding patient ";
}

bool EmailRules::Load()
{
    // A patient id of 0 means no patient is selected; subject, body and status are then left
    // unchanged.
    if (CurrentPatient.id == 0) {
        ShowMessage("Please select a patient first.");
        return false;
    }
    const std::string name = CurrentPatient.FirstName + " " + CurrentPatient.LastName;
    subject = TrimBlanks(UserDetails.PracticeName) + " / Patient: " + name;
    body = Opening(AttachmentPath) + name;
    if (!AttachmentThere()) {
        // Only an order PDF may still be on its way. Any other missing attachment is reported at
        // once.
        if (EndsWith(AttachmentPath, ".PDF"))
            StartPdfWait();
        else
            status = "ERROR: Couldn't find attachment";
    }
    return true;
}

void EmailRules::StartPdfWait()
{
    status = "Processing PDF...";
    m_ticks = 0;
    m_waiting = true;
}

bool EmailRules::Tick()
{
    if (!m_waiting)
        return false;
    // The count rises before the file is checked. On the 10th tick the error is set, but a file
    // found in that same tick still ends the wait, and AttachmentThere then overwrites the error
    // with "Attached File - name".
    if (++m_ticks >= WaitTicks) {
        status = "ERROR: PDF appears not to have been created";
        m_waiting = false;
    }
    if (AttachmentThere())
        m_waiting = false;
    return m_waiting;
}

bool EmailRules::AttachmentThere()
{
    const QFileInfo file(QString::fromStdString(AttachmentPath));
    if (AttachmentPath.empty() || !file.exists())
        return false;
    status = "Attached File - " + file.fileName().toStdString();
    return true;
}

bool EmailRules::Send(const std::string& mailSubject, const std::string& mailBody, const std::string& server,
                      const std::string& user, const std::string& password, const std::string& port)
{
    // With no attachment, Send returns false without any message.
    if (AttachmentPath.empty())
        return false;
    // The senders may change their copies (defaults, server:port); the window keeps its texts.
    std::string s = mailSubject;
    std::string b = mailBody;
    std::string host = server;
    if (useMailClient) {
        // The client only opens the message; whether it is ever sent is not known here.
        if (!SendMailMapi("", s, b, AttachmentPath))
            return false;
        ShowMessage("The message is open in your mail client; please send it from there.");
        return true;
    }
    if (!SendMailSmtp(s, b, AttachmentPath, host, user, password, port))
        return false;
    ShowMessage("Email has been sent");
    // Only an SMTP send of a PDF marks OrderRecord as e-mailed and calls AppendOrderSummary.
    if (EndsWith(AttachmentPath, ".PDF")) {
        OrderRecord.Emailed = true;
        AppendOrderSummary();
    }
    return true;
}
