#include "core/VersionUtil.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/db/services/FbServices.h"
#include "core/db/services/HeaderStatistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The services run against the embedded engine on files in a temporary folder. With
// FEDMIR_TEST_FB_HOST (and optionally FEDMIR_TEST_FB_PORT, FEDMIR_TEST_FB_PASSWORD and
// FEDMIR_TEST_FB_DIR, a folder of this computer that the server can write) the same cases
// also run against that Firebird server on the loopback address.

namespace {

const QString TableSql = QStringLiteral("create table DZIECI (ID integer not null primary key, "
                                        "IMIE varchar(40) character set WIN1250)");
const QString InsertSql = QStringLiteral("insert into DZIECI (ID, IMIE) values (:ID, :IMIE)");
const QString PolishName = QStringLiteral("Zażółć Gęślą");

struct Target
{
    fdb::ServiceTarget services;
    QString dbPrefix;   // prepended to a path to open it through the same server
    QString folder;     // where the server's databases go; empty: the test's temporary folder
};

// The embedded engine always; the server when the environment names one.
QList<QPair<QString, Target>> targets()
{
    QList<QPair<QString, Target>> list;
    list.append({QStringLiteral("embedded"),
                 Target{fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), QString()), {}, {}}});
    const QString host = qEnvironmentVariable("FEDMIR_TEST_FB_HOST");
    if (!host.isEmpty()) {
        bool ok = false;
        int port = qEnvironmentVariableIntValue("FEDMIR_TEST_FB_PORT", &ok);
        if (!ok)
            port = 3050;
        Target t;
        t.services = fdb::ServiceTarget::server(host, port, QStringLiteral("SYSDBA"),
                                                qEnvironmentVariable("FEDMIR_TEST_FB_PASSWORD"));
        t.dbPrefix = host + QLatin1Char('/') + QString::number(port) + QLatin1Char(':');
        t.folder = qEnvironmentVariable("FEDMIR_TEST_FB_DIR");
        list.append({QStringLiteral("server"), t});
    }
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Target)

class TestServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void serviceName_data();
    void serviceName();

    void serverInfo_data() { addTargets(); }
    void serverInfo();
    void headerStatistics_data() { addTargets(); }
    void headerStatistics();
    void backupAndRestore_data();
    void backupAndRestore();
    void failures_data();
    void failures();
    void damagedBackupIsNoSuccess_data() { addTargets(); }
    void damagedBackupIsNoSuccess();
    void cancel_data();
    void cancel();
    void wrongPassword();
    void unreachableServer();

private:
    void addTargets();
    QString folderFor(const Target &t) const { return t.folder.isEmpty() ? m_dir.path() : t.folder; }
    QString uniquePath(const Target &t, const QString &name);
    void createDatabase(const Target &t, const QString &path, int pageSize, int rows);
    int rowCount(const Target &t, const QString &path, QString *firstName = nullptr);
    static bool waitUntilOpens(const Target &t, const QString &path);

    QTemporaryDir m_dir;
    int m_counter = 0;
};

void TestServices::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestServices::addTargets()
{
    QTest::addColumn<Target>("target");
    for (const auto &[name, target] : targets())
        QTest::newRow(qPrintable(name)) << target;
}

QString TestServices::uniquePath(const Target &t, const QString &name)
{
    // Polish letters in every name: paths travel as UTF-8 through the services.
    return QDir(folderFor(t)).filePath(QStringLiteral("%1 placówka %2").arg(++m_counter).arg(name));
}

void TestServices::createDatabase(const Target &t, const QString &path, int pageSize, int rows)
{
    fdb::Database db;
    fdb::ConnectParams params;
    params.database = t.dbPrefix + path;
    params.password = t.services.password;
    db.setParams(params);
    fdb::CreateParams create;
    create.pageSize = pageSize;
    db.create(create);
    {
        fdb::Transaction tr(db);
        tr.start();
        fdb::Query ddl(tr, TableSql);
        ddl.execute();
        tr.commit();
    }
    fdb::Transaction tr(db);
    tr.start();
    fdb::Query insert(tr, InsertSql);
    for (int i = 1; i <= rows; ++i) {
        insert.param(QStringLiteral("ID")).setInt(i);
        insert.param(QStringLiteral("IMIE")).setString(PolishName);
        insert.execute();
    }
    tr.commit();
    db.close();
}

