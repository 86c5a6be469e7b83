// fedmir-updater as the program runs it: a real process, its switches, the messages it sends over
// the local socket named by /HWND, its exit code, and what it leaves on disk.

#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/update/UpdaterProtocol.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSaveFile>
#include <QTest>
#include <QUuid>

using UpdaterProtocol::Message;

namespace {

// Starts the updater as a separate process and judges it from outside: messages on a local socket,
// exit code, error text and the files it leaves. runUpdater gathers the first three into a Run,
// whose finish and steps pick out what the tests compare. initTestCase must come first, since it
// writes the small step lists and SQL files that later tests name. The results expected here are 0
// for success, 2 for a bad step list, 3 for a database that could not be made or updated, 4 for
// bad switches, 5 and 6 for an unknown start or end step, and 7 for a missing script.
struct Run
{
    // Values for a run that did not end by itself: -1 is none of the result codes the tests
    // expect, so their comparison fails.
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QList<Message> messages;
    QString errorOutput;

    // Gives the code from the first FINISH message, or no value when none came, which keeps a
    // missing message apart from a real result of 0.
    std::optional<int> finish() const
    {
        for (const Message &m : messages)
            if (m.kind == Message::Finish)
                return m.lParam;
        return std::nullopt;
    }
    QStringList steps() const
    {
        QStringList out;
        for (const Message &m : messages)
            if (m.kind == Message::Step)
                out << m.text;
        return out;
    }
};

QString updaterPath()
{
    return QStringLiteral(FEDMIR_BIN_DIR "/fedmir-updater");
}

QString realScript()
{
    return QStringLiteral(FEDMIR_BIN_DIR "/update/fedmir.upr");
}

// Runs the updater with /HWND naming a socket this test listens on (first, so that even a bad
// switch later on the line cannot keep it from reporting).
Run runUpdater(const QStringList &args)
{
    Run run;
    QLocalServer server;
    const QString name = QStringLiteral("fedmir-test-updater-") + QUuid::createUuid().toString(QUuid::Id128);
    // Must listen before the process starts, or the updater would find nobody there. qFatal is
    // used because QVERIFY returns without a value, which a function returning Run does not allow.
    if (!server.listen(name))
        qFatal("cannot listen on %s", qPrintable(name));
    QLocalSocket *client = nullptr;
    QByteArray received;
    QObject::connect(&server, &QLocalServer::newConnection, [&]() {
        client = server.nextPendingConnection();
        QObject::connect(client, &QLocalSocket::readyRead, [&]() { received += client->readAll(); });
        // Bytes that came in before readyRead was connected may raise no further signal, so they
        // are read here.
        received += client->readAll();
    });

    QProcess p;
    p.setProgram(updaterPath());
    p.setArguments(QStringList{QStringLiteral("/HWND"), name} + args);
    p.start();
    if (!p.waitForStarted(10000))
        qFatal("cannot start %s", qPrintable(updaterPath()));
    // qWaitFor keeps the event loop turning, so the socket handlers above go on collecting while
    // the process runs; a plain waitForFinished would hold them up. The limit is 300000 ms, or
    // five minutes.
    if (!QTest::qWaitFor([&]() { return p.state() == QProcess::NotRunning; }, 300000)) {
        p.kill();
        p.waitForFinished();
        return run; // exit code -1: the caller's comparison fails
    }
    // The finish line may still be on its way when the process is gone.
    (void)QTest::qWaitFor([&]() { return received.contains("FINISH ") && received.endsWith('\n'); }, 3000);
    // The wait above may run out without a FINISH line; finish() then has no value. client is
    // still null when the updater did not connect at all.
    if (client)
        received += client->readAll();
    run.exitCode = p.exitCode();
    run.exitStatus = p.exitStatus();
    run.errorOutput = QString::fromUtf8(p.readAllStandardError());
    // split takes the line ends away, so a piece gets its own back before decoding. The empty
    // piece after the last line end is skipped.
    for (const QByteArray &line : received.split('\n'))
        if (!line.isEmpty())
            run.messages << UpdaterProtocol::decode(line + '\n');
    return run;
}

QString work()
{
    return TestDb::workDir();
}

QString workFile(const QString &name)
{
    return work() + QLatin1Char('/') + name;
}

void writeFile(const QString &name, const QByteArray &content)
{
    QSaveFile f(workFile(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    f.write(content);
    f.commit();
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList userTables(const QString &path)
{
    fdb::Database db;
    TestDb::open(db, path);
    fdb::Transaction tr(db);
    tr.start();
    // Leaves out Firebird's own tables by their system flag, treating null as 0. Names are stored
    // padded with blanks, hence TRIM; the sort lets callers compare with a fixed list. Views sit
    // in the same system table and would be listed too.
    fdb::Query q(tr,
                 QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    q.execute();
    QStringList out;
    while (!q.eof()) {
        out << q.field(0).asString();
        q.next();
    }
    q.close();
    tr.commit();
    db.close();
    return out;
}

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void createsNewDatabase();
    void refusesToCreateOverExistingFile_data();
    void refusesToCreateOverExistingFile();
    void failingStatementWhileCreatingLeavesNoDatabase();
    void failingStatementWhileUpdatingKeepsDatabase();
    void updatesFrom56();
    void stepSelection_data();
    void stepSelection();
    void resultCodes_data();
    void resultCodes();
    void badSwitches_data();
    void badSwitches();
};

void TestUpdater::initTestCase()
{
    QVERIFY2(QFileInfo(updaterPath()).isExecutable(), "fedmir-updater is built before this test");
    QVERIFY(QFileInfo::exists(realScript()));

    // These lists are to be refused for different reasons: a line that is no step, a path that
    // leaves the folder, no [create] step, a file that does not exist. a.sql below is valid SQL,
    // so its content is not the cause.
    writeFile(QStringLiteral("bad.upr"), "[create] a.sql\nthis is not a step\n");
    writeFile(QStringLiteral("escape.upr"), "[create] ../a.sql\n");
    writeFile(QStringLiteral("nocreate.upr"), "[56] a.sql\n");
    writeFile(QStringLiteral("missingfile.upr"), "[create] nosuch.sql\n");
    writeFile(QStringLiteral("a.sql"), "CREATE TABLE A (X INTEGER);\n");

    writeFile(QStringLiteral("broken.upr"), "[create] broken.sql\n[1] broken-1.sql\n");
    writeFile(QStringLiteral("broken.sql"),
              "CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);\n"
              "INSERT INTO NOSUCH VALUES (1);\n");
    writeFile(QStringLiteral("broken-1.sql"), "INSERT INTO T0 VALUES (5);\nINSERT INTO NOSUCH VALUES (1);\n");

    // A numbered step is named after the version it starts from and writes the next one: [create]
    // leaves 1, [1] leaves 2, [2] leaves 3, [3] leaves 4. A test can thus tell from the version
    // and the tables which steps ran.
    writeFile(QStringLiteral("steps.upr"),
              "# a small step list\n\n"
              "[create] s-create.sql\n"
              "[1] s-1.sql\n"
              "[2] s-2.sql\n"
              "[3] s-3.sql\n");
    writeFile(QStringLiteral("s-create.sql"),
              "CREATE TABLE SYSTEM (NAZWA VARCHAR(40), WARTOSC VARCHAR(40), IDUZYTKOWNIKA INTEGER);\n"
              "CREATE TABLE T0 (X INTEGER);\n"
              "INSERT INTO SYSTEM VALUES ('Wersja bazy', '1', 0);\n");
    // The INSERT needs T1 committed first, since Firebird does not let a transaction fill a table
    // it has just created. The script has no COMMIT, so the runner must see to it.
    writeFile(QStringLiteral("s-1.sql"),
              "CREATE TABLE T1 (X INTEGER);\nINSERT INTO T1 VALUES (1);\n"
              "UPDATE SYSTEM SET WARTOSC = '2' WHERE NAZWA = 'Wersja bazy';\n");
    writeFile(QStringLiteral("s-2.sql"),
              "SET TERM ^^ ;\n"
              "CREATE PROCEDURE P2 RETURNS (R INTEGER) AS\nBEGIN\n  R = 2;\n  SUSPEND;\nEND^^\n"
              "SET TERM ; ^^\n"
              "CREATE TABLE T2 (X INTEGER);\n"
              "UPDATE SYSTEM SET WARTOSC = '3' WHERE NAZWA = 'Wersja bazy';\n");
    writeFile(QStringLiteral("s-3.sql"),
              "CREATE TABLE T3 (X INTEGER);\n"
              "UPDATE SYSTEM SET WARTOSC = '4' WHERE NAZWA = 'Wersja bazy';\n");
}

void TestUpdater::createsNewDatabase()
{
    const QString db = workFile(QStringLiteral("new/facility.fdb"));
    const QString logs = workFile(QStringLiteral("logs"));
    const Run run = runUpdater({"/ScriptName", realScript(), "/DatabaseName", db, "/autorun", "/Silent",
                                "/LOGPATH", logs, "/LOGMAX", "/LibraryName", "libfbclient.so.2"});
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
    QVERIFY(!run.messages.isEmpty());

    // STEP first, then its progress rising to 100, then FINISH 0 last.
    QCOMPARE(run.messages.first().kind, Message::Step);
    QCOMPARE(run.steps(), QStringList{"[create]"});
    QCOMPARE(run.messages.last().kind, Message::Finish);
    QCOMPARE(run.messages.last().lParam, 0);
    int previous = -1;
    int progressCount = 0;
    for (const Message &m : run.messages) {
        QVERIFY(m.kind != Message::Invalid);
        if (m.kind != Message::Progress)
            continue;
        ++progressCount;
        // wParam packs the step's number and the count of steps as number * 65535 + count; step 1
        // of 1 gives 65536.
        QCOMPARE(m.wParam, 1u * 65535u + 1u);
        QVERIFY(m.lParam >= previous);
        previous = m.lParam;
    }
    QVERIFY(progressCount > 1);
    QCOMPARE(previous, 100);

    QCOMPARE(TestDb::dataVersion(db), QStringLiteral("57"));
    QVERIFY(userTables(db).contains(QStringLiteral("DZIECI")));
    QFile log(logs + QStringLiteral("/fedmir-updater.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("Wynik: 0"));
}

void TestUpdater::refusesToCreateOverExistingFile_data()
{
    QTest::addColumn<bool>("isDatabase");
    QTest::newRow("a facility database") << true;
    QTest::newRow("some other file") << false;
}

void TestUpdater::refusesToCreateOverExistingFile()
{
    QFETCH(bool, isDatabase);
    QString path;
    if (isDatabase) {
        // Without /StepNameStart the run is a creation, so a file that is already there must stop
        // it, whether or not it is a database.
        path = TestDb::freshCopy(QStringLiteral("existing"));
    } else {
        path = workFile(QStringLiteral("existing.txt"));
        writeFile(QStringLiteral("existing.txt"), "not a database, but somebody's file\n");
    }
    const QByteArray before = fileHash(path);
    const Run run = runUpdater({"/ScriptName", realScript(), "/DatabaseName", path});
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.finish(), std::optional<int>(3));
    // Compared before the version is read, because attaching to a Firebird database can itself
    // write to the file.
    QCOMPARE(fileHash(path), before);
    if (isDatabase)
        QCOMPARE(TestDb::dataVersion(path), QStringLiteral("57"));
}

void TestUpdater::failingStatementWhileCreatingLeavesNoDatabase()
{
    const QString db = workFile(QStringLiteral("broken.fdb"));
    const Run run = runUpdater({"/ScriptName", workFile("broken.upr"), "/DatabaseName", db});
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.finish(), std::optional<int>(3));
    QVERIFY2(run.errorOutput.contains(QStringLiteral("wiersz 3")), qPrintable(run.errorOutput));
    // The first two statements had already succeeded in a new database, so the updater has to
    // remove the file again.
    QVERIFY(!QFileInfo::exists(db));
}

void TestUpdater::failingStatementWhileUpdatingKeepsDatabase()
{
    const QString db = workFile(QStringLiteral("broken-update.fdb"));
    // With no start step just [create] runs, which leaves version 1 and an empty T0.
    QCOMPARE(runUpdater({"/ScriptName", workFile("steps.upr"), "/DatabaseName", db}).exitCode, 0);

    const Run run = runUpdater(
        {"/ScriptName", workFile("broken.upr"), "/DatabaseName", db, "/StepNameStart", "[1]"});
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.finish(), std::optional<int>(3));
    // The facility's own database is never dropped because an update failed, and the step's
    // data change is not kept.
    QVERIFY(QFileInfo::exists(db));
    QCOMPARE(TestDb::dataVersion(db), QStringLiteral("1"));
    fdb::Database d;
    TestDb::open(d, db);
    fdb::Transaction tr(d);
    tr.start();
    // broken-1.sql puts 5 into T0 before it fails, so a count of 0 shows that the insert was not
    // committed.
    fdb::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM T0"));
    q.execute();
    QCOMPARE(q.field(0).asInt(), 0);
}

void TestUpdater::updatesFrom56()
{
    const QString db = TestDb::freshCopy(QStringLiteral("from56"));
    // A fresh copy is at version 57; it is marked 56 so that the [56] step can be seen to bring it
    // back to 57.
    TestDb::setDataVersion(db, QStringLiteral("56"));
    const Run run = runUpdater({"/ScriptName", realScript(), "/DatabaseName", db, "/StepNameStart", "[56]"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
    QCOMPARE(run.steps(), QStringList{"[56]"});
    QCOMPARE(run.finish(), std::optional<int>(0));
    QCOMPARE(run.messages.last().kind, Message::Finish);
    QCOMPARE(TestDb::dataVersion(db), QStringLiteral("57"));
}

void TestUpdater::stepSelection_data()
{
    QTest::addColumn<QStringList>("extraArgs");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QString>("version");

    QTest::newRow("from the first step to the end")
        << QStringList{"/StepNameStart", "[1]"} << QStringList{"[1]", "[2]", "[3]"}
        << QStringList{"SYSTEM", "T0", "T1", "T2", "T3"} << "4";
    // T1 is absent and the version still ends at 4: the switches pick the steps, and the stored
    // version, 1 here, does not hold back a start at [2].
    QTest::newRow("from a middle step") << QStringList{"/StepNameStart", "[2]"} << QStringList{"[2]", "[3]"}
                                        << QStringList{"SYSTEM", "T0", "T2", "T3"} << "4";
    // Both ends are included, so the same name twice runs that one step; s-2.sql sets version 3.
    QTest::newRow("one step only") << QStringList{"/StepNameStart", "[2]", "/StepNameEnd", "[2]"}
                                   << QStringList{"[2]"} << QStringList{"SYSTEM", "T0", "T2"} << "3";
    QTest::newRow("switch names in any case") << QStringList{"/stepnamestart", "[3]"} << QStringList{"[3]"}
                                              << QStringList{"SYSTEM", "T0", "T3"} << "4";
}

void TestUpdater::stepSelection()
{
    QFETCH(QStringList, extraArgs);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, tables);
    QFETCH(QString, version);

    // Gives each row its own file, such as steps-from-a-middle-step.fdb. One left from before is
    // removed, since creating over an existing file is refused.
    const QString db = workFile(
        QStringLiteral("steps-%1.fdb").arg(QTest::currentDataTag()).replace(' ', '-'));
    QFile::remove(db);
    const Run created = runUpdater({"/ScriptName", workFile("steps.upr"), "/DatabaseName", db});
    QVERIFY2(created.exitCode == 0, qPrintable(created.errorOutput));
    QCOMPARE(userTables(db), (QStringList{"SYSTEM", "T0"}));

    const Run run = runUpdater(QStringList{"/ScriptName", workFile("steps.upr"), "/DatabaseName", db}
                               + extraArgs);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errorOutput));
    QCOMPARE(run.finish(), std::optional<int>(0));
    QCOMPARE(run.steps(), steps);
    QCOMPARE(userTables(db), tables);
    QCOMPARE(TestDb::dataVersion(db), version);

    // Progress names the step being run and how many there are; the last one reads 100 overall.
    const quint32 count = quint32(steps.size());
    int stepIndex = 0;
    std::optional<int> lastOverall;
    for (const Message &m : run.messages) {
        if (m.kind == Message::Step)
            ++stepIndex;
        if (m.kind != Message::Progress)
            continue;
        // The number counts steps within this run, not within the list: when [2] and [3] run, [2]
        // sends 1 * 65535 + 2 = 65537 and [3] sends 2 * 65535 + 2 = 131072. This also requires a
        // STEP message to come before the progress of its step.
        QCOMPARE(m.wParam, quint32(stepIndex) * 65535u + count);
        lastOverall = UpdaterProtocol::overallProgress(m.wParam, m.lParam);
    }
    QCOMPARE(lastOverall, std::optional<int>(100));

    fdb::Database d;
    TestDb::open(d, db);
    fdb::Transaction tr(d);
    tr.start();
    // P2 comes from s-2.sql, so it exists just when [2] ran. The stored name is padded with
    // blanks, which SQL ignores in this comparison.
    fdb::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'P2'"));
    q.execute();
    QCOMPARE(q.field(0).asInt(), steps.contains(QStringLiteral("[2]")) ? 1 : 0);
}

void TestUpdater::resultCodes_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("database"); // "copy": a copy of the template; otherwise a name to create
    QTest::addColumn<QStringList>("extraArgs");
    QTest::addColumn<int>("code");

    QTest::newRow("script missing") << workFile("nosuch.upr") << "never-1.fdb" << QStringList{} << 7;
    QTest::newRow("step list with a bad line") << workFile("bad.upr") << "never-2.fdb" << QStringList{} << 2;
    QTest::newRow("step file outside the folder")
        << workFile("escape.upr") << "never-3.fdb" << QStringList{} << 2;
    QTest::newRow("no step that creates") << workFile("nocreate.upr") << "never-4.fdb" << QStringList{} << 2;
    QTest::newRow("step file missing") << workFile("missingfile.upr") << "never-5.fdb" << QStringList{} << 2;
    QTest::newRow("unknown start step")
        << realScript() << "copy" << QStringList{"/StepNameStart", "[12]"} << 5;
    QTest::newRow("unknown end step")
        << realScript() << "copy" << QStringList{"/StepNameStart", "[56]", "/StepNameEnd", "[99]"} << 6;
    // An update does not create the database it was to change: the result is 3 and the file stays
    // absent.
    QTest::newRow("update of a missing database")
        << realScript() << "never-6.fdb" << QStringList{"/StepNameStart", "[56]"} << 3;
}

void TestUpdater::resultCodes()
{
    QFETCH(QString, script);
    QFETCH(QString, database);
    QFETCH(QStringList, extraArgs);
    QFETCH(int, code);

    const bool copy = database == QLatin1String("copy");
    const QString db = copy ? TestDb::freshCopy(QStringLiteral("codes")) : workFile(database);
    const QByteArray before = fileHash(db);
    const Run run = runUpdater(QStringList{"/ScriptName", script, "/DatabaseName", db} + extraArgs);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, code);
    QCOMPARE(run.finish(), std::optional<int>(code));
    QCOMPARE(run.messages.last().kind, Message::Finish);
    // No STEP message: the refusal comes before the first step is announced.
    QVERIFY(run.steps().isEmpty());
    // A refused run changes nothing on disk.
    if (copy)
        QCOMPARE(fileHash(db), before);
    else
        QVERIFY(!QFileInfo::exists(db));
}

