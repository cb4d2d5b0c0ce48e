#pragma once

#include "DefaultsFolderTest.h"
#include "database/PatientStore.h"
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
class MainWindowTest : public DefaultsFolderTest
{
protected:
    void SetUp() override
    {
        CurrentDatabasePath.clear();
        RecentDatabasePath.clear();
        DefaultsFolderTest::SetUp();
        frmTopographerInterface_A::SetProgramEndHook([this] { ++programEnds; });
    }
    void TearDown() override
    {
        DefaultsFolderTest::TearDown();
        CurrentDatabasePath.clear();
        frmTopographerInterface_A::SetProgramEndHook([] {});
    }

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

    int programEnds = 0;
};
