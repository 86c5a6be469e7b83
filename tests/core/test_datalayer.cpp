// The data layer on a real embedded database: parameters, types, NULLs, blobs, money,
// the shared transaction of the query wrapper and its error reporting, the mistakes it refuses
// instead of guessing, and guards nested in a transaction.

#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/TZapytanie.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <typeinfo>

namespace {

// The refusal a QueryError stands for, by its class name.
QString refusalName(const fdb::QueryError &e)
{
    // A dynamic_cast also accepts subclasses, so a class derived from one of these four reports
    // the name of the first that matches.
    if (dynamic_cast<const fdb::UnsetParameterError *>(&e))
        return QStringLiteral("UnsetParameterError");
    if (dynamic_cast<const fdb::ParameterCountError *>(&e))
        return QStringLiteral("ParameterCountError");
    if (dynamic_cast<const fdb::NoCurrentRowError *>(&e))
        return QStringLiteral("NoCurrentRowError");
    if (dynamic_cast<const fdb::MoneyFromDoubleError *>(&e))
        return QStringLiteral("MoneyFromDoubleError");
    // Through a reference to a polymorphic type, typeid gives the class of the object thrown. The
    // text differs from the short names above, so the comparison in refused() fails and shows what
    // came instead.
    return QString::fromLatin1(typeid(e).name());
}

} // namespace

// Runs the layer against one database file shared by the cases. initTestCase() builds it with
// tables T and L, and dm->Tr() stays in use from case to case, so a case has to undo its work
// there or take IDs of its own. Rows 10 and 600 are not removed, and ID 1 must be absent when
// refused() runs. What must be truly committed is checked through a second attachment, because a
// transaction sees its own pending rows.
class TestDataLayer : public QObject
{
    Q_OBJECT

private:
    // Owns the main connection and the shared transaction Tr(), which TZapytanie also works in.
    std::unique_ptr<TDM> dm;
    // Messages the handler caught since the current test function or data row began.
    QStringList shown;
    // Its callback appends to shown through this, so it is declared after shown and destroyed
    // before it.
    std::unique_ptr<Messages::ScopedHandler> handler;

    // The IDs of table T in the given range as another attachment sees them (committed rows only).
    QList<int> committedIds(int from, int to)
    {
        // A separate connection to the same file: rows still pending on dm's connection are
        // invisible here, so an ID in the result proves a commit.
        fdb::Database other;
        TestDb::open(other, dm->DB().params().database);
        fdb::Transaction tr(other);
        fdb::Query q(tr, QStringLiteral("SELECT ID FROM T WHERE ID BETWEEN :OD AND :DO ORDER BY ID"));
        q.param(QStringLiteral("OD")).setInt(from);
        q.param(QStringLiteral("DO")).setInt(to);
        QList<int> ids;
        for (q.execute(); !q.eof(); q.next())
            ids << q.field(0).asInt();
        return ids;
    }

