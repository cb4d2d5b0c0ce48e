#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// A temporary program folder ("home", as CORVIA_HOME) and settings folder ("config", as
// XDG_CONFIG_HOME and the INI user path) for one test. Point() sets the environment;
// Restore() puts the variables back as they were. The folders go with the object.
class TempProgramFolder
{
public:
    bool IsValid() const { return m_root.isValid(); }

    void Point()
    {
        m_oldHome = qgetenv("CORVIA_HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("CORVIA_HOME", Home().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", Config().toLocal8Bit());
        // QSettings works out its user folder once per process, so its path is set too.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Config());
    }

    void Restore()
    {
        qputenv("CORVIA_HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    QString Home() const { return m_root.filePath("home"); }
    QString Config() const { return m_root.filePath("config"); }
    QString Root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};
