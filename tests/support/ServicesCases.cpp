/*
 * Holds test cases for the Firebird services that run unchanged against any target a derived class
 * lists in targets(). A target becomes a data row, and a case fetches it, creates its databases
 * under unique names and then calls FbServices on them. Ordinary connections put the target's
 * dbPrefix before a path, while service calls get the bare path, since the service target already
 * names the server. Results are checked by opening the databases again or by parsing the header
 * statistics.
 */
#include "ServicesCases.h"

#include "core/VersionUtil.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/db/services/HeaderStatistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// The WIN1250 column makes the text pass through a character set conversion on its way in and out.
const QString TableSql = QStringLiteral("create table DZIECI (ID integer not null primary key, "
                                        "IMIE varchar(40) character set WIN1250)");
const QString InsertSql = QStringLiteral("insert into DZIECI (ID, IMIE) values (:ID, :IMIE)");

} // namespace

// Has letters outside ASCII, so a conversion that goes wrong in writing, backup or restore shows
// up when the name is compared.
const QString ServicesCases::PolishName = QStringLiteral("Zażółć Gęślą");

// The engine inside this process: no password, no connection prefix and no folder, so
// createDatabase and rowCount connect to the path just as it is.
ServicesTarget ServicesTarget::embedded()
{
    return ServicesTarget{fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), QString()), {}, {}};
}

// Gathers the names of all absent variables, so one run reports them together, for example
// "FEDMIR_TEST_FB_PORT, FEDMIR_TEST_FB_DIR". A target is returned even then, so the caller has to
// look at missing before using it.
ServicesTarget ServicesTarget::serverFromEnvironment(QString *missing)
{
    QStringList absent;
    const QString host = qEnvironmentVariable("FEDMIR_TEST_FB_HOST");
    bool portOk = false;
    // A value that isn't a number clears portOk just as an unset variable does, and is reported
    // under the same name.
    const int port = qEnvironmentVariableIntValue("FEDMIR_TEST_FB_PORT", &portOk);
    const QString password = qEnvironmentVariable("FEDMIR_TEST_FB_PASSWORD");
    const QString folder = qEnvironmentVariable("FEDMIR_TEST_FB_DIR");
    if (host.isEmpty())
        absent << QStringLiteral("FEDMIR_TEST_FB_HOST");
    if (!portOk)
        absent << QStringLiteral("FEDMIR_TEST_FB_PORT");
    if (password.isEmpty())
        absent << QStringLiteral("FEDMIR_TEST_FB_PASSWORD");
    if (folder.isEmpty())
        absent << QStringLiteral("FEDMIR_TEST_FB_DIR");
    // Null is allowed for a caller that doesn't want the list; an empty string means that nothing
    // is absent.
    if (missing)
        *missing = absent.join(QStringLiteral(", "));
    ServicesTarget t;
    t.services = fdb::ServiceTarget::server(host, port, QStringLiteral("SYSDBA"), password);
    // Host "h" and port 3050 give "h/3050:", ready to stand before a path.
    t.dbPrefix = host + QLatin1Char('/') + QString::number(port) + QLatin1Char(':');
    t.folder = folder;
    return t;
}

// The data function for cases that need a target and nothing else; backupAndRestore_data builds
// its own rows because it adds a second column.
void ServicesCases::addTargets()
{
    QTest::addColumn<ServicesTarget>("target");
    for (const auto &[name, target] : targets())
        QTest::newRow(qPrintable(name)) << target;
}

// The counter grows with each call, so the same name can be used again: a third call with
// "kopia.fbk" ends in "3 placówka kopia.fbk". The name is filled in last, so a percent sign in it
// isn't taken for a placeholder.
QString ServicesCases::uniquePath(const ServicesTarget &t, const QString &name)
{
    // Polish letters in every name: paths travel as UTF-8 through the services.
    return QDir(folderFor(t)).filePath(QStringLiteral("%1 placówka %2").arg(++m_counter).arg(name));
}