int TestServices::rowCount(const Target &t, const QString &path, QString *firstName)
{
    fdb::Database db;
    fdb::ConnectParams params;
    params.database = t.dbPrefix + path;
    params.password = t.services.password;
    db.open(params);
    fdb::Transaction tr(db);
    tr.start();
    fdb::Query q(tr, QStringLiteral("select count(*) as N, min(IMIE) as IMIE from DZIECI"));
    q.execute();
    const int n = q.field(QStringLiteral("N")).asInt();
    if (firstName)
        *firstName = q.field(QStringLiteral("IMIE")).asString();
    q.close();
    tr.commit();
    return n;
}

// The embedded engine ends the output of a restore from a cut file while its job still holds
// the target, asking the console for the next volume; it lets go once that question fails.
bool TestServices::waitUntilOpens(const Target &t, const QString &path)
{
    for (int i = 0; i < 600; ++i) {
        try {
            fdb::Database db;
            fdb::ConnectParams params;
            params.database = t.dbPrefix + path;
            params.password = t.services.password;
            db.open(params);
            return true;
        } catch (const fdb::DbError &) {
            QTest::qWait(100);
        }
    }
    return false;
}

void TestServices::serviceName_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("expected");
    QTest::newRow("local") << QString() << 3050 << "service_mgr";
    QTest::newRow("server, default port") << "192.168.1.10" << 3050 << "192.168.1.10/3050:service_mgr";
    QTest::newRow("server, own port") << "serwer" << 3051 << "serwer/3051:service_mgr";
}

void TestServices::serviceName()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, expected);
    const fdb::ServiceTarget t = host.isEmpty()
        ? fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), QStringLiteral("x"))
        : fdb::ServiceTarget::server(host, port, QStringLiteral("SYSDBA"), QStringLiteral("x"));
    QCOMPARE(t.serviceName(), expected);
    QCOMPARE(t.isLocal(), host.isEmpty());
}

void TestServices::serverInfo()
{
    QFETCH(Target, target);
    fdb::FbServices services(target.services);
    const FirebirdInfoRecord info = services.serverInfo();
    QVERIFY2(info.ServerVersion.contains(QLatin1String("-V")), qPrintable(info.ServerVersion));
    QCOMPARE(parseServerVersion(info.ServerVersion).majorVersion, 3);
    QVERIFY(!info.ServerImplementation.isEmpty());
    QCOMPARE(info.ServiceVersion, 2);
    QVERIFY(info.NumberOfAttachments >= 0);
    QVERIFY(info.NumberOfDatabases >= 0);
    QVERIFY(!info.BaseFile.isEmpty());
    QVERIFY(!info.LockFile.isEmpty());
    QVERIFY(!info.MessageFile.isEmpty());
    QVERIFY2(info.SecurityDatabase.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive),
             qPrintable(info.SecurityDatabase));
}

void TestServices::headerStatistics()
{
    QFETCH(Target, target);
    const QString path = uniquePath(target, QStringLiteral("nagłówek.fdb"));
    createDatabase(target, path, 8192, 0);

    fdb::FbServices services(target.services);
    const QString output = services.headerStatistics(path);
    QVERIFY2(output.contains(QLatin1String("*END*")), qPrintable(output));

    const DatabaseInfoRecord info = fdb::parseHeaderStatistics(output);
    QCOMPARE(info.Database, path);
    QCOMPARE(info.ODSVersion, QStringLiteral("12.0"));
    QCOMPARE(info.PageSize, 8192);
    QCOMPARE(info.DatabaseDialect, 3);
    QVERIFY(info.NextTransaction > 0);
    QVERIFY(info.OldestTransaction >= 0);
    QVERIFY(!info.CreationDate.isEmpty());
    QCOMPARE(compareDottedVersions(info.ODSVersion, QStringLiteral("11.1")), 1);
}

