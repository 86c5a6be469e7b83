// The demo facility on a real facility database: what it writes, that it hangs together, and that
// one seed gives one facility.
#include "attendance/calendar/DniWolne.h"
#include "attendance/calendar/Kalendarz.h"
#include "core/Messages.h"
#include "core/db/Query.h"
#include "core/facility/TDM.h"
#include "finance/CalculationMonth.h"
#include "finance/calculation/TPrzeliczenieMiesiaca.h"
#include "finance/demo/DemoData.h"
#include "support/TestDb.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QTest>

namespace {

// The consistency queries repeat this day and its month as SQL literals, among them 2026-03-16,
// 2026-03-31 and 2026-03-15. Changing it here means changing them there.
const QDate Dzien(2026, 3, 16);

// The options most tests share. Passing another seed changes nothing but the seed, so two
// facilities can be compared on that difference alone.
DemoOptions opcje(quint64 ziarno = 7)
{
    DemoOptions o;
    o.liczbaDzieci = 30;
    o.ziarno = ziarno;
    o.dzien = Dzien;
    // The month of Dzien counts as one of the three: the journal runs from 1 January to 15 March
    // 2026, the day before Dzien.
    o.miesiaceDziennika = 3;
    return o;
}

} // namespace

// Fills one facility in initTestCase and lets most tests read it through the shared transaction of
// fac. Tests that need other options, another seed or an empty facility work on fresh database
// copies of their own, so the shared data stays as it was written.
class TestDemo : public QObject
{
    Q_OBJECT

    TestFacility fac;
    // The counts reported by the generator for the shared facility. They are set in initTestCase,
    // which QTest runs before any data function, so data tables may use them.
    DemoResult wynik;
    // Names of the progress steps, each kept once, in the order they were first reported.
    QStringList kroki;
    // Never emptied, so a single message also fails the tests that follow.
    QStringList shown;
    std::unique_ptr<Messages::ScopedHandler> handler;

    // Returns the first field of the first row, so it suits queries that yield one number, such as
    // COUNT(*). It reads in the shared transaction and does not start it; a test that ends that
    // transaction must start it again.
    qint64 liczba(const QString &sql)
    {
        fdb::Query q(fac.dm().Tr(), sql);
        q.execute();
        return q.field(0).asInt64();
    }

    // Every row of a query as text, for comparing two facilities.
    static QByteArray odcisk(fdb::Database &db, const QString &sql)
    {
        // A transaction of its own, so that any open database can be read, not just the shared
        // one.
        fdb::Transaction tr(db);
        fdb::Query q(tr, sql);
        q.execute();
        // The hash depends on row order, so the query must sort its rows. The bar added after
        // every value keeps field borders apart: "ab" and "c" give a different hash from "a" and
        // "bc".
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (; !q.eof(); q.next())
            for (int i = 0; i < q.fieldCount(); ++i)
                h.addData((q.field(i).asString() + QLatin1Char('|')).toUtf8());
        q.close();
        tr.commit();
        return h.result().toHex();
    }

    // Joins the hashes of five queries on children, guardians' persons, journal, fees and
    // advances. Each query has an ORDER BY, because otherwise the server could return equal data
    // in a different order and change the result.
    static QByteArray odciskPlacowki(fdb::Database &db)
    {
        QByteArray all;
        for (const char *sql :
             {"SELECT NAZWISKO, IMIE, PESEL, DATAURODZENIA, ULICA FROM DZIECI ORDER BY IDDZIECKA",
              "SELECT NAZWISKO, IMIE, MAIL, TELEFON, OPIEKUNDOMYSLNY FROM OPIEKUNOWIEDETAIL ORDER BY "
              "IDOPIEKUNADETAIL",
              "SELECT IDDZIECKA, DATAOBECNOSCI, NIEOBECNY, OBECNEODGODZINY, OBECNEDOGODZINY FROM "
              "DZIENNIKOBECNOSC ORDER BY IDDZIECKA, DATAOBECNOSCI",
              "SELECT IDDZIECKA, IDTYPUOPLATY, IDZAJECDODATKOWYCH, OPLATA, UCZESZCZAOD, UCZESZCZADO FROM "
              "DZIECIOPLATY ORDER BY IDDZIECIOPLATY",
              "SELECT IDOPIEKUNA, KWOTA, DATA_PRZYJECIA FROM ZALICZKI ORDER BY IDZALICZKI"})
            all += odcisk(db, QString::fromUtf8(sql));
        return all;
    }

