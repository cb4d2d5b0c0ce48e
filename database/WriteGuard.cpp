#include "database/WriteGuard.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <sys/stat.h>

namespace
{
// The data version (PRAGMA data_version) at which the open file last passed the integrity
// check; it changes when another program writes to the file.
qint64 checkedVersion = -1;

// Which file the connection opened: a Save As in another program moves it away, and the
// engine itself notices only at its first write, after an import has copied its files.
struct FileIdentity
{
    QByteArray path; // absolute: an import may change the current folder
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
};
FileIdentity openedFile;

FileIdentity IdentityOf(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return {};
    return {path, st.st_dev, st.st_ino, true};
}

bool StillAtItsName(QSqlError& error)
{
    if (!openedFile.known)
        return true;
    const FileIdentity now = IdentityOf(openedFile.path);
    if (now.known && now.device == openedFile.device && now.inode == openedFile.inode)
        return true;
    error = QSqlError({}, "database file moved", QSqlError::StatementError, "1032");
    return false;
}

bool DataVersion(const QSqlDatabase& db, qint64& version, QSqlError& error)
{
    QSqlQuery q(db);
    if (!q.exec("PRAGMA data_version") || !q.next()) {
        error = q.lastError();
        return false;
    }
    version = q.value(0).toLongLong();
    return true;
}

// True when the file passes the whole integrity check (which, unlike the quick check, also
// finds indexes that no longer match their tables).
bool PassesIntegrityCheck(const QSqlDatabase& db, QSqlError& error)
{
    QSqlQuery check(db);
    if (!check.exec("PRAGMA integrity_check(1)")) {
        error = check.lastError();
        return false;
    }
    if (!check.next() || check.value(0).toString() != "ok") {
        error = QSqlError({}, "database disk image is malformed", QSqlError::StatementError, "11");
        return false;
    }
    return true;
}

} // namespace

DatabaseFault FaultOf(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (ok) {
        if (code == 1032) // read-only because the file was moved or deleted under the connection
            return DatabaseFault::Moved;
        switch (code & 0xff) { // the primary result code
        case 5:  // busy
        case 6:  // locked
            return DatabaseFault::Locked;
        case 8: return DatabaseFault::ReadOnly;
        case 13: return DatabaseFault::DiskFull;
        case 11: return DatabaseFault::Damaged; // "database disk image is malformed"
        case 26: return DatabaseFault::NotADatabase;
        default: return DatabaseFault::Other;
        }
    }
    // Some driver errors (a failed commit) carry the engine's text but not its code.
    const QString text = error.databaseText();
    if (text.contains("database is locked") || text.contains("database table is locked"))
        return DatabaseFault::Locked;
    if (text.contains("readonly database"))
        return DatabaseFault::ReadOnly;
    if (text.contains("disk is full"))
        return DatabaseFault::DiskFull;
    if (text.contains("malformed"))
        return DatabaseFault::Damaged;
    if (text.contains("not a database"))
        return DatabaseFault::NotADatabase;
    return DatabaseFault::Other;
}

QString InWords(const QSqlError& error)
{
    switch (FaultOf(error)) {
    case DatabaseFault::Locked:
        return "The database is in use by another program (it is locked). Try again when the other program has "
               "finished with it.";
    case DatabaseFault::ReadOnly: return "The database file cannot be written (it is read-only).";
    case DatabaseFault::DiskFull: return "The disk is full.";
    case DatabaseFault::Damaged: return "The database file is damaged.";
    case DatabaseFault::NotADatabase: return "The file is not a database, or it is damaged.";
    case DatabaseFault::Moved:
        return "The database file has been moved, renamed or deleted by another program. Open it again where it "
               "is now.";
    case DatabaseFault::Other: break;
    }
    return QStringLiteral("The database refused the operation.");
}

bool CheckWholeFile(const QSqlDatabase& db, QSqlError& error)
{
    checkedVersion = -1;
    openedFile = IdentityOf(QFileInfo(db.databaseName()).absoluteFilePath().toLocal8Bit());
    qint64 version = -1;
    if (!DataVersion(db, version, error) || !PassesIntegrityCheck(db, error))
        return false;
    checkedVersion = version;
    return true;
}

bool FileStillSound(QSqlError& error)
{
    const QSqlDatabase db = QSqlDatabase::database(DBConnectionName, false);
    if (!StillAtItsName(error))
        return false;
    qint64 version = -1;
    if (!DataVersion(db, version, error))
        return false;
    if (version == checkedVersion)
        return true;
    if (!PassesIntegrityCheck(db, error))
        return false;
    checkedVersion = version;
    return true;
}
