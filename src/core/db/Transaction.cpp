/*
 * Wraps a Firebird transaction handle and builds nested all-or-nothing work on top of it. A
 * non-null m_transaction is the single sign of an active transaction, and the methods that end or
 * retain one do nothing without it. TransactionGuard either starts the transaction itself or sets
 * a savepoint in a running one, and an empty m_savepoint tells its commit and destructor which
 * case they are in.
 */
#include "Transaction.h"

#include "Database.h"
#include "FbApi.h"

#include <atomic>

using namespace Firebird;
using namespace fdb::detail;

namespace fdb {

Transaction::Transaction(Database &db) : m_db(&db)
{ }

Transaction::~Transaction()
{
    if (m_transaction) {
        Status st;
        m_transaction->rollback(st.get());
        // A successful rollback also releases the interface, so release() is needed only after a
        // failure.
        if (st.hasError())
            m_transaction->release();
        m_transaction = nullptr;
    }
}

void Transaction::start()
{
    if (m_transaction)
        return;
    if (!m_db->isOpen())
        throw DbError(QStringLiteral("Brak połączenia z bazą danych."));
    // The program's four standard parameters.
    Xpb tpb(IXpbBuilder::TPB);
    // With nowait a lock conflict comes back as an error at once instead of blocking the program.
    tpb.tag(isc_tpb_write).tag(isc_tpb_nowait).tag(isc_tpb_rec_version).tag(isc_tpb_read_committed);
    Status st;
    ITransaction *tr = m_db->attachment()->startTransaction(st.get(), tpb.length(), tpb.buffer());
    st.throwIfError();
    // Stored only after the check, so a failed start leaves the object inactive.
    m_transaction = tr;
}

void Transaction::commit()
{
    if (!m_transaction)
        return;
    Status st;
    m_transaction->commit(st.get());
    // Throws before the handle is cleared, so after a failed commit the transaction still counts
    // as active and can be rolled back.
    st.throwIfError();
    m_transaction = nullptr;
}

void Transaction::commitRetaining()
{
    if (!m_transaction)
        return;
    Status st;
    // Retaining keeps the same handle usable, so isActive() stays true and no new start() is
    // needed.
    m_transaction->commitRetaining(st.get());
    st.throwIfError();
}

void Transaction::rollback()
{
    if (!m_transaction)
        return;
    Status st;
    m_transaction->rollback(st.get());
    if (st.hasError()) {
        // A transaction whose attachment broke cannot be rolled back; it is gone either way.
        m_transaction->release();
        m_transaction = nullptr;
        st.throwIfError();
    }
    m_transaction = nullptr;
}

void Transaction::rollbackRetaining()
{
    if (!m_transaction)
        return;
    Status st;
    m_transaction->rollbackRetaining(st.get());
    st.throwIfError();
}

// ---------------------------------------------------------------------------------------------

namespace {

// Runs a statement without parameters or results (the savepoint statements) in the transaction.
void executeImmediate(Transaction &tr, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    Status st;
    ITransaction *same = tr.database().attachment()->execute(st.get(), tr.handle(), unsigned(text.size()),
                                                             text.constData(), SQL_DIALECT_V6, nullptr,
                                                             nullptr, nullptr, nullptr);
    st.throwIfError();
    Q_UNUSED(same); // the transaction's own handle, still owned by it
}

} // namespace

TransactionGuard::TransactionGuard(Transaction &tr) : m_tr(tr)
{
    if (!m_tr.isActive()) {
        m_tr.start();
        return;
    }
    // Unique in the process, so that guards nested in one another never share a name.
    static std::atomic<quint64> counter{0};
    // For example, the first nested guard gets FDB_GUARD_1 and one opened inside it FDB_GUARD_2.
    const QString name = QStringLiteral("FDB_GUARD_%1").arg(++counter);
    executeImmediate(m_tr, QStringLiteral("SAVEPOINT ") + name);
    m_savepoint = name;
}

TransactionGuard::~TransactionGuard()
{
    // The owner may have ended the transaction meanwhile, and then there is nothing left to undo.
    if (m_done || !m_tr.isActive())
        return;
    try {
        if (m_savepoint.isEmpty()) {
            m_tr.rollback();
        } else {
            executeImmediate(m_tr, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
            // Rolling back to a savepoint leaves the savepoint itself in place, so it is released
            // separately.
            executeImmediate(m_tr, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        }
    } catch (...) {
    }
}

void TransactionGuard::commit()
{
    if (m_savepoint.isEmpty()) {
        m_tr.commit();
    } else {
        // The guarded work can no longer be confirmed once its transaction has ended, so this is
        // reported as an error.
        if (!m_tr.isActive())
            throw DbError(QStringLiteral("Transakcja, w której trwał zapis, została już zakończona."));
        executeImmediate(m_tr, QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
    // Set last: if a step above throws, the destructor still tries to roll back.
    m_done = true;
}

} // namespace fdb
