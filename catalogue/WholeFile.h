#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

// A file replaced whole. The bytes go unbuffered into a temporary file beside the target,
// so a write that fails (a full disk) is seen at once, and are synced before the temporary
// file takes the target's place; on any failure the old file stays as it was. A file that
// did not exist is created readable by the user only; an existing one keeps its permissions.
class WholeFileWriter
{
public:
    explicit WholeFileWriter(const QString& path);

    // False, with Failure() set, when the temporary file cannot be made.
    bool Open();
    // The stream into the open temporary file, for writers that stream into a device. A
    // write the file takes only a part of is failed here, even when the writer does not
    // look at what each write took.
    QIODevice* Device() { return &m_stream; }
    bool Write(const QByteArray& bytes);
    // Puts the new file in place; false, with the old file kept and Failure() set, when any
    // write, the sync or the replacement failed, or fewer bytes reached the file than were
    // handed to Device().
    bool Commit();
    // Drops the new bytes; the old file stays.
    void Cancel();

    // Why the last step failed, in plain words: "The disk is full" or the system's reason.
    QString Failure() const { return m_failure; }

private:
    // Hands every write on to the temporary file until all of it is there: a file system
    // that takes only a part of a write says why (ENOSPC) when asked to take the rest.
    class Stream : public QIODevice
    {
    public:
        explicit Stream(WholeFileWriter& owner) : m_owner(owner) {}
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char* data, qint64 size) override { return m_owner.Take(data, size); }

    private:
        WholeFileWriter& m_owner;
    };

    qint64 Take(const char* data, qint64 size);
    void Fail(const QString& why);

    QString m_path;
    QSaveFile m_file;
    Stream m_stream{*this};
    qint64 m_handed = 0; // bytes given to the stream
    bool m_failed = false;
    QString m_failure;
};

// The system's error number in plain words: "The disk is full" for a full disk or quota.
QString SystemFailureInWords(int error);

// "The disk is full" when the file system holding `path` has no space left for the user,
// else `systemReason`: the plain words for a file that could not be made there.
QString PlainWriteFailure(const QString& path, const QString& systemReason);

// Writes the whole file as WholeFileWriter does. On failure `error` (when given) holds
// the reason in plain words.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);
