#pragma once

#include "FakeUi.h"
#include "TempProgramFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fake Wine prefix (its drive_c is the Windows drive root) and a program folder outside it.
class LinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        m_folder.Point();
        m_oldPrefix = qgetenv("WINEPREFIX");
        qputenv("WINEPREFIX", m_prefix.path().toLocal8Bit());
        ASSERT_TRUE(QDir().mkpath(DriveC()));
        ASSERT_TRUE(QDir().mkpath(m_folder.Home()));
    }
    void TearDown() override
    {
        qputenv("WINEPREFIX", m_oldPrefix);
        m_folder.Restore();
    }

    QString DriveC() const { return m_prefix.path() + "/drive_c"; }
    QString Home() const { return m_folder.Home(); }
    // The program folder as Windows programs under Wine name it.
    QString HomeWindows() const { return "Z:" + QString(Home()).replace('/', '\\'); }

    QString MakeFolder(const QString& relative) const
    {
        const QString path = DriveC() + '/' + relative;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll();
    }

    FakeUi ui;

private:
    QTemporaryDir m_prefix;
    TempProgramFolder m_folder;
    QByteArray m_oldPrefix;
};
