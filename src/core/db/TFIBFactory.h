#pragma once

#include "Database.h"
#include "Query.h"
#include "Transaction.h"

#include <QHash>
#include <QString>
#include <memory>

// Makes transactions and statements for code that runs its own: on the main connection when no
// connection string is given, otherwise on a connection the factory opens once for that string.
// The caller owns what it gets (a statement must not outlive its transaction).
class TFIBFactory
{
public:
    static TFIBFactory &instance();

    std::unique_ptr<fdb::Transaction> GetTransaction(const QString &aConnectionString = {});
    std::unique_ptr<fdb::Query> GetQuery(fdb::Transaction &aTransaction, const QString &aSQL = {});
    // Statements and datasets are the same thing here.
    std::unique_ptr<fdb::Query> GetDataset(fdb::Transaction &aTransaction, const QString &aSQL = {})
    {
        return GetQuery(aTransaction, aSQL);
    }
    // Closes the connections opened for connection strings.
    void reset();

private:
    fdb::Database &connectionFor(const QString &aConnectionString);
    QHash<QString, std::shared_ptr<fdb::Database>> m_connections;
};
