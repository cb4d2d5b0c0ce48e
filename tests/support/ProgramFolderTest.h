#pragma once

#include "FakeUi.h"
#include "TempProgramFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each test gets its own program folder and settings folder (pointed to while it runs) and
// a scripted user.
class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_folder.Point();
    }
    void TearDown() override { m_folder.Restore(); }

    QString Home() const { return m_folder.Home(); }
    QString Root() const { return m_folder.Root(); }

    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray ReadBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The texts of the messages the scripted user was shown, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const FakeUi::Message& m : ui.messages)
            out.push_back(m.text);
        return out;
    }

    FakeUi ui;

private:
    TempProgramFolder m_folder;
};
