/*
 * Reaches the SQLite handle beneath a Qt connection to do two things the driver lacks: report
 * which statement is still stepping, and copy the whole database with the engine's online backup.
 * Handle yields the raw pointer only when the driver reports a "sqlite3*" handle, and both public
 * functions treat a null pointer as failure. CopyDatabase creates the target exclusively with
 * owner-only permissions, backs up "main" into it in one step, and removes the file and its
 * journal on any error.
 */
#include "database/EngineCalls.h"

#include "database/WriteGuard.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace
{
sqlite3* Handle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Checking the type name first makes sure the variant's storage really holds a sqlite3 pointer
    // before it is reinterpreted.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// The engine's result code in the program's own words.
QString Words(int code)
{
    // The numeric result code becomes the text of a statement error, so that InWords can describe
    // it like any driver error.
    return InWords(QSqlError({}, {}, QSqlError::StatementError, QString::number(code)));
}
} // namespace

QString OpenStatement(const QSqlDatabase& db)
{
    sqlite3* handle = Handle(db);
    if (!handle)
        return {};
    // A statement that has been stepped but not reset or finalized counts as busy, and the first
    // one found is reported.
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        if (sqlite3_stmt_busy(s))
            return QString::fromUtf8(sqlite3_sql(s));
    return {};
}

bool CopyDatabase(const QSqlDatabase& source, const QString& target, QString& error)
{
    sqlite3* from = Handle(source);
    if (!from) {
        error = "Could not read the database.";
        return false;
    }
    {
        QFile created(target);
        // NewOnly fails when the target already exists, so an existing file is never overwritten
        // and then removed below.
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
            error = "Could not create file '" + target + "': " + created.errorString();
            return false;
        }
    }
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &to, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup) {
            rc = sqlite3_extended_errcode(to);
        } else {
            // A page count of -1 copies every page in one step. A successful step gives
            // SQLITE_DONE, so finish's code then decides the outcome; any other step code is kept
            // instead.
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    // This is reached even when opening failed, since sqlite3_open_v2 may still return a handle;
    // closing a null handle does nothing.
    sqlite3_close(to);
    if (rc == SQLITE_OK)
        return true;
    error = "Could not write file '" + target + "'. " + Words(rc);
    QFile::remove(target);
    QFile::remove(target + "-journal");
    return false;
}
