#include "catalogue/WholeFile.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace
{
const QString DiskFull = QStringLiteral("The disk is full");

// A failed write or sync says why in plain words; a full disk or quota is named as such.
QString WriteFailure(const QSaveFile& file)
{
    return file.error() == QFileDevice::ResourceError ? DiskFull : file.errorString();
}

QString SyncFailure(int error)
{
    return error == ENOSPC || error == EDQUOT ? DiskFull : QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

QString PlainWriteFailure(const QString& path, const QString& systemReason)
{
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    return disk.isValid() && disk.bytesAvailable() == 0 ? DiskFull : systemReason;
}

WholeFileWriter::WholeFileWriter(const QString& path) : m_path(path), m_file(path) {}

bool WholeFileWriter::Open()
{
    const bool isNew = !QFileInfo::exists(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        Fail(PlainWriteFailure(m_path, m_file.errorString()));
        return false;
    }
    if (isNew && !m_file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        Fail(m_file.errorString());
        Cancel();
        return false;
    }
    return true;
}

bool WholeFileWriter::Write(const QByteArray& bytes)
{
    if (m_failed || !m_file.isOpen())
        return false;
    if (m_file.write(bytes) != bytes.size()) {
        Fail(WriteFailure(m_file));
        return false;
    }
    return true;
}

bool WholeFileWriter::Commit()
{
    if (!m_file.isOpen())
        return false;
    // A writer streaming into Device() may have met a failing write that it did not check.
    if (!m_failed && m_file.error() != QFileDevice::NoError)
        Fail(WriteFailure(m_file));
    if (!m_failed && ::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        Fail(SyncFailure(errno));
    if (m_failed) {
        Cancel();
        return false;
    }
    if (!m_file.commit()) {
        Fail(m_file.errorString());
        return false;
    }
    return true;
}

void WholeFileWriter::Cancel()
{
    if (!m_file.isOpen())
        return;
    m_file.cancelWriting();
    m_file.commit(); // discards the temporary file
}

void WholeFileWriter::Fail(const QString& why)
{
    m_failed = true;
    m_failure = why;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    WholeFileWriter file(path);
    const bool written = file.Open() && file.Write(bytes) && file.Commit();
    if (!written) {
        file.Cancel();
        if (error)
            *error = file.Failure();
    }
    return written;
}
