#pragma once

#include <QSqlError>

// Several writes that land together or not at all: one transaction on the open connection,
// begun with the write lock taken at once (so a file another program holds is known before
// anything is written) and rolled back on destruction unless committed. While it is open,
// DBSave's writes join it instead of opening a transaction of their own.
class ScopedTransaction
{
public:
    ScopedTransaction();
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    // False when the transaction could not begin; Error() tells why.
    bool Begun() const { return m_open; }
    // False, with everything rolled back and Error() set, when the commit fails.
    bool Commit();
    void Rollback();
    const QSqlError& Error() const { return m_error; }

    // True while a scoped transaction is open on the connection.
    static bool IsOpen();

private:
    bool m_open = false;
    QSqlError m_error;
};
