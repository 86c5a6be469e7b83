// Several programs on one facility file through the embedded engine: calculations, a closing and
// a payment racing one another, each with real fedmir-cli programs and this test's own
// connections at the same time (the cases are shared with the loopback-server test).
#include "ConcurrencyCases.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTest>
#include <memory>

class TestConcurrency : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConcurrencyCases> m_cases;

private Q_SLOTS:
    void initTestCase()
    {
        const QString path = TestDb::freshCopy(QStringLiteral("concurrency"));
        ConcurrencyCases::Target t;
        t.database = path;
        t.environment = QProcessEnvironment::systemEnvironment();
        t.open = [path](fdb::Database &db) { TestDb::open(db, path); };
        m_cases = std::make_unique<ConcurrencyCases>(t);
        m_cases->prepare();
    }

    void twoCalculationsOneLedger() { m_cases->twoCalculationsOneLedger(); }
    void closingDuringCalculation() { m_cases->closingDuringCalculation(); }
    void paymentDuringCalculation() { m_cases->paymentDuringCalculation(); }
    void killedCalculationLeavesNoLock() { m_cases->killedCalculationLeavesNoLock(); }
};

FEDMIR_TEST_GUILESS_MAIN(TestConcurrency)
#include "test_concurrency.moc"
