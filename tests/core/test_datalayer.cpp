// The data layer on a real embedded database: parameters, types, NULLs, blobs, money,
// the shared transaction of the query wrapper and its error reporting.

#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/facility/TDM.h"
#include "core/db/TZapytanie.h"
#include "core/db/Transaction.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestDataLayer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TDM> dm;
    QStringList shown;
    std::unique_ptr<Messages::ScopedHandler> handler;

    void exec(const QString &sql)
    {
        fdb::Query q(dm->Tr(), sql);
        q.execute();
        dm->Tr().commitRetaining();
    }

private Q_SLOTS:
    void initTestCase()
    {
        handler = std::make_unique<Messages::ScopedHandler>([this](const QString &t) { shown << t; });
        const QString path = TestDb::workDir() + QStringLiteral("/layer.fdb");
        QFile::remove(path);
        dm = std::make_unique<TDM>();
        fdb::ConnectParams p;
        p.database = path;
        dm->DB().setParams(p);
        dm->DB().create(fdb::CreateParams());
        fdb::Transaction ddl(dm->DB());
        ddl.start();
        for (const char *sql : {
                 "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(40), KWOTA NUMERIC(18,4),"
                 " D DATE, G TIME, TS TIMESTAMP, MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE 0,"
                 " FLAGA SMALLINT, ILE DOUBLE PRECISION, ZNAK CHAR(5))",
             }) {
            fdb::Query q(ddl, QString::fromUtf8(sql));
            q.execute();
        }
        ddl.commit();
    }

    void cleanupTestCase()
    {
        dm.reset();
        handler.reset();
    }

    void init() { shown.clear(); }

    void translateParams_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "SELECT * FROM T WHERE ID=:ID AND NAZWA = :nazwa"
                               << "SELECT * FROM T WHERE ID=? AND NAZWA = ?" << QStringList{"ID", "NAZWA"};
        QTest::newRow("repeated") << "UPDATE T SET A=:X WHERE B=:X" << "UPDATE T SET A=? WHERE B=?"
                                  << QStringList{"X", "X"};
        QTest::newRow("string and comment") << "SELECT ':A', \":B\" FROM T -- :C\nWHERE X=:D /* :E */"
                                            << "SELECT ':A', \":B\" FROM T -- :C\nWHERE X=? /* :E */"
                                            << QStringList{"D"};
        QTest::newRow("escaped quote") << "SELECT 'it''s :x' FROM T WHERE A=:Y" << "SELECT 'it''s :x' FROM T WHERE A=?"
                                       << QStringList{"Y"};
        QTest::newRow("procedure body untouched") << "CREATE PROCEDURE P AS DECLARE X INT; BEGIN X = :X; END"
                                                  << "CREATE PROCEDURE P AS DECLARE X INT; BEGIN X = :X; END"
                                                  << QStringList{};
        QTest::newRow("execute block header only")
            << "EXECUTE BLOCK (A INT = :A) AS DECLARE B INT; BEGIN B = :A; END"
            << "EXECUTE BLOCK (A INT = ?) AS DECLARE B INT; BEGIN B = :A; END" << QStringList{"A"};
    }

    void translateParams()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        QStringList got;
        QCOMPARE(fdb::Query::translateParams(sql, &got), expected);
        QCOMPARE(got, names);
    }

    void typesRoundTrip()
    {
        fdb::Query ins(dm->Tr(), QStringLiteral(
            "INSERT INTO T (ID, NAZWA, KWOTA, D, G, TS, MEMO, BIN, FLAGA, ILE, ZNAK) "
            "VALUES (:ID, :NAZWA, :KWOTA, :D, :G, :TS, :MEMO, :BIN, :FLAGA, :ILE, :ZNAK)"));
        const QString memo = QStringLiteral("Zażółć gęślą jaźń ") + QString(40000, QLatin1Char('x'));
        const QByteArray bin("\x00\x01\xff\x7f", 4);
        ins.param(QStringLiteral("ID")).setInt(1);
        ins.param(QStringLiteral("NAZWA")).setString(QStringLiteral("Łucja Ćwik"));
        ins.param(QStringLiteral("KWOTA")).setMoney(Money::fromRaw(-2625000)); // -262.5
        ins.param(QStringLiteral("D")).setDate(QDate(2024, 2, 29));
        ins.param(QStringLiteral("G")).setTime(QTime(7, 45, 30));
        ins.param(QStringLiteral("TS")).setDateTime(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 999)));
        ins.param(QStringLiteral("MEMO")).setString(memo);
        ins.param(QStringLiteral("BIN")).setBytes(bin);
        ins.param(QStringLiteral("FLAGA")).setBool(true);
        ins.param(QStringLiteral("ILE")).setDouble(0.25);
        ins.param(QStringLiteral("ZNAK")).setString(QStringLiteral("ab"));
        ins.execute();
        QCOMPARE(ins.rowsAffected(), 1);

        fdb::Query sel(dm->Tr(), QStringLiteral("SELECT * FROM T WHERE ID = :ID"));
        sel.param(QStringLiteral("id")).setInt(1);
        sel.execute();
        QVERIFY(!sel.eof());
        QCOMPARE(sel.field(QStringLiteral("nazwa")).asString(), QStringLiteral("Łucja Ćwik"));
        QCOMPARE(sel.field(QStringLiteral("KWOTA")).asMoney(), Money::fromRaw(-2625000));
        QCOMPARE(sel.field(QStringLiteral("KWOTA")).asString(), QStringLiteral("-262.5000"));
        QCOMPARE(sel.field(QStringLiteral("D")).asDate(), QDate(2024, 2, 29));
        QCOMPARE(sel.field(QStringLiteral("G")).asTime(), QTime(7, 45, 30));
        QCOMPARE(sel.field(QStringLiteral("TS")).asDateTime(), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 999)));
        QCOMPARE(sel.field(QStringLiteral("MEMO")).asString(), memo);
        QCOMPARE(sel.field(QStringLiteral("BIN")).asBytes(), bin);
        QCOMPARE(sel.field(QStringLiteral("FLAGA")).asInt(), 1);
        QCOMPARE(sel.field(QStringLiteral("ILE")).asDouble(), 0.25);
        QCOMPARE(sel.field(QStringLiteral("ZNAK")).asString(), QStringLiteral("ab"));
        sel.next();
        QVERIFY(sel.eof());
        dm->Tr().rollbackRetaining();
    }

    void nullsAndMissing()
    {
        exec(QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
        fdb::Query sel(dm->Tr(), QStringLiteral("SELECT NAZWA, KWOTA, D, MEMO FROM T WHERE ID = 2"));
        sel.execute();
        for (const char *f : {"NAZWA", "KWOTA", "D", "MEMO"})
            QVERIFY2(sel.field(QString::fromLatin1(f)).isNull(), f);
        QCOMPARE(sel.field(QStringLiteral("KWOTA")).asMoney(), Money());
        QVERIFY(!sel.field(QStringLiteral("D")).asDate().isValid());
        QVERIFY_THROWS_EXCEPTION(fdb::DbError, sel.field(QStringLiteral("BRAK")));
        QVERIFY_THROWS_EXCEPTION(fdb::DbError, sel.param(QStringLiteral("BRAK")));

        // A parameter set to NULL (and an invalid date) writes NULL.
        fdb::Query upd(dm->Tr(), QStringLiteral("UPDATE T SET NAZWA = :N, D = :D WHERE ID = 2"));
        upd.param(QStringLiteral("N")).setNull();
        upd.param(QStringLiteral("D")).setDate(QDate());
        upd.execute();
        QCOMPARE(upd.rowsAffected(), 1);
        exec(QStringLiteral("DELETE FROM T WHERE ID = 2"));
    }

    void textOutsideWin1250IsRefused()
    {
        fdb::Query ins(dm->Tr(), QStringLiteral("INSERT INTO T (ID, NAZWA) VALUES (3, :N)"));
        QVERIFY_THROWS_EXCEPTION(fdb::TextEncodingError, ins.param(QStringLiteral("N")).setString(QStringLiteral("日本")));
        // Nothing was written.
        fdb::Query sel(dm->Tr(), QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE ID = 3"));
        sel.execute();
        QCOMPARE(sel.field(QStringLiteral("N")).asInt(), 0);
    }

    void moneyScales()
    {
        // Money read from columns and expressions of other scales stays exact.
        fdb::Query sel(dm->Tr(), QStringLiteral(
            "SELECT CAST(12.5 AS NUMERIC(9,2)) AS A, CAST(-0.0001 AS NUMERIC(18,4)) AS B, 7 AS C "
            "FROM RDB$DATABASE"));
        sel.execute();
        QCOMPARE(sel.field(QStringLiteral("A")).asMoney(), Money::fromRaw(125000));
        QCOMPARE(sel.field(QStringLiteral("B")).asMoney(), Money::fromRaw(-1));
        QCOMPARE(sel.field(QStringLiteral("C")).asMoney(), Money::fromZlote(7));
    }

    void wrappersShareTr()
    {
        {
            TZapytanie a(QStringLiteral("INSERT INTO T (ID, NAZWA) VALUES (:ID, :N)"));
            a.ParamByName(QStringLiteral("ID")).setInt(10);
            a.ParamByName(QStringLiteral("N")).setString(QStringLiteral("pierwszy"));
            QVERIFY(a.Execute());
            QVERIFY(!a.WasTransaction());
        }
        // The shared transaction is still open (committed with retaining), and the second
        // wrapper sees the first one's row.
        QVERIFY(dm->Tr().isActive());
        TZapytanie b(QStringLiteral("SELECT NAZWA FROM T WHERE ID = 10"));
        QVERIFY(&b.Tr() == &dm->Tr());
        QVERIFY(b.Execute());
        QVERIFY(!b.IsEmpty());
        QCOMPARE(b.FieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("pierwszy"));

        // Another attachment sees it too: the wrapper committed when it was destroyed.
        fdb::Database other;
        TestDb::open(other, dm->DB().params().database);
        fdb::Transaction tr(other);
        fdb::Query q(tr, QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE ID = 10"));
        q.execute();
        QCOMPARE(q.field(QStringLiteral("N")).asInt(), 1);
    }

    void failingStatementIsShownAndReported()
    {
        TZapytanie q(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
        q.ParamByName(QStringLiteral("ID")).setInt(1000);
        QVERIFY(q.Execute());
        q.ChangeSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1000)"));
        QVERIFY(!q.Execute());
        QVERIFY(q.failed());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("TZapytanie.Execute nie powiodło się.Treść błędu : \"")), qPrintable(shown[0]));
        QVERIFY(shown[0].contains(QStringLiteral("PRIMARY")) || shown[0].contains(QStringLiteral("unique")));
        QVERIFY(shown[0].endsWith(QStringLiteral("\"SQL=\"INSERT INTO T (ID) VALUES (1000)\"")));
        // A statement the server cannot prepare is reported the same way.
        TZapytanie bad(QStringLiteral("SELECT NIE_MA FROM T"));
        QVERIFY(!bad.Execute());
        QCOMPARE(shown.size(), 2);
    }

    void transactionRollbackLeavesNothing()
    {
        fdb::Transaction tr(dm->DB());
        {
            fdb::TransactionGuard guard(tr);
            fdb::Query q(tr, QStringLiteral("INSERT INTO T (ID) VALUES (500)"));
            q.execute();
            // no commit: the guard rolls back
        }
        fdb::Query q(dm->Tr(), QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE ID = 500"));
        q.execute();
        QCOMPARE(q.field(QStringLiteral("N")).asInt(), 0);
    }

    void uniqueViolationIsRecognised()
    {
        exec(QStringLiteral("INSERT INTO T (ID) VALUES (600)"));
        fdb::Query q(dm->Tr(), QStringLiteral("INSERT INTO T (ID) VALUES (600)"));
        try {
            q.execute();
            QFAIL("duplicate key accepted");
        } catch (const fdb::DbError &e) {
            QVERIFY(e.isUniqueViolation());
        }
    }
};

QTEST_GUILESS_MAIN(TestDataLayer)
#include "test_datalayer.moc"
