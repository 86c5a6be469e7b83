// The installation's settings file.
#include "core/settings/InstallationSettings.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Writes small INI files into temporary directories, loads them through
// InstallationSettings::fromFile() and compares what the getters return. The cases cover a missing
// file, a file that sets only some keys, a table of server addresses and the environment variable
// that names the file. The table's rows feed one test that splits an address into host and port.
// Only the last case goes through the process-wide current().
class TestInstallationSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFileGivesDefaults();
    void valuesFromFile();
    void serverAddress_data();
    void serverAddress();
    void configVariableNamesTheFile();
};

void TestInstallationSettings::missingFileGivesDefaults()
{
    // The directory starts empty, so the path below names a file that does not exist. Loading
    // still has to return usable settings.
    QTemporaryDir dir;
    const InstallationSettings s = InstallationSettings::fromFile(dir.filePath(QStringLiteral("brak.conf")));
    QCOMPARE(s.administratorPassword(), QStringLiteral("quillbark"));
    QCOMPARE(s.cipherKey(), QStringLiteral("7AE1D04C96B2F83E0D5A71C4B9E6208F"));
    QCOMPARE(s.backupArchivePassword(), QStringLiteral("Wolpi4Tun7xaGodrifby"));
    QVERIFY(s.serverAddress().isEmpty());
    QVERIFY(s.webSiteAddress().isEmpty());
    QVERIFY(s.firebirdDownloadAddress().isEmpty());
    // Without an address the program is not in server mode.
    QVERIFY(!s.usesServer());
}

void TestInstallationSettings::valuesFromFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fedmir.conf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A value with ";" must be quoted: an unquoted ";" starts a comment in an INI file.
    f.write("AdministratorPassword=\"tajne;hasło\"\n"
            "CipherKey=00112233445566778899AABBCCDDEEFF\n"
            "WebSiteAddress=https://przyklad.invalid/\n"
            "ServerAddress=serwer.lan/3051\n");
    // Closing flushes the buffered bytes; fromFile() opens the path on its own and could otherwise
    // find it incomplete.
    f.close();

    const InstallationSettings s = InstallationSettings::fromFile(path);
    // The quotes are stripped, while the semicolon and the UTF-8 letter survive.
    QCOMPARE(s.administratorPassword(), QStringLiteral("tajne;hasło"));
    QCOMPARE(s.cipherKey(), QStringLiteral("00112233445566778899AABBCCDDEEFF"));
    QCOMPARE(s.backupArchivePassword(), QStringLiteral("Wolpi4Tun7xaGodrifby")); // not in the file
    QCOMPARE(s.webSiteAddress(), QStringLiteral("https://przyklad.invalid/"));
    QCOMPARE(s.serverHost(), QStringLiteral("serwer.lan"));
    // 3051 differs from the fallback 3050, so this passes only if the part after the slash was
    // read.
    QCOMPARE(s.serverPort(), 3051);
}

void TestInstallationSettings::serverAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    // Here the key is present with nothing after the equals sign, which must give the same result
    // as no key: no server, no host, port 3050.
    QTest::newRow("embedded") << QString() << false << QString() << 3050;
    QTest::newRow("host alone") << QStringLiteral("192.168.1.10") << true << QStringLiteral("192.168.1.10")
                                << 3050;
    QTest::newRow("host and port") << QStringLiteral("localhost/3055") << true << QStringLiteral("localhost")
                                   << 3055;
    // A bad port costs only the port: "srv/abc" keeps host "srv" and falls back to 3050.
    QTest::newRow("port not a number") << QStringLiteral("srv/abc") << true << QStringLiteral("srv") << 3050;
    // 70000 is a valid int but above 65535, the highest TCP port, so parsing alone is not enough
    // to accept it.
    QTest::newRow("port out of range")
        << QStringLiteral("srv/70000") << true << QStringLiteral("srv") << 3050;
}

void TestInstallationSettings::serverAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, server);
    QFETCH(QString, host);
    QFETCH(int, port);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fedmir.conf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("ServerAddress=" + address.toUtf8() + "\n");
    f.close();

    const InstallationSettings s = InstallationSettings::fromFile(path);
    QCOMPARE(s.usesServer(), server);
    QCOMPARE(s.serverHost(), host);
    QCOMPARE(s.serverPort(), port);
}

void TestInstallationSettings::configVariableNamesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("inny.conf"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("BackupArchivePassword=archiwum\n");
    f.close();

    // The variable must be set before reload(), which has to pick up the file it names.
    qputenv("FEDMIR_CONFIG", path.toUtf8());
    QCOMPARE(InstallationSettings::defaultFilePath(), path);
    InstallationSettings::reload();
    QCOMPARE(InstallationSettings::current().backupArchivePassword(), QStringLiteral("archiwum"));
    // The environment belongs to the whole process, so the variable is removed again.
    qunsetenv("FEDMIR_CONFIG");
}

FEDMIR_TEST_GUILESS_MAIN(TestInstallationSettings)
#include "test_installationsettings.moc"
