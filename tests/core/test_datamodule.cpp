// The data module with the embedded engine: how a facility is named to the engine, the
// connection messages, the data-version check on real copies of a facility database, and the
// wait for the updater (the real one, and stand-ins that only exit with a code).

#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/update/DatabaseUpdater.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTest>

namespace {

// Compared with the whole shown message in the "no updater" row, so it has to match the program's
// text exactly, Polish letters included.
const QString MissingUpdater = QStringLiteral("Uruchomienie skryptu aktualizacyjnego nie powiodło się");

// Only builds the name under the tests' work directory; a caller that needs the folder to exist
// has to create it.
QString work(const QString &name)
{
    return TestDb::workDir() + QLatin1Char('/') + name;
}

// A program folder whose fedmir-updater is a shell script: it writes its arguments, one a line,
// to args.txt beside itself and ends with `exitLine` (never touching the socket).
QString fakeProgramFolder(const QString &name, const QString &exitLine)
{
    const QString dir = work(QStringLiteral("fake-") + name);
    // Rows reuse the same folder name, so an args.txt left by an earlier row has to go, or it
    // would look as if the updater had run in this one.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QString script = dir + QStringLiteral("/fedmir-updater");
    // QSaveFile writes to a temporary file, and the script appears under its real name at
    // commit().
    QSaveFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(script));
    // printf repeats its format for each argument, which gives one line per argument, and dirname
    // "$0" puts args.txt beside the script whatever the current directory is. The arguments are
    // written before `exitLine` runs, so they survive even a line that kills the shell.
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n" + exitLine.toUtf8() + "\n");
    f.commit();
    // Has to follow commit(), when the script exists under this name. Without the execute bit it
    // could not be started as a program.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QStringList argsSeenBy(const QString &folder)
{
    QFile f(folder + QStringLiteral("/args.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The newline after the last argument makes split() yield one extra empty piece. Just that one
    // is dropped, so "a\n\n" gives "a" and "", and an empty last argument is kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The remote flag, host and port keep their defaults, so callers get a facility treated as local;
// a test that wants a remote one sets those fields itself.
TBazaDanych localFacility(const QString &path)
{
    TBazaDanych f;
    f.NazwaBazyDanych = QStringLiteral("Przedszkole testowe");
    f.PelnaNazwaPlikuBazyDanych = path;
    f.UUID = QStringLiteral("{6f1c2a52-1f1e-4e55-9d54-3f0b9f6a1c01}");
    return f;
}

} // namespace

// Qt Test calls initTestCase() once, then init() before every test function and every data row.
// Each test builds its own data module through makeDm(), whose callbacks write into the members
// below, while message texts arrive through the handler installed for the whole run. Tests then
// compare return values with what was collected.
class TestDataModule : public QObject
{
    Q_OBJECT

private:
    // Message texts in the order they were shown. Several tests compare the complete list, so an
    // unexpected extra message fails them as well.
    QStringList shown;
    // Its callback captures `this` and appends to `shown`, so it is released in cleanupTestCase(),
    // while this object is still alive.
    std::unique_ptr<Messages::ScopedHandler> handler;
    QStringList statusLines;
    QList<QPair<int, int>> progressCalls;
    int hideCount = 0;

    // An empty `serverAddress` selects the embedded engine; any other value makes local facilities
    // go through a server on 127.0.0.1. The feedback callbacks capture `this`, so the module must
    // not outlive the test object, and two modules in one test would add to the same counters.
    std::unique_ptr<TDM> makeDm(const QString &programFolder, const QString &serverAddress = {})
    {
        auto dm = std::make_unique<TDM>(serverAddress, QStringLiteral("quillbark"));
        dm->setFolders(programFolder, work(QStringLiteral("temp")), work(QStringLiteral("logs")),
                       work(QStringLiteral("databases")));
        DataModuleFeedback fb;
        fb.status = [this](const QString &t) { statusLines << t; };
        fb.progress = [this](int step, int overall) { progressCalls << qMakePair(step, overall); };
        fb.hideSplash = [this]() { ++hideCount; };
        dm->setFeedback(fb);
        return dm;
    }

private Q_SLOTS:
    void initTestCase()
    {
        handler = std::make_unique<Messages::ScopedHandler>([this](const QString &t) { shown << t; });
        for (const char *d : {"temp", "logs", "databases"})
            QDir().mkpath(work(QString::fromLatin1(d)));
    }

    void cleanupTestCase() { handler.reset(); }

    // Clearing before every row is what lets the tests check exact counts, such as one message or
    // one hidden splash.
    void init()
    {
        shown.clear();
        statusLines.clear();
        progressCalls.clear();
        hideCount = 0;
    }

    void connectionStringFor_data()
    {
        QTest::addColumn<QString>("serverAddress");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("expected");

        // connectionStringFor() repeats this path for the facility, so the two have to be changed
        // together. Its spaces must come through unquoted.
        const QString path = QStringLiteral("/dane/Przedszkole Nr 1.fdb");
        // With the embedded engine a local facility is named by its bare path, and the port has no
        // effect: 3050 and 3051 give the same result.
        QTest::newRow("local, embedded") << "" << false << "" << 3050 << path;
        QTest::newRow("local, embedded, other port") << "" << false << "" << 3051 << path;
        QTest::newRow("local, server configured")
            << "10.0.0.2/3052" << false << "" << 3051 << QString("127.0.0.1/3051:" + path);
        QTest::newRow("local, server, port 0")
            << "srv" << false << "" << 0 << QString("127.0.0.1/3050:" + path);
        // A remote facility gets host, port and path even when no server address is set. Refusing
        // it in embedded mode is the job of PolaczZBazaDanych(), not of the string.
        QTest::newRow("remote") << "" << true << "serwer" << 3051 << QString("serwer/3051:" + path);
        QTest::newRow("remote, default port")
            << "serwer" << true << "serwer" << 3050 << QString("serwer/3050:" + path);
        // Ports of zero or below are replaced by 3050, for remote facilities as for local ones.
        QTest::newRow("remote, port 0")
            << "serwer" << true << "10.0.0.5" << 0 << QString("10.0.0.5/3050:" + path);
        QTest::newRow("remote, negative port")
            << "serwer" << true << "10.0.0.5" << -1 << QString("10.0.0.5/3050:" + path);
    }

    // Nothing is opened here, so neither the file nor the hosts need to exist.
    void connectionStringFor()
    {
        QFETCH(QString, serverAddress);
        QFETCH(bool, remote);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, expected);
        TBazaDanych f;
        f.PelnaNazwaPlikuBazyDanych = QStringLiteral("/dane/Przedszkole Nr 1.fdb");
        f.BazaZdalna = remote;
        f.IPBazyDanych = host;
        f.PortSerwera = port;
        const auto dm = makeDm(QStringLiteral(FEDMIR_BIN_DIR), serverAddress);
        QCOMPARE(dm->connectionStringFor(f), expected);
    }

    // The port field is left untouched, so this covers a facility whose settings carry no port at
    // all.
    void facilityWithoutPortIsOnTheDefaultPort()
    {
        const auto dm = makeDm(QStringLiteral(FEDMIR_BIN_DIR), QStringLiteral("srv"));
        TBazaDanych f;
        f.PelnaNazwaPlikuBazyDanych = QStringLiteral("/d/a.fdb");
        QCOMPARE(dm->connectionStringFor(f), QStringLiteral("127.0.0.1/3050:/d/a.fdb"));
    }

    // PolaczZBazaDanych() returns its error text and leaves showing it to the caller, which is why
    // `shown` stays empty.
    void connectToMissingLocalFile()
    {
        const auto dm = makeDm(QStringLiteral(FEDMIR_BIN_DIR));
        const QString path = work(QStringLiteral("nowhere/brak.fdb"));
        QCOMPARE(dm->PolaczZBazaDanych(localFacility(path)),
                 QStringLiteral("Nie odnaleziono pliku bazy danych: \"") + path + QStringLiteral("\"."));
        QVERIFY(!dm->polaczony());
        QVERIFY(!dm->Database());
        // Connecting must not create the file. Creating a missing database belongs to
        // otworzPlacowkeDoPracy(), tested in versionCheck().
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(shown.isEmpty());
    }

    void remoteFacilityInEmbeddedMode()
    {
        const auto dm = makeDm(QStringLiteral(FEDMIR_BIN_DIR));
        TBazaDanych f = localFacility(QStringLiteral("/srv/dane/a.fdb"));
        f.BazaZdalna = true;
        f.IPBazyDanych = QStringLiteral("127.0.0.1");
        const QString message = dm->PolaczZBazaDanych(f);
        // This beginning is 133 characters long, so the size check below asks for at least eight
        // more.
        QVERIFY2(message.startsWith(
                     QStringLiteral("Program Fedmir pracuje w wersji jednostanowiskowej (wersja z "
                                    "osadzonym serwerem Firebird) i nie może się połączyć z placówką "
                                    "zdalną. ")),
                 qPrintable(message));
        QVERIFY(message.size() > 140); // the sentence telling the user what to install follows
        QVERIFY(!dm->polaczony());
        QVERIFY(!dm->Database());
    }

    // A failed switch leaves the module disconnected but still holding the earlier database
    // object, and that is what PrzywrocPolaczenieDoPoprzedniejBazyDanych() needs to return to it.
    // An empty string from either call means success.
    void connectAndFailedReconnectKeepsFacility()
    {
        const auto dm = makeDm(QStringLiteral(FEDMIR_BIN_DIR));
        const QString path = TestDb::freshCopy(QStringLiteral("connect"));
        QCOMPARE(dm->PolaczZBazaDanych(localFacility(path)), QString());
        QVERIFY(dm->polaczony());
        QVERIFY(dm->Database());
        QCOMPARE(dm->Database()->ConnectionString, path);
        QCOMPARE(dm->WersjaBazy(), 57);

        // A file that is not a database: the open fails with its own message; the facility
        // connected before stays the current one.
        const QString junk = work(QStringLiteral("junk.fdb"));
        // The file has to exist, or the missing-file message would come back before the engine
        // tried to open anything. Closing it puts the 8192 bytes on disk before the attempt.
        QFile j(junk);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write(QByteArray(8192, 'x'));
        j.close();
        const QString message = dm->PolaczZBazaDanych(localFacility(junk));
        QVERIFY2(message.startsWith(QStringLiteral("Podczas próby otwarcia bazy danych \"") + junk
                                    + QStringLiteral("\" wystąpił błąd: \r\n\"")),
                 qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("\"\r\n\r\nSerwer Firebird: ")));
        QVERIFY(!dm->polaczony());
        QCOMPARE(dm->Database()->PelnaNazwaPlikuBazyDanych, path);
        QCOMPARE(dm->PrzywrocPolaczenieDoPoprzedniejBazyDanych(), QString());
        QVERIFY(dm->polaczony());
        // Reading the version again shows that the restored connection really answers queries, not
        // just that the flag is set.
        QCOMPARE(dm->WersjaBazy(), 57);
    }

    // OtworzPlacowkeDoPracy runs the checks the login runs on OK. Rows that must not start the
    // updater get a stand-in that would fail loudly and leave its arguments behind.
    void versionCheck_data()
    {
        QTest::addColumn<QString>("version"); // the version row of the copy; "" for no file at all
        QTest::addColumn<bool>("realUpdater");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("versionAfter");
        QTest::addColumn<QString>("messageStart"); // "" when nothing may be shown

        QTest::newRow("current version") << "57" << false << true << "57"
                                         << "";
        QTest::newRow("older version is updated") << "56" << true << true << "57"
                                                  << "";
        // The empty version leads versionCheck() to a path with no file, and the real updater then
        // builds a database that ends at 57.
        QTest::newRow("missing file is created") << "" << true << true << "57"
                                                 << "";
        QTest::newRow("newer version is refused")
            << "58" << false << false << "58"
            << "Dane placówki pochodzą z nowszej wersji programu Fedmir. Aby zapobiec utracie lub "
               "uszkodzeniu "
               "danych program Fedmir nie połączy się z tą placówką.\r\n\r\n";
        QTest::newRow("version not a number") << "5x" << false << false << "5x"
                                              << "Nie można odczytać wersji";
        QTest::newRow("version row missing") << "<none>" << false << false << "<none>"
                                             << "Nie można odczytać wersji";
        // The real updater runs here, but it has no step to start from at 12, so the facility is
        // refused and the data stays at 12.
        QTest::newRow("version without a step")
            << "12" << true << false << "12"
            << "Nieprawidłowy początkowy krok aktualizacji. Kończę pracę.";
    }

    void versionCheck()
    {
        QFETCH(QString, version);
        QFETCH(bool, realUpdater);
        QFETCH(bool, opened);
        QFETCH(QString, versionAfter);
        QFETCH(QString, messageStart);

        QString path;
        if (version.isEmpty()) {
            path = work(QStringLiteral("databases/nowa/FEDMIR.FDB"));
            // Removes the parent folder too, so a file from an earlier run cannot be found and
            // opening has to cope with a missing directory.
            QDir(work(QStringLiteral("databases/nowa"))).removeRecursively();
        } else {
            // The hash gives each version its own copy without putting characters such as "<" into
            // a file name.
            path = TestDb::freshCopy(QStringLiteral("version-") + QString::number(qHash(version)));
            if (version != QLatin1String("57"))
                TestDb::setDataVersion(path, version);
        }
        const QString folder = realUpdater
            ? QStringLiteral(FEDMIR_BIN_DIR)
            : fakeProgramFolder(QStringLiteral("never"), QStringLiteral("exit 3"));
        const auto dm = makeDm(folder);

        QString error;
        const bool result = dm->otworzPlacowkeDoPracy(localFacility(path), &error);
        QCOMPARE(result, opened);
        // A refusal reaches the user as a shown message; `error` stays empty in the refused rows
        // as well as the opened ones.
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(dm->polaczony(), opened);
        if (!realUpdater)
            QCOMPARE(argsSeenBy(folder), QStringList());
        if (messageStart.isEmpty()) {
            QCOMPARE(shown, QStringList());
        } else {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown.first().startsWith(messageStart), qPrintable(shown.first()));
        }
        if (opened)
            QCOMPARE(dm->WersjaBazy(), 57);
        // The module lets go of the file before the test reads the version from it. In the refused
        // rows there is no connection at this point, so the call must also work then.
        dm->OdlaczOdBazyDanych();
        QCOMPARE(TestDb::dataVersion(path), versionAfter);

        // The table checks just the start of this message. Splitting at the CRLF breaks lets both
        // version lines be compared whole.
        if (version == QLatin1String("58")) {
            const QStringList lines = shown.first().split(QStringLiteral("\r\n"));
            QVERIFY(lines.contains(
                QStringLiteral("Wersja bazy danych placówki do której próbujesz się połączyć: 58")));
            QVERIFY(lines.contains(QStringLiteral("Wersja bazy danych obsługiwana przez program: 57")));
            QVERIFY(lines.last().startsWith(
                QStringLiteral("Aby rozwiązać ten problem, zainstaluj najnowszą wersję "
                               "programu Fedmir")));
        }
        if (realUpdater && opened) {
            // The updater's messages reached the splash: its step, and the overall bar at the end.
            const QString step = version.isEmpty() ? QStringLiteral("[create]") : QStringLiteral("[56]");
            // The step name carries its own brackets, so for version 56 the line reads "Trwa
            // wykonywanie skryptów [[56]]".
            QVERIFY2(
                statusLines.contains(QStringLiteral("Trwa wykonywanie skryptów [") + step + QLatin1Char(']')),
                qPrintable(statusLines.join(QLatin1Char('|'))));
            QVERIFY(!progressCalls.isEmpty());
            QCOMPARE(progressCalls.last(), qMakePair(100, 100));
            QVERIFY(hideCount > 0);
        }
    }

