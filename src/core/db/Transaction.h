#pragma once

#include "DbError.h"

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
    void startIfNeeded() { if (!isActive()) start(); }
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

// Starts a transaction (or takes an active one) and rolls back on scope exit unless committed.
class TransactionGuard
{
public:
    explicit TransactionGuard(Transaction &tr) : m_tr(tr) { m_tr.startIfNeeded(); }
    ~TransactionGuard()
    {
        if (!m_done && m_tr.isActive()) {
            try { m_tr.rollback(); } catch (...) {}
        }
    }
    void commit() { m_tr.commit(); m_done = true; }

private:
    Transaction &m_tr;
    bool m_done = false;
};

} // namespace fdb
