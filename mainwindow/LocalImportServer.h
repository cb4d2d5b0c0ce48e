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
// program may run it (start-up over, no modal window open, no unsaved patient edits, no
// import running), the window is brought to the front and the command runs.
//
// A flood of connections must not cost the program its socket: at most MaxHeldConnections
// are taken at once (the rest wait in the listening queue), a connection that has not
// delivered its request within IdleMilliseconds is closed, and a listening socket that was
// lost (closed after a failed accept, or its file removed) is made again.
class LocalImportServer : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void(const QString& command)> run;
        std::function<bool()> mayRun;      // false holds the queue
        std::function<void()> raise;       // brings the main window to the front
        std::function<void(bool)> holding; // true while requests wait that may not run yet
    };

    static constexpr int MaxHeldConnections = 16;
    static constexpr int IdleMilliseconds = 3000;
    static constexpr std::size_t MaxWaitingRequests = 16;

    explicit LocalImportServer(Hooks hooks, QObject* parent = nullptr);
    ~LocalImportServer() override;

    // Listens in `folder` (ImportServerFolder() when empty). A socket left by a program
    // that is gone is replaced; one that answers is left to it. False when not listening.
    bool Listen(const QString& folder = {});
    QString SocketPath() const { return m_path; }

    int Acknowledged() const { return m_acknowledged; }
    std::size_t Waiting() const { return m_waiting.size(); }
    int Held() const { return m_held; }

    // Runs what waits, when it may; called again by a timer while requests are held.
    void RunWaiting();
    // Empties the queue (holding is told false) and returns the commands that were waiting
    // in it, oldest first.
    std::deque<QString> TakeWaiting();
    // Takes no more requests until the next Listen: the socket is closed, and a connection
    // already held that delivers its request now is refused, so its sender is never told it
    // was taken.
    void StopListening();

private:
    bool ListenAtPath();
    void KeepListening();
    void OnConnection();
    void Take(QLocalSocket* socket);
    void OnReadable(QLocalSocket* socket);

    Hooks m_hooks;
    QLocalServer* m_server = nullptr;
    QString m_path;
    QTimer m_retry;
    QTimer m_watch;
    std::deque<QString> m_waiting;
    int m_acknowledged = 0;
    int m_held = 0;
    bool m_running = false;
    bool m_stopped = false;
};
