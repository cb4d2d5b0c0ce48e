#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>

// A second program on the same database file: a connection of its own, which never waits
// for a lock.
class OtherProgram
{
public:
    explicit OtherProgram(const QString& file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", Name);
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        EXPECT_TRUE(db.open());
    }
    ~OtherProgram()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(Name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(Name);
    }
    bool Run(const QString& sql, std::initializer_list<QVariant> values = {})
    {
        QSqlQuery q(QSqlDatabase::database(Name, false));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        const bool ok = q.exec();
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }
    QVariant One(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(Name, false));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // Leaves the Patient_sourceid index holding the source ids the rows had before, as a
    // program that changed the rows with the index switched off would: every page stays
    // well formed (the quick check passes), but the index no longer matches its table.
    void StaleSourceIdIndex()
    {
        const QString original = One("SELECT sql FROM sqlite_master WHERE name = 'Patient_sourceid'").toString();
        ASSERT_FALSE(original.isEmpty());
        auto define = [&](const QString& sql) {
            Run("PRAGMA writable_schema = ON");
            Run("UPDATE sqlite_master SET sql = ? WHERE name = 'Patient_sourceid'", {sql});
            Run("PRAGMA schema_version = " + QString::number(One("PRAGMA schema_version").toInt() + 1));
            Run("PRAGMA writable_schema = OFF");
        };
        define("CREATE INDEX Patient_sourceid ON Patient (PostCode)");
        Reopen();
        Run("UPDATE Patient SET sourceid = coalesce(sourceid, '') || '-changed'");
        define(original);
        Reopen();
        ASSERT_EQ(One("PRAGMA quick_check").toString(), "ok");
        ASSERT_NE(One("PRAGMA integrity_check").toString(), "ok");
    }

private:
    void Reopen()
    {
        QSqlDatabase db = QSqlDatabase::database(Name, false);
        db.close();
        ASSERT_TRUE(db.open());
    }
    static constexpr const char* Name = "other program";
};
