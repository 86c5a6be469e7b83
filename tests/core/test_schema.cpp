// The facility database as the creation script builds it: every named object, the rules the
// database keeps by itself (derived columns, advance issues, keys) and the unique constraints
// that keep data whole when two workstations work at once.
#include "core/Money.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QDate>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Runs real statements against a copy of the facility database and reads the results back, so what
// is tested is the work of the database's own triggers, views, procedures and constraints. Most
// tests share one connection and get a transaction from init() that cleanup() rolls back, so their
// rows do not meet. The small helpers insert a minimal row and return its key, which the next
// helper takes: guardian, advance, ledger entry, then the issue that ties an advance to an entry.
// The test with two workstations needs committed data and therefore opens a copy of its own.
class TestSchema : public QObject
{
    Q_OBJECT

private:
    // Declared before the transaction, which refers to it: members are destroyed in reverse order,
    // so the transaction goes first.
    fdb::Database db;
    std::unique_ptr<fdb::Transaction> work;

    // Runs a statement with its ":NAME" parameters taken from `values`.
    void exec(const QString &sql, const QVariantMap &values = {}) { TestDb::exec(*work, sql, values); }

    // The first column of the first row (or of a RETURNING clause) as text; "NULL" for null,
    // "-" when there is no row. Money comes back as "12.3400", dates as "2024-02-10".
    QString value(const QString &sql, const QVariantMap &values = {})
    {
        // One Query serves both SELECT and INSERT ... RETURNING, since a returned row is read like
        // a fetched one. Further rows are ignored, so a statement whose row order matters must
        // return just one.
        fdb::Query q(*work, sql);
        bind(q, values);
        q.execute();
        if (q.eof())
            return u"-"_s;
        // Null is tested before conversion, so that a missing value cannot pass for an empty text
        // or a zero in a comparison.
        const fdb::Field f = q.field(0);
        if (f.isNull())
            return u"NULL"_s;
        // A negative scale marks a number with decimal places. It is read as Money so that its
        // text has the same form as that of amount(), and the two can be compared as strings.
        if (f.scale() < 0)
            return f.asMoney().toPlainString();
        return f.asString();
    }

    // Text that is no whole number turns into 0, and so do "NULL" and "-". Tests that need a key
    // therefore check that it is above 0. Amounts do not belong here: "25.0000" would give 0 as
    // well.
    int intValue(const QString &sql, const QVariantMap &values = {}) { return value(sql, values).toInt(); }

    // Names are given without the colon: "G" fills ":G". A name used twice in a statement is bound
    // once, as objectColumns does with :N and :C.
    static void bind(fdb::Query &q, const QVariantMap &values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            q.param(it.key()).setVariant(it.value());
    }

    // An amount as value() shows it ("25.0000"), and the same amount as a parameter.
    static QString amount(qint64 grosze) { return Money::fromGrosze(grosze).toPlainString(); }
    // Tests count in grosze to keep to whole numbers: 2500 is 25.00, which amount() shows as
    // "25.0000".
    static QVariant money(qint64 grosze) { return QVariant::fromValue(Money::fromGrosze(grosze)); }

    int newGuardian()
    {
        // The key is left out of the INSERT, and RETURNING brings back the one the database
        // assigned. The other helpers that insert rows do the same.
        return intValue(u"INSERT INTO OPIEKUNOWIE (NOTATKA) VALUES ('t') RETURNING IDOPIEKUNA"_s);
    }

    int newAdvance(int guardian, qint64 grosze)
    {
        // POZOSTALO and WYDANO are not given: the database works them out, and the advance tests
        // read them back.
        return intValue(u"INSERT INTO ZALICZKI (IDOPIEKUNA, KWOTA, CEL_ZALICZKI, DATA_PRZYJECIA) "
                        "VALUES (:G, :K, 'Zaliczka', DATE '2024-01-02') RETURNING IDZALICZKI"_s,
                        {{u"G"_s, guardian}, {u"K"_s, money(grosze)}});
    }

    // A settlement from advances (operation type 9): a positive ledger entry.
    int newSettlement(int guardian, qint64 grosze)
    {
        // The key returned here goes into IDFINANSE of the issues. The entry's amount should be
        // the sum of those issues, since deleting an issue takes its amount off the entry.
        return intValue(u"INSERT INTO FINANSE (IDOPIEKUNA, TYPOPERACJI, KWOTA, OPIS, DATANALEZNOSCI, "
                        "DATAKSIEGOWANIA, TYLKODOODCZYTU) VALUES (:G, 9, :K, 'Rozliczenie zaliczki', "
                        "DATE '2024-01-31', DATE '2024-01-31', 0) RETURNING IDFINANSE"_s,
                        {{u"G"_s, guardian}, {u"K"_s, money(grosze)}});
    }

    int newIssue(int advance, int entry, qint64 grosze)
    {
        // Inserting this row is what lowers the rest of the advance; the tests make no separate
        // UPDATE of ZALICZKI for it.
        return intValue(u"INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, IDFINANSE, KWOTA, DATA_ROZDYSPONOWANIA) "
                        "VALUES (:Z, :F, :K, DATE '2024-01-31') RETURNING IDZALICZKIWYDANIA"_s,
                        {{u"Z"_s, advance}, {u"F"_s, entry}, {u"K"_s, money(grosze)}});
    }

    // A column name cannot be a statement parameter, so it is put into the text, while the
    // advance's key is bound in the normal way.
    QString advanceColumn(const char *column, int advance)
    {
        // The column name comes from the callers below, never from outside.
        return value(u"SELECT %1 FROM ZALICZKI WHERE IDZALICZKI = :Z"_s.arg(QLatin1String(column)),
                     {{u"Z"_s, advance}});
    }

    QString rest(int advance) { return advanceColumn("POZOSTALO", advance); }

private Q_SLOTS:
    // Runs once, before the first test. The copy is shared by the tests, so a change that is
    // committed, or that a rollback does not undo, stays visible to those that follow.
    void initTestCase() { TestDb::open(db, TestDb::freshCopy(u"schema"_s)); }

    // Every test works in a transaction of its own that is rolled back afterwards.
    void init()
    {
        // Qt Test calls init() and cleanup() around each data row too, so a row does not see what
        // the row before it inserted. Generators are the exception: Firebird does not take their
        // values back on rollback, so keys go on rising from test to test.
        work = std::make_unique<fdb::Transaction>(db);
        work->start();
    }

    void cleanup()
    {
        // A failed check returns from the test early, but cleanup() still runs and undoes whatever
        // the test had done by then.
        if (work && work->isActive())
            work->rollback();
        // The transaction has to be gone before cleanupTestCase() closes the connection it belongs
        // to.
        work.reset();
    }

    void cleanupTestCase() { db.close(); }

    // ---- the named objects ---------------------------------------------------------------

