#pragma once

#include "FakeUi.h"
#include "TempProgramFolder.h"
#include "catalogue/ProgramFolder.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "database/PatientStore.h"
#include "database/PatientTreeSync.h"
#include "mainwindow/PatientPage.h"
#include "mainwindow/frmTopographerInterface_A.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <string>

// Each test gets its own program folder filled from the shipped defaults, its own
// settings folder, a scripted user and a program end that only counts.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        m_folder.Point();
        ResetWorkingState();
        CurrentDatabasePath.clear();
        RecentDatabasePath.clear();
        ASSERT_TRUE(SetUpProgramFolder(CORVIA_DEFAULTS_DIR));
        ASSERT_TRUE(QFile::exists(DefaultDatabasePath()));
        frmTopographerInterface_A::SetProgramEndHook([this] { ++programEnds; });
    }
    void TearDown() override
    {
        CloseDatabase();
        SetPatientTreeSync(nullptr);
        ResetWorkingState();
        CurrentDatabasePath.clear();
        frmTopographerInterface_A::SetProgramEndHook([] {});
        m_folder.Restore();
    }

    QString Home() const { return m_folder.Home(); }
    QString Root() const { return m_folder.Root(); }

    // The settings store's "Current" value, read fresh from the file.
    static QString StoredCurrent()
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CORVIA"),
                    QStringLiteral("Mendra_Z140411QE"));
        return s.value("Database/Current").toString();
    }

    // A copy of the default (empty) database at `path`, with its exam-file folder.
    static void CopyDefaultDatabase(const QString& path)
    {
        ASSERT_TRUE(QFile::copy(DefaultDatabasePath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(QDir().mkpath(ExamFilesPath(path)));
    }

    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    FakeUi ui;
    int programEnds = 0;

private:
    TempProgramFolder m_folder;
};
