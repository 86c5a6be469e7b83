// The facility variables every template may print, read from a real facility database.
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "reports/RaportyUtil.h"
#include "reports/engine/ReportVariables.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTest>
#include <memory>

// Fills the facility row and two bank accounts of a fresh database copy with known texts, then
// asks for each variable by its various names and compares the answers. Every request goes through
// one transaction, opened in initTestCase and shared by all tests, so a change made by one test is
// seen by those after it. Names are checked through the direct calls of RaportyUtil and also
// through a report's VariableChain, where facility variables come ahead of the report's own
// values. The test that alters the rows must therefore stay last, as Qt Test runs the slots in the
// order they are declared.
class TestFacility : public QObject
{
    Q_OBJECT

    fdb::Database db;
    // Held by pointer because it can only be made once the database is open. Declared after db, it
    // is also destroyed before it if cleanup does not get to run.
    std::unique_ptr<fdb::Transaction> trx;

private Q_SLOTS:
    void initTestCase()
    {
        // Works on a copy made for this test, so the updates below do not touch a database other
        // tests use.
        TestDb::open(db, TestDb::freshCopy(QStringLiteral("facility")));
        trx = std::make_unique<fdb::Transaction>(db);
        // The statements below and all later reads use this same transaction, so the prepared rows
        // are visible to the tests without a commit.
        trx->start();
        // Every column its own text; the creation script leaves exactly one facility row.
        TestDb::exec(
            *trx,
            QStringLiteral(
                "UPDATE DANEPRZEDSZKOLA SET NAZWA_AD = 'Przedszkole Samorządowe nr 5 „Słoneczko”', "
                "ULICA_AD = 'ul. Źródlana 7', KOD_AD = '30-001', MIASTO_AD = 'Kraków', POCZTA_AD = 'Kraków "
                "Łobzów', "
                "SKRYTKA_AD = 'skr. 12', TEL1_K = '12 111 11 11', TEL2_K = '12 222 22 22', FAKS = '12 333 33 "
                "33', "
                "TELEKS = 'tlx 44', MAIL = 'biuro@sloneczko.pl', MAIL2 = 'dyrektor@sloneczko.pl', "
                "WWW = 'https://sloneczko.pl', NIP = '677-000-11-22', REGON = '123456785'"));
        // A non-default account listed first must not be the one printed.
        TestDb::exec(
            *trx,
            QStringLiteral(
                "INSERT INTO RACHUNKI_FIRMOWE (IDRACHUNKU, SYMBOL_RACHUNKU, NAZWA_RACHUNKU, NRKONTA, "
                "DOMYSLNY) VALUES (1, 'POM', 'Bank Pomocniczy', '11 1111 1111 1111 1111 1111 1111', 0)"));
        // DOMYSLNY = 1 marks the default account. Its bank name and number differ from those of
        // account 1, so picking the wrong row shows up in the bank and account checks.
        TestDb::exec(
            *trx,
            QStringLiteral("INSERT INTO RACHUNKI_FIRMOWE (IDRACHUNKU, SYMBOL_RACHUNKU, NAZWA_RACHUNKU, "
                           "NRKONTA, DOMYSLNY) VALUES (2, 'GŁ', 'Bank Spółdzielczy w Wieliczce', "
                           "'22 2222 2222 2222 2222 2222 2222', 1)"));
    }

    void cleanupTestCase()
    {
        // The transaction goes first, while the database it belongs to is still open.
        trx.reset();
        db.close();
    }