    void objectExists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        // A table added to or dropped from the creation script needs the same change in this list;
        // a table missing from it is simply not checked.
        const char *tables[] = {
            "SYSTEM",
            "UZYTKOWNICY",
            "GRUPYPRAWA",
            "AKTYWNOSC",
            "RODZAJEAKTYWNOSCI",
            "DANEPRZEDSZKOLA",
            "ZAMKNIETE_MIESIACE",
            "DZIECI",
            "DZIECIGRUPY",
            "OPIEKUNOWIE",
            "OPIEKUNOWIEDETAIL",
            "TYPYDOKUMENTOWTOZSAMOSCI",
            "RACHUNKI",
            "GRUPY",
            "WYCHOWAWCY",
            "WYCHOWAWCYGRUPY",
            "SALE",
            "PROVINCE",
            "DISTRICT",
            "COMMUNE",
            "TYPYMIEJSCOWOSCI",
            "DZIENNIKOBECNOSC",
            "DZIENNIKODLICZENIA",
            "DZIENNIKPLANDNIA",
            "DZIENNIKZAPISPRACY",
            "SWIETA",
            "CZYTNIKIKART",
            "CZYTNIKIUPRAWNIENIA",
            "KARTYZBLIZENIOWE",
            "CZYTNIKIZDARZENIA",
            "TYPYOPLATKATEGORIE",
            "TYPYOPLAT",
            "DZIECIOPLATY",
            "FINANSE",
            "TYPYWPLAT",
            "ZALICZKI",
            "ZALICZKIWYDANIA",
            "RACHUNKI_FIRMOWE",
            "PRZELEWY",
            "PRZELEWY_STATUSY",
            "WYCIAGI",
            "ZAJECIADODATKOWE",
            "ZAJECIADODATKOWETERMINY",
            "ZAJECIADODATKOWEOKIENKA",
            "GRUPYZAJECIADODATKOWE",
            "MAIL_KONTASMTP",
            "MAIL_LOG",
            "MAIL_STRINGS",
        };
        const char *views[] = {
            "OPIEKUNOWIEDOMYSLNI",
            "V_NAZWISKAOPIEKUNOW",
            "V_NAZWISKAOPIEKUNOWDODATKOWYCH",
            "V_DZIECIOPIEKUNA",
            "V_RACHUNKIBANKOWEOPIEKUNA",
            "V_SALDOOPIEKUNA",
            "V_SALDOOPIEKUNABEZPRZENIESIEN",
            "V_ZALICZKI",
            "WLASCICIELKARTY",
        };
        const char *procedures[] = {
            "P_SALDOOPIEKUNA",      "P_SALDOOPIEKUNABEZPRZENIESIEN", "P_NALEZNOSCI_DZIECI",
            "P_WYKAZ_UCZESZCZANIA", "P_ZAJECIA_WYCHOWAWCY",
        };
        // The names follow no single pattern, such as GEN_DZIECI_ID beside RACHUNKI_GEN and
        // GEN_TYPYOPLATKATEGORIE, so they are written out instead of being built from the table
        // names.
        const char *generators[] = {
            "GEN_CZYTNIKIKART_ID",
            "GEN_CZYTNIKIUPRAWNIENIA_ID",
            "GEN_DZIECI_ID",
            "GEN_DZIECIOPLATY_ID",
            "GEN_DZIENNIKOBECNOSC_ID",
            "GEN_DZIENNIKODLICZENIA_ID",
            "GEN_DZIENNIKPLANDNIA_ID",
            "GEN_DZIENNIKZAPISPRACY_ID",
            "GEN_FINANSE_ID",
            "GEN_GRUPY_ID",
            "GEN_GRUPYZAJECIADODATKOWE_ID",
            "GEN_KARTYZBLIZENIOWE_ID",
            "GEN_MAIL_KONTASMTP_ID",
            "GEN_OPIEKUNOWIE_ID",
            "GEN_OPIEKUNOWIEDETAIL_ID",
            "GEN_SALE_ID",
            "GEN_SWIETA_ID",
            "GEN_TYPYDOKUMENTOWTOZSAMOSCI_ID",
            "GEN_TYPYOPLATKATEGORIE",
            "GEN_TYPYWPLAT_ID",
            "GEN_WYCHOWAWCY_ID",
            "GEN_WYCHOWAWCYGRUPY",
            "GEN_ZAJECIADODATKOWE_ID",
            "GEN_ZAJECIADODATKOWEOKIENKA_ID",
            "GEN_ZAJECIADODATKOWETERMINY_ID",
            "PRZELEWY_GEN",
            "RACHUNKI_GEN",
            "RACHUNKI_FIRMOWE_GEN",
            "ZALICZKI_GEN",
            "ZALICZKIWYDANIA_GEN",
            // the keys the database assigns by itself
            "GEN_UZYTKOWNICY_ID",
            "GEN_DZIECIGRUPY_ID",
            "GEN_GRUPYPRAWA_ID",
            "GEN_CZYTNIKIZDARZENIA_ID",
            "GEN_MAIL_LOG_ID",
        };
        // The kind is part of the row name, so a failure tells which sort of object is absent and
        // not just its name.
        for (const char *n : tables)
            QTest::addRow("table %s", n) << u"table"_s << QString::fromLatin1(n);
        for (const char *n : views)
            QTest::addRow("view %s", n) << u"view"_s << QString::fromLatin1(n);
        for (const char *n : procedures)
            QTest::addRow("procedure %s", n) << u"procedure"_s << QString::fromLatin1(n);
        for (const char *n : generators)
            QTest::addRow("generator %s", n) << u"generator"_s << QString::fromLatin1(n);
    }

    void objectExists()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QString sql;
        // Firebird lists tables and views together in RDB$RELATIONS; only a view has RDB$VIEW_BLR
        // filled in. Without that condition a view would pass for a table of the same name.
        if (kind == "table"_L1)
            sql = u"SELECT COUNT(*) FROM RDB$RELATIONS "
                  "WHERE RDB$RELATION_NAME = :N AND RDB$VIEW_BLR IS NULL"_s;
        else if (kind == "view"_L1)
            sql = u"SELECT COUNT(*) FROM RDB$RELATIONS "
                  "WHERE RDB$RELATION_NAME = :N AND RDB$VIEW_BLR IS NOT NULL"_s;
        else if (kind == "procedure"_L1)
            sql = u"SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N"_s;
        else
            sql = u"SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N"_s;
        // Firebird stores unquoted names in capitals, so the lists have to be in capitals as well.
        // A lower-case name would give 0 even when the object exists.
        QCOMPARE(intValue(sql, {{u"N"_s, name}}), 1);
    }

    // The columns the program and the report templates read from views and procedures.
    void objectColumns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("columns");
        // The object's name doubles as the row name, so an object is listed once with its columns
        // together.
        const auto row = [](const char *name, const QStringList &columns) {
            QTest::newRow(name) << QString::fromLatin1(name) << columns;
        };
        row("OPIEKUNOWIEDOMYSLNI", {u"IDOPIEKUNA"_s, u"NAZWISKOOPIEKUNA"_s});
        row("V_NAZWISKAOPIEKUNOW", {u"IDOPIEKUNA"_s, u"NAZWISKA"_s, u"UWAGI"_s});
        row("V_NAZWISKAOPIEKUNOWDODATKOWYCH", {u"IDOPIEKUNA"_s, u"NAZWISKA"_s});
        row("V_DZIECIOPIEKUNA", {u"IDOPIEKUNA"_s, u"LICZBA"_s, u"NAZWISKA"_s});
        row("V_RACHUNKIBANKOWEOPIEKUNA", {u"IDOPIEKUNA"_s, u"RACHUNKIBANKOWE"_s});
        row("V_SALDOOPIEKUNA", {u"IDOPIEKUNA"_s, u"SALDO"_s});
        row("V_SALDOOPIEKUNABEZPRZENIESIEN", {u"IDOPIEKUNA"_s, u"SALDO"_s});
        row("V_ZALICZKI", {u"IDOPIEKUNA"_s, u"POZOSTALEZALICZKI"_s});
        row("WLASCICIELKARTY",
            {u"IDWLASCICIELA"_s, u"RODZAJWLASCICIELA"_s, u"NAZWISKO"_s, u"NAZWISKOWRAZZTYTULEM"_s,
             u"USUNIETY"_s});
        row("P_SALDOOPIEKUNA", {u"SALDO"_s});
        row("P_SALDOOPIEKUNABEZPRZENIESIEN", {u"SALDO"_s});
        row("P_NALEZNOSCI_DZIECI", {u"IDDZIECKA"_s});
        row("P_WYKAZ_UCZESZCZANIA",
            {u"LICZBAGODZINOBECNYCH"_s, u"LICZBAGODZINNIEOBECNYCH"_s, u"OBECNEODGODZINY"_s,
             u"OBECNEDOGODZINY"_s, u"OBECNEODPELNEJGODZINY"_s, u"OBECNEDOPELNEJGODZINY"_s,
             u"DEKLAROWANALICZBAGODZIN"_s});
        // Columns that the calendar, journal and card reader code read besides the table list.
        row("SWIETA", {u"DZIENTYGODNIA"_s});
        row("KARTYZBLIZENIOWE", {u"IDDZIECKA"_s});
    }

    void objectColumns()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, columns);
        for (const QString &c : columns) {
            // One query serves relations and procedures: a name found in one catalogue adds 0 from
            // the other. Parameter type 1 means output, so an input parameter of the same name
            // does not count. RDB$DATABASE has a single row and is there just to give the SELECT
            // something to read from.
            const int n = intValue(u"SELECT (SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                                   "WHERE RDB$RELATION_NAME = :N AND RDB$FIELD_NAME = :C) + "
                                   "(SELECT COUNT(*) FROM RDB$PROCEDURE_PARAMETERS "
                                   "WHERE RDB$PROCEDURE_NAME = :N AND RDB$PARAMETER_NAME = :C "
                                   "AND RDB$PARAMETER_TYPE = 1) FROM RDB$DATABASE"_s,
                                   {{u"N"_s, name}, {u"C"_s, c}});
            QVERIFY2(n == 1, qPrintable(name + u'.' + c));
        }
    }

    // Has to run before the tests that add operators. The last check expects key 2, and a
    // generator does not go back on rollback, so an operator inserted earlier would push the new
    // key to 3. Qt Test runs the slots in the order they are declared.
    void initialRows()
    {
        // The text is compared exactly, so raising this value in the creation script means
        // changing it here too.
        QCOMPARE(value(u"SELECT WARTOSC FROM SYSTEM WHERE NAZWA = 'Wersja bazy' AND IDUZYTKOWNIKA = 0"_s),
                 u"57"_s);
        // The main operator: key 1, no password, all 144 rights, not deleted.
        QCOMPARE(value(u"SELECT PRAWA FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = 1"_s), QString(144, u'1'));
        // Joining text with NULL gives NULL in SQL, so COALESCE is needed: a null and an empty
        // password both read as "|0".
        QCOMPARE(value(u"SELECT COALESCE(HASLO, '') || '|' || USUNIETY FROM UZYTKOWNICY "
                       "WHERE IDUZYTKOWNIKA = 1"_s),
                 u"|0"_s);
        QCOMPARE(intValue(u"SELECT COUNT(*) FROM DANEPRZEDSZKOLA"_s), 1);
        QCOMPARE(intValue(u"SELECT COUNT(*) FROM PROVINCE"_s), 16);
        // Province keys are not a running number: there are 16 rows, yet this one has key 26. The
        // name also shows that Polish letters come through the script unchanged.
        QCOMPARE(value(u"SELECT NAME FROM PROVINCE WHERE IDPROVINCE = 26"_s), u"świętokrzyskie"_s);
        QCOMPARE(value(u"SELECT NAZWA FROM RODZAJEAKTYWNOSCI WHERE IDRODZAJUAKTYWNOSCI = 15"_s),
                 u"Przeliczenie miesiąca"_s);
        // A new operator inserted as the settings page does it gets the next key and is not deleted.
        QCOMPARE(value(u"INSERT INTO UZYTKOWNICY (NAZWISKO, HASLO, PRAWA) VALUES ('Nowy', '', '1') "
                       "RETURNING IDUZYTKOWNIKA || '|' || USUNIETY"_s),
                 u"2|0"_s);
    }

    // ---- advances and their issues -------------------------------------------------------

    void issueLowersRestAndDeletingEntryRestoresIt()
    {
        // Worked through: an advance of 100.00 pays 25.00, so 75.00 remains and 25.00 is given
        // out. With the entry deleted, the figures are back at 100.00 and 0.00.
        const int g = newGuardian();
        const int z = newAdvance(g, 10000);
        const int f = newSettlement(g, 2500);
        newIssue(z, f, 2500);
        QCOMPARE(rest(z), amount(7500));
        QCOMPARE(advanceColumn("WYDANO", z), amount(2500));

        // Just the ledger entry is deleted here. The issue has to go with it, and its removal has
        // to give the money back to the advance.
        exec(u"DELETE FROM FINANSE WHERE IDFINANSE = :F"_s, {{u"F"_s, f}});
        QCOMPARE(intValue(u"SELECT COUNT(*) FROM ZALICZKIWYDANIA WHERE IDFINANSE = :F"_s, {{u"F"_s, f}}), 0);
        QCOMPARE(rest(z), amount(10000));
        QCOMPARE(advanceColumn("WYDANO", z), amount(0));
    }

    void deletingEntryPaidFromTwoAdvancesRestoresBoth()
    {
        // An entry of 30.00 is paid with 20.00 from the first advance and 10.00 from the second.
        // Its deletion has to reach both issues, giving 50.00 again on each side; handling one
        // issue alone would leave the other advance short.
        const int g = newGuardian();
        const int z1 = newAdvance(g, 5000);
        const int z2 = newAdvance(g, 5000);
        const int f = newSettlement(g, 3000);
        newIssue(z1, f, 2000);
        newIssue(z2, f, 1000);
        exec(u"DELETE FROM FINANSE WHERE IDFINANSE = :F"_s, {{u"F"_s, f}});
        QCOMPARE(rest(z1), amount(5000));
        QCOMPARE(rest(z2), amount(5000));
    }

    // Deleting one issue of a settlement paid by `issues` (grosze, each from its own advance of
    // 100.00): the entry shrinks by that issue, or goes when nothing of it is left.
    void deletingIssue_data()
    {
        QTest::addColumn<QList<int>>("issues");
        // Position in the issues list, not a key: the keys are not known until deletingIssue()
        // inserts the rows.
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QString>("entryAfter"); // "-": the entry is gone

        QTest::newRow("only issue of 25.00 deletes the payment") << QList<int>{2500} << 0 << u"-"_s;
        QTest::newRow("10.00 of 10.00 + 15.00 leaves 15.00") << QList<int>{1000, 1500} << 0 << amount(1500);
        QTest::newRow("15.00 of 10.00 + 15.00 leaves 10.00") << QList<int>{1000, 1500} << 1 << amount(1000);
    }

    void deletingIssue()
    {
        QFETCH(QList<int>, issues);
        QFETCH(int, deleted);
        QFETCH(QString, entryAfter);

        const int g = newGuardian();
        qint64 total = 0;
        for (int i : issues)
            total += i;
        // The entry comes first because the issues need its key, and it gets the whole total: 1000
        // + 1500 makes 25.00.
        const int f = newSettlement(g, total);
        QList<int> advances, keys;
        // Both lists are filled in step, so advances[i] is the advance that issue keys[i] was
        // taken from.
        for (int i : issues) {
            advances << newAdvance(g, 10000);
            keys << newIssue(advances.last(), f, i);
        }

        // The statement of the issue window's "Usuń".
        exec(u"DELETE FROM ZALICZKIWYDANIA WHERE IDZALICZKIWYDANIA = :OLD_IDZALICZKIWYDANIA"_s,
             {{u"OLD_IDZALICZKIWYDANIA"_s, keys[deleted]}});

        // This goes the opposite way to deleting an entry: the entry follows its issues. From
        // 25.00, deleting the 10.00 issue leaves 15.00. Deleting a sole issue would leave 0, so
        // the entry itself goes and value() returns "-".
        QCOMPARE(value(u"SELECT KWOTA FROM FINANSE WHERE IDFINANSE = :F"_s, {{u"F"_s, f}}), entryAfter);
        QCOMPARE(rest(advances[deleted]), amount(10000));
        // The other advances must not move. When the 10.00 issue goes, the advance that paid 15.00
        // still has 85.00 left.
        for (int i = 0; i < issues.size(); ++i) {
            if (i != deleted)
                QCOMPARE(rest(advances[i]), amount(10000 - issues[i]));
        }
    }

    void returnOfRestSetsReturnDate()
    {
        const int g = newGuardian();
        const int z = newAdvance(g, 4000);
        // 10.00 out of 40.00 is spent, so 30.00 remains and the advance has no return date yet.
        newIssue(z, newSettlement(g, 1000), 1000);
        QCOMPARE(advanceColumn("DATA_ZWROTU", z), u"NULL"_s);

        // No IDFINANSE is given: an issue without a ledger entry is how a return of money to the
        // guardian is stored. The 30.00 is exactly what was left, so the rest comes to 0.
        exec(u"INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, KWOTA, DATA_ROZDYSPONOWANIA) VALUES (:Z, :K, :D)"_s,
             {{u"Z"_s, z}, {u"K"_s, money(3000)}, {u"D"_s, QDate(2024, 2, 10)}});
        QCOMPARE(rest(z), amount(0));
        // The date comes from the DATA_ROZDYSPONOWANIA of the return, not from the day the test
        // runs.
        QCOMPARE(advanceColumn("DATA_ZWROTU", z), u"2024-02-10"_s);

        // The return pays no ledger entry: deleting it gives the rest back and touches no entry.
        const int entries = intValue(u"SELECT COUNT(*) FROM FINANSE"_s);
        // The condition on IDFINANSE picks the return and leaves the 10.00 issue alone. That is
        // why the rest goes back to 30.00 and not to the full 40.00, and why the number of entries
        // stays the same.
        exec(u"DELETE FROM ZALICZKIWYDANIA WHERE IDZALICZKI = :Z AND IDFINANSE IS NULL"_s, {{u"Z"_s, z}});
        QCOMPARE(rest(z), amount(3000));
        QCOMPARE(advanceColumn("DATA_ZWROTU", z), u"NULL"_s);
        QCOMPARE(intValue(u"SELECT COUNT(*) FROM FINANSE"_s), entries);
    }

    void derivedAdvanceColumnsIgnoreWrites()
    {
        const int g = newGuardian();
        const int z = newAdvance(g, 10000);
        newIssue(z, newSettlement(g, 4000), 4000);
        // The statement succeeds, but the values written are replaced by the derived ones: 100.00
        // less the 40.00 issued is 60.00. Code that writes a stale rest therefore cannot spoil it.
        exec(u"UPDATE ZALICZKI SET POZOSTALO = 999, WYDANO = 0 WHERE IDZALICZKI = :Z"_s, {{u"Z"_s, z}});
        QCOMPARE(rest(z), amount(6000));
        QCOMPARE(advanceColumn("WYDANO", z), amount(4000));
        // Changing the advance's own amount moves the rest with it.
        exec(u"UPDATE ZALICZKI SET KWOTA = :K WHERE IDZALICZKI = :Z"_s,
             {{u"K"_s, money(15000)}, {u"Z"_s, z}});
        // The issued 40.00 is kept and the rest is worked out anew: 150.00 less 40.00 is 110.00.
        QCOMPARE(rest(z), amount(11000));
        // The view is read by guardian, not by advance. This guardian has a single advance, so
        // both figures have to agree.
        QCOMPARE(value(u"SELECT POZOSTALEZALICZKI FROM V_ZALICZKI WHERE IDOPIEKUNA = :G"_s, {{u"G"_s, g}}),
                 amount(11000));
    }

    // ---- calendar, names, account numbers, transfers, balances ----------------------------

    void calendarUpsertKeepsKey()
    {
        // The statements of the yearly calendar fill and of the days-off dialog.
        const QString fill = u"UPDATE OR INSERT INTO SWIETA (DATASWIETA, DZIENROBOCZY) VALUES (:DATASWIETA, "
                             ":DZIENROBOCZY) MATCHING (DATASWIETA) RETURNING IDSWIETA"_s;
        const QDate day(2024, 5, 1);
        // The day is stored first as an ordinary working day. DZIENTYGODNIA is not among the
        // values in either statement, so the weekday checked below comes from the database.
        const int key = intValue(fill, {{u"DATASWIETA"_s, day}, {u"DZIENROBOCZY"_s, 1}});
        QVERIFY(key > 0);
        // This statement finds the row by its date and does not mention the key. It has to change
        // the existing row, as replacing it would give the day a new IDSWIETA.
        exec(u"UPDATE OR INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY, OPIS) VALUES (:DATASWIETA, 1, "
             ":DZIENROBOCZY, :OPIS) MATCHING(DATASWIETA)"_s,
             {{u"DATASWIETA"_s, day}, {u"DZIENROBOCZY"_s, 0}, {u"OPIS"_s, u"Święto Pracy"_s}});

        // One row for the day shows that the second statement updated; the key in the text below
        // shows it is still the same row.
        QCOMPARE(intValue(u"SELECT COUNT(*) FROM SWIETA WHERE DATASWIETA = :D"_s, {{u"D"_s, day}}), 1);
        // 1 May 2024 was a Wednesday (3).
        QCOMPARE(value(u"SELECT IDSWIETA || '|' || SWIETO || '|' || DZIENROBOCZY || '|' || DZIENTYGODNIA "
                       "|| '|' || OPIS FROM SWIETA WHERE DATASWIETA = :D"_s,
                       {{u"D"_s, day}}),
                 u"%1|1|0|3|Święto Pracy"_s.arg(key));
        // A day stored without SWIETO is an ordinary day; 5 May 2024 was a Sunday (0).
        intValue(fill, {{u"DATASWIETA"_s, QDate(2024, 5, 5)}, {u"DZIENROBOCZY"_s, 0}});
        // SWIETO was left out of the fill statement, so the 0 read here is the database's default
        // and not a value the program sent.
        QCOMPARE(value(u"SELECT SWIETO || '|' || DZIENTYGODNIA FROM SWIETA "
                       "WHERE DATASWIETA = DATE '2024-05-05'"_s),
                 u"0|0"_s);
    }

    void nameFollowsRename_data()
    {
        // Both tables keep the joined name in NAZWISKOIMIE under the same rule, so one test body
        // covers them, with table and key name as data.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::newRow("child") << u"DZIECI"_s << u"IDDZIECKA"_s;
        QTest::newRow("guardian person") << u"OPIEKUNOWIEDETAIL"_s << u"IDOPIEKUNADETAIL"_s;
    }

    void nameFollowsRename()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        // Table and key names come from the fixed list above.
        const QString insert = u"INSERT INTO %1 (NAZWISKO, IMIE) VALUES (:N, :I) RETURNING %2"_s.arg(table,
                                                                                                     key);
        // NAZWISKOIMIE is not written by the test. It has to come out as surname, one space, first
        // name.
        const int id = intValue(insert, {{u"N"_s, u"Kowalska"_s}, {u"I"_s, u"Ola"_s}});
        const QString read = u"SELECT NAZWISKOIMIE FROM %1 WHERE %2 = :ID"_s.arg(table, key);
        QCOMPARE(value(read, {{u"ID"_s, id}}), u"Kowalska Ola"_s);

        // The two parts are changed one at a time: a rule that watched just the surname would pass
        // this step and fail the next, where the first name changes.
        exec(u"UPDATE %1 SET NAZWISKO = :N WHERE %2 = :ID"_s.arg(table, key),
             {{u"N"_s, u"Żółtowska"_s}, {u"ID"_s, id}});
        QCOMPARE(value(read, {{u"ID"_s, id}}), u"Żółtowska Ola"_s);
        exec(u"UPDATE %1 SET IMIE = :I WHERE %2 = :ID"_s.arg(table, key),
             {{u"I"_s, u"Łucja"_s}, {u"ID"_s, id}});
        QCOMPARE(value(read, {{u"ID"_s, id}}), u"Żółtowska Łucja"_s);
    }

    void mainPersonNamesTheAccount()
    {
        const int g = newGuardian();
        const QString person = u"INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNA, NAZWISKO, IMIE, OPIEKUNDOMYSLNY) "
                               "VALUES (:G, :N, :I, :D)"_s;
        // Jan is added first and without the default mark, Anna second with it. If the first
        // person were taken instead of the marked one, the account would be named after the wrong
        // parent.
        exec(person, {{u"G"_s, g}, {u"N"_s, u"Nowak"_s}, {u"I"_s, u"Jan"_s}, {u"D"_s, 0}});
        exec(person, {{u"G"_s, g}, {u"N"_s, u"Nowak"_s}, {u"I"_s, u"Anna"_s}, {u"D"_s, 1}});
        QCOMPARE(
            value(u"SELECT NAZWISKOOPIEKUNA FROM OPIEKUNOWIEDOMYSLNI WHERE IDOPIEKUNA = :G"_s, {{u"G"_s, g}}),
            u"Nowak Anna"_s);
        // The same two people seen from the other side: this view has to leave out the default
        // person and keep the rest.
        QCOMPARE(value(u"SELECT NAZWISKA FROM V_NAZWISKAOPIEKUNOWDODATKOWYCH WHERE IDOPIEKUNA = :G"_s,
                       {{u"G"_s, g}}),
                 u"Nowak Jan"_s);
    }

    void rawIban_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("raw");
        // RAWIBAN loses spaces, dashes and the letters PL: "PL 12 3456-7890" becomes "1234567890".
        // The rows below add that the case of the letters does not matter, nor does their place in
        // the number.
        QTest::newRow("PL, spaces and dashes") << u"PL 12 3456-7890"_s << u"1234567890"_s;
        QTest::newRow("lower-case pl") << u"pl12-34 56"_s << u"123456"_s;
        QTest::newRow("digits only") << u"61109010140000071219812874"_s << u"61109010140000071219812874"_s;
        QTest::newRow("PL inside the number") << u"12PL34"_s << u"1234"_s;
    }

    void rawIban()
    {
        QFETCH(QString, number);
        QFETCH(QString, raw);
        const int g = newGuardian();
        // Whatever a writer puts into RAWIBAN, it follows the number.
        const int id = intValue(u"INSERT INTO RACHUNKI (IDOPIEKUNA, NRRACHUNKU, RAWIBAN) "
                                "VALUES (:G, :NR, 'x') RETURNING IDRACHUNKU"_s,
                                {{u"G"_s, g}, {u"NR"_s, number}});
        // Read back with a separate SELECT, so what is compared is the stored value.
        const QString read = u"SELECT RAWIBAN FROM RACHUNKI WHERE IDRACHUNKU = :ID"_s;
        QCOMPARE(value(read, {{u"ID"_s, id}}), raw);
        // The derived number has to follow an update as well as an insert. "PL 99-00" gives
        // "9900", and nothing of the earlier number may remain.
        exec(u"UPDATE RACHUNKI SET NRRACHUNKU = :NR WHERE IDRACHUNKU = :ID"_s,
             {{u"NR"_s, u"PL 99-00"_s}, {u"ID"_s, id}});
        QCOMPARE(value(read, {{u"ID"_s, id}}), u"9900"_s);
    }

    void transferLinkedAmount_data()
    {
        QTest::addColumn<QList<int>>("linked"); // grosze of the entries linked to a transfer of 100.00
        QTest::addColumn<QString>("linkedAmount");
        QTest::addColumn<int>("state");
        // The states are not in order of degree: 0 is nothing linked, 2 is part of the amount, and
        // 1 is the whole amount. With a transfer of 100.00, 40.00 gives 2, and 40.00 with 60.00
        // gives 1.
        QTest::newRow("nothing linked") << QList<int>{} << amount(0) << 0;
        QTest::newRow("partly linked") << QList<int>{4000} << amount(4000) << 2;
        QTest::newRow("split into two parts") << QList<int>{4000, 6000} << amount(10000) << 1;
    }

    void transferLinkedAmount()
    {
        QFETCH(QList<int>, linked);
        QFETCH(QString, linkedAmount);
        QFETCH(int, state);
        const int g = newGuardian();
        // The transfer is stored without a linked amount or state, as both follow from the entries
        // that point to it.
        const int t = intValue(u"INSERT INTO PRZELEWY (IDKONTAWLASNEGO, KWOTA, DATA_OPERACJI, UNIQUEID) "
                               "VALUES (1, :K, DATE '2024-03-04', 900) RETURNING IDPRZELEWU"_s,
                               {{u"K"_s, money(10000)}});
        // Each part is an entry of its own carrying the transfer's key, so the linked amount has
        // to add up as they arrive and not just take the last one.
        for (int part : linked) {
            exec(u"INSERT INTO FINANSE (IDOPIEKUNA, TYPOPERACJI, KWOTA, IDPRZELEWU) VALUES (:G, 1, :K, :T)"_s,
                 {{u"G"_s, g}, {u"K"_s, money(part)}, {u"T"_s, t}});
        }
        QCOMPARE(value(u"SELECT KWOTA_POWIAZANA FROM PRZELEWY WHERE IDPRZELEWU = :T"_s, {{u"T"_s, t}}),
                 linkedAmount);
        QCOMPARE(intValue(u"SELECT POWIAZANO FROM PRZELEWY WHERE IDPRZELEWU = :T"_s, {{u"T"_s, t}}), state);
        // Unassigning deletes the linked entries: the transfer is back to nothing linked.
        exec(u"DELETE FROM FINANSE WHERE IDPRZELEWU = :IDPRZELEWU"_s, {{u"IDPRZELEWU"_s, t}});
        // The amount is joined to text by the database here and not formatted by Money, hence the
        // four decimal places spelled out in the expected value.
        QCOMPARE(value(u"SELECT KWOTA_POWIAZANA || '|' || POWIAZANO FROM PRZELEWY WHERE IDPRZELEWU = :T"_s,
                       {{u"T"_s, t}}),
                 u"0.0000|0"_s);
    }

    void balancesLeaveCarryOverOut()
    {
        const int g = newGuardian();
        const QString entry = u"INSERT INTO FINANSE (IDOPIEKUNA, TYPOPERACJI, KWOTA, DATAKSIEGOWANIA) "
                              "VALUES (:G, :T, :K, :D)"_s;
        // February comes to -300.00 + 100.00 = -200.00. The entry of type 6 on 1 March carries
        // that same -200.00 over, so a sum that takes in both months and the carry-over counts
        // February twice.
        exec(entry, {{u"G"_s, g}, {u"T"_s, 4}, {u"K"_s, money(-30000)}, {u"D"_s, QDate(2024, 2, 10)}});
        exec(entry, {{u"G"_s, g}, {u"T"_s, 1}, {u"K"_s, money(10000)}, {u"D"_s, QDate(2024, 2, 20)}});
        exec(entry, {{u"G"_s, g}, {u"T"_s, 6}, {u"K"_s, money(-20000)}, {u"D"_s, QDate(2024, 3, 1)}});
        exec(entry, {{u"G"_s, g}, {u"T"_s, 4}, {u"K"_s, money(-30000)}, {u"D"_s, QDate(2024, 3, 10)}});

        const QVariantMap march{{u"G"_s, g}, {u"OD"_s, QDate(2024, 3, 1)}, {u"DO"_s, QDate(2024, 3, 31)}};
        // In March the carry-over counts: -200.00 - 300.00 = -500.00. It is dated on the first day
        // of the range, so this also shows that the opening date is included. The second procedure
        // leaves it out and gives -300.00.
        QCOMPARE(value(u"SELECT SALDO FROM P_SALDOOPIEKUNA(:G, :OD, :DO)"_s, march), amount(-50000));
        QCOMPARE(value(u"SELECT SALDO FROM P_SALDOOPIEKUNABEZPRZENIESIEN(:G, :OD, :DO)"_s, march),
                 amount(-30000));
        QCOMPARE(
            value(u"SELECT SALDO FROM V_SALDOOPIEKUNABEZPRZENIESIEN WHERE IDOPIEKUNA = :G"_s, {{u"G"_s, g}}),
            amount(-50000));
        // The views have no date range. Without the carry-over the sum is -300.00 + 100.00 -
        // 300.00 = -500.00; this view adds the carry-over as well and gives -700.00.
        QCOMPARE(value(u"SELECT SALDO FROM V_SALDOOPIEKUNA WHERE IDOPIEKUNA = :G"_s, {{u"G"_s, g}}),
                 amount(-70000));
    }

    // ---- proximity cards -----------------------------------------------------------------

    void cardIndexIsFirstFree()
    {
        const QString add =
            u"INSERT INTO KARTYZBLIZENIOWE (NUMERKARTY) VALUES (:N) RETURNING IDKARTYWCZYTNIKACH"_s;
        // The index in the readers is a number apart from the row's key. The key keeps rising,
        // while the index is the lowest one that no card in use holds.
        QCOMPARE(intValue(add, {{u"N"_s, u"0000000001"_s}}), 1);
        QCOMPARE(intValue(add, {{u"N"_s, u"0000000002"_s}}), 2);
        // A card is marked as removed and its row stays. The row must stop holding its index, or
        // index 1 could not be given to the third card.
        exec(u"UPDATE KARTYZBLIZENIOWE SET USUNIETA = 1 WHERE NUMERKARTY = '0000000001'"_s);
        // The removed card's index is given again...
        QCOMPARE(intValue(add, {{u"N"_s, u"0000000003"_s}}), 1);
        // ...and the removed card, brought back, gets a free one.
        QCOMPARE(intValue(u"UPDATE KARTYZBLIZENIOWE SET USUNIETA = 0 WHERE NUMERKARTY = '0000000001' "
                          "RETURNING IDKARTYWCZYTNIKACH"_s),
                 3);
    }

    void everyCardHasRightsRowPerReader()
    {
        // Adding a reader is one of two events that create rights rows, and adding a card is the
        // other. One reader is stored before the card and one after it, so both ways are tried.
        const QString reader =
            u"INSERT INTO CZYTNIKIKART (ADRESCZYTNIKA, IDKONWERTERA, NAZWACZYTNIKA) VALUES (:A, 5, :N)"_s;
        exec(reader, {{u"A"_s, 11}, {u"N"_s, u"Wejście"_s}});
        exec(u"INSERT INTO KARTYZBLIZENIOWE (NUMERKARTY) VALUES ('0A0B0C0D0E')"_s);
        exec(reader, {{u"A"_s, 12}, {u"N"_s, u"Wyjście"_s}});
        // New rows accept nothing until the card is given its rights, and wait to be written.
        QCOMPARE(intValue(u"SELECT COUNT(*) FROM CZYTNIKIUPRAWNIENIA WHERE NUMERKARTY = '0A0B0C0D0E' "
                          "AND ADRESCZYTNIKA IN (11, 12) AND UPRAWNIONA = 0 AND WYSLANEDOCZYTNIKA = 0"_s),
                 2);
        // A second reader at an address already known adds nothing.
        exec(u"INSERT INTO CZYTNIKIKART (ADRESCZYTNIKA, IDKONWERTERA) VALUES (11, 6)"_s);
        // Rights go by reader address and not by converter: address 11 on converter 6 already has
        // its row, so the count stays at 2.
        QCOMPARE(intValue(u"SELECT COUNT(*) FROM CZYTNIKIUPRAWNIENIA WHERE NUMERKARTY = '0A0B0C0D0E'"_s), 2);
    }

    // ---- unique constraints for two workstations -----------------------------------------

    void duplicateIsRefused_data()
    {
        // The three statements run in one transaction, in this order. The middle one guards
        // against a constraint that is too wide, the last against one that is absent.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("other"); // differs in one key column: accepted
        QTest::addColumn<QString>("duplicate"); // the same key: refused

        // A setting is unique by name and operator. The value differs in the duplicate to show
        // that it is not part of the key.
        QTest::newRow("setting")
            << u"INSERT INTO SYSTEM (NAZWA, WARTOSC, IDUZYTKOWNIKA) VALUES ('Bieżący miesiąc', '3', 77)"_s
            << u"INSERT INTO SYSTEM (NAZWA, WARTOSC, IDUZYTKOWNIKA) VALUES ('Bieżący miesiąc', '3', 78)"_s
            << u"INSERT INTO SYSTEM (NAZWA, WARTOSC, IDUZYTKOWNIKA) VALUES ('Bieżący miesiąc', '4', 77)"_s;
        // One child has one journal row a day. Marking the child absent does not make it a
        // different row.
        QTest::newRow("journal day") << u"INSERT INTO DZIENNIKOBECNOSC (IDDZIECKA, DATAOBECNOSCI, NIEOBECNY) "
                                        "VALUES (5, DATE '2024-03-04', 0)"_s
                                     << u"INSERT INTO DZIENNIKOBECNOSC (IDDZIECKA, DATAOBECNOSCI, NIEOBECNY) "
                                        "VALUES (5, DATE '2024-03-05', 0)"_s
                                     << u"INSERT INTO DZIENNIKOBECNOSC (IDDZIECKA, DATAOBECNOSCI, NIEOBECNY) "
                                        "VALUES (5, DATE '2024-03-04', 1)"_s;
        // The key is made of fee, child and day: another fee on the same day is accepted, but the
        // same three with another ZWROT value are not.
        QTest::newRow("refund mark")
            << u"INSERT INTO DZIENNIKODLICZENIA (IDOPLATY, IDDZIECKA, DATAZWROTU, ZWROT) "
               "VALUES (8, 5, DATE '2024-03-04', 0)"_s
            << u"INSERT INTO DZIENNIKODLICZENIA (IDOPLATY, IDDZIECKA, DATAZWROTU, ZWROT) "
               "VALUES (9, 5, DATE '2024-03-04', 0)"_s
            << u"INSERT INTO DZIENNIKODLICZENIA (IDOPLATY, IDDZIECKA, DATAZWROTU, ZWROT) "
               "VALUES (8, 5, DATE '2024-03-04', 1)"_s;
        // Uniqueness is checked on the number without its spelling: "PL 61 1090 1014" and
        // "61-1090-1014" both reduce to 6110901014. The duplicate also belongs to another
        // guardian, so a number may occur once in the whole table, not once per guardian.
        QTest::newRow("account number written differently")
            << u"INSERT INTO RACHUNKI (IDOPIEKUNA, NRRACHUNKU) VALUES (1, 'PL 61 1090 1014')"_s
            << u"INSERT INTO RACHUNKI (IDOPIEKUNA, NRRACHUNKU) VALUES (1, 'PL 61 1090 1015')"_s
            << u"INSERT INTO RACHUNKI (IDOPIEKUNA, NRRACHUNKU) VALUES (2, '61-1090-1014')"_s;
        // UNIQUEID is unique within one own account: the same number is accepted on account 4 and
        // refused on account 3, even with a different amount.
        QTest::newRow("statement line")
            << u"INSERT INTO PRZELEWY (IDKONTAWLASNEGO, UNIQUEID, KWOTA) VALUES (3, 1709506801, 10)"_s
            << u"INSERT INTO PRZELEWY (IDKONTAWLASNEGO, UNIQUEID, KWOTA) VALUES (4, 1709506801, 10)"_s
            << u"INSERT INTO PRZELEWY (IDKONTAWLASNEGO, UNIQUEID, KWOTA) VALUES (3, 1709506801, 20)"_s;
    }

    void duplicateIsRefused()
    {
        QFETCH(QString, first);
        QFETCH(QString, other);
        QFETCH(QString, duplicate);
        // The first two statements stand outside the try block: an error in either is a failure of
        // the test and must not be taken for the expected refusal.
        exec(first);
        exec(other);
        try {
            exec(duplicate);
            QFAIL("the duplicate was stored");
        } catch (const fdb::DbError &e) {
            // Checking the kind of error matters, since a misspelt column or a missing value would
            // also throw. The message is shown when the error is of some other kind.
            QVERIFY2(e.isUniqueViolation(), qPrintable(e.message()));
        }
    }

    // A statement line imported again updates its row instead of adding one.
    void statementLineReimportUpdatesRow()
    {
        // MATCHING names the pair that identifies a line: own account and UNIQUEID. The other
        // columns are overwritten by a later import.
        const QString import =
            u"UPDATE OR INSERT INTO PRZELEWY (IDKONTAWLASNEGO, KWOTA, DATA_OPERACJI, DATA_KSIEGOWANIA, "
            "NRKONTA, NADAWCA, OPIS, UNIQUEID) VALUES (:IDKONTAWLASNEGO, :KWOTA, :DATA_OPERACJI, "
            ":DATA_KSIEGOWANIA, :NRKONTA, :NADAWCA, :OPIS, :UNIQUEID) MATCHING(IDKONTAWLASNEGO, UNIQUEID) "
            "RETURNING IDPRZELEWU"_s;
        QVariantMap line{{u"IDKONTAWLASNEGO"_s, 7},
                         {u"KWOTA"_s, money(12000)},
                         {u"DATA_OPERACJI"_s, QDate(2024, 3, 4)},
                         {u"DATA_KSIEGOWANIA"_s, QDate(2024, 3, 4)},
                         {u"NRKONTA"_s, u"61109010140000071219812874"_s},
                         {u"NADAWCA"_s, u"Jan Nowak"_s},
                         {u"OPIS"_s, u"Opłata"_s},
                         {u"UNIQUEID"_s, 1709506801}};
        const int first = intValue(import, line);
        // Just the description changes, so the second run meets the same account and UNIQUEID and
        // has to return the key of the first.
        line[u"OPIS"_s] = u"Opłata za marzec"_s;
        QCOMPARE(intValue(import, line), first);
        // The account number 7 is used by no other test here, so the count covers this line alone.
        QCOMPARE(intValue(u"SELECT COUNT(*) FROM PRZELEWY WHERE IDKONTAWLASNEGO = 7"_s), 1);
        QCOMPARE(value(u"SELECT OPIS FROM PRZELEWY WHERE IDKONTAWLASNEGO = 7"_s), u"Opłata za marzec"_s);
    }

    // Two workstations spending one advance at the same moment: the second one is stopped instead
    // of spending money the first one has already taken.
    void concurrentSpendingOfOneAdvanceCollides()
    {
        // Two connections stand for two workstations. They are declared before the transactions
        // and queries that use them and so are destroyed after them.
        fdb::Database a, b;
        // A file of its own is needed because the advance is committed below: in the shared copy
        // it would stay behind for the tests that follow.
        const QString path = TestDb::freshCopy(u"schema-two-workstations"_s);
        TestDb::open(a, path);
        TestDb::open(b, path);
        int advance = 0;
        {
            // The advance has to be committed before the two workstations start, or neither of
            // their transactions could see it.
            fdb::Transaction setup(a);
            setup.start();
            fdb::Query q(setup,
                         u"INSERT INTO ZALICZKI (IDOPIEKUNA, KWOTA, CEL_ZALICZKI) VALUES (1, 50, 'x') "
                         "RETURNING IDZALICZKI"_s);
            q.execute();
            advance = q.field(0).asInt();
            // The query is closed before the commit, while its transaction is still active.
            q.close();
            setup.commit();
        }
        fdb::Transaction ta(a), tb(b);
        // Both transactions start before either spends anything, so both see 50.00 unspent. Each
        // issue of 40.00 fits when taken alone; together they would take 80.00.
        ta.start();
        tb.start();
        const QString issue = u"INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, KWOTA) VALUES (:Z, 40)"_s;
        fdb::Query qa(ta, issue);
        qa.param(u"Z"_s).setInt(advance);
        // The issue changes the rest on the advance's row, and ta is left uncommitted, so that row
        // stays locked while the second workstation tries.
        qa.execute();
        fdb::Query qb(tb, issue);
        qb.param(u"Z"_s).setInt(advance);
        try {
            // Both transactions run on this one thread, so ta cannot commit while this call is
            // waiting. The conflict has to come back as an error; an endless wait for the lock
            // would hang the test.
            qb.execute();
            QFAIL("both workstations spent the same advance");
        } catch (const fdb::DbError &e) {
            // A lock conflict is the expected kind of refusal. Another error, such as a failed
            // check of the amount, would mean that the two issues had not met on the same row.
            QVERIFY2(e.isLockConflict(), qPrintable(e.message()));
        }
        // The refused transaction is given up first, then the first workstation's issue is stored:
        // the collision costs it nothing.
        tb.rollback();
        ta.commit();
    }

    // ---- keys ----------------------------------------------------------------------------

    void keyComesFromGenerator_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("generator");
        // The text goes straight after the table name, so it holds both the column list and the
        // VALUES part. Parent rows are not created beforehand, so a column that starts to require
        // an existing parent needs an extra insert in the test.
        QTest::addColumn<QString>("row"); // columns and values of a minimal row, without the key

        // Identifiers are plain ASCII, but the row texts hold Polish letters such as "Śniadanie"
        // and have to be read as UTF-8.
        const auto add = [](const char *table, const char *key, const char *generator, const char *row) {
            QTest::newRow(table) << QString::fromLatin1(table) << QString::fromLatin1(key)
                                 << QString::fromLatin1(generator) << QString::fromUtf8(row);
        };
        add("UZYTKOWNICY", "IDUZYTKOWNIKA", "GEN_UZYTKOWNICY_ID", "(NAZWISKO) VALUES ('Operator')");
        add("GRUPYPRAWA", "IDGRUPYPRAWA", "GEN_GRUPYPRAWA_ID", "(IDGRUPY, IDUZYTKOWNIKA) VALUES (1, 1)");
        add("DZIECI", "IDDZIECKA", "GEN_DZIECI_ID", "(NAZWISKO) VALUES ('Nowak')");
        add("DZIECIGRUPY", "IDDZIECIGRUPY", "GEN_DZIECIGRUPY_ID",
            "(IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO) "
            "VALUES (1, 1, DATE '2024-09-01', DATE '2025-06-30')");
        add("OPIEKUNOWIE", "IDOPIEKUNA", "GEN_OPIEKUNOWIE_ID", "(NOTATKA) VALUES ('')");
        add("OPIEKUNOWIEDETAIL", "IDOPIEKUNADETAIL", "GEN_OPIEKUNOWIEDETAIL_ID",
            "(NAZWISKO) VALUES ('Nowak')");
        add("TYPYDOKUMENTOWTOZSAMOSCI", "IDTYPUDOKUMENTU", "GEN_TYPYDOKUMENTOWTOZSAMOSCI_ID",
            "(NAZWADOKUMENTU) VALUES ('Legitymacja')");
        // The account number has to be given, since the unique raw number is worked out from it.
        add("RACHUNKI", "IDRACHUNKU", "RACHUNKI_GEN", "(IDOPIEKUNA, NRRACHUNKU) VALUES (1, '11 2222')");
        add("GRUPY", "IDGRUPY", "GEN_GRUPY_ID", "(NAZWAGRUPY) VALUES ('Motylki')");
        add("WYCHOWAWCY", "IDWYCHOWAWCY", "GEN_WYCHOWAWCY_ID", "(NAZWISKO) VALUES ('Kowalska')");
        add("WYCHOWAWCYGRUPY", "IDWYCHOWAWCYGRUPY", "GEN_WYCHOWAWCYGRUPY",
            "(IDWYCHOWAWCY, IDGRUPY) VALUES (1, 1)");
        add("SALE", "IDSALI", "GEN_SALE_ID", "(NAZWASALI) VALUES ('Sala 1')");
        add("DZIENNIKOBECNOSC", "IDOBECNOSCI", "GEN_DZIENNIKOBECNOSC_ID",
            "(IDDZIECKA, DATAOBECNOSCI) VALUES (99, DATE '2024-01-08')");
        add("DZIENNIKODLICZENIA", "IDODLICZENIA", "GEN_DZIENNIKODLICZENIA_ID",
            "(IDDZIECKA, IDOPLATY, DATAZWROTU) VALUES (99, 1, DATE '2024-01-08')");
        add("DZIENNIKPLANDNIA", "IDPLANUDNIA", "GEN_DZIENNIKPLANDNIA_ID",
            "(IDGRUPY, OPIS) VALUES (1, 'Śniadanie')");
        add("DZIENNIKZAPISPRACY", "IDZAPISUPRACY", "GEN_DZIENNIKZAPISPRACY_ID",
            "(IDGRUPY, DATAWPISU) VALUES (1, DATE '2024-01-08')");
        add("SWIETA", "IDSWIETA", "GEN_SWIETA_ID", "(DATASWIETA) VALUES (DATE '2030-12-25')");
        add("CZYTNIKIKART", "IDCZYTNIKA", "GEN_CZYTNIKIKART_ID", "(ADRESCZYTNIKA) VALUES (150)");
        add("CZYTNIKIUPRAWNIENIA", "IDUPRAWNIEN", "GEN_CZYTNIKIUPRAWNIENIA_ID",
            "(ADRESCZYTNIKA, NUMERKARTY) VALUES (150, 'FF')");
        add("KARTYZBLIZENIOWE", "IDKARTYZBLIZENIOWEJ", "GEN_KARTYZBLIZENIOWE_ID",
            "(NUMERKARTY) VALUES ('FFFFFFFFFF')");
        // The event time is a TIMESTAMP, while the other rows with a date use DATE.
        add("CZYTNIKIZDARZENIA", "IDZDARZENIA", "GEN_CZYTNIKIZDARZENIA_ID",
            "(DATAZDARZENIA, ADRESCZYTNIKA, RODZAJZDARZENIA, IDKARTY) "
            "VALUES (TIMESTAMP '2024-01-08 07:30:00', 1, 0, 1)");
        add("TYPYOPLATKATEGORIE", "IDKATEGORII", "GEN_TYPYOPLATKATEGORIE",
            "(NAZWAKATEGORII) VALUES ('Czesne')");
        // Fee types share the teachers' generator.
        add("TYPYOPLAT", "IDTYPUOPLATY", "GEN_WYCHOWAWCY_ID", "(NAZWATYPUOPLATY) VALUES ('Czesne')");
        add("DZIECIOPLATY", "IDDZIECIOPLATY", "GEN_DZIECIOPLATY_ID", "(IDDZIECKA, OPLATA) VALUES (1, 100)");
        add("FINANSE", "IDFINANSE", "GEN_FINANSE_ID", "(IDOPIEKUNA, TYPOPERACJI, KWOTA) VALUES (1, 1, 10)");
        add("TYPYWPLAT", "IDTYPUWPLATY", "GEN_TYPYWPLAT_ID", "(NAZWATYPUWPLATY) VALUES ('Wyżywienie')");
        add("ZALICZKI", "IDZALICZKI", "ZALICZKI_GEN", "(IDOPIEKUNA, KWOTA) VALUES (1, 10)");
        add("ZALICZKIWYDANIA", "IDZALICZKIWYDANIA", "ZALICZKIWYDANIA_GEN",
            "(IDZALICZKI, KWOTA) VALUES (0, 1)");
        add("RACHUNKI_FIRMOWE", "IDRACHUNKU", "RACHUNKI_FIRMOWE_GEN", "(NAZWA_RACHUNKU) VALUES ('Bank')");
        add("PRZELEWY", "IDPRZELEWU", "PRZELEWY_GEN", "(IDKONTAWLASNEGO, UNIQUEID, KWOTA) VALUES (1, 1, 1)");
        add("ZAJECIADODATKOWE", "IDZAJEC", "GEN_ZAJECIADODATKOWE_ID", "(NAZWAZAJEC) VALUES ('Rytmika')");
        add("ZAJECIADODATKOWETERMINY", "ID", "GEN_ZAJECIADODATKOWETERMINY_ID",
            "(IDZAJECDODATKOWYCH, DZIENTYGODNIA) VALUES (1, 2)");
        add("ZAJECIADODATKOWEOKIENKA", "IDOKIENKA", "GEN_ZAJECIADODATKOWEOKIENKA_ID",
            "(IDZAJECDODATKOWYCH, DATAOKIENKA) VALUES (1, DATE '2024-01-08')");
        add("GRUPYZAJECIADODATKOWE", "IDGRUPYZAJECIADODATKOWE", "GEN_GRUPYZAJECIADODATKOWE_ID",
            "(IDGRUPY, IDZAJEC) VALUES (1, 1)");
        add("MAIL_KONTASMTP", "IDKONTASMTP", "GEN_MAIL_KONTASMTP_ID", "(NAZWA) VALUES ('Poczta')");
        // A table with a generated key that is added to the creation script needs a line in this
        // list: table, key column, generator and the shortest row the table accepts.
        add("MAIL_LOG", "LOGID", "GEN_MAIL_LOG_ID", "(MAIL, SENDRESULT, MESSAGEID) VALUES ('a@b.pl', -1, 1)");
    }

    void keyComesFromGenerator()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, generator);
        QFETCH(QString, row);
        // Names and values come from the fixed table above, never from outside.
        const int id = intValue(u"INSERT INTO %1 %2 RETURNING %3"_s.arg(table, row, key));
        // Catches a key that was left null: intValue() turns "NULL" into 0.
        QVERIFY(id > 0);
        // GEN_ID with a step of 0 reads the generator without moving it. Equality shows that the
        // key came from this generator and that the insert drew from it just once; a second draw
        // would leave the generator one ahead of the key.
        QCOMPARE(intValue(u"SELECT GEN_ID(%1, 0) FROM RDB$DATABASE"_s.arg(generator)), id);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