    // Runs the generator in a transaction of its own and commits it, since the generator writes
    // into the transaction it is handed. If it throws, the commit is skipped and the exception
    // reaches the test.
    static DemoResult wypelnij(fdb::Database &db, const DemoOptions &o, const DemoProgress &postep = {})
    {
        fdb::Transaction tr(db);
        const DemoResult w = wypelnijDanymiDemo(tr, o, postep);
        tr.commit();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        handler = std::make_unique<Messages::ScopedHandler>([this](const QString &t) { shown << t; });
        QCOMPARE(fac.open(QStringLiteral("demo"), TestFacility::LoggedIn::Nobody), QString());
        // The callback can be called repeatedly for one step, so a name is stored only the first
        // time; the two numbers are ignored.
        wynik = wypelnij(fac.dm().DB(), opcje(), [this](const QString &krok, int, int) {
            if (!kroki.contains(krok))
                kroki << krok;
        });
        // Started after the demo has been committed; liczba reads through this transaction in the
        // tests that follow.
        fac.dm().Tr().startIfNeeded();
    }

    void cleanupTestCase()
    {
        fac.close();
        handler.reset();
    }

    void cleanup() { QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n')))); }

    // Sets each count the generator reports against the rows really found in the table.
    void liczbyZgadzajaSieZTabelami_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("zapisane");
        QTest::newRow("children") << "SELECT COUNT(*) FROM DZIECI" << wynik.dzieci;
        QTest::newRow("guardians") << "SELECT COUNT(*) FROM OPIEKUNOWIE" << wynik.opiekunowie;
        QTest::newRow("persons") << "SELECT COUNT(*) FROM OPIEKUNOWIEDETAIL" << wynik.osobyOpiekunow;
        QTest::newRow("groups") << "SELECT COUNT(*) FROM GRUPY" << wynik.grupy;
        QTest::newRow("rooms") << "SELECT COUNT(*) FROM SALE" << wynik.sale;
        QTest::newRow("teachers") << "SELECT COUNT(*) FROM WYCHOWAWCY" << wynik.wychowawcy;
        QTest::newRow("participation") << "SELECT COUNT(*) FROM DZIECIGRUPY" << wynik.uczestnictwa;
        QTest::newRow("fee types") << "SELECT COUNT(*) FROM TYPYOPLAT" << wynik.typyOplat;
        // Fees and enrolments in activities share the table DZIECIOPLATY, so the full count must
        // equal the sum of both; the next row counts the enrolments alone.
        QTest::newRow("fees and enrolments")
            << "SELECT COUNT(*) FROM DZIECIOPLATY" << wynik.oplatyDzieci + wynik.zapisyNaZajecia;
        QTest::newRow("enrolments") << "SELECT COUNT(*) FROM DZIECIOPLATY WHERE IDZAJECDODATKOWYCH > 0"
                                    << wynik.zapisyNaZajecia;
        QTest::newRow("activities") << "SELECT COUNT(*) FROM ZAJECIADODATKOWE" << wynik.zajecia;
        QTest::newRow("terms") << "SELECT COUNT(*) FROM ZAJECIADODATKOWETERMINY" << wynik.terminy;
        QTest::newRow("cancellations") << "SELECT COUNT(*) FROM ZAJECIADODATKOWEOKIENKA" << wynik.okienka;
        QTest::newRow("journal") << "SELECT COUNT(*) FROM DZIENNIKOBECNOSC" << wynik.wpisyDziennika;
        QTest::newRow("absences") << "SELECT COUNT(*) FROM DZIENNIKOBECNOSC WHERE NIEOBECNY = 1"
                                  << wynik.nieobecnosci;
        QTest::newRow("refund marks") << "SELECT COUNT(*) FROM DZIENNIKODLICZENIA" << wynik.odliczenia;
        QTest::newRow("advances") << "SELECT COUNT(*) FROM ZALICZKI" << wynik.zaliczki;
        // Holds for rows marked as days off only, because SWIETA also contains rows for ordinary
        // working days.
        QTest::newRow("days off") << "SELECT COUNT(*) FROM SWIETA WHERE SWIETO = 1" << wynik.dniWolne;
    }