void TestUpdater::badSwitches_data()
{
    QTest::addColumn<QStringList>("args");

    const QString db = workFile(QStringLiteral("never-switches.fdb"));
    QTest::newRow("unknown switch") << QStringList{"/ScriptName", realScript(), "/DatabaseName", db,
                                                   "/Bogus"};
    QTest::newRow("switch without its value") << QStringList{"/DatabaseName", db, "/ScriptName"};
    QTest::newRow("no database") << QStringList{"/ScriptName", realScript()};
    QTest::newRow("no script") << QStringList{"/DatabaseName", db};
    QTest::newRow("stray word") << QStringList{"/ScriptName", realScript(), "/DatabaseName", db, "extra"};
    // runUpdater still adds /HWND and the socket name, which is why FINISH 4 can be expected here
    // too.
    QTest::newRow("nothing") << QStringList{};
}

void TestUpdater::badSwitches()
{
    QFETCH(QStringList, args);
    const Run run = runUpdater(args);
    QCOMPARE(run.exitCode, 4);
    QCOMPARE(run.finish(), std::optional<int>(4));
    QVERIFY(!run.errorOutput.trimmed().isEmpty());
    QVERIFY(!QFileInfo::exists(workFile(QStringLiteral("never-switches.fdb"))));
}

FEDMIR_TEST_GUILESS_MAIN(TestUpdater)
#include "test_updater.moc"
