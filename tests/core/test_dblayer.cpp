// The second access layer, the transaction factory and the list condition.

#include "core/db/DBLayer.h"
#include "core/db/TFIBFactory.h"
#include "core/db/WarunekListy.h"
#include "core/facility/TDM.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTest>

// Qt Test runs the slots in the order they are declared, and all of them share the one connection
// opened in initTestCase. layerIsClosedWithTheMainConnection drops that connection and must bring
// it back, because factoryTransactions uses it afterwards.
class TestDbLayer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TDM> dm;
    // Kept for the whole run: later tests build the expected connection name from its path and ask
    // the factory for a transaction by that path.
    TBazaDanych facility;

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>();
        facility.NazwaBazyDanych = QStringLiteral("Test");
        facility.PelnaNazwaPlikuBazyDanych = TestDb::freshCopy(QStringLiteral("layer"));
        // The call reports by text, and an empty string is the success result.
        QCOMPARE(dm->PolaczZBazaDanych(facility), QString());
    }

    void cleanupTestCase()
    {
        // The factory is reached through instance(), not owned by this class, so it is reset here
        // while the TDM still exists.
        TFIBFactory::instance().reset();
        dm.reset();
    }

    void warunekListy_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two") << "1,5"
                             << "(IDOKIENKA=1 OR IDOKIENKA=5) ";
        QTest::newRow("one") << "7"
                             << "(IDOKIENKA=7) ";
        // With nothing to match, the condition compares with 0 and, unlike the other rows, has no
        // trailing space.
        QTest::newRow("empty") << ""
                               << "(IDOKIENKA=0)";
        // The list is taken apart at its commas: "1 OR 1=1" as a whole is no number and neither is
        // "x", so only 3 remains.
        QTest::newRow("not numbers are left out") << "3,1 OR 1=1,x"
                                                  << "(IDOKIENKA=3) ";
    }

    void warunekListy()
    {
        QFETCH(QString, list);
        QFETCH(QString, expected);
        QCOMPARE(WarunekListy(list, QStringLiteral("IDOKIENKA")), expected);
    }

    void layerFollowsTheMainConnection()
    {
        QCOMPARE(DBLayer().GetConnectionDefName(),
                 QStringLiteral("Fedmir_Connection") + facility.PelnaNazwaPlikuBazyDanych);
        auto q = DBLayer().GetQuery(
            QStringLiteral("INSERT INTO MAIL_LOG (MAIL, TOPIC, SENDRESULT) VALUES (:M, :T, -1)"));
        q->param(QStringLiteral("M")).setString(QStringLiteral("a@b.pl"));
        // A subject longer than the column is cut, not refused.
        q->param(QStringLiteral("T")).setString(QString(250, QLatin1Char('x')));
        q->execute();
        q->commit();

        // The main connection sees the committed row: the layer used a connection of its own.
        fdb::Query check(dm->Tr(),
                         QStringLiteral("SELECT CHAR_LENGTH(TOPIC) AS L FROM MAIL_LOG WHERE MAIL='a@b.pl'"));
        check.execute();
        QVERIFY(!check.eof());
        // 250 characters went in and 200 are stored.
        QCOMPARE(check.field(QStringLiteral("L")).asInt(), 200);
    }

    void layerIsClosedWithTheMainConnection()
    {
        dm->OdlaczOdBazyDanych();
        QVERIFY(DBLayer().GetConnectionDefName().isEmpty());
        // While the main connection is closed the layer has no connection name, and asking it for
        // a connection throws.
        QVERIFY_THROWS_EXCEPTION(fdb::DbError, DBLayer().CreateConnection());
        QCOMPARE(dm->PrzywrocPolaczenieDoPoprzedniejBazyDanych(), QString());
        QVERIFY(!DBLayer().GetConnectionDefName().isEmpty());
    }

    void factoryTransactions()
    {
        auto tr = TFIBFactory::instance().GetTransaction();
        // Without a path the transaction belongs to the very database object of the main
        // connection, hence the comparison of addresses.
        QVERIFY(&tr->database() == &dm->DB());
        tr->start();
        auto q = TFIBFactory::instance().GetQuery(*tr,
                                                  QStringLiteral("SELECT COUNT(*) AS N FROM UZYTKOWNICY"));
        q->execute();
        QVERIFY(q->field(QStringLiteral("N")).asInt() >= 1);
        // The query is released while its transaction is still active, before the commit.
        q.reset();
        tr->commit();

        // A path gives a separate database object, even though it names the file the main
        // connection has open.
        auto other = TFIBFactory::instance().GetTransaction(facility.PelnaNazwaPlikuBazyDanych);
        QVERIFY(&other->database() != &dm->DB());
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestDbLayer)
#include "test_dblayer.moc"
