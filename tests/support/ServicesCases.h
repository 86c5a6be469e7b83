#pragma once

#include "core/db/services/FbServices.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

// Where the services cases run: the embedded engine on files of this computer, or a Firebird
// server reached through the loopback address.
struct ServicesTarget
{
    fdb::ServiceTarget services;
    QString dbPrefix; // prepended to a path to open it through the same server
    QString folder; // where the server's databases go; empty: the test's temporary folder

    static ServicesTarget embedded();
    // The server firebird-server.sh names in FEDMIR_TEST_FB_HOST, _PORT, _PASSWORD and _DIR;
    // *missing names what the environment lacks (and the target is then unusable).
    static ServicesTarget serverFromEnvironment(QString *missing);
};

Q_DECLARE_METATYPE(ServicesTarget)

// The services cases that every target must pass: server facts, header statistics, backup and
// restore, a cut backup. The embedded engine runs them in core_test_services, the loopback
// server in server_test_server_services; each program lists its targets (one table row each)
// and adds the cases of its own.
class ServicesCases : public QObject
{
    Q_OBJECT

protected:
    virtual QList<QPair<QString, ServicesTarget>> targets() const = 0;

    bool haveFolder() const { return m_dir.isValid(); }
    QString uniquePath(const ServicesTarget &t, const QString &name);
    // A database with table DZIECI holding `rows` rows named with Polish letters.
    static void createDatabase(const ServicesTarget &t, const QString &path, int pageSize, int rows);
    static int rowCount(const ServicesTarget &t, const QString &path, QString *firstName = nullptr);
    static bool waitUntilOpens(const ServicesTarget &t, const QString &path);
    QString tempFolder() const { return m_dir.path(); }
    QString folderFor(const ServicesTarget &t) const { return t.folder.isEmpty() ? m_dir.path() : t.folder; }
    int nextNumber() { return ++m_counter; }

    static const QString PolishName;

private Q_SLOTS:
    void serverInfo_data() { addTargets(); }
    void serverInfo();
    void headerStatistics_data() { addTargets(); }
    void headerStatistics();
    void backupAndRestore_data();
    void backupAndRestore();
    void damagedBackupIsNoSuccess_data() { addTargets(); }
    void damagedBackupIsNoSuccess();

private:
    void addTargets();

    QTemporaryDir m_dir;
    int m_counter = 0;
};