    // Leaves starting and committing to the caller, so the guard cases can place an insert before,
    // inside or after a guard.
    static void insertId(fdb::Transaction &tr, int id)
    {
        fdb::Query q(tr, QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
        q.param(QStringLiteral("ID")).setInt(id);
        q.execute();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the TDM exists, so messages raised while the database is being set up
        // are caught as well.
        handler = std::make_unique<Messages::ScopedHandler>([this](const QString &t) { shown << t; });
        const QString path = TestDb::workDir() + QStringLiteral("/layer.fdb");
        // A file left by an earlier run would get in the way of create(). The result is ignored
        // because having no file is just as good.
        QFile::remove(path);
        dm = std::make_unique<TDM>();
        fdb::ConnectParams p;
        p.database = path;
        // The path travels in the connection parameters, not in CreateParams, so they have to be
        // set before create().
        dm->DB().setParams(p);
        dm->DB().create(fdb::CreateParams());
        // The tables are made in a transaction of their own and committed before a case uses them,
        // as Firebird makes new tables available to other transactions only after the commit.
        fdb::Transaction ddl(dm->DB());
        ddl.start();
        // T has a column for each kind of value typesRoundTrip() writes, and its primary key
        // supplies the duplicate errors other cases need. L exists for the length limit in
        // longText().
        for (const char *sql : {
                 "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(40), KWOTA NUMERIC(18,4),"
                 " D DATE, G TIME, TS TIMESTAMP, MEMO BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE 0,"
                 " FLAGA SMALLINT, ILE DOUBLE PRECISION, ZNAK CHAR(5))",
                 "CREATE TABLE L (ID INTEGER NOT NULL PRIMARY KEY, TRESC VARCHAR(8000))",
             }) {
            // The query lives for one pass of the loop, so none is left on the transaction when it
            // commits.
            fdb::Query q(ddl, QString::fromUtf8(sql));
            q.execute();
        }
        ddl.commit();
    }

    void cleanupTestCase()
    {
        // The database goes first, while the handler is still in place to catch a message raised
        // on closing.
        dm.reset();
        handler.reset();
    }

    // Qt Test calls this before each test function and each data row, which is why the cases can
    // count messages from zero.
    void init() { shown.clear(); }

    // The expected names follow the order of the question marks, one entry per mark, in upper
    // case: :nazwa comes back as NAZWA.
    void translateParams_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("plain") << "SELECT * FROM T WHERE ID=:ID AND NAZWA = :nazwa"
                               << "SELECT * FROM T WHERE ID=? AND NAZWA = ?" << QStringList{"ID", "NAZWA"};
        // A question mark stands for one place, so a name used twice gives two marks and is listed
        // twice; a single X would leave the second place without a name.
        QTest::newRow("repeated") << "UPDATE T SET A=:X WHERE B=:X"
                                  << "UPDATE T SET A=? WHERE B=?" << QStringList{"X", "X"};
        // The line comment ends at the newline, so :D counts while :A, :B, :C and :E stay as text.
        QTest::newRow("string and comment")
            << "SELECT ':A', \":B\" FROM T -- :C\nWHERE X=:D /* :E */"
            << "SELECT ':A', \":B\" FROM T -- :C\nWHERE X=? /* :E */" << QStringList{"D"};
        // The doubled quote does not end the literal, so :x is still inside it and :Y is the one
        // parameter.
        QTest::newRow("escaped quote") << "SELECT 'it''s :x' FROM T WHERE A=:Y"
                                       << "SELECT 'it''s :x' FROM T WHERE A=?" << QStringList{"Y"};
        // In a procedure body a colon marks a variable of the procedure, and a question mark there
        // would break the statement.
        QTest::newRow("procedure body untouched")
            << "CREATE PROCEDURE P AS DECLARE X INT; BEGIN X = :X; END"
            << "CREATE PROCEDURE P AS DECLARE X INT; BEGIN X = :X; END" << QStringList{};
        // The header takes its value from outside, so that :A becomes a mark. The :A after AS
        // refers to the block's own input and has to stay.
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
        // The function is static and works on text alone, with the names handed back through the
        // pointer.
        QCOMPARE(fdb::Query::translateParams(sql, &got), expected);
        QCOMPARE(got, names);
    }

