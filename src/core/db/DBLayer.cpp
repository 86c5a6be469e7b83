/*
 * Keeps the connection settings of one shared data layer and hands out connections and queries
 * made from them. Configure must come before CreateConnection, which opens a new connection on
 * each call; the name it builds doubles as the sign that the layer is configured. A LayerQuery
 * bundles a transaction with its query and either owns a connection or works on one supplied by
 * the caller.
 */
#include "DBLayer.h"

// Members are initialised in the order they are declared, so m_own has to stay declared before
// m_tr, and m_tr before m_query, as each is built from the one before.
LayerQuery::LayerQuery(std::unique_ptr<fdb::Database> ownConnection, const QString &sql)
    : m_own(std::move(ownConnection)), m_tr(*m_own), m_query(std::make_unique<fdb::Query>(m_tr, sql))
{
    m_query->setTruncateTexts(true);
}

// m_own gets no connection here; the transaction runs on the caller's one.
LayerQuery::LayerQuery(fdb::Database &connection, const QString &sql)
    : m_tr(connection), m_query(std::make_unique<fdb::Query>(m_tr, sql))
{
    m_query->setTruncateTexts(true);
}

QString TDBLayer::connectionDatabase() const
{
    return m_params.database;
}

std::unique_ptr<fdb::Database> TDBLayer::CreateConnection()
{
    // m_name is empty before the first Configure and after Close, and also when prefix, server and
    // database were all empty.
    if (m_name.isEmpty())
        throw fdb::DbError(QStringLiteral("Brak połączenia z bazą danych placówki."));
    auto db = std::make_unique<fdb::Database>();
    db->open(m_params);
    return db;
}

// Each query made this way opens its own connection, which the returned object owns; the overload
// taking a connection avoids that cost.
std::unique_ptr<LayerQuery> TDBLayer::GetQuery(const QString &aSQL)
{
    return std::make_unique<LayerQuery>(CreateConnection(), aSQL);
}

std::unique_ptr<LayerQuery> TDBLayer::GetQuery(const QString &aSQL, fdb::Database &aConnection)
{
    return std::make_unique<LayerQuery>(aConnection, aSQL);
}

void TDBLayer::Configure(const QMap<QString, QString> &aParams)
{
    // Looks keys up without regard to case. A missing key gives an empty string, so it gets the
    // same defaults as an empty value.
    auto value = [&](const char *key) {
        for (auto it = aParams.cbegin(); it != aParams.cend(); ++it)
            if (it.key().compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return it.value();
        return QString();
    };
    const QString server = value("Server").trimmed();
    const QString database = value("Database");
    m_name = value("ConnectionDefNamePrefix") + server + database;
    m_server = server;
    // Starting from fresh parameters keeps settings of an earlier configuration from carrying
    // over.
    m_params = fdb::ConnectParams();
    // "host" or "host/port" before the path; no server: the local engine.
    m_params.database = server.isEmpty() ? database : server + QLatin1Char(':') + database;
    const QString user = value("Username");
    m_params.user = user.isEmpty() ? QStringLiteral("SYSDBA") : user;
    m_params.password = value("Password");
    // The program's texts travel as UTF-8; the columns keep WIN1250.
    const QString charset = value("CharacterSet");
    m_params.charset = charset.isEmpty()
            || charset.compare(QLatin1String("WIN_1250"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("UTF8")
        : charset;
}

// Goes through the map version so that the same defaults and charset mapping apply; the key names
// must match those looked up there.
void TDBLayer::Configure(const QString &aServer, const QString &aDatabase, const QString &aPassword,
                         const QString &aUserName, const QString &aCharacterSet, const QString &aPrefix)
{
    QMap<QString, QString> p;
    p.insert(QStringLiteral("ConnectionDefNamePrefix"), aPrefix);
    p.insert(QStringLiteral("Server"), aServer);
    p.insert(QStringLiteral("Database"), aDatabase);
    p.insert(QStringLiteral("Username"), aUserName);
    p.insert(QStringLiteral("Password"), aPassword);
    p.insert(QStringLiteral("CharacterSet"), aCharacterSet);
    Configure(p);
}

void TDBLayer::Close()
{
    // Connections already handed out belong to their owners, who close them; new ones cannot
    // be made until the layer is configured again.
    m_name.clear();
    m_server.clear();
    m_params = fdb::ConnectParams();
}

IDBLayer &DBLayer()
{
    // Created on the first call and shared by all callers, so a Configure through one reference
    // affects everyone's later connections.
    static TDBLayer layer;
    return layer;
}
