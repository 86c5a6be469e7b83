/*
 * Runs the data module TDM against a live Firebird server and checks what a workstation gets back:
 * connections, error texts, server and file information, the data version check and the
 * command-line program. initTestCase must succeed first, because it fills g_server from the
 * environment and writes the settings file that child programs inherit. Each later test asks
 * serverCopy for a fresh database in the server's folder, describes it with facility() and hands
 * that record to a TDM. Messages meant for the user are collected in a list, so a test can also
 * assert that nothing was said.
 */
#include "support/TestDb.h"

#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/db/services/FbServices.h"
#include "core/db/services/HeaderStatistics.h"
#include "core/facility/TDM.h"
#include "core/settings/InstallationSettings.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTest>

// A facility on a real Firebird 3 server on the loopback address, as a workstation of a multi-workstation
// installation sees it. firebird-server.sh starts the server and passes FEDMIR_TEST_FB_HOST, _PORT, _PASSWORD
// and _DIR (a folder the server can write).

namespace {

// Where the server listens and which folder it shares with the tests. The two functions build
// strings from the current fields, so they are useful only after initTestCase has filled them.
struct Server
{
    QString host;
    int port = 0;
    QString password;
    QString folder;

    // Host "h" and port 3050 give "h/3050", the form TDM's constructor and the ServerAddress
    // setting receive.
    QString address() const { return host + QLatin1Char('/') + QString::number(port); }
    // Puts the server address before a path as the server sees it: "h/3050" and "/data/x.fdb"
    // become "h/3050:/data/x.fdb".
    QString connectionString(const QString &path) const { return address() + QLatin1Char(':') + path; }
};

// Written once in initTestCase and only read afterwards, by the helpers here as well as by the
// test slots.
Server g_server;

// Replaces the settings file as a whole. A failed QVERIFY leaves only this helper and marks the
// running test as failed; the caller still goes on with its next line.
void writeIni(const QString &file, const QString &password)
{
    QSaveFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // One key=value pair per line, the password encoded as UTF-8.
    f.write("AdministratorPassword=" + password.toUtf8() + "\nServerAddress=" + g_server.address().toUtf8()
            + "\n");
    // QSaveFile writes to a temporary file and puts it in place only here; without commit() the
    // target file would not change.
    QVERIFY(f.commit());
}

// Runs statements on a database of the test server.
void onServer(const QString &path, const QStringList &statements)
{
    // A connection of its own, which lasts until the function returns. The statements run in list
    // order over it, so a later one can build on an earlier one.
    fdb::Database db;
    fdb::ConnectParams p;
    p.database = g_server.connectionString(path);
    p.password = g_server.password;
    db.open(p);
    for (const QString &sql : statements)
        TestDb::exec(db, sql);
}

// Gives the first column of the first row as trimmed text. The connection is separate from the one
// a TDM holds, so it sees only what has been committed to the database.
QString readOnServer(const QString &path, const QString &sql)
{
    fdb::Database db;
    fdb::ConnectParams p;
    p.database = g_server.connectionString(path);
    p.password = g_server.password;
    db.open(p);
    fdb::Transaction tr(db);
    fdb::Query q(tr, sql);
    q.execute();
    // A query without rows yields an empty string, which a caller can't tell from an empty value;
    // the tests compare with non-empty text, so both cases fail there.
    return q.eof() ? QString() : q.field(0).asString().trimmed();
}

// Reads the same row that serverCopy updates: the NAZWA and IDUZYTKOWNIKA conditions of the two
// statements have to stay alike.
const QString VersionSql = QStringLiteral(
    "SELECT WARTOSC FROM SYSTEM WHERE NAZWA='Wersja bazy' AND IDUZYTKOWNIKA=0");

} // namespace

// Qt Test runs the slots in the order they are declared, and a slot with a _data partner once per
// row. The tests share the server and the folders, but make their own databases and TDM objects,
// so none depends on the outcome of another.
class TestServerFacility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void connects_data();
    void connects();
    void openFailureKeepsPreviousFacility_data();
    void openFailureKeepsPreviousFacility();
    void serverInformation();
    void headerStatistics();
    void dataVersionCheck_data();
    void dataVersionCheck();
    void commandLineInfo_data();
    void commandLineInfo();

