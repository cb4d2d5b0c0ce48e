#include "exchange/MailClient.h"

#include "common/UiServices.h"
#include "orders/LaboratoryDetails.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

bool SendMailMapi(const std::string& recipient, const std::string& subject, const std::string& note,
                  const std::string& attachment)
{
    const std::string to = recipient.empty() ? ReadLaboratoryDetails().OrderEmail : recipient;
    if (to.empty()) {
        ShowMessage("No laboratory order e-mail address is set, so nothing can be sent.");
        return false;
    }
    const QString client = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (client.isEmpty()) {
        ShowMessage("The mail client cannot be started (xdg-email is missing).");
        return false;
    }
    QStringList args{QStringLiteral("--subject"),
                     QString::fromStdString(subject.empty() ? "Requested File" : subject),
                     QStringLiteral("--body"), QString::fromStdString(note)};
    if (!attachment.empty())
        args << QStringLiteral("--attach") << QString::fromStdString(attachment);
    args << QString::fromStdString(to);
    QProcess p;
    p.start(client, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return false;
    return p.exitCode() == 0;
}
