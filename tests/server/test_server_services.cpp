#include "core/db/DbError.h"
#include "core/db/services/FbServices.h"
#include "support/ServicesCases.h"
#include "support/TestMain.h"

#include <QTest>

// The services against a real Firebird 3 server on the loopback address: the cases every target
// passes (ServicesCases), on databases in the server's folder, and a wrong SYSDBA password.
// firebird-server.sh starts the server and passes FEDMIR_TEST_FB_HOST, _PORT, _PASSWORD and
// _DIR (a folder the server can write).

class TestServerServices : public ServicesCases
{
    Q_OBJECT

protected:
    QList<QPair<QString, ServicesTarget>> targets() const override
    {
        return {{QStringLiteral("server"), m_server}};
    }

private Q_SLOTS:
    void initTestCase();
    void wrongPassword();

private:
    ServicesTarget m_server;
};

void TestServerServices::initTestCase()
{
    QVERIFY(haveFolder());
    QString missing;
    m_server = ServicesTarget::serverFromEnvironment(&missing);
    // Without the server these tests fail: they are never skipped.
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("%1 not set; run through tests/server/firebird-server.sh "
                                       "exec (the firebird_server_start fixture).")
                            .arg(missing)));
    QCOMPARE(m_server.services.host, QStringLiteral("127.0.0.1"));
}

void TestServerServices::wrongPassword()
{
    fdb::ServiceTarget t = m_server.services;
    t.password += QLatin1String("-zle");
    fdb::FbServices services(t);
    try {
        services.serverInfo();
        QFAIL("attached with a wrong password");
    } catch (const fdb::DbError &e) {
        QVERIFY2(e.message().contains(QLatin1String("password"), Qt::CaseInsensitive),
                 qPrintable(e.message()));
    }
}

FEDMIR_TEST_GUILESS_MAIN(TestServerServices)
#include "test_server_services.moc"
