#pragma once

#include "ServerInfo.h"
#include "core/db/DbError.h"

#include <QString>
#include <functional>

namespace fdb {

// Where the services manager is reached and as whom.
struct ServiceTarget
{
    QString host; // empty: this computer through the local protocol (embedded engine)
    int port = 3050;
    QString user = QStringLiteral("SYSDBA");
    QString password;

    static ServiceTarget local(const QString &user, const QString &password);
    static ServiceTarget server(const QString &host, int port, const QString &user, const QString &password);

    bool isLocal() const { return host.isEmpty(); }
    // "service_mgr" locally, "host/port:service_mgr" for a server.
    QString serviceName() const;
};

// The caller asked to stop a running backup or restore.
class ServiceCancelledError : public DbError
{
public:
    using DbError::DbError;
};

// Receives each line of a backup's or restore's output (gbak's verbose lines). Returning false
// cancels: no more lines come and the call throws ServiceCancelledError. Firebird 3 cannot
// stop a started backup or restore (detaching only silences it while the job runs on and
// keeps its files), so the call first waits for the server to end the job; when it returns,
// nothing works on the files any more. After a cancelled restore the target database may be
// complete or unusable.
using ServiceOutputHandler = std::function<bool(const QString &line)>;

// The services of a Firebird server or of the embedded engine: server properties, header
// statistics, backup and restore. Each call attaches to the services manager on its own and
// detaches before returning. Failures throw DbError with the server's message.
class FbServices
{
public:
    explicit FbServices(ServiceTarget target = {});

    const ServiceTarget &target() const { return m_target; }
    void setTarget(const ServiceTarget &target) { m_target = target; }

    // Version, implementation, attachment counts and configuration locations.
    FirebirdInfoRecord serverInfo();

    // The whole header statistics text of a database, as the statistics service writes it.
    QString headerStatistics(const QString &databasePath);

    // Backup of a database into one file; limbo transactions are ignored. Succeeds only when
    // the service confirms the end of the backup.
    void backup(const QString &databasePath, const QString &backupPath,
                const ServiceOutputHandler &output = {});

    // Restore of a backup file over a database, replacing an existing file and keeping the
    // page size stored in the backup. Succeeds only when the service confirms the end of the
    // restore; a failed restore leaves the target unusable.
    void restore(const QString &backupPath, const QString &databasePath,
                 const ServiceOutputHandler &output = {});

private:
    ServiceTarget m_target;
};

} // namespace fdb
