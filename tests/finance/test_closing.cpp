// Closed months on a real facility database: the tests by month and by date, closing a month
// with its activity-log entry, the offer of the command and the guard every ledger writer calls.
#include "core/Messages.h"
#include "core/db/DBLayer.h"
#include "core/db/Query.h"
#include "core/facility/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"

#include <QTest>

// Exercises month closing against one facility database that all the tests share. Most tests
// rewrite the table of closed months through zamknij, call the functions under test, and compare
// return values, exceptions or rows already committed. Messages raised by the program are
// collected in shown, and cleanup fails the running test if there are any. Database contents and
// settings outlive a single test, so a test sets up the rows and options it depends on. The
// metatype declared here lets LedgerOperation serve as a column type in a QTest data table.
Q_DECLARE_METATYPE(LedgerOperation)

class TestClosing : public QObject
{
    Q_OBJECT

    TestFacility fac;
    // Nothing empties this list, so one unexpected message fails the test that caused it and every
    // test after it.
    QStringList shown;
    std::unique_ptr<Messages::ScopedHandler> handler;

    // Makes the given pairs the complete list of closed months; an empty list leaves every month
    // open. Each pair is month first, then year, so {2, 2024} is February 2024.
    void zamknij(const QList<std::pair<int, int>> &miesiace)
    {
        // Rows left by an earlier test or data row would otherwise count as closed months here.
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
        for (const auto &[m, r] : miesiace)
            fac.exec(QStringLiteral("INSERT INTO ZAMKNIETE_MIESIACE (MIESIAC, ROK) VALUES (:M, :R)"),
                     {{QStringLiteral("M"), m}, {QStringLiteral("R"), r}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the facility is opened, so that messages raised during opening are
        // collected too.
        handler = std::make_unique<Messages::ScopedHandler>([this](const QString &t) { shown << t; });
        QCOMPARE(fac.open(QStringLiteral("closing"), TestFacility::LoggedIn::Nobody), QString());
        // The facility is opened with nobody logged in, so the user id is set by hand.
        // zamkniecieMiesiaca relies on it differing from the operator it passes.
        currentUser().setUserId(7);
    }

    void cleanupTestCase()
    {
        fac.close();
        handler.reset();
    }

    // QTest runs this after each test function and after each data row; the collected texts become
    // the failure message.
    void cleanup() { QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n')))); }

    void testZamknietegoMiesiaca_data()
    {
        QTest::addColumn<QDateTime>("chwila");
        QTest::addColumn<bool>("zamkniety");
        // February 2024 closed.
        QTest::newRow("first moment") << QDateTime(QDate(2024, 2, 1), QTime(0, 0)) << true;
        // 2024 is a leap year, so the 29th is the last day that must still count as February.
        QTest::newRow("last day, late evening") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)) << true;
        QTest::newRow("day before") << QDateTime(QDate(2024, 1, 31), QTime(12, 0)) << false;
        QTest::newRow("day after") << QDateTime(QDate(2024, 3, 1), QTime(0, 0)) << false;
        QTest::newRow("same month, other year") << QDateTime(QDate(2025, 2, 10), QTime(8, 0)) << false;
        // A null QDateTime yields an invalid QDate, which must be answered with "not closed" and
        // not with an error.
        QTest::newRow("no date") << QDateTime() << false;
    }

    // Puts the same question to four overloads: by date and by month with year, each through the
    // database and through a transaction. They must agree.
    void testZamknietegoMiesiaca()
    {
        QFETCH(QDateTime, chwila);
        QFETCH(bool, zamkniety);
        zamknij({{2, 2024}});
        fdb::Transaction tr(fac.dm().DB());
        const QDate data = chwila.date();
        QCOMPARE(miesiacZamkniety(fac.dm().DB(), data), zamkniety);
        QCOMPARE(miesiacZamkniety(tr, data), zamkniety);
        // An invalid date has no month or year to hand over (Qt returns 0 for both), so the row
        // without a date is checked by date only.
        if (data.isValid()) {
            QCOMPARE(miesiacZamkniety(fac.dm().DB(), data.month(), data.year()), zamkniety);
            QCOMPARE(miesiacZamkniety(tr, data.month(), data.year()), zamkniety);
        }
    }

    void testNieCzytaUstawienia()
    {
        // A month closed while closing was in force stays closed after it is switched off.
        zamknij({{11, 2023}});
        fdb::Transaction tr(fac.dm().DB());
        // The option is stored at facility scope and stays off after this test, which is why
        // ofertaZamkniecia sets it anew for each row.
        QVERIFY(
            Configuration().SetOpcja(SettingKeys::ZamykanieMiesiaca, false, SettingKeys::Scope::Facility));
        QVERIFY(miesiacZamkniety(fac.dm().DB(), 11, 2023));
        // The guard has to refuse as well, not just the query: 5 November 2023 lies in the month
        // closed above.
        QVERIFY_THROWS_EXCEPTION(MiesiacZamknietyError,
                                 sprawdzMiesiacOtwarty(tr, LedgerOperation::Usuniecie, QDate(2023, 11, 5)));
    }

    void zamkniecieMiesiaca()
    {
        zamknij({});
        // The log is compared as a complete list below, so entries from earlier tests must go
        // first.
        fac.exec(QStringLiteral("DELETE FROM AKTYWNOSC"));
        // The operator is the one handed over (9), not the one logged in (7).
        zamknijMiesiac(fac.dm().DB(), 2, 2024, 9);
        // Committed at once, logged with the month text and the operator.
        QCOMPARE(fac.committed(QStringLiteral("SELECT MIESIAC, ROK FROM ZAMKNIETE_MIESIACE")),
                 QStringList{"2|2024"});
        // Each row comes back as its fields joined with a bar. The 9 proves that the operator
        // argument was logged, since the current user is 7.
        QCOMPARE(fac.committed(QStringLiteral("SELECT RODZAJ, UZYTKOWNIK, OPIS FROM AKTYWNOSC")),
                 QStringList{"16|9|luty 2024"});
        QVERIFY(miesiacZamkniety(fac.dm().DB(), 2, 2024));

        // Closing it again changes nothing and succeeds.
        zamknijMiesiac(fac.dm().DB(), 2, 2024, 7);
        // Still a single row: the repeated closing must not insert the month a second time.
        QCOMPARE(fac.committed(QStringLiteral("SELECT MIESIAC, ROK FROM ZAMKNIETE_MIESIACE")),
                 QStringList{"2|2024"});

        // 13 and 0 are the nearest values outside 1 to 12, one on each side.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, zamknijMiesiac(fac.dm().DB(), 13, 2024, 7));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, zamknijMiesiac(fac.dm().DB(), 0, 2024, 7));
    }

    // With the transaction overload the caller decides: the closing takes effect when tr commits
    // and disappears when it rolls back.
    void zamkniecieWTransakcji()
    {
        zamknij({});
        fac.exec(QStringLiteral("DELETE FROM AKTYWNOSC"));
        fdb::Transaction tr(fac.dm().DB());
        zamknijMiesiac(tr, 12, 2023, 7);
        // Read before the commit, so the new row must not be visible among the committed data yet.
        QVERIFY(fac.committed(QStringLiteral("SELECT MIESIAC FROM ZAMKNIETE_MIESIACE")).isEmpty());
        tr.rollback();
        QVERIFY(!miesiacZamkniety(fac.dm().DB(), 12, 2023));
        // The same transaction object is used again after the rollback, with no explicit start in
        // between.
        zamknijMiesiac(tr, 12, 2023, 7);
        tr.commit();
        QVERIFY(miesiacZamkniety(fac.dm().DB(), 12, 2023));
        // Exactly one entry for two calls: the log entry of the rolled back closing has to vanish
        // together with its month.
        QCOMPARE(fac.committed(QStringLiteral("SELECT RODZAJ, OPIS FROM AKTYWNOSC")),
                 QStringList{"16|grudzień 2023"});
    }

    // Makes the insert of the month fail inside the database and checks that no activity entry is
    // left for a closing that did not happen.
    void bladZapisuNieJestLogowany()
    {
        zamknij({});
        fac.exec(QStringLiteral("DELETE FROM AKTYWNOSC"));
        // The exception has to exist before the trigger whose body names it.
        fac.exec(QStringLiteral("CREATE EXCEPTION E_TEST_ZAMKNIECIE 'zapis odrzucony'"));
        fac.exec(QStringLiteral("CREATE TRIGGER T_TEST_ZAMKNIECIE FOR ZAMKNIETE_MIESIACE BEFORE INSERT AS "
                                "BEGIN EXCEPTION E_TEST_ZAMKNIECIE; END"));
        QVERIFY_THROWS_EXCEPTION(fdb::DbError, zamknijMiesiac(fac.dm().DB(), 3, 2024, 7));
        // The trigger goes first because Firebird refuses to drop an exception that a trigger
        // still uses. Left in place, it would also reject the inserts made by zamknij in later
        // tests.
        fac.exec(QStringLiteral("DROP TRIGGER T_TEST_ZAMKNIECIE"));
        fac.exec(QStringLiteral("DROP EXCEPTION E_TEST_ZAMKNIECIE"));
        QVERIFY(!miesiacZamkniety(fac.dm().DB(), 3, 2024));
        QVERIFY(fac.committed(QStringLiteral("SELECT RODZAJ FROM AKTYWNOSC")).isEmpty());
    }

    // The command is offered in one of the four combinations: the setting is on and the month is
    // still open.
    void ofertaZamkniecia_data()
    {
        QTest::addColumn<bool>("ustawienie");
        QTest::addColumn<int>("miesiac");
        QTest::addColumn<bool>("oferowane");
        // February 2024 closed.
        QTest::newRow("setting off, open month") << false << 3 << false;
        QTest::newRow("setting off, closed month") << false << 2 << false;
        QTest::newRow("setting on, open month") << true << 3 << true;
        QTest::newRow("setting on, closed month") << true << 2 << false;
    }

    void ofertaZamkniecia()
    {
        QFETCH(bool, ustawienie);
        QFETCH(int, miesiac);
        QFETCH(bool, oferowane);
        zamknij({{2, 2024}});
        QVERIFY(Configuration().SetOpcja(SettingKeys::ZamykanieMiesiaca, ustawienie,
                                         SettingKeys::Scope::Facility));
        QCOMPARE(zamknijMiesiacDostepne(fac.dm().DB(), Configuration(), miesiac, 2024), oferowane);
    }

    void straznik_data()
    {
        QTest::addColumn<LedgerOperation>("operacja");
        QTest::addColumn<QDate>("data");
        // The date the entry already has in the ledger; a null date stands for an entry that is
        // not stored yet.
        QTest::addColumn<QDate>("zapisana");
        // The name is passed with a trailing space, yet the expected text has just one space
        // before the dash.
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<QString>("komunikat"); // empty: allowed
        // February 2024 closed.
        const QString zapis = QStringLiteral(
            "Wpłata - nie można dodawać ani edytować w zamkniętym miesiącu.");
        const QString usuniecie = QStringLiteral(
            "Nie można usunąć operacji finansowej w zamkniętym miesiącu.");
        // The two days on either side of the end of the closed month, and a day in an open month
        // before it.
        const QDate luty(2024, 2, 29), marzec(2024, 3, 1), styczen(2024, 1, 15);
        QTest::newRow("new entry, last day of closed month")
            << LedgerOperation::Zapis << luty << QDate() << "Wpłata " << zapis;
        QTest::newRow("new entry, first day of next month")
            << LedgerOperation::Zapis << marzec << QDate() << "Wpłata " << QString();
        QTest::newRow("moved into a closed month")
            << LedgerOperation::Zapis << luty << marzec << "Wpłata " << zapis;
        // The new date, 1 March, is open; the refusal comes from the stored date, 29 February.
        // Checking the new date alone would let an entry leave a closed month.
        QTest::newRow("moved out of a closed month")
            << LedgerOperation::Zapis << marzec << luty << "Wpłata " << zapis;
        QTest::newRow("moved between open months")
            << LedgerOperation::Zapis << marzec << styczen << "Wpłata " << QString();
        QTest::newRow("changed within a closed month")
            << LedgerOperation::Zapis << luty << QDate(2024, 2, 1) << "Wpłata " << zapis;
        // With no name given, the message falls back to a general wording that includes the month.
        QTest::newRow("without an operation name")
            << LedgerOperation::Zapis << luty << QDate() << QString()
            << "Operacja finansowa (luty 2024) - nie można dodawać ani "
               "edytować w zamkniętym miesiącu.";
        QTest::newRow("deleting in a closed month")
            << LedgerOperation::Usuniecie << luty << QDate() << QString() << usuniecie;
        QTest::newRow("deleting in an open month")
            << LedgerOperation::Usuniecie << styczen << QDate() << QString() << QString();
        QTest::newRow("recalculating a closed month")
            << LedgerOperation::Przeliczenie << QDate(2024, 2, 1) << QDate() << QString()
            << "Miesiąc luty 2024 jest zamknięty i nie zostanie przeliczony.";
    }

    // Handles both outcomes: a row with an empty komunikat must return normally, while any other
    // row must throw with exactly that text.
    void straznik()
    {
        QFETCH(LedgerOperation, operacja);
        QFETCH(QDate, data);
        QFETCH(QDate, zapisana);
        QFETCH(QString, nazwa);
        QFETCH(QString, komunikat);
        zamknij({{2, 2024}});
        fdb::Transaction tr(fac.dm().DB());
        try {
            sprawdzMiesiacOtwarty(tr, operacja, data, zapisana, nazwa);
            // Reached only when the guard did not throw, which is right only for rows that expect
            // no message.
            QVERIFY2(komunikat.isEmpty(), "the guard let a write into a closed month pass");
        } catch (const MiesiacZamknietyError &e) {
            QCOMPARE(e.message(), komunikat);
            QCOMPARE(e.operacja(), operacja);
            // The exception carries the closed month, not the month of the new date: for the entry
            // moved from 29 February to 1 March it still reports 2.
            QCOMPARE(e.miesiac(), 2);
            QCOMPARE(e.rok(), 2024);
        }
    }

    void przeliczenieZakresuPomijaZamkniety()
    {
        // January to March with February closed: January and March pass, February is reported.
        zamknij({{2, 2024}});
        fdb::Transaction tr(fac.dm().DB());
        QStringList zamkniete;
        for (int m = 1; m <= 3; ++m) {
            // The try block sits inside the loop, so the refusal of February does not keep March
            // from being checked.
            try {
                sprawdzMiesiacOtwarty(tr, LedgerOperation::Przeliczenie, m, 2024);
            } catch (const MiesiacZamknietyError &e) {
                zamkniete << e.message();
            }
        }
        QCOMPARE(zamkniete, QStringList{"Miesiąc luty 2024 jest zamknięty i nie zostanie przeliczony."});
    }

    void tekstMiesiaca_data()
    {
        QTest::addColumn<int>("miesiac");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("styczeń") << 1 << "styczeń 2024";
        QTest::newRow("luty") << 2 << "luty 2024";
        QTest::newRow("wrzesień") << 9 << "wrzesień 2024";
        QTest::newRow("grudzień") << 12 << "grudzień 2024";
    }

    void tekstMiesiaca()
    {
        QFETCH(int, miesiac);
        QFETCH(QString, tekst);
        // The leading colons are needed because this test slot has the same name as the function
        // under test and would hide it.
        QCOMPARE(::tekstMiesiaca(miesiac, 2024), tekst);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestClosing)
#include "test_closing.moc"