private:
    // A copy of the template in the server's folder, with its data version set to `version`.
    QString serverCopy(const QString &name, const QString &version = QStringLiteral("57"));
    TBazaDanych facility(const QString &path, bool remote) const;
    void setUpDataModule(TDM &dm) const;

    // The settings file with the right password, named by FEDMIR_CONFIG for this process and its
    // children.
    QString m_iniFile;
    // Handed to TDM as its temporary folder; headerStatistics looks for DBInfo.txt here.
    QString m_tempFolder;
    // Handed to TDM as its log folder; dataVersionCheck looks for the updater's log here.
    QString m_logFolder;
};

// Prepares in order the server's data, the work folders and the settings. When a check fails here,
// Qt Test runs none of the other test functions.
void TestServerFacility::initTestCase()
{
    g_server.host = qEnvironmentVariable("FEDMIR_TEST_FB_HOST");
    g_server.password = qEnvironmentVariable("FEDMIR_TEST_FB_PASSWORD");
    g_server.folder = qEnvironmentVariable("FEDMIR_TEST_FB_DIR");
    bool ok = false;
    // ok stays false both when the variable is unset and when it holds no number, so one flag
    // covers both cases.
    g_server.port = qEnvironmentVariableIntValue("FEDMIR_TEST_FB_PORT", &ok);
    // Without the server these tests fail: they are never skipped.
    QVERIFY2(ok && !g_server.host.isEmpty() && !g_server.folder.isEmpty(),
             "Run through tests/server/firebird-server.sh exec (the "
             "firebird_server_start fixture).");
    // The tests copy files with QFile and let the server open them under the same path, which
    // needs a server on this computer.
    QCOMPARE(g_server.host, QStringLiteral("127.0.0.1"));
    QVERIFY(QFileInfo::exists(TestDb::templatePath()));

    const QString work = TestDb::workDir();
    m_tempFolder = work + QStringLiteral("/tmp");
    m_logFolder = work + QStringLiteral("/log");
    QVERIFY(QDir().mkpath(m_tempFolder));
    QVERIFY(QDir().mkpath(m_logFolder));

    // The updater and the command-line program read the SYSDBA password from the installation settings; they
    // inherit FEDMIR_CONFIG from this process.
    m_iniFile = work + QStringLiteral("/fedmir.conf");
    // The file has to exist and FEDMIR_CONFIG has to point to it before reload(); the comparison
    // afterwards proves that the settings really came from this file.
    writeIni(m_iniFile, g_server.password);
    qputenv("FEDMIR_CONFIG", QFile::encodeName(m_iniFile));
    InstallationSettings::reload();
    QCOMPARE(InstallationSettings::current().administratorPassword(), g_server.password);
}

// Returns the plain path, without the server address: "connects" gives connects.fdb in the
// server's folder. Calling it again with the same name starts over from the template, so changes
// made by an earlier test don't carry over.
QString TestServerFacility::serverCopy(const QString &name, const QString &version)
{
    const QString path = QDir(g_server.folder).filePath(name + QStringLiteral(".fdb"));
    // QFile::copy refuses to overwrite, so a copy left by an earlier row or run has to go first.
    QFile::remove(path);
    // QVERIFY can't be used in a function that returns a value, and going on without the file
    // would only cause misleading failures, so the whole program stops.
    if (!QFile::copy(TestDb::templatePath(), path))
        qFatal("Cannot copy the template database to %s", qPrintable(path));
    // The server may run under an account of its own.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    // The template already has version 57, so that case needs no connection at all.
    if (version != QLatin1String("57")) {
        // Only the stored number changes. A copy marked 58 keeps the structure of 57, which is
        // enough for a check that reads the number.
        QStringList sql{QStringLiteral("UPDATE SYSTEM SET WARTOSC = '%1' WHERE NAZWA = 'Wersja bazy' "
                                       "AND IDUZYTKOWNIKA = 0")
                            .arg(version)};
        // A database of version 56 lacks what the step to 57 adds.
        if (version == QLatin1String("56"))
            sql << QStringLiteral("ALTER TABLE SYSTEM DROP CONSTRAINT UQ_SYSTEM_NAZWA");
        // Comes after the permissions are set, because the server itself must be able to open and
        // write the file.
        onServer(path, sql);
    }
    return path;
}

