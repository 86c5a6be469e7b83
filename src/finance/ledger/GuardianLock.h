#pragma once

#include "core/db/Query.h"

#include <QString>
#include <stdexcept>

namespace fdb {
class Transaction;
}

// A guardian's account is being written by another transaction (a calculation of one of its
// months, a payment, a refund, an advance, a lock or unlock of an entry); nothing was written.
// message(): "Rozliczenia tego opiekuna są w tej chwili zapisywane na innym stanowisku (np. trwa
// przeliczanie miesiąca). Nic nie zostało zapisane – spróbuj ponownie za chwilę."
class GuardianBusyError : public std::runtime_error
{
public:
    explicit GuardianBusyError(int idOpiekuna);
    int idOpiekuna() const { return m_idOpiekuna; }
    const QString &message() const { return m_message; }

private:
    int m_idOpiekuna;
    QString m_message;
};

// The rule every writer of a guardian's ledger, advances and advance issues follows: before its
// first write it locks the guardian's row of OPIEKUNOWIE in its own transaction (SELECT ... WITH
// LOCK), and keeps the lock until that transaction ends (or the savepoint around the lock is rolled
// back). Every transaction is NOWAIT, so a second writer of the same guardian is refused at once
// with GuardianBusyError instead of waiting, and whoever holds the lock reads balances no committed
// write can change until it is done: the calculation's carry-over is never computed from a balance
// that a payment changes under it.
//
// Returns false when there is no such guardian (nothing is locked); throws GuardianBusyError when
// another transaction holds the guardian, fdb::DbError for any other failure.
bool zablokujOpiekuna(fdb::Transaction &tr, int idOpiekuna);

// The same lock with its statement prepared once, for a writer that locks many guardians in one
// transaction (the calculation: one statement per guardian).
class GuardianLock
{
public:
    explicit GuardianLock(fdb::Transaction &tr);
    bool lock(int idOpiekuna);

private:
    fdb::Query m_lock;
};
