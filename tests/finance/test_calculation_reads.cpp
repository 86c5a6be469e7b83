// What the monthly calculation reads of the ledger, counted by the engine (the monitoring tables of
// the calculation's own attachment), so the test does not depend on the machine's speed: each
// guardian's statements must read that guardian's rows, not the month of the whole facility. A
// facility database that grew from empty has no index statistics, and without the plan the engine
// read every guardian's month for each guardian.
#include "attendance/calendar/Kalendarz.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "finance/CalculationMonth.h"
#include "finance/calculation/GuardianLedgerPlan.h"
#include "finance/calculation/TPrzeliczenieMiesiaca.h"
#include "finance/demo/DemoData.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

const CalculationMonth Miesiac(2024, 2);

// Records of FINANSE this attachment has read so far (sequential and through indexes).
qint64 odczytyKsiegi(fdb::Database &db)
{
    return fdb::inOwnTransaction(db, [](fdb::Transaction &tr) {
        fdb::Query q(tr,
                     QStringLiteral("SELECT R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS "
                                    "FROM MON$ATTACHMENTS A "
                                    "JOIN MON$TABLE_STATS T ON T.MON$STAT_ID = A.MON$STAT_ID "
                                    "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                                    "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                                    "AND T.MON$TABLE_NAME = 'FINANSE'"));
        q.execute();
        return q.eof() ? qint64(0) : q.field(0).asInt64();
    });
}

qint64 liczba(fdb::Database &db, const QString &sql)
{
    return fdb::inOwnTransaction(db, [&](fdb::Transaction &tr) {
        fdb::Query q(tr, sql);
        q.execute();
        return q.field(0).asInt64();
    });
}

// Every ledger row, as another connection sees it.
QStringList ksiega(const QString &sciezka)
{
    return TestDb::committedRows(
        sciezka,
        QStringLiteral("SELECT IDOPIEKUNA, IDDZIECKA, DATAKSIEGOWANIA, TYPOPERACJI, KWOTA, "
                       "OPIS FROM FINANSE ORDER BY IDOPIEKUNA, DATAKSIEGOWANIA, "
                       "TYPOPERACJI, IDDZIECIOPLATY, KWOTA, OPIS"));
}

} // namespace

class TestCalculationReads : public QObject
{
    Q_OBJECT

    QString sciezka;
    fdb::Database db;
    int opiekunowie = 0;

    void przelicz()
    {
        const CalculationResult w = TPrzeliczenieMiesiaca(db, WorkingWeek()).PrzeliczMiesiac(0, Miesiac);
        QCOMPARE(w.bledy.size(), 0);
        QCOMPARE(w.opiekunowie, opiekunowie);
    }

private Q_SLOTS:
    void initTestCase()
    {
        sciezka = TestDb::freshCopy(QStringLiteral("calculation-reads"));
        TestDb::open(db, sciezka);
        DemoOptions o;
        o.liczbaDzieci = 80;
        o.ziarno = 1;
        o.dzien = QDate(2024, 3, 15);
        fdb::Transaction tr(db);
        tr.start();
        opiekunowie = wypelnijDanymiDemo(tr, o).opiekunowie;
        tr.commit();
        QVERIFY(opiekunowie > 40);
    }

    void cleanupTestCase() { db.close(); }

    // A recalculation deletes each guardian's generated entries, writes them again and sums the
    // guardian's month for the carry-over: a few reads per entry of the month in all, where reading
    // the whole month for every guardian would be about `opiekunowie` times as many.
    void kazdyOpiekunCzytaSwojeWiersze()
    {
        QVERIFY(!GuardianLedgerPlan::clause(db).isEmpty());
        przelicz();
        const qint64 wiersze = liczba(
            db,
            QStringLiteral("SELECT COUNT(*) FROM FINANSE WHERE DATAKSIEGOWANIA BETWEEN "
                           "'2024-02-01' AND '2024-03-31'"));
        QVERIFY(wiersze > 2 * opiekunowie);

        const qint64 przed = odczytyKsiegi(db);
        przelicz();
        const qint64 odczyty = odczytyKsiegi(db) - przed;
        QVERIFY2(odczyty <= 4 * wiersze,
                 qPrintable(QStringLiteral("%1 odczytów księgi na %2 pozycji miesiąca, %3 opiekunów")
                                .arg(odczyty)
                                .arg(wiersze)
                                .arg(opiekunowie)));
    }

    // A database whose guardian index is missing (or differs) gets no plan naming it and still
    // calculates the same ledger, only without the guarantee above.
    void bezIndeksuOpiekunaTaSamaKsiega()
    {
        const QStringList oczekiwana = ksiega(sciezka);
        QVERIFY(!oczekiwana.isEmpty());
        TestDb::exec(db, QStringLiteral("DROP INDEX IX_FINANSE_OPIEKUN"));
        QCOMPARE(GuardianLedgerPlan::clause(db), QString());
        przelicz();
        QCOMPARE(ksiega(sciezka), oczekiwana);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestCalculationReads)
#include "test_calculation_reads.moc"
