#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// What every write of the database file goes through, below both the patient database and the
// material catalogue: the failure words and the damage check that ScopedTransaction applies.

inline constexpr const char* DBConnectionName = "DBConnection";

// How long a statement waits for another program's lock before it gives up.
inline constexpr int LockWaitMilliseconds = 5000;

// What kind of trouble a failed statement met.
enum class DatabaseFault { Other, Locked, ReadOnly, DiskFull, Damaged, NotADatabase, Moved };
DatabaseFault FaultOf(const QSqlError& error);
// The reason a statement failed, in the program's own words (the file is in use by another
// program, cannot be written, the disk is full, the file is damaged or was moved away); never
// the engine's text.
QString InWords(const QSqlError& error);

// The whole integrity check of a file just opened (it also finds indexes that no longer match
// their tables, which the quick check misses); on success the file counts as checked. False,
// with the error, when it fails or cannot run.
bool CheckWholeFile(const QSqlDatabase& db, QSqlError& error);
// The file-damage half of the guard, called with the write lock held: false, with a "moved"
// error, when the file opened is no longer at its name, and with a "damaged" error when it
// fails the integrity check. The integrity check is run again only when another program has
// written to the file since the last one.
bool FileStillSound(QSqlError& error);