// Builds the record a workstation would hold for this database. The path is the same for both
// kinds; only the remote flag and the address differ.
TBazaDanych TestServerFacility::facility(const QString &path, bool remote) const
{
    TBazaDanych f;
    // The file name without its last suffix: v56-remote.fdb gives "v56-remote", the name the
    // message in the "56 remote" row is expected to quote.
    f.NazwaBazyDanych = QFileInfo(path).completeBaseName();
    f.PelnaNazwaPlikuBazyDanych = path;
    f.BazaZdalna = remote;
    // A local facility carries no address, yet connects() expects the same connection string for
    // it, so the server part must come from the address given to TDM's constructor.
    f.IPBazyDanych = remote ? g_server.host : QString();
    f.PortSerwera = g_server.port;
    return f;
}

// Called before a TDM opens a facility or asks for file statistics, so that its output lands in
// the folders where the tests look for it.
void TestServerFacility::setUpDataModule(TDM &dm) const
{
    dm.setFolders(QStringLiteral(FEDMIR_BIN_DIR), m_tempFolder, m_logFolder, g_server.folder);
}

void TestServerFacility::connects_data()
{
    QTest::addColumn<bool>("remote");
    QTest::newRow("remote facility") << true;
    // A workstation that is also the server opens its own files through the server too.
    QTest::newRow("local facility in server mode") << false;
}

// Opens the same database as a remote and as a local facility and expects the same connection
// string both times; only BazaZdalna may tell them apart.
void TestServerFacility::connects()
{
    QFETCH(bool, remote);
    const QString path = serverCopy(QStringLiteral("connects"));
    TDM dm(g_server.address(), g_server.password);
    setUpDataModule(dm);
    QStringList messages;
    // The handler refers to messages, so the list is declared first and outlives it.
    Messages::ScopedHandler handler([&](const QString &t) { messages << t; });

    // PolaczZBazaDanych answers with an error text; an empty string means the facility is open.
    QCOMPARE(dm.PolaczZBazaDanych(facility(path, remote)), QString());
    QVERIFY(dm.polaczony());
    QVERIFY(dm.Database());
    QCOMPARE(dm.Database()->ConnectionString, g_server.connectionString(path));
    QCOMPARE(dm.Database()->BazaZdalna, remote);
    QCOMPARE(dm.WersjaBazy(), 57);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

void TestServerFacility::openFailureKeepsPreviousFacility_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("file");
    // The file of this row exists and would open, so the password is the only possible cause of
    // the failure.
    QTest::newRow("wrong SYSDBA password")
        << QStringLiteral("not-") + g_server.password << QStringLiteral("connects");
    // A remote file is not looked for on this computer; the server reports it missing.
    QTest::newRow("file missing on the server") << g_server.password << QStringLiteral("missing");
}

