#pragma once

#include "ProgramFolderTest.h"
#include "catalogue/ProgramFolder.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "database/PatientTreeSync.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>

// A program folder filled from the shipped defaults (so the blank and default databases are
// there) and fresh working state; the database is closed after each test.
class DefaultsFolderTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ResetWorkingState();
        ASSERT_TRUE(SetUpProgramFolder(CORVIA_DEFAULTS_DIR));
        ASSERT_TRUE(QFile::exists(DefaultDatabasePath()));
    }
    void TearDown() override
    {
        CloseDatabase();
        SetPatientTreeSync(nullptr);
        ResetWorkingState();
        ProgramFolderTest::TearDown();
    }

    // Runs one statement with bound values; fails the test when it fails.
    static QSqlQuery Sql(const QString& sql, std::initializer_list<QVariant> values = {})
    {
        QSqlQuery q(DBConnection());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q;
    }
    static QVariant One(const QString& sql, std::initializer_list<QVariant> values = {})
    {
        QSqlQuery q = Sql(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
};
