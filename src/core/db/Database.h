#pragma once

#include "DbError.h"

#include <QString>
#include <memory>

namespace Firebird {
class IAttachment;
}

namespace fdb {

// Where and how to attach. `database` is a file path (embedded engine or local server)
// or "host/port:path" / "host:path" for a server.
struct ConnectParams
{
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("UTF8");
    QString role;
};

struct CreateParams
{
    int pageSize = 8192;
    QString defaultCharset = QStringLiteral("WIN1250");
    int dialect = 3;
};

// One attachment to a Firebird database.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void setParams(const ConnectParams &params) { m_params = params; }
    const ConnectParams &params() const { return m_params; }

    void open(); // throws DbError
    void open(const ConnectParams &params)
    {
        setParams(params);
        open();
    }
    void create(const CreateParams &create); // creates the file named by params() and stays attached
    void close() noexcept;
    void drop(); // drops the attached database
    bool isOpen() const { return m_attachment != nullptr; }

    // The ODS, page size and similar facts of the attached database, read with info items.
    int odsMajor();
    int odsMinor();
    QString serverVersion(); // e.g. "LI-V3.0.11.33703 Firebird 3.0"

    Firebird::IAttachment *attachment() const { return m_attachment; }

private:
    ConnectParams m_params;
    Firebird::IAttachment *m_attachment = nullptr;
};

} // namespace fdb