// Opens one facility, then fails to open a second, and checks the error text and what the TDM
// still holds. With a wrong password the first one can't be opened either, so that row checks that
// no facility is recorded at all.
void TestServerFacility::openFailureKeepsPreviousFacility()
{
    QFETCH(QString, password);
    QFETCH(QString, file);
    const QString previousPath = serverCopy(QStringLiteral("previous"));
    const QString path = file == QLatin1String("missing")
        ? QDir(g_server.folder).filePath(QStringLiteral("missing.fdb"))
        : serverCopy(file);
    // Makes sure the file is really absent, even if something was left in the folder by an earlier
    // run.
    QFile::remove(QDir(g_server.folder).filePath(QStringLiteral("missing.fdb")));

    TDM dm(g_server.address(), password);
    setUpDataModule(dm);
    QStringList messages;
    Messages::ScopedHandler handler([&](const QString &t) { messages << t; });
    // As at start-up: the server's version goes into the error tail (empty when refused).
    QCOMPARE(dm.GetFirebirdInfo(), password == g_server.password);
    // True only in the "file missing" row, where the right password lets the first facility open.
    const bool hadPrevious = password == g_server.password;
    if (hadPrevious)
        QCOMPARE(dm.PolaczZBazaDanych(facility(previousPath, true)), QString());
    const QString result = dm.PolaczZBazaDanych(facility(path, true));

    // The text is checked in three pieces, since the server's own words in the middle aren't
    // fixed: this head, some message, and a tail with the server's version. After a refused
    // password the version is empty and the text ends right after "Serwer Firebird: ".
    const QString head = QStringLiteral("Podczas próby otwarcia bazy danych \"")
        + g_server.connectionString(path) + QStringLiteral("\" wystąpił błąd: \r\n\"");
    QVERIFY2(result.startsWith(head), qPrintable(result));
    QVERIFY2(result.endsWith(QStringLiteral("\"\r\n\r\nSerwer Firebird: ") + dm.WersjaSerweraFirebird()),
             qPrintable(result));
    // The server's own message stands between the quotes.
    QVERIFY2(result.size() > head.size() + 30, qPrintable(result));
    // The failed attempt leaves no open connection, although Database() still describes the
    // previous facility. Code that needs a live connection must therefore ask polaczony() and not
    // test Database() for null.
    QVERIFY(!dm.polaczony());
    if (hadPrevious) {
        QVERIFY(dm.Database());
        QCOMPARE(dm.Database()->PelnaNazwaPlikuBazyDanych, previousPath);
    } else {
        QVERIFY(!dm.Database());
    }
}

// Asks the server about itself without opening a facility, first with the right password and then
// with a wrong one.
void TestServerFacility::serverInformation()
{
    TDM dm(g_server.address(), g_server.password);
    setUpDataModule(dm);
    QStringList messages;
    Messages::ScopedHandler handler([&](const QString &t) { messages << t; });

    QVERIFY2(dm.GetFirebirdInfo(), qPrintable(messages.join(QLatin1Char('\n'))));
    QVERIFY2(dm.WersjaSerweraFirebird().contains(QLatin1String("-V3.0")),
             qPrintable(dm.WersjaSerweraFirebird()));
    // The version is reachable as a whole string, inside the information record and as two
    // numbers; a string containing "-V3.0" has to give 3 and 0.
    QCOMPARE(dm.FirebirdInfo().ServerVersion, dm.WersjaSerweraFirebird());
    QCOMPARE(dm.WersjaSerweraFirebirdMajor(), 3);
    QCOMPARE(dm.WersjaSerweraFirebirdMinor(), 0);
    QVERIFY(dm.SprawdzCzyIstniejeSerwerFirebird());
    QVERIFY(dm.serverFound());

    // A wrong password: the service refuses, the user is told, no version is made up.
    TDM wrong(g_server.address(), QStringLiteral("not-") + g_server.password);
    // Drops whatever was collected so far, so the count of one below belongs to the refused call
    // alone.
    messages.clear();
    QVERIFY(!wrong.GetFirebirdInfo());
    QCOMPARE(wrong.WersjaSerweraFirebird(), QString());
    QCOMPARE(messages.size(), 1);
    QVERIFY(!messages.first().isEmpty());
}

