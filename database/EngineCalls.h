#pragma once

#include <QSqlDatabase>
#include <QString>

// The few things the database driver does not offer, asked of the engine underneath it.

// The text of a statement still running on the connection (a query whose rows were not all
// read), empty when none. A write begun while one is open is refused at once, without
// waiting, whenever another program is writing.
QString OpenStatement(const QSqlDatabase& db);

// Copies the whole database that `source` reaches into `target`, a new file readable by the
// user only, through that connection: opening the file by a second handle and closing it
// would give up every lock this process holds on it. `source` must hold no write transaction
// (another connection may hold the write lock meanwhile). False, with the reason in words and
// no target left, when the copy fails.
bool CopyDatabase(const QSqlDatabase& source, const QString& target, QString& error);
