// A second program on the same database file, for the tests of two programs at once.
//   store-peer saveas SOURCE TARGET  runs Save Database As; exit 0 when the pair moved.
//   store-peer lock FILE             exit 0 when the write lock can be had at once, 1 when not.
//   store-peer hold FILE MS          takes the write lock, says "held" on its output and gives
//                                    the lock back MS milliseconds later.
// Its messages go to the silent stand-in for the user.

#include "database/DatabaseFile.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <optional>

namespace
{
// Takes the write lock at once: 0 when had, 1 when not. With `holdMs`, says "held" on its
// output and keeps the lock that long before giving it back.
int TakeLock(const QString& file, std::optional<int> holdMs)
{
    int result = 2;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peer");
        db.setDatabaseName(file);
        db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        if (db.open()) {
            QSqlQuery q(db);
            result = q.exec("BEGIN IMMEDIATE") ? 0 : 1;
            if (result == 0 && holdMs) {
                std::puts("held");
                std::fflush(stdout);
                QThread::msleep(static_cast<unsigned long>(*holdMs));
            }
            q.exec("ROLLBACK");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("peer");
    return result;
}

int SaveAs(QString source, const QString& target)
{
    if (!OpenDBAccess2000(source))
        return 2;
    return RenameDatabase(source, target) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "lock")
        return TakeLock(args[1], std::nullopt);
    if (args.size() == 3 && args[0] == "hold")
        return TakeLock(args[1], args[2].toInt());
    if (args.size() == 3 && args[0] == "saveas")
        return SaveAs(args[1], args[2]);
    return 2;
}
