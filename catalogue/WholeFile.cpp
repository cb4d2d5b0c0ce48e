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
} // namespace

QString SystemFailureInWords(int error)
{
    return error == ENOSPC || error == EDQUOT ? DiskFull : QString::fromLocal8Bit(std::strerror(error));
}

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
    m_stream.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

bool WholeFileWriter::Write(const QByteArray& bytes)
{
    return m_stream.isOpen() && m_stream.write(bytes) == bytes.size();
}

qint64 WholeFileWriter::Take(const char* data, qint64 size)
{
    m_handed += size;
    if (m_failed)
        return -1;
    // A write that some bytes reached before the disk filled up returns short and sets no
    // error; asking again for the rest brings the reason.
    for (qint64 done = 0; done < size;) {
        const qint64 taken = m_file.write(data + done, size - done);
        if (taken <= 0) {
            Fail(WriteFailure(m_file));
            return -1;
        }
        done += taken;
    }
    return size;
}

bool WholeFileWriter::Commit()
{
    if (!m_file.isOpen())
        return false;
    // What the file holds is measured, not taken on the writes' word.
    if (!m_failed && m_file.size() != m_handed)
        Fail(PlainWriteFailure(m_path, QStringLiteral("Not all of the file reached the disk")));
    if (!m_failed && ::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS)
        Fail(SystemFailureInWords(errno));
    if (m_failed) {
        Cancel();
        return false;
    }
    m_stream.close();
    if (!m_file.commit()) {
        Fail(m_file.errorString());
        return false;
    }
    return true;
}

void WholeFileWriter::Cancel()
{
    m_stream.close();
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
