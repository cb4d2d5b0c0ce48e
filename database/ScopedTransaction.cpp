#include "database/ScopedTransaction.h"

#include "database/WriteGuard.h"

#include <QSqlQuery>

namespace
{
bool open = false;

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
    // at once, without waiting, while another program writes.
    m_open = Exec("BEGIN IMMEDIATE", m_error);
    if (!m_open)
        return;
    open = true;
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
}

bool ScopedTransaction::IsOpen()
{
    return open;
}
