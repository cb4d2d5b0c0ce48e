#pragma once

#include "common/UiServices.h"

#include <QSqlError>

// The one guard every write of the program passes: a transaction on the open connection,
// begun with the write lock taken at once (waiting, with the busy pointer, while another
// program holds it) and refused when the file fails the damage check (FileStillSound).
// Rolled back on destruction unless committed. One begun while another is open joins it:
// its Commit and Rollback leave the outer one's owner to decide. While the lock is held,
// messages wait (HoldMessages) and are shown once it is given back.
class ScopedTransaction
{
public:
    ScopedTransaction();
    ~ScopedTransaction();
    ScopedTransaction(const ScopedTransaction&) = delete;
    ScopedTransaction& operator=(const ScopedTransaction&) = delete;

    // False when the transaction could not begin (locked past the wait, read-only, damaged);
    // Error() tells why.
    bool Begun() const { return m_open; }
    // False, with everything rolled back and Error() set, when the commit fails.
    bool Commit();
    void Rollback();
    const QSqlError& Error() const { return m_error; }

private:
    BusyPointer m_busy;
    bool m_open = false;
    bool m_joined = false;
    QSqlError m_error;
};