    void liczbyZgadzajaSieZTabelami()
    {
        QFETCH(QString, sql);
        QFETCH(int, zapisane);
        QCOMPARE(liczba(sql), qint64(zapisane));
    }

    void wszystkiegoJestTroche()
    {
        QCOMPARE(wynik.dzieci, 30);
        // With 30 children this allows one to two children per guardian on average. More than 30
        // guardians would mean that some have no child.
        QVERIFY(wynik.opiekunowie >= 15 && wynik.opiekunowie <= 30);
        // More persons than guardians means that at least one guardian entry has a second person.
        QVERIFY(wynik.osobyOpiekunow > wynik.opiekunowie);
        QVERIFY(wynik.grupy >= 2);
        QVERIFY(wynik.zapisyNaZajecia > 0);
        QVERIFY(wynik.okienka > 0);
        QVERIFY(wynik.nieobecnosci > 0);
        // Absences must stay below a third of the journal: with 300 entries, 99 absences pass and
        // 100 do not.
        QVERIFY(wynik.wpisyDziennika > wynik.nieobecnosci * 3);
        QVERIFY(wynik.odliczenia > 0);
        QVERIFY(liczba(QStringLiteral("SELECT COUNT(*) FROM DZIENNIKODLICZENIA WHERE ZWROT = 1")) > 0);
        // The step names are compared as whole texts, so rewording one in the generator breaks
        // these checks.
        QVERIFY(kroki.contains(QStringLiteral("Dziennik obecności")));
        QVERIFY(kroki.contains(QStringLiteral("Opiekunowie i dzieci")));
    }

