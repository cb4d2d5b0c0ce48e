#pragma once

#include "FakeUi.h"
#include "TempProgramFolder.h"
#include "common/Preferences.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

// Each test gets its own program folder and settings folder, a scripted user and
// fresh preference values.
class CatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_folder.Point();
        ResetPreferences();
    }
    void TearDown() override
    {
        ResetPreferences();
        m_folder.Restore();
    }

    QString Home() const { return m_folder.Home(); }
    QString Root() const { return m_folder.Root(); }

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
    TempProgramFolder m_folder;
};
