#pragma once

#include "ProgramFolderTest.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fake Wine prefix (its drive_c is the Windows drive root) and a program folder outside it.
class LinksTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        ProgramFolderTest::SetUp();
        m_oldPrefix = qgetenv("WINEPREFIX");
        qputenv("WINEPREFIX", m_prefix.path().toLocal8Bit());
        ASSERT_TRUE(QDir().mkpath(DriveC()));
        ASSERT_TRUE(QDir().mkpath(Home()));
    }
    void TearDown() override
    {
        qputenv("WINEPREFIX", m_oldPrefix);
        ProgramFolderTest::TearDown();
    }

    QString DriveC() const { return m_prefix.path() + "/drive_c"; }
    // The program folder as Windows programs under Wine name it.
    QString HomeWindows() const { return "Z:" + QString(Home()).replace('/', '\\'); }

    QString MakeFolder(const QString& relative) const
    {
        const QString path = DriveC() + '/' + relative;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    static void Write(const QString& path, const QByteArray& bytes) { WriteBytes(path, bytes); }
    static QByteArray Read(const QString& path) { return ReadBytes(path); }

private:
    QTemporaryDir m_prefix;
    QByteArray m_oldPrefix;
};