// Makes a database with the given page size and fills DZIECI with rows numbered from 1; with rows
// = 0 the table stays empty. It is closed at the end, so a service finds no connection left over
// from here.
void ServicesCases::createDatabase(const ServicesTarget &t, const QString &path, int pageSize, int rows)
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
        // The table is committed in a transaction of its own, because Firebird lets statements use
        // a new table only after the commit that creates it.
        fdb::Transaction tr(db);
        tr.start();
        fdb::Query ddl(tr, TableSql);
        ddl.execute();
        tr.commit();
    }
    fdb::Transaction tr(db);
    tr.start();
    fdb::Query insert(tr, InsertSql);
    // One statement serves all the rows; only its two parameters change from one execution to the
    // next.
    for (int i = 1; i <= rows; ++i) {
        insert.param(QStringLiteral("ID")).setInt(i);
        insert.param(QStringLiteral("IMIE")).setString(PolishName);
        insert.execute();
    }
    tr.commit();
    db.close();
}

// Counts the rows over a new connection and, if firstName isn't null, also gives the smallest
// name. createDatabase writes the same name everywhere, so that one value stands for all the rows.
int ServicesCases::rowCount(const ServicesTarget &t, const QString &path, QString *firstName)
{
    fdb::Database db;
    fdb::ConnectParams params;
    params.database = t.dbPrefix + path;
    params.password = t.services.password;
    db.open(params);
    fdb::Transaction tr(db);
    tr.start();
    // An aggregate query without grouping returns exactly one row, even for an empty table, so the
    // fields can be read without testing for the end.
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
bool ServicesCases::waitUntilOpens(const ServicesTarget &t, const QString &path)
{
    // Up to 600 attempts with 100 ms between them, so about a minute of waiting plus the time the
    // attempts themselves take.
    for (int i = 0; i < 600; ++i) {
        try {
            // Created anew in each round, so a failed attempt leaves nothing behind and a
            // successful one is closed again on return.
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

// The values depend on the installation, so most are only checked for being present; the major
// version is fixed at 3.
void ServicesCases::serverInfo()
{
    QFETCH(ServicesTarget, target);
    fdb::FbServices services(target.services);
    const FirebirdInfoRecord info = services.serverInfo();
    QVERIFY2(info.ServerVersion.contains(QLatin1String("-V")), qPrintable(info.ServerVersion));
    QCOMPARE(parseServerVersion(info.ServerVersion).majorVersion, 3);
    QVERIFY(!info.ServerImplementation.isEmpty());
    QCOMPARE(info.ServiceVersion, 2);
    // Zero is a valid answer: asking for the information doesn't require an open database.
    QVERIFY(info.NumberOfAttachments >= 0);
    QVERIFY(info.NumberOfDatabases >= 0);
    QVERIFY(!info.BaseFile.isEmpty());
    QVERIFY(!info.LockFile.isEmpty());
    QVERIFY(!info.MessageFile.isEmpty());
    QVERIFY2(info.SecurityDatabase.endsWith(QLatin1String(".fdb"), Qt::CaseInsensitive),
             qPrintable(info.SecurityDatabase));
}

// Creates a database with a known page size and expects to find it in the parsed header.
void ServicesCases::headerStatistics()
{
    QFETCH(ServicesTarget, target);
    const QString path = uniquePath(target, QStringLiteral("nagłówek.fdb"));
    createDatabase(target, path, 8192, 0);

    fdb::FbServices services(target.services);
    const QString output = services.headerStatistics(path);
    // The end mark shows that the whole text arrived and not just its first lines.
    QVERIFY2(output.contains(QLatin1String("*END*")), qPrintable(output));

    const DatabaseInfoRecord info = fdb::parseHeaderStatistics(output);
    QCOMPARE(info.Database, path);
    QCOMPARE(info.ODSVersion, QStringLiteral("12.0"));
    QCOMPARE(info.PageSize, 8192);
    QCOMPARE(info.DatabaseDialect, 3);
    QVERIFY(info.NextTransaction > 0);
    QVERIFY(info.OldestTransaction >= 0);
    QVERIFY(!info.CreationDate.isEmpty());
    // The result 1 means that the first version is the higher one, here 12.0 against 11.1.
    QCOMPARE(compareDottedVersions(info.ODSVersion, QStringLiteral("11.1")), 1);
}

// Two rows for each target, such as "server, lines to a handler" and "server, quiet", since the
// services work with and without an output handler.
void ServicesCases::backupAndRestore_data()
{
    QTest::addColumn<ServicesTarget>("target");
    QTest::addColumn<bool>("withOutput");
    for (const auto &[name, target] : targets()) {
        QTest::addRow("%s, lines to a handler", qPrintable(name)) << target << true;
        QTest::addRow("%s, quiet", qPrintable(name)) << target << false;
    }
}

// Takes a database through backup and restore, then compares content and page size with the
// source.
void ServicesCases::backupAndRestore()
{
    QFETCH(ServicesTarget, target);
    QFETCH(bool, withOutput);
    const QString source = uniquePath(target, QStringLiteral("źródło.fdb"));
    const QString backupFile = uniquePath(target, QStringLiteral("kopia.fbk"));
    const QString restored = uniquePath(target, QStringLiteral("odtworzona.fdb"));
    // Source and old target differ in both respects, 300 rows at 16384 against 5 rows at 8192, so
    // leftovers of the old target would be noticed below.
    createDatabase(target, source, 16384, 300);
    // The restore target exists already with another page size: it is replaced, and the
    // page size of the backup is kept.
    createDatabase(target, restored, 8192, 5);

    fdb::FbServices services(target.services);
    QStringList backupLines;
    // Returning true lets the job go on; the handler only collects the lines.
    fdb::ServiceOutputHandler collectBackup = [&backupLines](const QString &line) {
        backupLines << line;
        return true;
    };
    // An empty handler stands for the quiet form of the call.
    services.backup(source, backupFile, withOutput ? collectBackup : fdb::ServiceOutputHandler());
    // The backup file is looked at directly on disk, so the target's folder must be reachable from
    // the test as well.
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
        QVERIFY2(restoreLines.filter(QLatin1String("DZIECI")).size() > 0,
                 qPrintable(restoreLines.join('\n')));
        // The line feed the service turns into a trailing space is taken off again.
        for (const QString &line : backupLines + restoreLines)
            QVERIFY2(!line.endsWith(QLatin1String("  ")) && !line.contains(QLatin1Char('\n')),
                     qPrintable(line));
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

// A backup file cut short must not restore "successfully" into a half-filled database. The
// embedded engine ends the service output without an error in this case.
void ServicesCases::damagedBackupIsNoSuccess()
{
    QFETCH(ServicesTarget, target);
    const QString source = uniquePath(target, QStringLiteral("pełna.fdb"));
    const QString backupFile = uniquePath(target, QStringLiteral("ucięta.fbk"));
    createDatabase(target, source, 8192, 3000);
    fdb::FbServices services(target.services);
    services.backup(source, backupFile);

    QFile file(backupFile);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Keeps the first two thirds: a file of 900000 bytes is cut to 600000, so its beginning is
    // still a proper backup.
    QVERIFY(file.resize(file.size() * 2 / 3));
    // Closed before the restore, so this handle can't get in the way of the service reading the
    // file.
    file.close();

    QStringList lines;
    auto collect = [&lines](const QString &line) {
        lines << line;
        return true;
    };
    const QString restored = uniquePath(target, QStringLiteral("cel.fdb"));
    bool cancelled = false;
    QString message;
    // Three endings are kept apart: cancelled, failed with a message, and finished without an
    // exception, which leaves message empty and fails the test.
    try {
        services.restore(backupFile, restored, collect);
    } catch (const fdb::ServiceCancelledError &) {
        cancelled = true;
    } catch (const fdb::DbError &e) {
        message = e.message();
    }
    QVERIFY(!cancelled);
    QVERIFY2(!message.isEmpty(), "a restore from a cut backup reported success");
    // Some output has to arrive before the error, which shows that the restore had begun and
    // wasn't refused at the outset.
    QVERIFY(!lines.isEmpty());
    // The restore job may still hold the target after the error; waiting here keeps it from
    // reaching into whatever runs next.
    QVERIFY(waitUntilOpens(target, restored));
}
