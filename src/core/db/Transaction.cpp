#include "Transaction.h"

#include "Database.h"
#include "FbApi.h"

using namespace Firebird;
using namespace fdb::detail;

namespace fdb {

Transaction::Transaction(Database &db) : m_db(&db) {}

Transaction::~Transaction()
{
    if (m_transaction) {
        Status st;
        m_transaction->rollback(st.get());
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
    tpb.tag(isc_tpb_write).tag(isc_tpb_nowait).tag(isc_tpb_rec_version).tag(isc_tpb_read_committed);
    Status st;
    ITransaction *tr = m_db->attachment()->startTransaction(st.get(), tpb.length(), tpb.buffer());
    st.throwIfError();
    m_transaction = tr;
}

void Transaction::commit()
{
    if (!m_transaction)
        return;
    Status st;
    m_transaction->commit(st.get());
    st.throwIfError();
    m_transaction = nullptr;
}

void Transaction::commitRetaining()
{
    if (!m_transaction)
        return;
    Status st;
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

} // namespace fdb
