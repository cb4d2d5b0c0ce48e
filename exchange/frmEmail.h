#pragma once

#include "exchange/EmailRules.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;

// "Email": sends the file named by AttachmentPath to the laboratory, through the mail
// client or an SMTP server typed here (nothing typed is kept). Wiring over EmailRules; its
// texts are filled when it is made.
class frmEmail : public QDialog
{
    Q_OBJECT

public:
    explicit frmEmail(QWidget* parent = nullptr, int tickMs = 1000);

    // Opens the window modally over `parent`; tests put a function of their own in place of
    // the modal loop (an empty one puts it back) and get the one before.
    static void OpenModal(QWidget* parent);
    using ModalOpen = std::function<void(frmEmail& window)>;
    static ModalOpen SetModalOpen(ModalOpen open);

    EmailRules& Rules() { return m_rules; }
    void OnSendMail();

    QLineEdit* txtInfo = nullptr;
    QLineEdit* txtMailSubject = nullptr;
    QTextEdit* txtMailBody = nullptr;
    QCheckBox* EmaiUseOutlook = nullptr;
    QLabel* lblServer = nullptr;
    QLineEdit* EmailSMTPServerName = nullptr;
    QLabel* lblPort = nullptr;
    QLineEdit* strPort = nullptr;
    QLabel* lblUser = nullptr;
    QLineEdit* strUserName = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* strPassword = nullptr;
    QLabel* labelSMTPHelp = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* closeWnd = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void ApplyMailClientChoice();
    void OnTick();

    EmailRules m_rules;
};
