#pragma once

#include "FakeUi.h"
#include "common/Preferences.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// Each test gets its own program folder and settings folder, a scripted user and
// fresh preference values.
class CatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_oldHome = qgetenv("CORVIA_HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("CORVIA_HOME", Home().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_root.filePath("config").toLocal8Bit());
        ResetPreferences();
    }
    void TearDown() override
    {
        ResetPreferences();
        qputenv("CORVIA_HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    QString Home() const { return m_root.filePath("home"); }
    QString Root() const { return m_root.path(); }

    static void WriteBytes(const QString& path, const std::string& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    static std::string ReadBytes(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll().toStdString();
    }

    FakeUi ui;

private:
    QTemporaryDir m_root;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};
