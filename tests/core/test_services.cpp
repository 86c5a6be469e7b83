/*
 * Runs the service operations (backup, restore, header statistics, server information) against one
 * embedded target and checks how they end when they fail or are stopped halfway. Three tests are
 * table-driven: a _data slot fills rows, and the slot of the same name runs once per row. The
 * failure and cancel tests build their own database under fresh paths, provoke the error, then use
 * the same services object again to show that it still works. The address test only compares
 * strings, and the last test tries a server that cannot answer.
 */
#include "core/db/Database.h"
#include "core/db/services/FbServices.h"
#include "support/ServicesCases.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTest>

#include <cstdio>

// The services on the embedded engine, on files in a temporary folder: the cases every target
// passes (ServicesCases) and those only the embedded engine needs. The same shared cases run
// against a Firebird server on the loopback address in server_test_server_services.

class TestServices : public ServicesCases
{
    Q_OBJECT

public:
    // The embedded Firebird 3 engine asks the process console for the next backup volume when a
    // backup file ends too early; with no console input that question ends at once.
    static void initMain()
    {
        // The embedded engine runs inside this process and so shares its stdin; redirecting it
        // here makes a console read see end of file instead of waiting for a key. If the redirect
        // fails, qFatal ends the run, because a later test could otherwise hang.
        if (!std::freopen("/dev/null", "r", stdin))
            qFatal("Cannot read the console input from /dev/null");
    }

protected:
    QList<QPair<QString, ServicesTarget>> targets() const override
    {
        return {{QStringLiteral("embedded"), ServicesTarget::embedded()}};
    }

private Q_SLOTS:
    // QtTest runs this slot before the test functions and skips them if it fails, so later code
    // can rely on the temporary folder.
    void initTestCase() { QVERIFY(haveFolder()); }

    void serviceName_data();
    void serviceName();
    void failures_data();
    void failures();
    void cancel_data();
    void cancel();
    void unreachableServer();
};

void TestServices::serviceName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("expected");
    // The empty host selects the local target, so the port in this row is never passed on and must
    // not show up in the expected name.
    QTest::newRow("local") << QString() << 3050 << "service_mgr";
    QTest::newRow("server, default port") << "192.168.1.10" << 3050 << "192.168.1.10/3050:service_mgr";
    QTest::newRow("server, own port") << "serwer" << 3051 << "serwer/3051:service_mgr";
}

void TestServices::serviceName()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, expected);
    // Emptiness of the host is the only switch between the two factories, which is why isLocal()
    // can be compared with host.isEmpty() below.
    const fdb::ServiceTarget t = host.isEmpty()
        ? fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), QStringLiteral("x"))
        : fdb::ServiceTarget::server(host, port, QStringLiteral("SYSDBA"), QStringLiteral("x"));
    QCOMPARE(t.serviceName(), expected);
    QCOMPARE(t.isLocal(), host.isEmpty());
}

void TestServices::failures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("inMessage");

    QTest::newRow("backup of a missing database") << "backup"
                                                  << "brak.fdb"
                                                  << "brak.fbk"
                                                  << "brak.fdb";
    QTest::newRow("backup into a missing folder") << "backup"
                                                  << "SOURCE"
                                                  << "nie ma folderu/kopia.fbk"
                                                  << "nie ma folderu/kopia.fbk";
    QTest::newRow("restore of a missing file") << "restore"
                                               << "nie ma.fbk"
                                               << "cel.fdb"
                                               << "nie ma.fbk";
    // The source exists here but is a database, not a backup. An empty inMessage means the message
    // only has to be non-empty, with no path looked for in it.
    QTest::newRow("restore of a file that is no backup") << "restore"
                                                         << "SOURCE"
                                                         << "cel.fdb"
                                                         << "";
    // BACKUP stands for a good backup file, so the missing target folder is the only reason left
    // for the restore to fail.
    QTest::newRow("restore into a missing folder") << "restore"
                                                   << "BACKUP"
                                                   << "nie ma folderu/cel.fdb"
                                                   << "nie ma folderu/cel.fdb";
    QTest::newRow("statistics of a missing database") << "statistics"
                                                      << "brak.fdb"
                                                      << ""
                                                      << "brak.fdb";
}