    // Most variables are asked for by a short name and by a long one with the "Dane placówki - "
    // prefix, in varying letter case. Since the columns hold different texts, a name wired to the
    // wrong column fails.
    void variables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const QString nazwa = QStringLiteral("Przedszkole Samorządowe nr 5 „Słoneczko”");
        QTest::newRow("name") << QStringLiteral("NAZWA PLACÓWKI") << nazwa;
        // Matching has to fold ó and Ó as well; a comparison that ignores case only for ASCII
        // letters would miss this row or the upper-case one.
        QTest::newRow("name, lower case with ó") << QStringLiteral("nazwa placówki") << nazwa;
        QTest::newRow("name, mixed case, capital Ó") << QStringLiteral("Nazwa PLACÓWKI") << nazwa;
        QTest::newRow("name, long form") << QStringLiteral("Dane placówki - Nazwa") << nazwa;
        QTest::newRow("name, long form upper") << QStringLiteral("DANE PLACÓWKI - NAZWA") << nazwa;
        QTest::newRow("postcode") << QStringLiteral("KOD POCZTOWY") << QStringLiteral("30-001");
        QTest::newRow("postcode, long")
            << QStringLiteral("Dane placówki - kod pocztowy") << QStringLiteral("30-001");
        // The post office differs from the city (Kraków Łobzów against Kraków), so taking one
        // column for the other is caught.
        QTest::newRow("post office") << QStringLiteral("poczta") << QStringLiteral("Kraków Łobzów");
        QTest::newRow("post office, long")
            << QStringLiteral("Dane placówki - Poczta") << QStringLiteral("Kraków Łobzów");
        QTest::newRow("street") << QStringLiteral("ULICA") << QStringLiteral("ul. Źródlana 7");
        QTest::newRow("street, long")
            << QStringLiteral("dane placówki - ulica") << QStringLiteral("ul. Źródlana 7");
        QTest::newRow("city") << QStringLiteral("Miasto") << QStringLiteral("Kraków");
        QTest::newRow("city, long") << QStringLiteral("Dane placówki - Miasto") << QStringLiteral("Kraków");
        QTest::newRow("box") << QStringLiteral("SKRYTKA POCZTOWA") << QStringLiteral("skr. 12");
        QTest::newRow("box, long") << QStringLiteral("Dane placówki - Skrytka pocztowa")
                                   << QStringLiteral("skr. 12");
        QTest::newRow("phone 1") << QStringLiteral("TELEFON 1") << QStringLiteral("12 111 11 11");
        QTest::newRow("phone 1, long")
            << QStringLiteral("Dane placówki - Telefon 1") << QStringLiteral("12 111 11 11");
        // Without a number the name means the first phone, 12 111 11 11. The plain mail name below
        // follows the same rule and gives the first address.
        QTest::newRow("phone") << QStringLiteral("telefon") << QStringLiteral("12 111 11 11");
        QTest::newRow("phone, long") << QStringLiteral("Dane placówki - Telefon")
                                     << QStringLiteral("12 111 11 11");
        QTest::newRow("phone 2") << QStringLiteral("TELEFON 2") << QStringLiteral("12 222 22 22");
        QTest::newRow("phone 2, long")
            << QStringLiteral("Dane placówki - Telefon 2") << QStringLiteral("12 222 22 22");
        QTest::newRow("fax") << QStringLiteral("FAKS") << QStringLiteral("12 333 33 33");
        QTest::newRow("fax, long") << QStringLiteral("Dane placówki - Faks")
                                   << QStringLiteral("12 333 33 33");
        QTest::newRow("telex") << QStringLiteral("TELEKS") << QStringLiteral("tlx 44");
        QTest::newRow("telex, long") << QStringLiteral("Dane placówki - Teleks") << QStringLiteral("tlx 44");
        // The text comes back as stored, hyphens included.
        QTest::newRow("tax number") << QStringLiteral("nip") << QStringLiteral("677-000-11-22");
        QTest::newRow("tax number, long")
            << QStringLiteral("Dane placówki - NIP") << QStringLiteral("677-000-11-22");
        QTest::newRow("regon") << QStringLiteral("REGON") << QStringLiteral("123456785");
        QTest::newRow("regon, long") << QStringLiteral("Dane placówki - Regon")
                                     << QStringLiteral("123456785");
        // Bank name and account number come from the default row of RACHUNKI_FIRMOWE, not from the
        // facility row.
        QTest::newRow("bank") << QStringLiteral("NAZWA BANKU")
                              << QStringLiteral("Bank Spółdzielczy w Wieliczce");
        QTest::newRow("bank, long") << QStringLiteral("Dane placówki - Nazwa banku")
                                    << QStringLiteral("Bank Spółdzielczy w Wieliczce");
        QTest::newRow("account") << QStringLiteral("Numer Konta Bankowego")
                                 << QStringLiteral("22 2222 2222 2222 2222 2222 2222");
        QTest::newRow("account, long") << QStringLiteral("Dane placówki - Numer konta bankowego")
                                       << QStringLiteral("22 2222 2222 2222 2222 2222 2222");
        QTest::newRow("mail 1") << QStringLiteral("E-MAIL 1") << QStringLiteral("biuro@sloneczko.pl");
        QTest::newRow("mail 1, long")
            << QStringLiteral("Dane placówki - mail 1") << QStringLiteral("biuro@sloneczko.pl");
        QTest::newRow("mail") << QStringLiteral("e-mail") << QStringLiteral("biuro@sloneczko.pl");
        QTest::newRow("mail, long") << QStringLiteral("Dane placówki - mail")
                                    << QStringLiteral("biuro@sloneczko.pl");
        QTest::newRow("mail 2") << QStringLiteral("E-MAIL 2") << QStringLiteral("dyrektor@sloneczko.pl");
        QTest::newRow("mail 2, long")
            << QStringLiteral("Dane placówki - mail 2") << QStringLiteral("dyrektor@sloneczko.pl");
        QTest::newRow("www") << QStringLiteral("ADRES WWW") << QStringLiteral("https://sloneczko.pl");
        QTest::newRow("www, long") << QStringLiteral("Dane placówki - www")
                                   << QStringLiteral("https://sloneczko.pl");
    }

    void variables()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QVERIFY(RaportyUtil::isFacilityVariable(name));
        QVariant out;
        // The input value is a text that no column holds, so the comparison below fails if it is
        // handed back in place of the facility's text.
        QVERIFY(RaportyUtil::ResolveFacilityVariable(*trx, name, QStringLiteral("wartość wejściowa"), out));
        QCOMPARE(out.toString(), expected);
        QCOMPARE(RaportyUtil::FacilityVariableText(*trx, name), expected);

        // Asked through a report's chain, before anything else the report answers.
        report::VariableChain chain;
        RaportyUtil::addFacilityVariables(chain, *trx);
        // The report sets its own value under the same name, and the facility's must still win.
        // Without this line the test could not tell which source answered first.
        chain.set(name, QStringLiteral("nie ten"));
        QVariant viaChain;
        QVERIFY(chain.resolve(name, viaChain));
        QCOMPARE(viaChain.toString(), expected);
    }

    // Near misses of real names: matching ignores letter case but nothing else, so neither a
    // missing Polish letter nor a doubled space is forgiven, and database column names are not
    // variables.
    void otherNamesPassThrough_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("report title") << QStringLiteral("Tytuł raportu");
        QTest::newRow("without Polish letter") << QStringLiteral("NAZWA PLACOWKI");
        QTest::newRow("with a space more") << QStringLiteral("NAZWA  PLACÓWKI");
        QTest::newRow("bank symbol (no variable)") << QStringLiteral("SYMBOL_RACHUNKU");
        QTest::newRow("column name") << QStringLiteral("NAZWA_AD");
        QTest::newRow("empty") << QString();
    }

    void otherNamesPassThrough()
    {
        QFETCH(QString, name);
        QVERIFY(!RaportyUtil::isFacilityVariable(name));
        QVariant out;
        // For a foreign name the call returns false yet still fills out with the input value, here
        // the number 42, so a caller can use out either way.
        QVERIFY(!RaportyUtil::ResolveFacilityVariable(*trx, name, QVariant(42), out));
        QCOMPARE(out, QVariant(42));
        // The text form has no input to fall back on and gives an empty text. QCOMPARE treats null
        // and empty strings as equal, so this does not tell the two apart.
        QCOMPARE(RaportyUtil::FacilityVariableText(*trx, name), QString());

        report::VariableChain chain;
        RaportyUtil::addFacilityVariables(chain, *trx);
        // The facility entry lets a name it does not know pass, so the chain goes on to the
        // report's own value. This holds for the empty name too.
        chain.set(name, QStringLiteral("z raportu"));
        QVariant viaChain;
        QVERIFY(chain.resolve(name, viaChain));
        QCOMPARE(viaChain.toString(), QStringLiteral("z raportu"));
    }

    // Each request reads the row again, so a change is seen at once; without a default account
    // and with empty columns the texts are empty.
    void rowIsReadForEveryRequest()
    {
        // Asks once before the update, so that a value kept from this first read would show up as
        // the old city in the next check.
        QCOMPARE(RaportyUtil::FacilityVariableText(*trx, QStringLiteral("MIASTO")), QStringLiteral("Kraków"));
        // No WHERE is needed because the table holds a single row.
        TestDb::exec(*trx, QStringLiteral("UPDATE DANEPRZEDSZKOLA SET MIASTO_AD = 'Wieliczka', FAKS = NULL"));
        // Clears the mark on both accounts. The bank name must then be empty rather than fall back
        // to the first account in the table.
        TestDb::exec(*trx, QStringLiteral("UPDATE RACHUNKI_FIRMOWE SET DOMYSLNY = 0"));
        QCOMPARE(RaportyUtil::FacilityVariableText(*trx, QStringLiteral("MIASTO")),
                 QStringLiteral("Wieliczka"));
        QVariant out;
        // A NULL column still counts as resolved: the call returns true with an empty text, and
        // the input x is not used in its place.
        QVERIFY(RaportyUtil::ResolveFacilityVariable(*trx, QStringLiteral("FAKS"), QStringLiteral("x"), out));
        QCOMPARE(out.toString(), QString());
        QCOMPARE(RaportyUtil::FacilityVariableText(*trx, QStringLiteral("NAZWA BANKU")), QString());
        // A column the update left alone still gives its text, so the empty answers above come
        // from the missing data and not from a failed read.
        QCOMPARE(RaportyUtil::FacilityVariableText(*trx, QStringLiteral("NIP")),
                 QStringLiteral("677-000-11-22"));
    }
};

// As the test class lives in this source file, the moc output is included after it.
FEDMIR_TEST_MAIN(TestFacility)
#include "test_facility.moc"
