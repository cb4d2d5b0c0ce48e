/*
 * Builds and reads the frames of the local import socket and picks the folder the socket lives in.
 * DecodeImportRequest is called with everything received so far, until it stops answering
 * Incomplete.
 */
#include "mainwindow/ImportRequestFrame.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>
#include <unistd.h>

QByteArray EncodeImportRequest(const QString& topic, const QString& command)
{
    const QByteArray body = (topic + QLatin1Char('\n') + command).toUtf8();
    QByteArray out;
    const quint32 n = static_cast<quint32>(body.size());
    // Most significant byte first: a 300-byte body gives the prefix 00 00 01 2C.
    for (int shift : {24, 16, 8, 0})
        out.append(static_cast<char>((n >> shift) & 0xFF));
    return out + body;
}

RequestState DecodeImportRequest(const QByteArray& received, QString& topic, QString& command)
{
    if (received.size() < 4)
        return RequestState::Incomplete;
    quint32 n = 0;
    for (int i = 0; i < 4; ++i)
        n = (n << 8) | static_cast<quint8>(received[i]);
    // Bytes past the declared length are refused, not left for a next request.
    if (n > static_cast<quint32>(MaxImportRequestBytes) || received.size() > 4 + static_cast<qsizetype>(n))
        return RequestState::Refused;
    if (received.size() < 4 + static_cast<qsizetype>(n))
        return RequestState::Incomplete;
    // Stateless, and checked with hasError, so a body that is not valid UTF-8 is refused.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString body = utf8(received.mid(4));
    if (utf8.hasError())
        return RequestState::Refused;
    // Only the first line feed splits: the command may hold further line feeds.
    const qsizetype line = body.indexOf(QLatin1Char('\n'));
    if (line < 0)
        return RequestState::Refused;
    topic = body.left(line);
    command = body.mid(line + 1);
    return RequestState::Complete;
}

QString ImportServerFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime;
    // A folder of our own: made user-only, and used only when it is ours and a real folder.
    const QString folder = QDir::tempPath() + QStringLiteral("/corvia-") + QString::number(getuid());
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    struct stat st{};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 0077) != 0)
        return {};
    return folder;
}
