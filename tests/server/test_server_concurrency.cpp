// Several workstations on one facility of a real Firebird 3 server on the loopback address:
// calculations, a closing and a payment racing one another, each with real fedmir-cli programs
// and this test's own connections at the same time (the cases are shared with the embedded-engine
// test in tests/finance). firebird-server.sh starts the server and passes FEDMIR_TEST_FB_*.
#include "ConcurrencyCases.h"
#include "core/db/Database.h"
#include "core/settings/InstallationSettings.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTest>
#include <memory>

class TestServerConcurrency : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConcurrencyCases> m_cases;

private Q_SLOTS:
    void initTestCase()
    {
        const QString host = qEnvironmentVariable("FEDMIR_TEST_FB_HOST");
        const QString password = qEnvironmentVariable("FEDMIR_TEST_FB_PASSWORD");
        const QString folder = qEnvironmentVariable("FEDMIR_TEST_FB_DIR");
        bool ok = false;
        const int port = qEnvironmentVariableIntValue("FEDMIR_TEST_FB_PORT", &ok);
        // Without the server these tests fail: they are never skipped.
        QVERIFY2(ok && !host.isEmpty() && !folder.isEmpty(),
                 "Run through tests/server/firebird-server.sh exec (the firebird_server_start fixture).");
        const QString address = host + QLatin1Char('/') + QString::number(port);

        // The programs read the SYSDBA password and the server from the installation settings.
        const QString ini = TestDb::workDir() + QStringLiteral("/fedmir.conf");
        QSaveFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("AdministratorPassword=" + password.toUtf8() + "\nServerAddress=" + address.toUtf8() + "\n");
        QVERIFY(f.commit());
        qputenv("FEDMIR_CONFIG", QFile::encodeName(ini));
        InstallationSettings::reload();

        const QString path = QDir(folder).filePath(QStringLiteral("concurrency.fdb"));
        QFile::remove(path);
        QVERIFY(QFile::copy(TestDb::templatePath(), path));
        // The server may run under an account of its own.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                   | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                   | QFileDevice::WriteOther);

        ConcurrencyCases::Target t;
        t.database = address + QLatin1Char(':') + path;
        t.environment = QProcessEnvironment::systemEnvironment();
        t.open = [database = t.database, password](fdb::Database &db) {
            fdb::ConnectParams p;
            p.database = database;
            p.password = password;
            db.open(p);
        };
        t.waitForKilledAttachment = true;
        m_cases = std::make_unique<ConcurrencyCases>(t);
        m_cases->prepare();
    }

    void twoCalculationsOneLedger() { m_cases->twoCalculationsOneLedger(); }
    void closingDuringCalculation() { m_cases->closingDuringCalculation(); }
    void paymentDuringCalculation() { m_cases->paymentDuringCalculation(); }
    void killedCalculationLeavesNoLock() { m_cases->killedCalculationLeavesNoLock(); }
};

FEDMIR_TEST_GUILESS_MAIN(TestServerConcurrency)
#include "test_server_concurrency.moc"
