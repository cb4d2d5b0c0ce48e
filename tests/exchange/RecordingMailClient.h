#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// A stand-in xdg-email first on PATH that writes each argument it gets on its own line
// and exits with $MAIL_EXIT (0 when unset). Put back the PATH when it goes.
class RecordingMailClient
{
public:
    RecordingMailClient()
    {
        m_oldPath = qgetenv("PATH");
        QFile script(m_bin.filePath("xdg-email"));
        if (!m_bin.isValid() || !script.open(QIODevice::WriteOnly))
            return;
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                     m_bin.filePath("argv").toUtf8() + "\"\nexit ${MAIL_EXIT:-0}\n");
        script.close();
        m_ready = script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_bin.path().toUtf8() + ":" + m_oldPath);
    }
    ~RecordingMailClient()
    {
        qputenv("PATH", m_oldPath);
        qunsetenv("MAIL_EXIT");
    }
    RecordingMailClient(const RecordingMailClient&) = delete;
    RecordingMailClient& operator=(const RecordingMailClient&) = delete;

    bool Ready() const { return m_ready; }
    // The arguments of the last start, one a line; "<none>" when it never started.
    QByteArray Argv() const
    {
        QFile f(m_bin.filePath("argv"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QString Folder() const { return m_bin.path(); }

private:
    QTemporaryDir m_bin;
    QByteArray m_oldPath;
    bool m_ready = false;
};
