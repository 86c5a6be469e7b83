/*
 * Turns a connection string into an open database through connectionFor, then builds a transaction
 * on it, and that transaction in turn is what a query is built on.
 */
#include "TFIBFactory.h"

#include "MainConnection.h"

TFIBFactory &TFIBFactory::instance()
{
    static TFIBFactory factory;
    return factory;
}

fdb::Database &TFIBFactory::connectionFor(const QString &aConnectionString)
{
    fdb::Database &main = fdb::mainDatabase();
    if (aConnectionString.isEmpty())
        return main;
    auto &slot = m_connections[aConnectionString];
    // A cached connection found closed is replaced by a new object, not reopened.
    if (!slot || !slot->isOpen()) {
        slot = std::make_shared<fdb::Database>();
        fdb::ConnectParams p;
        p.database = aConnectionString;
        p.password = main.params().password;
        slot->open(p);
    }
    return *slot;
}

std::unique_ptr<fdb::Transaction> TFIBFactory::GetTransaction(const QString &aConnectionString)
{
    return std::make_unique<fdb::Transaction>(connectionFor(aConnectionString));
}

std::unique_ptr<fdb::Query> TFIBFactory::GetQuery(fdb::Transaction &aTransaction, const QString &aSQL)
{
    return std::make_unique<fdb::Query>(aTransaction, aSQL);
}

void TFIBFactory::reset()
{
    // A Transaction keeps a plain pointer to its Database, so those made on these connections must
    // be gone first.
    m_connections.clear();
}
