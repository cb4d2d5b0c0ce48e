// mendra-send COMMAND...: hands one exam import command to the running program, as a
// topographer's link does. Exit status 0 when the program took it; "--help" or no command
// prints the usage and sends nothing.
#include "mainwindow/ImportRequestFrame.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QStringList>

#include <cstdio>

namespace {

constexpr const char* Usage =
    "Usage: mendra-send COMMAND  (the path of a Medmont export, Keratron, or TopCon followed by a file name)\n";

// Why the program could not be reached or gave no answer, in the user's words.
const char* NotReached(QLocalSocket::LocalSocketError error)
{
    switch (error) {
    case QLocalSocket::ServerNotFoundError:
    case QLocalSocket::ConnectionRefusedError:
        return "CORVIA is not running, or it is closing. The exam was not sent.";
    case QLocalSocket::SocketTimeoutError:
        return "CORVIA did not answer. The exam was not sent.";
    default:
        return "CORVIA could not be reached. The exam was not sent.";
    }
}

// Why the program did not take the request, in the user's words.
const char* NotTaken(const QByteArray& answer)
{
    if (answer.isEmpty())
        return "CORVIA ended the connection without taking the exam.";
    switch (answer[0]) {
    case RequestClosing:
        return "CORVIA is closing and did not take the exam. Send it again once CORVIA is running.";
    case RequestQueueFull:
        return "CORVIA has too many exams waiting to be imported and did not take this one. Send it again once "
               "it has imported them.";
    default:
        return "CORVIA did not take the exam: it does not accept this request.";
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    if (arguments == QStringList{QStringLiteral("--help")} || arguments == QStringList{QStringLiteral("-h")}) {
        std::fputs(Usage, stdout);
        return 0;
    }
    const QString command = arguments.join(QLatin1Char(' '));
    const QString folder = ImportServerFolder();
    if (folder.isEmpty()) {
        std::fprintf(stderr, "mendra-send: no private folder for the program's socket\n");
        return 1;
    }
    QLocalSocket socket;
    socket.connectToServer(folder + QLatin1Char('/') + QLatin1String(ImportServerName));
    if (!socket.waitForConnected(3000)) {
        std::fprintf(stderr, "mendra-send: %s\n", NotReached(socket.error()));
        return 1;
    }
    const QByteArray request = EncodeImportRequest(QLatin1String(ImportTopic), command);
    if (request.size() > 4 + MaxImportRequestBytes) {
        std::fprintf(stderr, "mendra-send: the command is too long\n");
        return 1;
    }
    socket.write(request);
    socket.flush();
    QByteArray answer;
    while (answer.isEmpty() && socket.waitForReadyRead(10000))
        answer += socket.read(1);
    if (answer.isEmpty() && socket.error() == QLocalSocket::SocketTimeoutError) {
        std::fprintf(stderr, "mendra-send: %s\n", NotReached(socket.error()));
        return 1;
    }
    if (answer.isEmpty() || answer[0] != RequestAccepted) {
        std::fprintf(stderr, "mendra-send: %s\n", NotTaken(answer));
        return 1;
    }
    return 0;
}