// Reads a database's header through the server and compares it with what the local services say
// about the template it was copied from.
void TestServerFacility::headerStatistics()
{
    const QString path = serverCopy(QStringLiteral("statistics"));
    TDM dm(g_server.address(), g_server.password);
    setUpDataModule(dm);
    // Removed beforehand, so that the size check further down proves this run wrote it.
    QFile::remove(QDir(m_tempFolder).filePath(QStringLiteral("DBInfo.txt")));

    QString error;
    QVERIFY2(dm.GetDatabaseInformation(facility(path, true), &error), qPrintable(error));
    // A reference into the data module, used up before GetDatabaseInformation is called again;
    // after that second call the test fetches DatabaseInfo() anew.
    const DatabaseInfoRecord &info = dm.DatabaseInfo();
    QCOMPARE(info.ODSVersion, QStringLiteral("12.0"));
    // The header names the bare path, without the host and port that a connection string carries.
    QCOMPARE(info.Database, path);
    QCOMPARE(info.DatabaseDialect, 3);
    QVERIFY(info.NextTransaction > 0);
    // The page size the server reports is the one the template was created with.
    const DatabaseInfoRecord local = fdb::parseHeaderStatistics(
        fdb::FbServices(fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), QString()))
            .headerStatistics(TestDb::templatePath()));
    // Keeps the next comparison from passing on two results that both lack a page size.
    QVERIFY(local.PageSize >= 1024);
    QCOMPARE(info.PageSize, local.PageSize);
    // QFileInfo gives size 0 for a missing file too, so this covers both existence and content.
    QVERIFY(QFileInfo(QDir(m_tempFolder).filePath(QStringLiteral("DBInfo.txt"))).size() > 0);

    // The same statistics for a local facility in server mode, and the structure check passes.
    QVERIFY2(dm.GetDatabaseInformation(facility(path, false), &error), qPrintable(error));
    QCOMPARE(dm.DatabaseInfo().ODSVersion, QStringLiteral("12.0"));
    QCOMPARE(dm.PolaczZBazaDanych(facility(path, false)), QString());
    QVERIFY(dm.ZareagujNaODSBazyDanych());
}

// An empty messageStart means that no message may appear. The updater is expected to run just
// where versionAfter differs from version, which holds for "56 local" alone.
void TestServerFacility::dataVersionCheck_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("messageStart");
    QTest::addColumn<QStringList>("messageParts");
    QTest::addColumn<QString>("versionAfter");

    const QString newer = QStringLiteral("Dane placówki pochodzą z nowszej wersji programu Fedmir.");
    // The line end belongs to each part, so the number must stand last on its line: "58" can't be
    // matched by the start of a longer number.
    const QStringList newerParts{QStringLiteral("próbujesz się połączyć: 58\r\n"),
                                 QStringLiteral("obsługiwana przez program: 57\r\n")};
    QTest::newRow("57 remote") << "57" << true << true << QString() << QStringList() << "57";
    QTest::newRow("57 local") << "57" << false << true << QString() << QStringList() << "57";
    QTest::newRow("58 remote") << "58" << true << false << newer << newerParts << "58";
    QTest::newRow("58 local") << "58" << false << false << newer << newerParts << "58";
    // A workstation never updates a facility that lives on another computer.
    QTest::newRow("56 remote") << "56" << true << false << QStringLiteral("Dane placówki \"v56-remote\"")
                               << QStringList{QStringLiteral("56"), QStringLiteral("57")} << "56";
    QTest::newRow("56 local") << "56" << false << true << QString() << QStringList() << "57";
}

// Opens a copy of the given version, runs the check and then looks at three traces: the messages,
// the version stored in the database and the updater's log.
void TestServerFacility::dataVersionCheck()
{
    QFETCH(QString, version);
    QFETCH(bool, remote);
    QFETCH(bool, accepted);
    QFETCH(QString, messageStart);
    QFETCH(QStringList, messageParts);
    QFETCH(QString, versionAfter);

    // Version 56 and remote give "v56-remote", so the rows use different files.
    const QString name = QStringLiteral("v%1-%2").arg(
        version, remote ? QStringLiteral("remote") : QStringLiteral("local"));
    const QString path = serverCopy(name, version);
    const QString updaterLog = QDir(m_logFolder).filePath(QStringLiteral("fedmir-updater.log"));
    // The mere existence of this file is the sign that the updater ran, so it must not survive
    // from an earlier row.
    QFile::remove(updaterLog);

    TDM dm(g_server.address(), g_server.password);
    setUpDataModule(dm);
    QStringList messages;
    Messages::ScopedHandler handler([&](const QString &t) { messages << t; });
    // Opening succeeds for each version, even 58; whether the data may be used is decided only by
    // SprawdzCzyBazaAktualna.
    QCOMPARE(dm.PolaczZBazaDanych(facility(path, remote)), QString());

    QCOMPARE(dm.SprawdzCzyBazaAktualna(), accepted);
    if (messageStart.isEmpty()) {
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(messageStart), qPrintable(messages.first()));
        for (const QString &part : messageParts)
            QVERIFY2(messages.first().contains(part), qPrintable(messages.first()));
    }
    // Read over a separate connection, so it shows what is stored and not what the data module
    // remembers.
    QCOMPARE(readOnServer(path, VersionSql), versionAfter);

    // "56 local" compares "56" with "57" and gives true; "58 remote" compares "58" with "58" and
    // gives false, so no log may exist.
    const bool updated = version != versionAfter;
    QCOMPARE(QFileInfo::exists(updaterLog), updated);
    if (updated) {
        // The updater went through the server and began with the step named after the version.
        QFile log(updaterLog);
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("Start: ") + QStringLiteral(FEDMIR_BIN_DIR)
                               + QStringLiteral("/update/fedmir.upr ") + g_server.connectionString(path)
                               + QStringLiteral(" [56]")),
                 qPrintable(text));
        // serverCopy dropped this constraint from the version 56 copy, so a count of 1 shows that
        // the update changed the structure and not just the version number.
        QCOMPARE(readOnServer(path,
                              QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS "
                                             "WHERE RDB$CONSTRAINT_NAME = 'UQ_SYSTEM_NAZWA'")),
                 QStringLiteral("1"));
        // The facility is opened again after the update, and the data module must then report the
        // new version.
        QCOMPARE(dm.PolaczZBazaDanych(facility(path, remote)), QString());
        QCOMPARE(dm.WersjaBazy(), 57);
    }
}

