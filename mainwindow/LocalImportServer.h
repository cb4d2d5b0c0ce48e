#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class QLocalServer;
class QLocalSocket;

// The topographer links' way in while the program runs: a local socket named "CORVIA" in a
// user-only folder, reachable by the same user only. Each connection carries one framed
// request on topic "Main"; it is acknowledged at once, then its import waits until the
// program may run it (start-up over, no modal window open, no import running), the window
// is brought to the front and the command runs.
class LocalImportServer : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void(const QString& command)> run;
        std::function<bool()> mayRun;    // false holds the queue
        std::function<void()> raise;     // brings the main window to the front
    };

    explicit LocalImportServer(Hooks hooks, QObject* parent = nullptr);
    ~LocalImportServer() override;

    // Listens in `folder` (ImportServerFolder() when empty). A socket left by a program
    // that is gone is replaced; one that answers is left to it. False when not listening.
    bool Listen(const QString& folder = {});
    QString SocketPath() const;

    int Acknowledged() const { return m_acknowledged; }
    std::size_t Waiting() const { return m_waiting.size(); }

    // Runs what waits, when it may; called again by a timer while requests are held.
    void RunWaiting();

private:
    void OnConnection();
    void OnReadable(QLocalSocket* socket);

    Hooks m_hooks;
    QLocalServer* m_server = nullptr;
    QTimer m_retry;
    std::deque<QString> m_waiting;
    int m_acknowledged = 0;
    bool m_running = false;
};