    // What the program hands to the updater, through the whole check.
    void updaterArguments_data()
    {
        QTest::addColumn<QString>("version"); // "" for a missing file
        QTest::addColumn<QStringList>("stepStart");

        QTest::newRow("missing file: create, no start step") << "" << QStringList{};
        QTest::newRow("version 56: start at [56]") << "56" << QStringList{"/StepNameStart", "[56]"};
    }

    void updaterArguments()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, stepStart);

        QString path;
        if (version.isEmpty()) {
            path = work(QStringLiteral("databases/args/FEDMIR.FDB"));
        } else {
            path = TestDb::freshCopy(QStringLiteral("args"));
            TestDb::setDataVersion(path, version);
        }
        const QString folder = fakeProgramFolder(QStringLiteral("args"), QStringLiteral("exit 3"));
        const auto dm = makeDm(folder);
        QString error;
        QVERIFY(!dm->otworzPlacowkeDoPracy(localFacility(path), &error));
        QCOMPARE(shown, QStringList{"Błąd wykonania skryptu aktualizacji. Kończę pracę."});

        const QStringList args = argsSeenBy(folder);
        // Ten arguments come before the optional step and three after it, so 13 for a missing file
        // and 15 with "/StepNameStart" and "[56]".
        QCOMPARE(args.size(), 13 + stepStart.size());
        // The values after "/HWND" (index 7) and "/LibraryName" (the last) differ between runs, so
        // they are copied from the actual list and checked only for not being empty. value()
        // returns an empty string when the index is out of range, so a short list fails the
        // comparison instead of crashing.
        QStringList expected{"/ScriptName",   folder + "/update/fedmir.upr",
                             "/DatabaseName", path,
                             "/autorun",      "/Silent",
                             "/HWND",         args.value(7),
                             "/LOGPATH",      work("logs")};
        expected << stepStart << "/LOGMAX"
                 << "/LibraryName" << args.value(args.size() - 1);
        QCOMPARE(args, expected);
        QVERIFY(!args.value(7).isEmpty());
        QVERIFY(!args.last().isEmpty());
    }

    // The wait ends when the updater exits, whether or not it reported; its exit code is then
    // the result.
    void aktualizacjaResult_data()
    {
        QTest::addColumn<QString>("exitLine"); // "" for no updater in the program folder at all
        QTest::addColumn<int>("returned");
        QTest::addColumn<QString>("message");

        QTest::newRow("0: success") << "exit 0" << 0 << "";
        QTest::newRow("8: success too") << "exit 8" << 0 << "";
        // The expected text comes from the same function the program can use, so these rows check
        // that code and message belong together; the "3 text" row pins the actual wording for one
        // code.
        for (int code = 1; code <= 7; ++code)
            QTest::addRow("%d", code)
                << QStringLiteral("exit %1").arg(code) << code << DatabaseUpdater::resultMessage(code);
        QTest::newRow("3 text") << "exit 3" << 3 << "Błąd wykonania skryptu aktualizacji. Kończę pracę.";
        // The shell kills itself, so there is no exit code to pass on and the result becomes 4. A
        // missing updater also gives 4, but with its own message.
        QTest::newRow("killed") << "kill -KILL $$" << 4
                                << "Krytyczny błąd aplikacji aktualizującej. Kończę pracę.";
        QTest::newRow("no updater") << "" << 4 << MissingUpdater;
    }

    void aktualizacjaResult()
    {
        QFETCH(QString, exitLine);
        QFETCH(int, returned);
        QFETCH(QString, message);

        QString folder;
        if (exitLine.isEmpty()) {
            // The folder exists but holds no fedmir-updater, so starting the program is what
            // fails.
            folder = work(QStringLiteral("empty-program-folder"));
            QDir().mkpath(folder);
        } else {
            folder = fakeProgramFolder(QStringLiteral("result"), exitLine);
        }
        const auto dm = makeDm(folder);
        const QString path = work(QStringLiteral("databases/never.fdb"));
        QCOMPARE(dm->Aktualizacja(-1, path, dm->updateScriptPath()), returned);
        if (message.isEmpty())
            QCOMPARE(shown, QStringList());
        else
            QCOMPARE(shown, QStringList{message});
        // The splash is hidden exactly once on every outcome: success, failure, a killed updater
        // and one that could not be started.
        QCOMPARE(hideCount, 1);
        QVERIFY(statusLines.contains(
            QStringLiteral("Trwa przygotowywanie do stworzenia/aktualizacji bazy danych")));
    }

    // A code outside 0 to 8 is returned unchanged and counts as a failure, with the number in the
    // message so that the user can report it.
    void aktualizacjaUnknownCodeIsAFailure()
    {
        const auto dm = makeDm(fakeProgramFolder(QStringLiteral("unknown"), QStringLiteral("exit 42")));
        QCOMPARE(dm->Aktualizacja(56, work(QStringLiteral("x.fdb")), dm->updateScriptPath()), 42);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().contains(QStringLiteral("42")));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// after it.
FEDMIR_TEST_GUILESS_MAIN(TestDataModule)
#include "test_datamodule.moc"
