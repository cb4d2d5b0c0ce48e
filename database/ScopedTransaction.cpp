#include "database/ScopedTransaction.h"

#include "database/DatabaseFile.h"

#include <QSqlQuery>

namespace
{
bool open = false;

bool Exec(const char* sql, QSqlError& error)
{
    QSqlQuery q(DBConnection());
    if (q.exec(QString::fromLatin1(sql)))
        return true;
    error = q.lastError();
    return false;
}
} // namespace

ScopedTransaction::ScopedTransaction()
{
    // A second one while one is open fails here: SQLite does not nest BEGIN.
    m_open = Exec("BEGIN IMMEDIATE", m_error);
    if (m_open)
        open = true;
}

ScopedTransaction::~ScopedTransaction()
{
    Rollback();
}

bool ScopedTransaction::Commit()
{
    if (!m_open)
        return false;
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
    if (!m_open)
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
