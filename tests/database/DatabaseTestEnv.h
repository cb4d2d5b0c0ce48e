#pragma once

#include "FakeUi.h"
#include "TempProgramFolder.h"
#include "catalogue/ProgramFolder.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "database/PatientTreeSync.h"

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// Records what the database operations ask of the patient tree.
class RecordingTree final : public PatientTreeSync
{
public:
    struct Call
    {
        std::string what;
        int id = 0;
        std::string lastName;
        bool select = false;
        bool sortRoot = false;
        int patientId = 0;
    };
    void AddPatientNode(const QSqlRecord& row, bool select, bool sortRoot) override
    {
        calls.push_back({"add", row.value("id").toInt(), row.value("LastName").toString().toStdString(), select,
                         sortRoot, 0});
    }
    void RefreshPatientNode(const QSqlRecord& row) override
    {
        calls.push_back({"refresh", row.value("id").toInt(), row.value("LastName").toString().toStdString(), true,
                         true, 0});
    }
    void AddCopiedLensNode(int32_t patientId, const QSqlRecord& row) override
    {
        calls.push_back({"lens", row.value("id").toInt(), {}, false, false, patientId});
    }
    std::vector<Call> calls;
};

// Each test gets its own program folder (filled from the shipped defaults, so the blank
// and default databases are there), its own settings folder and a scripted user.
class DatabaseTest : public ::testing::Test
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
        SetPatientTreeSync(&tree);
    }
    void TearDown() override
    {
        CloseDatabase();
        SetPatientTreeSync(nullptr);
        ResetWorkingState();
        m_folder.Restore();
    }

    QString Home() const { return m_folder.Home(); }
    QString Root() const { return m_folder.Root(); }

    // Opens the default database (its exam-file folder is made on the way) and forgets
    // the messages of the set-up.
    void OpenDefault()
    {
        QString path;
        ASSERT_TRUE(OpenDBAccess2000(path));
        ui.messages.clear();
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
    static int Count(const QString& table) { return One("SELECT Count(*) FROM " + table).toInt(); }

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

    FakeUi ui;
    RecordingTree tree;

private:
    TempProgramFolder m_folder;
};
