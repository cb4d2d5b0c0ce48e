#include "mainwindow/LocalImportServer.h"

#include "mainwindow/ImportRequestFrame.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The peer's user, from the kernel; another user's request is never taken.
bool SameUser(QLocalSocket* socket)
{
    struct ucred cred{};
    socklen_t length = sizeof cred;
    return getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 &&
           cred.uid == getuid();
}

void Answer(QLocalSocket* socket, char answer)
{
    socket->write(&answer, 1);
    socket->flush();
    socket->disconnectFromServer();
}

void Drop(QLocalSocket* socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

LocalImportServer::LocalImportServer(Hooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(8);
    connect(m_server, &QLocalServer::newConnection, this, [this] { OnConnection(); });
    m_retry.setInterval(200);
    connect(&m_retry, &QTimer::timeout, this, [this] { RunWaiting(); });
    m_watch.setInterval(1000);
    connect(&m_watch, &QTimer::timeout, this, [this] { KeepListening(); });
}

LocalImportServer::~LocalImportServer() = default;

bool LocalImportServer::Listen(const QString& folder)
{
    const QString dir = folder.isEmpty() ? ImportServerFolder() : folder;
    if (dir.isEmpty())
        return false;
    m_path = dir + QLatin1Char('/') + QLatin1String(ImportServerName);
    m_stopped = false;
    if (!ListenAtPath())
        return false;
    m_watch.start();
    return true;
}

bool LocalImportServer::ListenAtPath()
{
    m_server->close();
    if (m_server->listen(m_path))
        return true;
    // A socket that nobody answers was left by a program that ended.
    QLocalSocket probe;
    probe.connectToServer(m_path);
    if (probe.waitForConnected(500))
        return false;
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

void LocalImportServer::KeepListening()
{
    if (m_stopped)
        return;
    // Qt closes the server (and removes its file) when an accept fails, e.g. with every
    // file descriptor in use; the links would then find no program until a restart.
    if (!m_server->isListening() || !QFileInfo::exists(m_path))
        ListenAtPath();
}

void LocalImportServer::OnConnection()
{
    // Connections over the cap stay queued until a held one ends.
    while (m_held < MaxHeldConnections) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!socket)
            return;
        Take(socket);
    }
}

void LocalImportServer::Take(QLocalSocket* socket)
{
    ++m_held;
    connect(socket, &QObject::destroyed, this, [this] {
        --m_held;
        QTimer::singleShot(0, this, [this] { OnConnection(); });
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!SameUser(socket)) {
        Drop(socket);
        return;
    }
    // A connection that has not delivered its request by then is not kept.
    QTimer::singleShot(IdleMilliseconds, socket, [socket] { Drop(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    if (socket->bytesAvailable() > 0)
        OnReadable(socket);
}

void LocalImportServer::OnReadable(QLocalSocket* socket)
{
    QByteArray received = socket->property("received").toByteArray();
    received += socket->read(MaxImportRequestBytes + 8 - received.size());
    socket->setProperty("received", received);
    QString topic, command;
    const RequestState state = DecodeImportRequest(received, topic, command);
    if (state == RequestState::Incomplete)
        return;
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // The sender is told why, so that it can tell its user.
    const char refusal = m_stopped ? RequestClosing
                         : state == RequestState::Refused || topic != QLatin1String(ImportTopic) ? RequestRefused
                         : m_waiting.size() >= MaxWaitingRequests ? RequestQueueFull
                                                                  : RequestAccepted;
    if (refusal != RequestAccepted) {
        Answer(socket, refusal);
        return;
    }
    // Told it was taken before anything is imported, whatever the import makes of it.
    Answer(socket, RequestAccepted);
    ++m_acknowledged;
    m_waiting.push_back(command);
    QTimer::singleShot(0, this, [this] { RunWaiting(); });
}

void LocalImportServer::RunWaiting()
{
    while (!m_waiting.empty()) {
        if (m_running || (m_hooks.mayRun && !m_hooks.mayRun())) {
            m_retry.start();
            if (m_hooks.holding)
                m_hooks.holding(true);
            return;
        }
        const QString command = m_waiting.front();
        m_waiting.pop_front();
        m_running = true;
        if (m_hooks.raise)
            m_hooks.raise();
        if (m_hooks.run)
            m_hooks.run(command);
        m_running = false;
    }
    m_retry.stop();
    if (m_hooks.holding)
        m_hooks.holding(false);
}

std::deque<QString> LocalImportServer::TakeWaiting()
{
    std::deque<QString> taken;
    taken.swap(m_waiting);
    RunWaiting();
    return taken;
}

void LocalImportServer::StopListening()
{
    m_stopped = true;
    m_watch.stop();
    m_server->close();
}
