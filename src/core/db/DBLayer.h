#pragma once

#include "Database.h"
#include "Query.h"
#include "Transaction.h"

#include <QMap>
#include <QString>
#include <memory>

// A query with a transaction of its own on a connection of its own (or a given one): for code
// that must not share the main connection, such as the mail queue's status updates.
class LayerQuery
{
public:
    LayerQuery(std::unique_ptr<fdb::Database> ownConnection, const QString &sql);
    LayerQuery(fdb::Database &connection, const QString &sql);

    fdb::Query &query() { return *m_query; }
    fdb::Param param(const QString &name) { return m_query->param(name); }
    fdb::Field field(const QString &name) const { return m_query->field(name); }
    void execute() { m_query->execute(); }
    bool eof() const { return m_query->eof(); }
    void next() { m_query->next(); }
    void commit()
    {
        m_query->close();
        m_tr.commit();
    }
    void rollback()
    {
        m_query->close();
        m_tr.rollback();
    }
    fdb::Transaction &transaction() { return m_tr; }

private:
    std::unique_ptr<fdb::Database> m_own;
    fdb::Transaction m_tr;
    std::unique_ptr<fdb::Query> m_query;
};

// The second access layer: separate connections and queries on the current facility database.
class IDBLayer
{
public:
    virtual ~IDBLayer() = default;
    // A query on a new connection of its own (owned by the query).
    virtual std::unique_ptr<LayerQuery> GetQuery(const QString &aSQL) = 0;
    // A query on the given connection.
    virtual std::unique_ptr<LayerQuery> GetQuery(const QString &aSQL, fdb::Database &aConnection) = 0;
    // A new open connection on the current definition; texts longer than their column are cut.
    virtual std::unique_ptr<fdb::Database> CreateConnection() = 0;
    virtual QString GetConnectionDefName() const = 0;
    // Keys (case-insensitive): ConnectionDefNamePrefix, Server, Database, Username, Password, CharacterSet.
    virtual void Configure(const QMap<QString, QString> &aParams) = 0;
    virtual void Configure(const QString &aServer, const QString &aDatabase, const QString &aPassword,
                           const QString &aUserName, const QString &aCharacterSet,
                           const QString &aPrefix) = 0;
    virtual void Close() = 0;
};

class TDBLayer : public IDBLayer
{
public:
    std::unique_ptr<LayerQuery> GetQuery(const QString &aSQL) override;
    std::unique_ptr<LayerQuery> GetQuery(const QString &aSQL, fdb::Database &aConnection) override;
    std::unique_ptr<fdb::Database> CreateConnection() override;
    QString GetConnectionDefName() const override { return m_name; }
    void Configure(const QMap<QString, QString> &aParams) override;
    void Configure(const QString &aServer, const QString &aDatabase, const QString &aPassword,
                   const QString &aUserName, const QString &aCharacterSet, const QString &aPrefix) override;
    void Close() override;

    // The database name a connection of the current definition opens.
    QString connectionDatabase() const;

private:
    QString m_name;
    QString m_server;
    fdb::ConnectParams m_params;
};

// The one instance (created on first use).
IDBLayer &DBLayer();