void TestServices::failures()
{
    QFETCH(QString, operation);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, inMessage);

    const ServicesTarget target = ServicesTarget::embedded();
    // The number gives each row its own folder, so a cel.fdb left by one restore row cannot
    // disturb the next. The space and the Polish letters also take such paths through the services
    // and into the error messages compared below.
    const QString folder = QDir(tempFolder()).filePath(QStringLiteral("błędy %1").arg(nextNumber()));
    QVERIFY(QDir().mkpath(folder));
    const QString source = QDir(folder).filePath(QStringLiteral("źródło.fdb"));
    const QString backupFile = QDir(folder).filePath(QStringLiteral("dobra.fbk"));
    createDatabase(target, source, 8192, 3);
    fdb::FbServices services(target.services);
    // Made outside the try block: the good backup is a precondition, and an error here must not
    // pass for the expected failure.
    services.backup(source, backupFile);

    // Turns a table entry into a full path: SOURCE and BACKUP are the files made above, and other
    // names are placed in this row's folder. For example, "brak.fdb" becomes a path to a file that
    // was never created.
    auto resolve = [&](const QString &name) {
        if (name == QLatin1String("SOURCE"))
            return source;
        if (name == QLatin1String("BACKUP"))
            return backupFile;
        return QDir(folder).filePath(name);
    };
    // A failure has to arrive as an ordinary DbError, not as a cancellation, since the handlers
    // passed below always answer true. The flag keeps the two outcomes apart; QFAIL leaves the
    // function at once if nothing is thrown.
    bool cancelled = false;
    QString message;
    try {
        if (operation == QLatin1String("backup"))
            services.backup(resolve(from), resolve(to), [](const QString &) { return true; });
        else if (operation == QLatin1String("restore"))
            services.restore(resolve(from), resolve(to), [](const QString &) { return true; });
        else
            services.headerStatistics(resolve(from));
        QFAIL("the service reported success");
    } catch (const fdb::ServiceCancelledError &) {
        cancelled = true;
    } catch (const fdb::DbError &e) {
        message = e.message();
    }
    QVERIFY(!cancelled);
    QVERIFY(!message.isEmpty());
    if (!inMessage.isEmpty())
        QVERIFY2(message.contains(QDir(folder).filePath(inMessage)), qPrintable(message));
    // The services manager is free again afterwards.
    QCOMPARE(services.serverInfo().ServiceVersion, 2);
}

void TestServices::cancel_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("stopAtLine");
    QTest::newRow("backup at the first line") << "backup" << 1;
    QTest::newRow("backup later on") << "backup" << 20;
    QTest::newRow("restore at the first line") << "restore" << 1;
    QTest::newRow("restore later on") << "restore" << 20;
}

void TestServices::cancel()
{
    QFETCH(QString, operation);
    QFETCH(int, stopAtLine);
    const ServicesTarget target = ServicesTarget::embedded();
    const QString source = uniquePath(target, QStringLiteral("przerwana.fdb"));
    const QString backupFile = uniquePath(target, QStringLiteral("przerwana.fbk"));
    const QString restored = uniquePath(target, QStringLiteral("przerwana-cel.fdb"));
    createDatabase(target, source, 8192, 3000);
    fdb::FbServices services(target.services);
    if (operation == QLatin1String("restore"))
        services.backup(source, backupFile);

    int seen = 0;
    // Returning false asks the service to stop. With stopAtLine 1 the first call gives 1 < 1 and
    // stops at once; with 20, calls 1 to 19 return true and the 20th returns false. The job must
    // therefore report at least 20 lines, or no exception comes and the test fails.
    auto stopper = [&seen, stopAtLine](const QString &) { return ++seen < stopAtLine; };
    if (operation == QLatin1String("backup"))
        QVERIFY_THROWS_EXCEPTION(fdb::ServiceCancelledError, services.backup(source, backupFile, stopper));
    else
        QVERIFY_THROWS_EXCEPTION(fdb::ServiceCancelledError, services.restore(backupFile, restored, stopper));
    // No line reaches the handler after it said stop.
    QCOMPARE(seen, stopAtLine);

    // The job has ended when the call returns: nothing holds the files, the same work
    // succeeds at once.
    if (operation == QLatin1String("backup"))
        services.backup(source, backupFile);
    // Uses the same target path as the cancelled restore, so whatever that left behind must not
    // block a new one. The row count then shows that the backup and the restore are complete, not
    // merely free of errors.
    services.restore(backupFile, restored);
    QCOMPARE(rowCount(target, restored), 3000);
}

void TestServices::unreachableServer()
{
    // Nothing listens on port 1 of the loopback address.
    fdb::FbServices services(fdb::ServiceTarget::server(QStringLiteral("127.0.0.1"), 1,
                                                        QStringLiteral("SYSDBA"), QStringLiteral("x")));
    // The services object is built before the try block, so the constructor must succeed even
    // without a server; the error is expected from the first real request.
    try {
        services.serverInfo();
        QFAIL("attached to nothing");
    } catch (const fdb::DbError &e) {
        QVERIFY(!e.message().isEmpty());
    }
}

// Q_OBJECT is used in a source file here, so the generated moc file has to be included after the
// class definition.
FEDMIR_TEST_GUILESS_MAIN(TestServices)
#include "test_services.moc"
