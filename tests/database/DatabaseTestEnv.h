#pragma once

#include "DefaultsFolderTest.h"
#include "database/PatientTreeSync.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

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
class DatabaseTest : public DefaultsFolderTest
{
protected:
    void SetUp() override
    {
        CurrentDatabasePath.clear();
        RecentDatabasePath.clear();
        DefaultsFolderTest::SetUp();
        SetPatientTreeSync(&tree);
    }

    // Opens the default database (its exam-file folder is made on the way) and forgets
    // the messages of the set-up.
    void OpenDefault()
    {
        QString path;
        ASSERT_TRUE(OpenDBAccess2000(path));
        ui.messages.clear();
    }

    static int Count(const QString& table) { return One("SELECT Count(*) FROM " + table).toInt(); }

    // Everything a database file holds, its tables' definitions and rows, read through a
    // connection of its own: a copy made by the engine differs from its source only in the
    // header's counters.
    static std::string Contents(const QString& file)
    {
        std::string text;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "contents");
            db.setDatabaseName(file);
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            EXPECT_TRUE(db.open()) << file.toStdString();
            QSqlQuery tables(db);
            tables.exec("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name");
            std::vector<QString> names;
            while (tables.next()) {
                names.push_back(tables.value(0).toString());
                text += tables.value(1).toString().toStdString() + "\n";
            }
            for (const QString& name : names) {
                QSqlQuery rows(db);
                rows.exec("SELECT * FROM \"" + name + "\" ORDER BY rowid");
                while (rows.next())
                    for (int i = 0; i < rows.record().count(); ++i)
                        text += rows.value(i).toString().toStdString() + "|";
                text += "\n";
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("contents");
        return text;
    }

    RecordingTree tree;
};
