#pragma once

#include "FakeUi.h"
#include "TempProgramFolder.h"
#include "common/Preferences.h"
#include "common/WorkingState.h"
#include "orders/OrderRecords.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// Each test gets its own program folder, a scripted user and fresh working state.
class OrdersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_folder.Point();
        ASSERT_TRUE(QDir().mkpath(Home() + QStringLiteral("/pdf")));
        ResetPreferences();
        ResetWorkingState();
        ResetOrderState();
    }
    void TearDown() override
    {
        ResetOrderState();
        ResetWorkingState();
        ResetPreferences();
        m_folder.Restore();
    }

    QString Home() const { return m_folder.Home(); }

    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray ReadBytes(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll();
    }

    FakeUi ui;

private:
    TempProgramFolder m_folder;
};

// Qt's locale and the C library's numeric locale set for one scope.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name)
        : m_old(), m_oldNumeric(std::setlocale(LC_NUMERIC, nullptr))
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        std::setlocale(LC_NUMERIC, (std::string(name) + ".UTF-8").c_str());
    }
    ~ScopedLocale()
    {
        std::setlocale(LC_NUMERIC, m_oldNumeric.c_str());
        QLocale::setDefault(m_old);
    }

private:
    QLocale m_old;
    std::string m_oldNumeric;
};
