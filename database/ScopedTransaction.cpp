#include "database/ScopedTransaction.h"

#include "database/EngineCalls.h"
#include "database/WriteGuard.h"

#include <QLoggingCategory>
#include <QSqlQuery>

namespace
{
bool open = false;

// A caller's mistake that works until another program writes at the same moment; the tests
// fail on it.
Q_LOGGING_CATEGORY(faults, "corvia.fault")

bool Exec(const char* sql, QSqlError& error)
{
    QSqlQuery q(QSqlDatabase::database(DBConnectionName, false));
    if (q.exec(QString::fromLatin1(sql)))
        return true;
    error = q.lastError();
    return false;
}
} // namespace

ScopedTransaction::ScopedTransaction()
{
    if (open) {
        m_open = m_joined = true;
        return;
    }
    // IMMEDIATE: a transaction that read first and then asked for the write lock would fail
    // at once, without waiting, while another program writes. So would one begun while a
    // query of this connection is still open.
    if (const QString sql = OpenStatement(QSqlDatabase::database(DBConnectionName, false)); !sql.isEmpty())
        qCCritical(faults, "A write begins while a query is still open: %s", qPrintable(sql));
    m_open = Exec("BEGIN IMMEDIATE", m_error);
    if (!m_open)
        return;
    open = true;
    HoldMessages();
    if (!FileStillSound(m_error))
        Rollback();
}

ScopedTransaction::~ScopedTransaction()
{
    Rollback();
}

bool ScopedTransaction::Commit()
{
    if (!m_open)
        return false;
    if (m_joined)
        return true;
    // COMMIT as a statement, so that its error keeps the engine's code.
    if (!Exec("COMMIT", m_error)) {
        Rollback();
        return false;
    }
    m_open = false;
    open = false;
    ReleaseMessages();
    return true;
}

void ScopedTransaction::Rollback()
{
    if (!m_open || m_joined)
        return;
    // A failed write may already have ended the transaction inside SQLite; then this
    // finds none to roll back, which is fine.
    QSqlError ignored;
    Exec("ROLLBACK", ignored);
    m_open = false;
    open = false;
    ReleaseMessages();
}