void TestServices::backupAndRestore_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("withOutput");
    for (const auto &[name, target] : targets()) {
        QTest::addRow("%s, lines to a handler", qPrintable(name)) << target << true;
        QTest::addRow("%s, quiet", qPrintable(name)) << target << false;
    }
}

void TestServices::backupAndRestore()
{
    QFETCH(Target, target);
    QFETCH(bool, withOutput);
    const QString source = uniquePath(target, QStringLiteral("źródło.fdb"));
    const QString backupFile = uniquePath(target, QStringLiteral("kopia.fbk"));
    const QString restored = uniquePath(target, QStringLiteral("odtworzona.fdb"));
    createDatabase(target, source, 16384, 300);
    // The restore target exists already with another page size: it is replaced, and the
    // page size of the backup is kept.
    createDatabase(target, restored, 8192, 5);

    fdb::FbServices services(target.services);
    QStringList backupLines;
    fdb::ServiceOutputHandler collectBackup = [&backupLines](const QString &line) {
        backupLines << line;
        return true;
    };
    services.backup(source, backupFile, withOutput ? collectBackup : fdb::ServiceOutputHandler());
    QVERIFY(QFileInfo(backupFile).size() > 0);

    QStringList restoreLines;
    fdb::ServiceOutputHandler collectRestore = [&restoreLines](const QString &line) {
        restoreLines << line;
        return true;
    };
    services.restore(backupFile, restored, withOutput ? collectRestore : fdb::ServiceOutputHandler());

    if (withOutput) {
        QVERIFY(backupLines.size() > 10);
        QVERIFY2(backupLines.filter(QLatin1String("DZIECI")).size() > 0, qPrintable(backupLines.join('\n')));
        QVERIFY(restoreLines.size() > 10);
        QVERIFY2(restoreLines.filter(QLatin1String("DZIECI")).size() > 0, qPrintable(restoreLines.join('\n')));
        // The line feed the service turns into a trailing space is taken off again.
        for (const QString &line : backupLines + restoreLines)
            QVERIFY2(!line.endsWith(QLatin1String("  ")) && !line.contains(QLatin1Char('\n')), qPrintable(line));
    } else {
        QVERIFY(backupLines.isEmpty());
        QVERIFY(restoreLines.isEmpty());
    }

    QString name;
    QCOMPARE(rowCount(target, restored, &name), 300);
    QCOMPARE(name, PolishName);
    const DatabaseInfoRecord info = fdb::parseHeaderStatistics(services.headerStatistics(restored));
    QCOMPARE(info.PageSize, 16384);
    QCOMPARE(info.ODSVersion, QStringLiteral("12.0"));
    // The source is untouched.
    QCOMPARE(rowCount(target, source), 300);
}

void TestServices::failures_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("inMessage");

    QTest::newRow("backup of a missing database")
        << "backup" << "brak.fdb" << "brak.fbk" << "brak.fdb";
    QTest::newRow("backup into a missing folder")
        << "backup" << "SOURCE" << "nie ma folderu/kopia.fbk" << "nie ma folderu/kopia.fbk";
    QTest::newRow("restore of a missing file")
        << "restore" << "nie ma.fbk" << "cel.fdb" << "nie ma.fbk";
    QTest::newRow("restore of a file that is no backup")
        << "restore" << "SOURCE" << "cel.fdb" << "";
    QTest::newRow("restore into a missing folder")
        << "restore" << "BACKUP" << "nie ma folderu/cel.fdb" << "nie ma folderu/cel.fdb";
    QTest::newRow("statistics of a missing database")
        << "statistics" << "brak.fdb" << "" << "brak.fdb";
}

