#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QString>
#include <QTest>

// Sends one framed request to the socket, as a topographer's link does, and returns the
// one-byte answer ("" when none came, "no server" when nobody listens).
inline QByteArray Send(const QString& socketPath, const QByteArray& request)
{
    QLocalSocket client;
    client.connectToServer(socketPath);
    if (!client.waitForConnected(2000))
        return "no server";
    client.write(request);
    client.flush();
    QByteArray answer;
    (void)QTest::qWaitFor([&] {
        answer += client.readAll();
        return !answer.isEmpty() || client.state() == QLocalSocket::UnconnectedState;
    }, 3000);
    return answer + client.readAll();
}