    // Each query counts the rows that break one rule, so the expected answer is always 0 and a
    // failure shows how many rows are wrong.
    void spojnosc_data()
    {
        QTest::addColumn<QString>("sql"); // counts the rows that break a rule
        QTest::newRow("child without an existing guardian")
            << "SELECT COUNT(*) FROM DZIECI D WHERE NOT EXISTS (SELECT 1 FROM OPIEKUNOWIE O WHERE "
               "O.IDOPIEKUNA = D.IDOPIEKUNA)";
        // The comparison with 1 catches a guardian with no main person as well as one with
        // several.
        QTest::newRow("guardian without exactly one main person")
            << "SELECT COUNT(*) FROM OPIEKUNOWIE O WHERE (SELECT COUNT(*) FROM OPIEKUNOWIEDETAIL P WHERE "
               "P.IDOPIEKUNA = O.IDOPIEKUNA AND P.OPIEKUNDOMYSLNY = 1) <> 1";
        QTest::newRow("guardian without a child")
            << "SELECT COUNT(*) FROM OPIEKUNOWIE O WHERE NOT EXISTS (SELECT 1 FROM DZIECI D WHERE "
               "D.IDOPIEKUNA = O.IDOPIEKUNA)";
        QTest::newRow("person without a valid e-mail at an example domain")
            << "SELECT COUNT(*) FROM OPIEKUNOWIEDETAIL WHERE MAIL IS NULL OR NOT (MAIL LIKE '%@example.pl' "
               "OR MAIL LIKE '%@example.com')";
        QTest::newRow("child without a group period")
            << "SELECT COUNT(*) FROM DZIECI D WHERE NOT EXISTS (SELECT 1 FROM DZIECIGRUPY G WHERE "
               "G.IDDZIECKA = D.IDDZIECKA)";
        // The table is joined with itself. Ordering by id takes each pair once and keeps a row
        // from meeting itself. Both ends are inclusive, so a period ending on the 10th and another
        // starting on the 10th count as an overlap.
        QTest::newRow("two groups on one day")
            << "SELECT COUNT(*) FROM DZIECIGRUPY A JOIN DZIECIGRUPY B ON A.IDDZIECKA = B.IDDZIECKA AND "
               "A.IDDZIECIGRUPY < B.IDDZIECIGRUPY AND A.UCZESTNICZYOD <= B.UCZESTNICZYDO AND B.UCZESTNICZYOD "
               "<= A.UCZESTNICZYDO";
        QTest::newRow("period ending before it starts")
            << "SELECT COUNT(*) FROM DZIECIGRUPY WHERE UCZESTNICZYDO < UCZESTNICZYOD";
        QTest::newRow("period in a group that does not exist")
            << "SELECT COUNT(*) FROM DZIECIGRUPY DG WHERE NOT EXISTS (SELECT 1 FROM GRUPY G WHERE G.IDGRUPY "
               "= DG.IDGRUPY)";
        // Looks at periods that reach 16 March 2026 or later and asks for one fee row covering
        // March from the 1st to the 31st. Enrolments do not count, since the row needs a fee type.
        QTest::newRow("child without a fee in its current period")
            << "SELECT COUNT(*) FROM DZIECIGRUPY DG WHERE DG.UCZESTNICZYDO >= DATE '2026-03-16' AND NOT "
               "EXISTS (SELECT 1 FROM DZIECIOPLATY O WHERE O.IDDZIECKA = DG.IDDZIECKA AND O.IDTYPUOPLATY > 0 "
               "AND O.UCZESZCZAOD <= DATE '2026-03-01' AND O.UCZESZCZADO >= DATE '2026-03-31')";
        QTest::newRow("fee not starting at the first moment of a month")
            << "SELECT COUNT(*) FROM DZIECIOPLATY WHERE EXTRACT(DAY FROM UCZESZCZAOD) <> 1 OR "
               "CAST(UCZESZCZAOD AS TIME) <> TIME '00:00:00'";
        // A date is the last of its month if the next day is a 1st: 28 February 2026 leads to 1
        // March and passes, 30 January leads to 31 January and is counted. The time must match to
        // the millisecond.
        QTest::newRow("fee not ending at the last moment of a month")
            << "SELECT COUNT(*) FROM DZIECIOPLATY WHERE EXTRACT(DAY FROM DATEADD(1 DAY TO CAST(UCZESZCZADO "
               "AS DATE))) <> 1 OR CAST(UCZESZCZADO AS TIME) <> TIME '23:59:59.9990'";
        // Rows with no fee type are left out because they are enrolments in activities.
        QTest::newRow("fee of a type that does not exist")
            << "SELECT COUNT(*) FROM DZIECIOPLATY O WHERE O.IDTYPUOPLATY IS NOT NULL AND NOT EXISTS (SELECT "
               "1 FROM TYPYOPLAT T WHERE T.IDTYPUOPLATY = O.IDTYPUOPLATY)";
        // The two NULL tests are equal when both columns are filled and also when both are empty,
        // so a row that is neither fee nor enrolment is counted too.
        QTest::newRow("row that is both fee and enrolment")
            << "SELECT COUNT(*) FROM DZIECIOPLATY "
               "WHERE (IDTYPUOPLATY IS NULL) = (IDZAJECDODATKOWYCH IS NULL)";
        QTest::newRow("enrolment in an archived activity")
            << "SELECT COUNT(*) FROM DZIECIOPLATY O JOIN ZAJECIADODATKOWE Z ON Z.IDZAJEC = "
               "O.IDZAJECDODATKOWYCH WHERE Z.USUNIETY = 1";
        QTest::newRow("hourly fee type with a refund other than 0 or 5")
            << "SELECT COUNT(*) FROM TYPYOPLAT WHERE SPOSOBNALICZANIA = 2 AND SPOSOBZWROTU NOT IN (0, 5)";
        QTest::newRow("hourly meal")
            << "SELECT COUNT(*) FROM TYPYOPLAT WHERE RODZAJOPLATY = 1 AND SPOSOBNALICZANIA = 2";
        // Together with the rule on hourly types above, this ties refund method 5 to hourly fees:
        // they may use 0 or 5, and no other fee may use 5.
        QTest::newRow("refund method 5 on a fee that is not hourly")
            << "SELECT COUNT(*) FROM TYPYOPLAT WHERE SPOSOBZWROTU = 5 AND SPOSOBNALICZANIA <> 2";
        // The refund category is required only where a refund method other than 0 is set; the main
        // category is required for each type.
        QTest::newRow("fee type without its categories")
            << "SELECT COUNT(*) FROM TYPYOPLAT WHERE IDKATEGORII IS NULL OR (SPOSOBZWROTU <> 0 AND "
               "IDKATEGORIIZWROTU IS NULL)";
        // A journal day needs a calendar row that marks it as working, so a day missing from the
        // calendar is counted as well.
        QTest::newRow("journal on a day that is not working")
            << "SELECT COUNT(*) FROM DZIENNIKOBECNOSC J WHERE NOT EXISTS (SELECT 1 FROM SWIETA S WHERE "
               "S.DATASWIETA = J.DATAOBECNOSCI AND S.DZIENROBOCZY = 1 AND S.SWIETO = 0)";
        // The limits follow from the options: three months up to March 2026, ending the day before
        // Dzien.
        QTest::newRow("journal outside the months asked")
            << "SELECT COUNT(*) FROM DZIENNIKOBECNOSC WHERE DATAOBECNOSCI < DATE '2026-01-01' OR "
               "DATAOBECNOSCI > DATE '2026-03-15'";
        QTest::newRow("journal outside the child's group periods")
            << "SELECT COUNT(*) FROM DZIENNIKOBECNOSC J WHERE NOT EXISTS (SELECT 1 FROM DZIECIGRUPY G WHERE "
               "G.IDDZIECKA = J.IDDZIECKA AND J.DATAOBECNOSCI BETWEEN G.UCZESTNICZYOD AND G.UCZESTNICZYDO)";
        QTest::newRow("present without an arrival time")
            << "SELECT COUNT(*) FROM DZIENNIKOBECNOSC WHERE NIEOBECNY = 0 AND OBECNEODGODZINY IS NULL";
        // An entry without a departure time is not counted, because a comparison with NULL is
        // never true in SQL.
        QTest::newRow("departure before arrival")
            << "SELECT COUNT(*) FROM DZIENNIKOBECNOSC WHERE OBECNEDOGODZINY < OBECNEODGODZINY";
        // Takes the group the child belonged to on that very day, so a child who changed groups is
        // measured against the hours valid at the time.
        QTest::newRow("stay outside the group's hours")
            << "SELECT COUNT(*) FROM DZIENNIKOBECNOSC J JOIN DZIECIGRUPY DG ON DG.IDDZIECKA = J.IDDZIECKA "
               "AND J.DATAOBECNOSCI BETWEEN DG.UCZESTNICZYOD AND DG.UCZESTNICZYDO JOIN GRUPY G ON G.IDGRUPY "
               "= DG.IDGRUPY WHERE J.OBECNEODGODZINY < G.GODZINAROZPOCZECIA OR J.OBECNEDOGODZINY > "
               "G.GODZINAZAKONCZENIA";
        // A mark must belong to a fee with refund method 3 or 4, to the same child, and to a day
        // within the fee's period. The casts drop the time of day, so the first and last day of
        // the period both count as inside.
        QTest::newRow("refund mark of a fee not refunded by marks")
            << "SELECT COUNT(*) FROM DZIENNIKODLICZENIA M JOIN DZIECIOPLATY O ON O.IDDZIECIOPLATY = "
               "M.IDOPLATY JOIN TYPYOPLAT T ON T.IDTYPUOPLATY = O.IDTYPUOPLATY WHERE T.SPOSOBZWROTU NOT IN "
               "(3, 4) OR O.IDDZIECKA <> M.IDDZIECKA OR M.DATAZWROTU < CAST(O.UCZESZCZAOD AS DATE) OR "
               "M.DATAZWROTU > CAST(O.UCZESZCZADO AS DATE)";
        // Firebird numbers weekdays from 0 for Sunday, while the terms are compared with that
        // number plus 1. A term on Monday is therefore stored as 2, and a cancellation on a Monday
        // must match it.
        QTest::newRow("cancellation on a day without that term")
            << "SELECT COUNT(*) FROM ZAJECIADODATKOWEOKIENKA O JOIN ZAJECIADODATKOWETERMINY T ON T.ID = "
               "O.IDTERMINU WHERE T.IDZAJECDODATKOWYCH <> O.IDZAJECDODATKOWYCH OR T.DZIENTYGODNIA <> "
               "EXTRACT(WEEKDAY FROM O.DATAOKIENKA) + 1";
        QTest::newRow("advance not fully available")
            << "SELECT COUNT(*) FROM ZALICZKI WHERE POZOSTALO <> KWOTA OR KWOTA <= 0";
        // Groups the calendar by year, so a year with even one row must have at least 365.
        QTest::newRow("calendar year not filled")
            << "SELECT COUNT(*) FROM (SELECT EXTRACT(YEAR FROM DATASWIETA) AS ROK FROM SWIETA GROUP BY "
               "EXTRACT(YEAR FROM DATASWIETA) HAVING COUNT(*) < 365)";
        QTest::newRow("PESEL twice")
            << "SELECT COUNT(*) FROM (SELECT PESEL FROM DZIECI GROUP BY PESEL HAVING COUNT(*) > 1)";
    }

