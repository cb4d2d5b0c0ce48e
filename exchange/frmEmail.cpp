/*
 * Builds the email window, keeps the SMTP fields in step with the mail-client check box, and
 * passes the typed texts to EmailRules, which holds the send state. Construction loads the stored
 * subject, body and status, and starts the timer only while EmailRules reports waiting; each tick
 * then refreshes the status line until Tick returns false. One function-local hook, shared by
 * every window, can stand in for the modal loop.
 */
#include "exchange/frmEmail.h"

#include "exchange/MailClient.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

frmEmail::ModalOpen& ModalOpener()
{
    // Created on first use and empty until SetModalOpen fills it.
    static frmEmail::ModalOpen open;
    return open;
}

} // namespace

frmEmail::frmEmail(QWidget* parent, int tickMs) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Email"));
    setObjectName(QStringLiteral("frmEmail"));
    // CustomizeWindowHint with only the title hint gives a title bar with no close or other
    // title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(9195 / 15, 8565 / 15);
    auto* top = new QVBoxLayout(this);

    txtInfo = new QLineEdit(this);
    txtInfo->setReadOnly(true);
    // Read-only, frameless, unfocusable and painted in the window colour, so the status line reads
    // like a label that Tab skips.
    txtInfo->setFrame(false);
    txtInfo->setFocusPolicy(Qt::NoFocus);
    QFont bold = txtInfo->font();
    bold.setBold(true);
    txtInfo->setFont(bold);
    QPalette flat = txtInfo->palette();
    flat.setColor(QPalette::Base, flat.color(QPalette::Window));
    txtInfo->setPalette(flat);
    top->addWidget(txtInfo);

    auto* subjectRow = new QHBoxLayout;
    subjectRow->addWidget(new QLabel(QStringLiteral("Subject:"), this));
    txtMailSubject = new QLineEdit(this);
    subjectRow->addWidget(txtMailSubject);
    top->addLayout(subjectRow);
    txtMailBody = new QTextEdit(this);
    txtMailBody->setAcceptRichText(false);
    top->addWidget(txtMailBody, 1);

    EmaiUseOutlook = new QCheckBox(QStringLiteral("Use Outlook to Send Emails"), this);
    // Checked before the toggled connection below exists, so no slot runs here; the explicit
    // ApplyMailClientChoice call later brings m_rules and the SMTP fields into line.
    EmaiUseOutlook->setChecked(true);
    top->addWidget(EmaiUseOutlook);

    auto* smtp = new QGridLayout;
    auto field = [&](int row, const char* caption, QLabel*& label, QLineEdit*& box) {
        label = new QLabel(QString::fromLatin1(caption), this);
        box = new QLineEdit(this);
        smtp->addWidget(label, row, 0);
        smtp->addWidget(box, row, 1);
    };
    field(0, "Server Name:", lblServer, EmailSMTPServerName);
    field(1, "Port (optional):", lblPort, strPort);
    field(2, "User (optional):", lblUser, strUserName);
    field(3, "Password (optional):", lblPassword, strPassword);
    strPassword->setEchoMode(QLineEdit::Password);
    // Keeps input methods from predicting or capitalising the password.
    strPassword->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    EmailSMTPServerName->setText(QString::fromStdString(DefaultSmtpServer()));
    labelSMTPHelp = new QLabel(
        QStringLiteral("To send emails without Outlook you need the name of the SMTP server of your Internet Service "
                       "Provider, for example smtp.example.com, and the server must offer a secure (TLS) "
                       "connection. Without it the email will not be sent."),
        this);
    labelSMTPHelp->setWordWrap(true);
    smtp->addWidget(labelSMTPHelp, 4, 0, 1, 2);
    top->addLayout(smtp);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Command2 = new QPushButton(QStringLiteral("Send Mail"), this);
    closeWnd = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(Command2);
    buttons->addWidget(closeWnd);
    top->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setInterval(tickMs);
    connect(Timer1, &QTimer::timeout, this, &frmEmail::OnTick);
    connect(EmaiUseOutlook, &QCheckBox::toggled, this, &frmEmail::ApplyMailClientChoice);
    connect(Command2, &QPushButton::clicked, this, &frmEmail::OnSendMail);
    connect(closeWnd, &QPushButton::clicked, this, &QDialog::accept);

    ApplyMailClientChoice();
    // When loading fails the window keeps empty texts and a stopped timer.
    if (!m_rules.Load())
        return;
    txtMailSubject->setText(QString::fromStdString(m_rules.subject));
    txtMailBody->setPlainText(QString::fromStdString(m_rules.body));
    txtInfo->setText(QString::fromStdString(m_rules.status));
    if (m_rules.Waiting())
        Timer1->start();
}

void frmEmail::OpenModal(QWidget* parent)
{
    // The window lives on this stack frame, so a hook must be done with it before it returns.
    frmEmail window(parent);
    // An empty std::function tests false, which brings back the plain exec loop.
    if (ModalOpener())
        ModalOpener()(window);
    else
        window.exec();
}

frmEmail::ModalOpen frmEmail::SetModalOpen(ModalOpen open)
{
    ModalOpen before = std::move(ModalOpener());
    ModalOpener() = std::move(open);
    return before;
}

void frmEmail::ApplyMailClientChoice()
{
    // useMailClient follows the box, and the nine SMTP widgets show only while the box is cleared.
    const bool smtp = !EmaiUseOutlook->isChecked();
    m_rules.useMailClient = !smtp;
    for (QWidget* w : std::initializer_list<QWidget*>{lblServer, EmailSMTPServerName, labelSMTPHelp, lblPort, strPort,
                                                      lblUser, strUserName, lblPassword, strPassword})
        w->setVisible(smtp);
}

void frmEmail::OnTick()
{
    // The timer stops before the status is shown, so the final state still reaches txtInfo.
    if (!m_rules.Tick())
        Timer1->stop();
    txtInfo->setText(QString::fromStdString(m_rules.status));
}

void frmEmail::OnSendMail()
{
    // Server and port are trimmed; user name and password go as typed.
    m_rules.Send(txtMailSubject->text().toStdString(), txtMailBody->toPlainText().toStdString(),
                 EmailSMTPServerName->text().trimmed().toStdString(), strUserName->text().toStdString(),
                 strPassword->text().toStdString(), strPort->text().trimmed().toStdString());
}
