#pragma once

#include "database/WriteGuard.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The database file pair: a database file and, beside it, its exam-file folder, named
// like the file without its last four characters followed by "_ExamFiles". One named
// connection, "DBConnection", reaches the open file; ExamFilesDir (WorkingState.h)
// names its folder.

// The database file that the program uses (settings value "Current") and the settings
// value "Recent", which is read but never written.
extern QString CurrentDatabasePath;
extern QString RecentDatabasePath;

// The open connection; an invalid QSqlDatabase when none is open.
QSqlDatabase DBConnection();
bool IsDatabaseOpen();
// Closes and forgets the connection (nothing when none is open).
void CloseDatabase();

// "<program folder>/data/CORVIADB.mdb" and "<program folder>/data/BlankDatabaseLab.mdb".
QString DefaultDatabasePath();
QString TemplateDatabasePath();

// The text with every ' doubled, for a quoted SQL literal.
QString SqlQuote(const QString& text);

// The path without its last four characters, followed by "_ExamFiles".
QString ExamFilesPath(const QString& databasePath);

// Opens `path` as the one connection and sets ExamFilesDir. An empty path is replaced,
// in the caller's variable, by DefaultDatabasePath(). The file must already be a database
// of this program's tables; a missing file is never created, and a path that is no plain
// file (a folder, a FIFO) is refused as not a database without being opened. A missing
// exam-file folder is created (readable by the user only, under the write lock once the file
// is known to be still at its name) with a message. On failure: a critical box titled
// "Open Database (OpenDBAccess2000)" with the reason, no connection, false.
bool OpenDBAccess2000(QString& path);

// A new database pair at `target` from the template: the file (readable by the user
// only) and its exam-file folder. Refuses, with a message and before anything is
// written, a target that exists (a file or a folder), whose exam-file folder exists, or
// that is the open database. Does not open the new database. False after a message when
// nothing was made.
bool CreateDatabase(const QString& target);

// Moves the pair of `source` to the pair of `target`. True when the database file now
// lives at `target`, false when it is still at `source`. Refusals (another file system,
// the same file, an existing target file or exam-file folder, the open database as
// target) leave the connection open; otherwise the connection is closed in every case
// and the caller reopens a database. The copy, the folder move and the removal of the source
// are made under the source's write lock, which no other program gets until the source is gone.
bool RenameDatabase(const QString& source, const QString& target);

// CurrentDatabasePath and RecentDatabasePath from the settings store (absent: empty).
void ReadDatabaseSettings();
// CurrentDatabasePath into the settings store under "Current".
void SaveDatabaseSetting();

// Makes a new database file at `target` from the SQL statements of `schemaPath` (the
// build makes the shipped databases this way). False, with the reason in `error` and no
// file left behind, when the target exists or a statement fails.
bool MakeDatabaseFromSchema(const QString& schemaPath, const QString& target, QString& error);

// A failed database statement, told to the user: `what` failed, then the engine's reason.
void ShowDatabaseError(const QString& what, const QString& reason);

// Empty when the open connection holds every table and column this program uses; else
// the first one missing. When the tables cannot be read at all (a file that is no
// database, a locked or damaged one) the statement's error goes to `failure` too.
QString MissingSchemaPart(const QSqlDatabase& db, QSqlError* failure = nullptr);