void TestServices::failures()
{
    QFETCH(QString, operation);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, inMessage);

    const Target target{fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), QString()), {}, {}};
    const QString folder = QDir(m_dir.path()).filePath(QStringLiteral("błędy %1").arg(++m_counter));
    QVERIFY(QDir().mkpath(folder));
    const QString source = QDir(folder).filePath(QStringLiteral("źródło.fdb"));
    const QString backupFile = QDir(folder).filePath(QStringLiteral("dobra.fbk"));
    createDatabase(target, source, 8192, 3);
    fdb::FbServices services(target.services);
    services.backup(source, backupFile);

    auto resolve = [&](const QString &name) {
        if (name == QLatin1String("SOURCE"))
            return source;
        if (name == QLatin1String("BACKUP"))
            return backupFile;
        return QDir(folder).filePath(name);
    };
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

// A backup file cut short must not restore "successfully" into a half-filled database. The
// embedded engine ends the service output without an error in this case.
void TestServices::damagedBackupIsNoSuccess()
{
    QFETCH(Target, target);
    const QString source = uniquePath(target, QStringLiteral("pełna.fdb"));
    const QString backupFile = uniquePath(target, QStringLiteral("ucięta.fbk"));
    createDatabase(target, source, 8192, 3000);
    fdb::FbServices services(target.services);
    services.backup(source, backupFile);

    QFile file(backupFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(file.size() * 2 / 3));
    file.close();

    QStringList lines;
    auto collect = [&lines](const QString &line) {
        lines << line;
        return true;
    };
    const QString restored = uniquePath(target, QStringLiteral("cel.fdb"));
    bool cancelled = false;
    QString message;
    try {
        services.restore(backupFile, restored, collect);
    } catch (const fdb::ServiceCancelledError &) {
        cancelled = true;
    } catch (const fdb::DbError &e) {
        message = e.message();
    }
    QVERIFY(!cancelled);
    QVERIFY2(!message.isEmpty(), "a restore from a cut backup reported success");
    QVERIFY(!lines.isEmpty());
    QVERIFY(waitUntilOpens(target, restored));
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
    const Target target{fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), QString()), {}, {}};
    const QString source = uniquePath(target, QStringLiteral("przerwana.fdb"));
    const QString backupFile = uniquePath(target, QStringLiteral("przerwana.fbk"));
    const QString restored = uniquePath(target, QStringLiteral("przerwana-cel.fdb"));
    createDatabase(target, source, 8192, 3000);
    fdb::FbServices services(target.services);
    if (operation == QLatin1String("restore"))
        services.backup(source, backupFile);

    int seen = 0;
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
    services.restore(backupFile, restored);
    QCOMPARE(rowCount(target, restored), 3000);
}

void TestServices::wrongPassword()
{
    const auto all = targets();
    if (all.size() < 2)
        QSKIP("no Firebird server named in FEDMIR_TEST_FB_HOST");
    fdb::ServiceTarget t = all.last().second.services;
    t.password += QLatin1String("-zle");
    fdb::FbServices services(t);
    try {
        services.serverInfo();
        QFAIL("attached with a wrong password");
    } catch (const fdb::DbError &e) {
        QVERIFY2(e.message().contains(QLatin1String("password"), Qt::CaseInsensitive), qPrintable(e.message()));
    }
}

void TestServices::unreachableServer()
{
    // Nothing listens on port 1 of the loopback address.
    fdb::FbServices services(fdb::ServiceTarget::server(QStringLiteral("127.0.0.1"), 1, QStringLiteral("SYSDBA"),
                                                        QStringLiteral("x")));
    try {
        services.serverInfo();
        QFAIL("attached to nothing");
    } catch (const fdb::DbError &e) {
        QVERIFY(!e.message().isEmpty());
    }
}

// The embedded Firebird 3 engine asks the process console for the next backup volume when a
// backup file ends too early; with no console input that question ends at once.
int main(int argc, char **argv)
{
    if (!std::freopen("/dev/null", "r", stdin))
        return 1;
    QCoreApplication app(argc, argv);
    TestServices test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_services.moc"
