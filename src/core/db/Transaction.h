#pragma once

#include "DbError.h"

#include <type_traits>
#include <utility>

namespace Firebird {
class ITransaction;
}

namespace fdb {

class Database;

// A transaction with the program's standard parameters: write, nowait, rec_version,
// read_committed. An active transaction is rolled back when destroyed.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void start();
    void startIfNeeded()
    {
        if (!isActive())
            start();
    }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool isActive() const { return m_transaction != nullptr; }

    Database &database() const { return *m_db; }
    Firebird::ITransaction *handle() const { return m_transaction; }
    // Forgets the handle after its attachment has gone (the server ended it).
    void detach() noexcept { m_transaction = nullptr; }

private:
    Database *m_db;
    Firebird::ITransaction *m_transaction = nullptr;
};

// Makes a piece of work all or nothing. On a transaction that is not active it starts one, and
// commit() commits it. An active transaction belongs to whoever started it, with the work done in
// it so far, so the guard works under a savepoint of its own instead: commit() releases the
// savepoint and leaves the commit to the owner. Leaving the scope without commit() rolls back
// what the guard covered (the transaction, or the work since the savepoint) and nothing else.
class TransactionGuard
{
public:
    explicit TransactionGuard(Transaction &tr);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();
    // True when the guard works under a savepoint of a transaction it did not start.
    bool nested() const { return !m_savepoint.isEmpty(); }

private:
    Transaction &m_tr;
    QString m_savepoint;
    bool m_done = false;
};

// Runs `work` (given the transaction) in a short transaction of its own on `db` and commits it:
// for a read that must see only committed rows, or a write that stands at once. When `work`
// throws, the transaction is rolled back and the error goes on. Returns what `work` returns.
template<typename Work>
auto inOwnTransaction(Database &db, Work &&work) -> std::invoke_result_t<Work &, Transaction &>
{
    Transaction tr(db);
    tr.start();
    if constexpr (std::is_void_v<std::invoke_result_t<Work &, Transaction &>>) {
        work(tr);
        tr.commit();
    } else {
        auto result = work(tr);
        tr.commit();
        return result;
    }
}

} // namespace fdb