void TestServerFacility::commandLineInfo_data()
{
    QTest::addColumn<bool>("rightPassword");
    QTest::newRow("right password") << true;
    QTest::newRow("wrong password") << false;
}

// Starts the command-line program as a separate process and judges it by its exit code and its two
// output streams.
void TestServerFacility::commandLineInfo()
{
    QFETCH(bool, rightPassword);
    const QString path = serverCopy(QStringLiteral("cli"));
    // A file of its own, so the wrong password never reaches the settings the other tests use.
    const QString ini = TestDb::workDir() + QStringLiteral("/cli.conf");
    writeIni(ini, rightPassword ? g_server.password : QStringLiteral("not-") + g_server.password);

    QProcess cli;
    // setProcessEnvironment replaces the child's whole environment, so the current one is copied
    // and a single variable is changed. This process keeps its own FEDMIR_CONFIG.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FEDMIR_CONFIG"), ini);
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(FEDMIR_BIN_DIR) + QStringLiteral("/fedmir-cli"),
              {QStringLiteral("--database"), g_server.connectionString(path), QStringLiteral("info")});
    // Also false when the program couldn't be started, not just when 60 seconds have passed.
    QVERIFY(cli.waitForFinished(60000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    const QStringList lines = out.split(QLatin1Char('\n'));

    if (!rightPassword) {
        // A refused login has to show in the exit code and on the error stream, while standard
        // output must hold no data version.
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY2(err.startsWith(QStringLiteral("Podczas próby otwarcia bazy danych \"")
                                + g_server.connectionString(path) + QStringLiteral("\" wystąpił błąd:")),
                 qPrintable(err));
        QVERIFY(!out.contains(QLatin1String("Wersja danych")));
        return;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0, qPrintable(err));
    QVERIFY2(lines.contains(QStringLiteral("Baza danych: ") + g_server.connectionString(path)),
             qPrintable(out));
    // Matches "Wersja danych: 57" alone or followed by a space and more text, but not "Wersja
    // danych: 570". It is applied to single lines, so ^ and $ stand for the ends of one line.
    static const QRegularExpression version(QStringLiteral("^Wersja danych: 57( |$)"));
    QVERIFY2(!lines.filter(version).isEmpty(), qPrintable(out));
    QVERIFY2(lines.contains(QStringLiteral("Struktura pliku (ODS): 12.0")), qPrintable(out));
    static const QRegularExpression server(QStringLiteral("^Serwer Firebird: .*-V3\\.0"));
    QVERIFY2(!lines.filter(server).isEmpty(), qPrintable(out));
}

FEDMIR_TEST_GUILESS_MAIN(TestServerFacility)
#include "test_server_facility.moc"