    void spojnosc()
    {
        QFETCH(QString, sql);
        QCOMPARE(liczba(sql), 0);
    }

    void kazdySposobNaliczaniaIZwrotu()
    {
        // The number is how many values the column may take, counted from 0. For SPOSOBZWROTU it
        // is 6, so the query looks between 0 and 5 and must find six different values among types
        // that are not deleted.
        for (const auto &[kolumna, wartosci] :
             {std::pair{"SPOSOBNALICZANIA", 3}, std::pair{"SPOSOBZWROTU", 6}, std::pair{"RODZAJOPLATY", 3}}) {
            QCOMPARE(liczba(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM TYPYOPLAT WHERE USUNIETY = 0 "
                                           "AND %1 BETWEEN 0 AND %2")
                                .arg(QLatin1String(kolumna))
                                .arg(wartosci - 1)),
                     qint64(wartosci));
        }
        // The types are charged: each active method is assigned to some child.
        QCOMPARE(liczba(QStringLiteral("SELECT COUNT(DISTINCT T.SPOSOBZWROTU) FROM DZIECIOPLATY O "
                                       "JOIN TYPYOPLAT T ON T.IDTYPUOPLATY = O.IDTYPUOPLATY")),
                 6);
        // One-time fees cover a single month.
        QVERIFY(liczba(QStringLiteral("SELECT COUNT(*) FROM DZIECIOPLATY WHERE OPLATAJEDNORAZOWA = 1")) > 0);
        // The fee must start and end in the same month. The check before it makes sure there are
        // one-time fees at all, so this zero cannot come from an empty set.
        QCOMPARE(liczba(QStringLiteral("SELECT COUNT(*) FROM DZIECIOPLATY WHERE OPLATAJEDNORAZOWA = 1 AND "
                                       "EXTRACT(MONTH FROM UCZESZCZAOD) <> EXTRACT(MONTH FROM UCZESZCZADO)")),
                 0);
    }

    void zajeciaZTerminamiIOkienkami()
    {
        // An activity with two terms on one weekday, and extended refund tiers in their text form.
        QVERIFY(liczba(QStringLiteral("SELECT COUNT(*) FROM (SELECT IDZAJECDODATKOWYCH, DZIENTYGODNIA "
                                      "FROM ZAJECIADODATKOWETERMINY GROUP BY 1, 2 HAVING COUNT(*) > 1)"))
                > 0);
        // An enrolment carries its own copy of the activity's refund terms, and both must agree.
        // COALESCE is needed because comparing with NULL gives NULL, and a row with a value on one
        // side only would go uncounted.
        QCOMPARE(liczba(QStringLiteral(
                     "SELECT COUNT(*) FROM DZIECIOPLATY O JOIN ZAJECIADODATKOWE Z ON Z.IDZAJEC = "
                     "O.IDZAJECDODATKOWYCH WHERE O.ZWROTROZSZERZONY <> Z.ZWROTROZSZERZONY OR "
                     "COALESCE(O.SPOSOBZWROTU, '') <> COALESCE(Z.SPOSOBZWROTU, '')")),
                 0);
        // The tiers are compared as stored text, so a change in decimals or separators fails here
        // even if the percentages stay the same.
        QCOMPARE(liczba(QStringLiteral(
                     "SELECT COUNT(*) FROM ZAJECIADODATKOWE WHERE SPOSOBZWROTU = '50.00^%;100.00^%'")),
                 1);
    }

    void kalendarzZeSwietami()
    {
        // Read back from the database for both calendar years that the school year around Dzien
        // touches.
        const WorkingDayCalendar k(fac.dm().Tr(), QDate(2025, 1, 1), QDate(2026, 12, 31), WorkingWeek());
        for (int rok : {2025, 2026})
            for (const DayOff &s : swietaPanstwowe(rok))
                QVERIFY2(k.swieto(s.data), qPrintable(s.data.toString(Qt::ISODate)));
        // For each day from 1 January to 15 March 2026 the two ways of asking for a working day
        // must give the same answer.
        for (QDate d(2026, 1, 1); d < Dzien; d = d.addDays(1))
            QCOMPARE(k.dzienRoboczyWKalendarzu(d), k.DzienRoboczy(d));
    }

    // Compares three facilities: a has the seed of the shared one and must match it, while b
    // differs from a in the seed alone and must not.
    void tenSamPosiewTaSamaPlacowka()
    {
        fdb::Database a, b;
        TestDb::open(a, TestDb::freshCopy(QStringLiteral("demo-a")));
        TestDb::open(b, TestDb::freshCopy(QStringLiteral("demo-b")));
        // The default seed 7, the same that initTestCase used for the shared facility.
        const DemoResult wa = wypelnij(a, opcje());
        const DemoResult wb = wypelnij(b, opcje(8));
        QCOMPARE(wa.wpisyDziennika, wynik.wpisyDziennika);
        QCOMPARE(odciskPlacowki(a), odciskPlacowki(fac.dm().DB()));
        // One differing row in any of the five queries is enough, as the hashes are compared
        // joined together.
        QVERIFY(odciskPlacowki(b) != odciskPlacowki(a));
        Q_UNUSED(wb);
    }

    // The demo that `fedmir-cli demo-data --children 60 --date 2024-11-15` writes, calculated for
    // its first month: the ledger, entry kind by kind, is the one the demo wrote when it still
    // inserted its rows itself, before it went through the repositories.
    void ksiegaPierwszegoMiesiacaBezZmian()
    {
        fdb::Database db;
        TestDb::open(db, TestDb::freshCopy(QStringLiteral("demo-ksiega")));
        DemoOptions o;
        // Set here and not taken from opcje, because the expected ledger belongs to exactly these
        // values. The number of journal months stays at the default of DemoOptions.
        o.liczbaDzieci = 60;
        o.ziarno = 1;
        o.dzien = QDate(2024, 11, 15);
        wypelnij(db, o);
        // wypelnij has already committed, so the calculation finds the demo data when it works on
        // the database itself.
        TPrzeliczenieMiesiaca(db, WorkingWeek()).PrzeliczMiesiac(0, CalculationMonth(2024, 9));
        fdb::Transaction tr(db);
        fdb::Query q(tr,
                     QStringLiteral("SELECT TYPOPERACJI, COUNT(*), SUM(KWOTA) "
                                    "FROM FINANSE GROUP BY 1 ORDER BY 1"));
        QStringList ksiega;
        // Each kind of entry becomes one text: kind, number of entries, sum. Twelve entries of
        // kind 5 adding up to 202.50 give "5|12|202.5000".
        for (q.execute(); !q.eof(); q.next())
            ksiega << QStringLiteral("%1|%2|%3")
                          .arg(q.field(0).asInt())
                          .arg(q.field(1).asInt())
                          .arg(q.field(2).asMoney().toPlainString());
        q.close();
        tr.commit();
        // The figures depend on the generator and the calculation together. A change in either
        // one, even in the order in which random values are drawn, can show up here.
        QCOMPARE(ksiega,
                 (QStringList{"2|52|-4920.0000", "4|215|-44049.9000", "5|12|202.5000", "6|48|-59264.4000",
                              "7|83|-14934.0000", "9|17|4437.0000"}));
    }

    // The shared facility already has children from initTestCase, so a second run of the generator
    // must refuse and leave the data alone.
    void placowkaZDziecmiOdmawia()
    {
        const qint64 przed = liczba(QStringLiteral("SELECT COUNT(*) FROM OPIEKUNOWIE"));
        // Ends the shared transaction before the attempt, which runs in a transaction of its own.
        fac.dm().Tr().commit();
        fdb::Transaction tr(fac.dm().DB());
        QVERIFY_THROWS_EXCEPTION(DemoDataError, wypelnijDanymiDemo(tr, opcje()));
        tr.rollback();
        // The shared transaction was ended above and liczba does not start one, so it must be
        // running again for the count below and for later tests.
        fac.dm().Tr().start();
        QCOMPARE(liczba(QStringLiteral("SELECT COUNT(*) FROM OPIEKUNOWIE")), przed);
    }

    void zleOpcje_data()
    {
        QTest::addColumn<int>("dzieci");
        QTest::addColumn<int>("miesiace");
        // Zero children and zero months are the values just below the smallest that make sense;
        // each row keeps the other option valid, so only one of them can cause the refusal.
        QTest::newRow("no children") << 0 << 3;
        QTest::newRow("no journal months") << 10 << 0;
        // The calendar the demo writes reaches back one school year.
        QTest::newRow("more than a year of journal") << 10 << 13;
    }

    void zleOpcje()
    {
        QFETCH(int, dzieci);
        QFETCH(int, miesiace);
        fdb::Database db;
        // A fresh copy for every row, so that a refusal comes from the options and not from
        // children already present, as in placowkaZDziecmiOdmawia.
        TestDb::open(db, TestDb::freshCopy(QStringLiteral("demo-opcje")));
        // Starts from options known to work and replaces just the two values under test.
        DemoOptions o = opcje();
        o.liczbaDzieci = dzieci;
        o.miesiaceDziennika = miesiace;
        fdb::Transaction tr(db);
        QVERIFY_THROWS_EXCEPTION(DemoDataError, wypelnijDanymiDemo(tr, o));
    }
};

// The moc file is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
FEDMIR_TEST_GUILESS_MAIN(TestDemo)
#include "test_demo.moc"