    void typesRoundTrip()
    {
        fdb::Query ins(
            dm->Tr(),
            QStringLiteral("INSERT INTO T (ID, NAZWA, KWOTA, D, G, TS, MEMO, BIN, FLAGA, ILE, ZNAK) "
                           "VALUES (:ID, :NAZWA, :KWOTA, :D, :G, :TS, :MEMO, :BIN, :FLAGA, :ILE, :ZNAK)"));
        // This makes 40,018 characters, more than the 32,765 bytes a Firebird VARCHAR can hold, so
        // the text has to travel as a blob. The Polish letters check its encoding on the way.
        const QString memo = QStringLiteral("Zażółć gęślą jaźń ") + QString(40000, QLatin1Char('x'));
        // The length is given because the first byte is zero: without it QByteArray would stop
        // there and be empty.
        const QByteArray bin("\x00\x01\xff\x7f", 4);
        ins.param(QStringLiteral("ID")).setInt(1);
        ins.param(QStringLiteral("NAZWA")).setString(QStringLiteral("Łucja Ćwik"));
        ins.param(QStringLiteral("KWOTA")).setMoney(Money::fromRaw(-2625000)); // -262.5
        ins.param(QStringLiteral("D")).setDate(QDate(2024, 2, 29));
        ins.param(QStringLiteral("G")).setTime(QTime(7, 45, 30));
        // The last millisecond of a day shows that the fraction is neither dropped nor rounded
        // into February.
        ins.param(QStringLiteral("TS")).setDateTime(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 999)));
        ins.param(QStringLiteral("MEMO")).setString(memo);
        ins.param(QStringLiteral("BIN")).setBytes(bin);
        ins.param(QStringLiteral("FLAGA")).setBool(true);
        ins.param(QStringLiteral("ILE")).setDouble(0.25);
        ins.param(QStringLiteral("ZNAK")).setString(QStringLiteral("ab"));
        ins.execute();
        QCOMPARE(ins.rowsAffected(), 1);

        fdb::Query sel(dm->Tr(), QStringLiteral("SELECT * FROM T WHERE ID = :ID"));
        // The lower-case name finds :ID, and the field lookup below does the same with nazwa.
        sel.param(QStringLiteral("id")).setInt(1);
        sel.execute();
        QVERIFY(!sel.eof());
        QCOMPARE(sel.field(QStringLiteral("nazwa")).asString(), QStringLiteral("Łucja Ćwik"));
        QCOMPARE(sel.field(QStringLiteral("KWOTA")).asMoney(), Money::fromRaw(-2625000));
        // Text keeps the four decimals of NUMERIC(18,4): the raw value -2625000 counts
        // ten-thousandths and reads as -262.5000.
        QCOMPARE(sel.field(QStringLiteral("KWOTA")).asString(), QStringLiteral("-262.5000"));
        QCOMPARE(sel.field(QStringLiteral("D")).asDate(), QDate(2024, 2, 29));
        QCOMPARE(sel.field(QStringLiteral("G")).asTime(), QTime(7, 45, 30));
        QCOMPARE(sel.field(QStringLiteral("TS")).asDateTime(),
                 QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 999)));
        QCOMPARE(sel.field(QStringLiteral("MEMO")).asString(), memo);
        QCOMPARE(sel.field(QStringLiteral("BIN")).asBytes(), bin);
        QCOMPARE(sel.field(QStringLiteral("FLAGA")).asInt(), 1);
        QCOMPARE(sel.field(QStringLiteral("ILE")).asDouble(), 0.25);
        // A CHAR(5) column pads the value with three spaces, and asString() is expected to give it
        // back without them.
        QCOMPARE(sel.field(QStringLiteral("ZNAK")).asString(), QStringLiteral("ab"));
        sel.next();
        QVERIFY(sel.eof());
        // Takes row 1 away but keeps the shared transaction open for the next case. refused()
        // later inserts and counts ID 1 and relies on its absence.
        dm->Tr().rollbackRetaining();
    }

    void nullsAndMissing()
    {
        TestDb::exec(dm->DB(), QStringLiteral("INSERT INTO T (ID) VALUES (2)"));
        fdb::Query sel(dm->Tr(), QStringLiteral("SELECT NAZWA, KWOTA, D, MEMO FROM T WHERE ID = 2"));
        sel.execute();
        for (const char *f : {"NAZWA", "KWOTA", "D", "MEMO"})
            QVERIFY2(sel.field(QString::fromLatin1(f)).isNull(), f);
        // A NULL amount reads as zero and a NULL date as an invalid one, so isNull() is what tells
        // a missing amount from a real 0.
        QCOMPARE(sel.field(QStringLiteral("KWOTA")).asMoney(), Money());
        QVERIFY(!sel.field(QStringLiteral("D")).asDate().isValid());
        // A misspelt name throws for fields and parameters alike, so it cannot pass for a NULL.
        QVERIFY_THROWS_EXCEPTION(fdb::DbError, sel.field(QStringLiteral("BRAK")));
        QVERIFY_THROWS_EXCEPTION(fdb::DbError, sel.param(QStringLiteral("BRAK")));

        // A parameter set to NULL (and an invalid date) writes NULL.
        fdb::Query upd(dm->Tr(), QStringLiteral("UPDATE T SET NAZWA = :N, D = :D WHERE ID = 2"));
        upd.param(QStringLiteral("N")).setNull();
        upd.param(QStringLiteral("D")).setDate(QDate());
        upd.execute();
        QCOMPARE(upd.rowsAffected(), 1);
        // The pending update has to be undone before the delete below, since a delete of row 2
        // from another transaction would conflict with it.
        dm->Tr().rollbackRetaining();
        TestDb::exec(dm->DB(), QStringLiteral("DELETE FROM T WHERE ID = 2"));
    }

    void textOutsideWin1250IsRefused()
    {
        fdb::Query ins(dm->Tr(), QStringLiteral("INSERT INTO T (ID, NAZWA) VALUES (3, :N)"));
        // The refusal comes from setString() itself, before the statement is executed, because
        // these characters have no place in Windows-1250.
        QVERIFY_THROWS_EXCEPTION(fdb::TextEncodingError,
                                 ins.param(QStringLiteral("N")).setString(QStringLiteral("日本")));
        // Nothing was written.
        fdb::Query sel(dm->Tr(), QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE ID = 3"));
        sel.execute();
        QCOMPARE(sel.field(QStringLiteral("N")).asInt(), 0);
    }

    void moneyScales()
    {
        // Money read from columns and expressions of other scales stays exact.
        fdb::Query sel(
            dm->Tr(),
            QStringLiteral(
                "SELECT CAST(12.5 AS NUMERIC(9,2)) AS A, CAST(-0.0001 AS NUMERIC(18,4)) AS B, 7 AS C "
                "FROM RDB$DATABASE"));
        sel.execute();
        // At scale 2 the server holds 12.5 as 1250, and Money counts ten-thousandths, so the value
        // is multiplied by 100 to 125000.
        QCOMPARE(sel.field(QStringLiteral("A")).asMoney(), Money::fromRaw(125000));
        // One ten-thousandth is the smallest step Money has; going through a rounded value would
        // lose it or its sign.
        QCOMPARE(sel.field(QStringLiteral("B")).asMoney(), Money::fromRaw(-1));
        QCOMPARE(sel.field(QStringLiteral("C")).asMoney(), Money::fromZlote(7));
    }

    void wrappersShareTr()
    {
        {
            // The inner block matters: the wrapper commits in its destructor, so it has to end
            // before the checks below.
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
        // Compares addresses, so an equal but separate transaction would not pass.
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
        // The same wrapper inserts 1000 twice, so the duplicate arises within its own work and
        // needs no row from another case.
        TZapytanie q(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
        q.ParamByName(QStringLiteral("ID")).setInt(1000);
        QVERIFY(q.Execute());
        q.ChangeSQL(QStringLiteral("INSERT INTO T (ID) VALUES (1000)"));
        QVERIFY(!q.Execute());
        QVERIFY(q.failed());
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("TZapytanie.Execute nie powiodło się.Treść błędu : \"")),
                 qPrintable(shown[0]));
        // The server's text may name the constraint either way, so one of the two words is enough.
        QVERIFY(shown[0].contains(QStringLiteral("PRIMARY")) || shown[0].contains(QStringLiteral("unique")));
        // The message closes with the SQL that failed, here the one given to ChangeSQL() and not
        // the statement that ran before it.
        QVERIFY(shown[0].endsWith(QStringLiteral("\"SQL=\"INSERT INTO T (ID) VALUES (1000)\"")));
        // A statement the server cannot prepare is reported the same way.
        TZapytanie bad(QStringLiteral("SELECT NIE_MA FROM T"));
        // The unknown column does not make the constructor throw; the error shows up as a false
        // result from Execute().
        QVERIFY(!bad.Execute());
        QCOMPARE(shown.size(), 2);
    }

    void failedWrapperCommitsNothing()
    {
        {
            // The block ends the wrapper before the count, since its destructor is where a commit
            // would happen.
            TZapytanie q(QStringLiteral("INSERT INTO T (ID, NAZWA) VALUES (:ID, :N)"));
            q.ParamByName(QStringLiteral("ID")).setInt(2000);
            q.ParamByName(QStringLiteral("N")).setString(QStringLiteral("niedokończony"));
            QVERIFY(q.Execute());
            q.ChangeSQL(QStringLiteral("INSERT INTO T (ID) VALUES (2000)"));
            QVERIFY(!q.Execute());
        }
        // The wrapper's earlier statement went with the failure: nothing of it was committed.
        QCOMPARE(shown.size(), 1);
        // Asked from a second attachment, because dm->Tr() would also count a row that was merely
        // pending.
        fdb::Database other;
        TestDb::open(other, dm->DB().params().database);
        fdb::Transaction tr(other);
        fdb::Query q(tr, QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE ID = 2000"));
        q.execute();
        QCOMPARE(q.field(QStringLiteral("N")).asInt(), 0);
    }

    void transactionRollbackLeavesNothing()
    {
        fdb::Transaction tr(dm->DB());
        {
            // The transaction is not active yet, so the guard starts it and owns its end. The
            // query is declared after the guard and is therefore destroyed before the rollback.
            fdb::TransactionGuard guard(tr);
            fdb::Query q(tr, QStringLiteral("INSERT INTO T (ID) VALUES (500)"));
            q.execute();
            // no commit: the guard rolls back
        }
        fdb::Query q(dm->Tr(), QStringLiteral("SELECT COUNT(*) AS N FROM T WHERE ID = 500"));
        q.execute();
        QCOMPARE(q.field(QStringLiteral("N")).asInt(), 0);
    }

    // Mistakes of the calling code are refused with their own error, naming what is wrong and
    // carrying the statement, instead of running with a NULL or reading one.
    void refused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("given"); // parameters set (to 1) before execute
        QTest::addColumn<int>("nexts"); // -1: not executed; else next() calls after execute
        QTest::addColumn<QString>("read"); // how the field `named` is read; empty: execute is refused
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("named"); // what the message names

        // NAZWA allows NULL, so without the refusal this insert would succeed and quietly store
        // one.
        QTest::newRow("parameter never set") << "INSERT INTO T (ID, NAZWA) VALUES (:ID, :NAZWA)"
                                             << QStringList{"ID"} << 0 << QString() << "UnsetParameterError"
                                             << "NAZWA";
        QTest::newRow("parameter used twice, never set")
            << "SELECT ID FROM T WHERE ID = :ID OR ID = :ID + 1" << QStringList{} << 0 << QString()
            << "UnsetParameterError"
            << "ID";
        // Two marks reach the server but only one has a name. The message has to contain the 2.
        QTest::newRow("named and positional parameters mixed")
            << "SELECT ID FROM T WHERE ID = :ID OR ID = ?" << QStringList{"ID"} << 0 << QString()
            << "ParameterCountError"
            << "2";
        // With -1 the statement is not executed at all, and the error still has to name the field.
        QTest::newRow("read before execute") << "SELECT ID FROM T" << QStringList{} << -1 << "asInt"
                                             << "NoCurrentRowError"
                                             << "ID";
        // One next() moves past the single row; the 7 it held must not be handed out again.
        QTest::newRow("read past the last row")
            << "SELECT 7 AS N FROM RDB$DATABASE" << QStringList{} << 1 << "asInt"
            << "NoCurrentRowError"
            << "N";
        // Row 1 does not exist, so there is no current row straight after execute().
        QTest::newRow("read from no rows")
            << "SELECT ID FROM T WHERE ID = :ID" << QStringList{"ID"} << 0 << "asInt"
            << "NoCurrentRowError"
            << "ID";
        // The last value really was NULL, so a stale answer of true would look right; the test for
        // NULL needs a current row too.
        QTest::newRow("NULL test past the last row")
            << "SELECT NULL AS N FROM RDB$DATABASE" << QStringList{} << 1 << "isNull"
            << "NoCurrentRowError"
            << "N";
        // A DOUBLE cannot hold 0.1 exactly, while Money is exact, so the conversion is refused
        // instead of rounded.
        QTest::newRow("money from a DOUBLE column")
            << "SELECT CAST(0.1 AS DOUBLE PRECISION) AS ILE FROM RDB$DATABASE" << QStringList{} << 0
            << "asMoney"
            << "MoneyFromDoubleError"
            << "ILE";
    }

    void refused()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, given);
        QFETCH(int, nexts);
        QFETCH(QString, read);
        QFETCH(QString, error);
        QFETCH(QString, named);
        fdb::Query q(dm->Tr(), sql);
        for (const QString &name : given)
            q.param(name).setInt(1);
        // The parameters are set before the try: the refusal has to come from execute(), next() or
        // the read, and a throw while setting them would fail the case.
        try {
            if (nexts >= 0) {
                q.execute();
                for (int i = 0; i < nexts; ++i)
                    q.next();
            }
            // For the rows with an empty read none of these branches runs, so a statement that was
            // wrongly accepted reaches QFAIL.
            if (read == QLatin1String("isNull"))
                (void)q.field(named).isNull();
            else if (read == QLatin1String("asMoney"))
                (void)q.field(named).asMoney();
            else if (read == QLatin1String("asInt"))
                (void)q.field(named).asInt();
            QFAIL("not refused");
        } catch (const fdb::QueryError &e) {
            QCOMPARE(refusalName(e), error);
            // The error carries the statement as the caller wrote it, with :ID and not the
            // question mark sent to the server.
            QCOMPARE(e.sql(), sql);
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
            QVERIFY2(QString::fromUtf8(e.what()).contains(sql), e.what());
        }
        // A refused statement wrote nothing.
        fdb::Query count(dm->Tr(), QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = 1"));
        count.execute();
        QCOMPARE(count.field(0).asInt(), 0);
        dm->Tr().rollbackRetaining();
    }

    // The refusal leaves the query whole: given the missing value, the same query runs.
    void refusedQueryRunsOnceComplete()
    {
        fdb::Query ins(dm->Tr(), QStringLiteral("INSERT INTO T (ID, NAZWA) VALUES (:ID, :NAZWA)"));
        // Set once and not again: the value has to survive the refused execute() below.
        ins.param(QStringLiteral("ID")).setInt(800);
        QVERIFY_THROWS_EXCEPTION(fdb::UnsetParameterError, ins.execute());
        // An explicit NULL counts as a value given, unlike a parameter nobody touched.
        ins.param(QStringLiteral("NAZWA")).setNull();
        ins.execute();
        QCOMPARE(ins.rowsAffected(), 1);
        // Hand-written positional parameters are named by their place.
        fdb::Query sel(dm->Tr(), QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = ? AND NAZWA IS NULL"));
        sel.prepare();
        // Places count from 1 and are passed as text. Finding row 800 with NAZWA IS NULL also
        // confirms that the NULL above was stored.
        sel.param(QStringLiteral("1")).setInt(800);
        sel.execute();
        QCOMPARE(sel.field(0).asInt(), 1);
        dm->Tr().rollbackRetaining();
    }

    // Text is sent with its whole length: whatever the column holds comes back exactly, and text
    // longer than the column is refused, never stored cut.
    void longText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");

        // Exactly fills the column in characters. In UTF-8 the letter takes two bytes, so a limit
        // counted in bytes would wrongly refuse or cut it.
        QTest::newRow("VARCHAR(8000) full of Polish letters") << QString(8000, QChar(0x0142)) << true;
        QTest::newRow("one character too many") << QString(8001, QLatin1Char('x')) << false;
        // This letter takes two bytes in UTF-8, which makes 40,000 against the 32,765 a VARCHAR
        // may have.
        QTest::newRow("more bytes than any VARCHAR holds") << QString(20000, QChar(0x0105)) << false;
        // 70 000 bytes: a 16-bit length would have sent the first 4 464 of them.
        QTest::newRow("longer than 16 bits count") << QString(70000, QLatin1Char('x')) << false;
    }

    void longText()
    {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        // Each data row inserts ID 1 in its own transaction and rolls it back, so the key is free
        // for the next one.
        fdb::Transaction tr(dm->DB());
        tr.start();
        fdb::Query ins(tr, QStringLiteral("INSERT INTO L (ID, TRESC) VALUES (1, :T)"));
        ins.param(QStringLiteral("T")).setString(text);
        if (stored) {
            ins.execute();
        } else {
            // Here setString() accepts the text and execute() refuses it, unlike characters
            // outside the code page, which fail on setting.
            QVERIFY_THROWS_EXCEPTION(fdb::DbError, ins.execute());
        }
        // The same transaction reads its own uncommitted row, and after a refusal this also shows
        // that it can still be used.
        fdb::Query sel(tr, QStringLiteral("SELECT TRESC FROM L WHERE ID = 1"));
        sel.execute();
        QCOMPARE(!sel.eof(), stored);
        if (stored)
            QCOMPARE(sel.field(0).asString(), text);
        tr.rollback();
    }

    // A guard given an active transaction works under a savepoint: rolling it back keeps the
    // work before it, committing it commits nothing, and the commit stays the owner's.
    void nestedTransactionGuard_data()
    {
        QTest::addColumn<bool>("innerCommits");
        QTest::addColumn<bool>("outerCommits");
        QTest::addColumn<QList<int>>("committed");

        QTest::newRow("inner rolled back, outer committed") << false << true << QList<int>{900};
        QTest::newRow("both committed") << true << true << QList<int>{900, 901};
        // The inner commit only hands 901 over to the outer guard, so when that one leaves without
        // a commit both rows go.
        QTest::newRow("inner committed, outer rolled back") << true << false << QList<int>{};
        QTest::newRow("both rolled back") << false << false << QList<int>{};
    }

    void nestedTransactionGuard()
    {
        QFETCH(bool, innerCommits);
        QFETCH(bool, outerCommits);
        QFETCH(QList<int>, committed);
        fdb::Transaction tr(dm->DB());
        {
            // The transaction is idle, so this guard starts it and is not nested; the next guard
            // finds it active and is.
            fdb::TransactionGuard outer(tr);
            QVERIFY(!outer.nested());
            insertId(tr, 900);
            {
                fdb::TransactionGuard inner(tr);
                QVERIFY(inner.nested());
                insertId(tr, 901);
                if (innerCommits)
                    inner.commit();
            }
            // The inner guard ended neither the transaction nor the work before it.
            QVERIFY(tr.isActive());
            fdb::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = 900"));
            q.execute();
            QCOMPARE(q.field(0).asInt(), 1);
            // The query would otherwise live to the end of the block and still be open when the
            // outer guard commits.
            q.close();
            // Even after inner.commit() another attachment sees neither row.
            QCOMPARE(committedIds(900, 901), QList<int>{});
            if (outerCommits)
                outer.commit();
        }
        QCOMPARE(committedIds(900, 901), committed);
        // The next data row inserts 900 again and would hit the primary key if a committed one
        // were left.
        TestDb::exec(dm->DB(), QStringLiteral("DELETE FROM T WHERE ID BETWEEN 900 AND 901"));
    }

    // A guard on the shared transaction never commits or rolls back the work already in it.
    void guardOnAnActiveTransactionLeavesEarlierWork()
    {
        // Started by hand, so both guards below find it active and the commit stays with this
        // method.
        fdb::Transaction tr(dm->DB());
        tr.start();
        insertId(tr, 910);
        {
            fdb::TransactionGuard guard(tr);
            insertId(tr, 911);
            guard.commit();
        }
        {
            fdb::TransactionGuard guard(tr);
            // Left without a commit, so the guard goes back to its savepoint: 912 disappears,
            // while 910 and 911 stay pending.
            insertId(tr, 912);
        }
        QVERIFY(tr.isActive());
        QCOMPARE(committedIds(910, 912), QList<int>{});
        tr.commit();
        // The owner's commit stores what the guards left: 910 from before them and 911 from the
        // committed one.
        QCOMPARE(committedIds(910, 912), (QList<int>{910, 911}));
        TestDb::exec(dm->DB(), QStringLiteral("DELETE FROM T WHERE ID BETWEEN 910 AND 912"));
    }

    void uniqueViolationIsRecognised()
    {
        // The first 600 has to be committed: while pending in another transaction it could make
        // the second insert wait or end in a lock conflict instead of a duplicate error.
        TestDb::exec(dm->DB(), QStringLiteral("INSERT INTO T (ID) VALUES (600)"));
        fdb::Query q(dm->Tr(), QStringLiteral("INSERT INTO T (ID) VALUES (600)"));
        try {
            q.execute();
            QFAIL("duplicate key accepted");
        } catch (const fdb::DbError &e) {
            // Callers can tell a duplicate key from other failures by this flag, without searching
            // the server's message.
            QVERIFY(e.isUniqueViolation());
        }
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its generated .moc has to be included after it
// or the program would not link.
FEDMIR_TEST_GUILESS_MAIN(TestDataLayer)
#include "test_datalayer.moc"
