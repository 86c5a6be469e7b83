// The small rules under the monthly calculation, without a database: month arithmetic and
// weekday occurrences, the texts of descriptions, paid minutes of hourly fees and the text form
// of activity refund tiers.
#include "finance/CalculationMonth.h"
#include "finance/calculation/ListaZwrotowZajec.h"
#include "finance/calculation/MinutyPlatne.h"
#include "finance/calculation/NaliczenieOplaty.h"
#include "finance/calculation/OpisyPrzeliczenia.h"
#include "support/TestMain.h"

#include <QTest>

// Checks pure functions of the monthly calculation against fixed expected values. Qt Test runs the
// private slots; where a slot has a twin ending in _data, the twin runs first to fill a table, and
// the slot then runs once per row, fetching its values by column name. The slots granice and dni
// have no table and compare directly. Nothing is shared between slots, so a case can be added or
// moved without touching the others. Amounts and hour counts are integers in ten-thousandths,
// which keeps the comparisons exact.
class TestCalculationRules : public QObject
{
    Q_OBJECT

    static qint64 ms(int h, int m) { return MinutyPlatne::ms(QTime(h, m)); }

private Q_SLOTS:
    // A day outside the month is pulled to its nearest end instead of running into the
    // neighbouring month: 31 in April gives the 30th, 29 in February 2023 gives the 28th, and 0
    // gives the 1st.
    void dzienMiesiaca_data()
    {
        // Names and types here must match the QFETCH calls in dzienMiesiaca() exactly; a mismatch
        // shows up only when the test runs, not when it compiles.
        QTest::addColumn<int>("rok");
        QTest::addColumn<int>("miesiac");
        QTest::addColumn<int>("dzien");
        QTest::addColumn<QDate>("data");
        QTest::newRow("zwykły") << 2024 << 1 << 10 << QDate(2024, 1, 10);
        QTest::newRow("31 w lutym przestępnym") << 2024 << 2 << 31 << QDate(2024, 2, 29);
        QTest::newRow("29 w lutym") << 2023 << 2 << 29 << QDate(2023, 2, 28);
        QTest::newRow("31 w kwietniu") << 2024 << 4 << 31 << QDate(2024, 4, 30);
        QTest::newRow("brak dnia") << 2024 << 4 << 0 << QDate(2024, 4, 1);
    }

    void dzienMiesiaca()
    {
        QFETCH(int, rok);
        QFETCH(int, miesiac);
        QFETCH(int, dzien);
        QFETCH(QDate, data);
        QCOMPARE(CalculationMonth(rok, miesiac).dzien(dzien), data);
    }

    // Stepping back from January and forward from December must change the year too. The end of a
    // month is its last millisecond, so it still belongs to the month.
    void granice()
    {
        const CalculationMonth m(2024, 1);
        QCOMPARE(m.poprzedni(), CalculationMonth(2023, 12));
        QCOMPARE(CalculationMonth(2023, 12).nastepny(), m);
        QCOMPARE(m.koniec(), QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59, 999)));
        QCOMPARE(m.poczatek(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        QCOMPARE(CalculationMonth(2024, 2).nazwa(), QStringLiteral("luty 2024"));
    }

    // Weekdays are numbered from Sunday = 1 to Saturday = 7, unlike QDate::dayOfWeek(), where
    // Monday is 1.
    void dzienTygodnia_data()
    {
        QTest::addColumn<int>("dzienTygodnia");
        QTest::addColumn<int>("n");
        QTest::addColumn<QDate>("data");
        // January 2024 begins on a Monday.
        QTest::newRow("pierwszy poniedziałek") << 2 << 1 << QDate(2024, 1, 1);
        QTest::newRow("piąty poniedziałek") << 2 << 5 << QDate(2024, 1, 29);
        QTest::newRow("pierwsza niedziela") << 1 << 1 << QDate(2024, 1, 7);
        // The Sundays fall on 7, 14, 21 and 28 January; a fifth would be 4 February, so the answer
        // is a null date and not a day of the next month.
        QTest::newRow("piąta niedziela nie istnieje") << 1 << 5 << QDate();
        QTest::newRow("czwarta sobota") << 7 << 4 << QDate(2024, 1, 27);
        QTest::newRow("dzień spoza 1-7") << 0 << 1 << QDate();
        QTest::newRow("dzień spoza 1-7 z góry") << 8 << 1 << QDate();
    }

    void dzienTygodnia()
    {
        QFETCH(int, dzienTygodnia);
        QFETCH(int, n);
        QFETCH(QDate, data);
        QCOMPARE(CalculationMonth(2024, 1).wystapienieDniaTygodnia(dzienTygodnia, n), data);
    }

    // Rates carry four decimal places, with trailing zeros dropped and a comma as the separator:
    // 125000 is 12.5000 and prints as 12,5, while 4000000 loses the comma as well.
    void stawka_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("tekst");
        // A plain literal fits the QString column because Qt Test converts const char* to QString;
        // integers get no such conversion, hence the qint64() casts.
        QTest::newRow("całe złote") << qint64(4000000) << "400";
        QTest::newRow("jedna cyfra po przecinku") << qint64(125000) << "12,5";
        QTest::newRow("cztery cyfry") << qint64(125001) << "12,5001";
        QTest::newRow("grosze") << qint64(125500) << "12,55";
        QTest::newRow("ujemna") << qint64(-125000) << "-12,5";
        QTest::newRow("ułamek") << qint64(1) << "0,0001";
        QTest::newRow("zero") << qint64(0) << "0";
    }

    void stawka()
    {
        QFETCH(qint64, raw);
        QFETCH(QString, tekst);
        QCOMPARE(OpisyPrzeliczenia::stawka(Money::fromRaw(raw)), tekst);
    }

    void godziny_data()
    {
        QTest::addColumn<int>("dni");
        QTest::addColumn<qint64>("minuty");
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("pełne") << 21 << qint64(240) << qint64(840000) << "84,00";
        QTest::newRow("połówka") << 21 << qint64(230) << qint64(805000) << "80,50";
        // One minute is 10000 / 60 = 166.67, rounded to 167; the text then rounds 0.0167 to two
        // places, giving 0,02.
        QTest::newRow("jedna minuta") << 1 << qint64(1) << qint64(167) << "0,02";
        QTest::newRow("brak dni") << 0 << qint64(240) << qint64(0) << "0,00";
    }

    void godziny()
    {
        QFETCH(int, dni);
        QFETCH(qint64, minuty);
        QFETCH(qint64, raw);
        QFETCH(QString, tekst);
        QCOMPARE(NaliczenieOplaty::godzinyRaw(dni, minuty), raw);
        // Formats the expected raw value from the table, not the computed one, so this line checks
        // the text alone.
        QCOMPARE(OpisyPrzeliczenia::godziny(raw), tekst);
    }

    // The leading space is part of the returned text.
    void dni()
    {
        QCOMPARE(OpisyPrzeliczenia::dopiszDniZwrotu(1), QStringLiteral(" (1 dzień)"));
        QCOMPARE(OpisyPrzeliczenia::dopiszDniZwrotu(2), QStringLiteral(" (2 dni)"));
        QCOMPARE(OpisyPrzeliczenia::dopiszDniZwrotu(21), QStringLiteral(" (21 dni)"));
        QCOMPARE(OpisyPrzeliczenia::dopiszDzienna(1, Money::fromZlote(10)),
                 QStringLiteral(" (1 dni * 10 zł/dzień)"));
    }

    // Paid minutes are those before the free period f1-f2 plus those after it. For 7-16 with 8-13
    // free that is 60 + 180 = 240.
    void minutyPlanowane_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("koniec");
        QTest::addColumn<int>("godziny");
        QTest::addColumn<qint64>("f1");
        QTest::addColumn<qint64>("f2");
        QTest::addColumn<qint64>("minuty");
        QTest::newRow("grupa 7-16, darmowe 8-13")
            << ms(7, 0) << ms(16, 0) << 0 << ms(8, 0) << ms(13, 0) << qint64(240);
        // A non-zero godziny sets the end to start plus that many hours: 7:00 + 5 h = 12:00, so
        // the 16:00 end is ignored and only the hour before 8:00 is paid.
        QTest::newRow("deklarowane godziny zastępują koniec")
            << ms(7, 0) << ms(16, 0) << 5 << ms(8, 0) << ms(13, 0) << qint64(60 + 0);
        // Starting after 8:00 and ending before 13:00 must add nothing, not negative minutes.
        QTest::newRow("grupa w godzinach darmowych")
            << ms(8, 30) << ms(12, 0) << 0 << ms(8, 0) << ms(13, 0) << qint64(0);
        QTest::newRow("brak grupy: 00:00-00:00")
            << ms(0, 0) << ms(0, 0) << 0 << ms(8, 0) << ms(13, 0) << qint64(480);
        // 20:00 + 6 h counts as 26:00, which is 13 hours past 13:00; wrapped to 2:00 it would give
        // no minutes after the free period.
        QTest::newRow("koniec po północy nie zawija")
            << ms(20, 0) << ms(20, 0) << 6 << ms(8, 0) << ms(13, 0) << qint64(13 * 60);
    }

    void minutyPlanowane()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, koniec);
        QFETCH(int, godziny);
        QFETCH(qint64, f1);
        QFETCH(qint64, f2);
        QFETCH(qint64, minuty);
        QCOMPARE(MinutyPlatne::planowane(start, koniec, godziny, f1, f2), minuty);
    }

    void minutyRzeczywiste_data()
    {
        QTest::addColumn<qint64>("przyjscie");
        QTest::addColumn<qint64>("wyjscie");
        QTest::addColumn<qint64>("minuty");
        QTest::newRow("przed i po") << ms(6, 30) << ms(18, 0) << qint64(90 + 300);
        QTest::newRow("w godzinach darmowych") << ms(8, 30) << ms(12, 0) << qint64(0);
        QTest::newRow("dokładnie w granicach") << ms(8, 0) << ms(13, 0) << qint64(0);
        // Arriving at 7:59:01 leaves 59 seconds before 8:00, which is no full minute. Cutting the
        // arrival itself down to 7:59 would give 1 instead.
        QTest::newRow("sekundy obcięte") << MinutyPlatne::ms(QTime(7, 59, 1)) << ms(13, 0) << qint64(0);
    }

    void minutyRzeczywiste()
    {
        QFETCH(qint64, przyjscie);
        QFETCH(qint64, wyjscie);
        QFETCH(qint64, minuty);
        QCOMPARE(MinutyPlatne::rzeczywiste(przyjscie, wyjscie, ms(8, 0), ms(13, 0)), minuty);
    }

    // Each tier is written as amount^type, and tiers are separated by semicolons. The amount uses
    // a point, unlike the comma in descriptions.
    void progi_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QList<qint64>>("kwoty");
        QTest::addColumn<QStringList>("typy");
        QTest::addColumn<QString>("zapis");
        QTest::newRow("pusty") << QString() << QList<qint64>{} << QStringList{} << QString();
        QTest::newRow("dwa procentowe") << "50.00^%;100.00^%" << QList<qint64>{500000, 1000000}
                                        << QStringList{"%", "%"} << "50.00^%;100.00^%";
        QTest::newRow("kwota i procent") << "12.50^zł;100.00^%" << QList<qint64>{125000, 1000000}
                                         << QStringList{"zł", "%"} << "12.50^zł;100.00^%";
        // The closing semicolon adds no empty tier and is not written back, so zapis can differ
        // from tekst.
        QTest::newRow("średnik na końcu")
            << "50.00^%;" << QList<qint64>{500000} << QStringList{"%"} << "50.00^%";
        // An unreadable amount becomes zero but the tier stays in the list, so later tiers would
        // keep their positions.
        QTest::newRow("kwota nie liczbą") << "abc^%" << QList<qint64>{0} << QStringList{"%"} << "0.00^%";
    }

    void progi()
    {
        QFETCH(QString, tekst);
        QFETCH(QList<qint64>, kwoty);
        QFETCH(QStringList, typy);
        QFETCH(QString, zapis);
        const QList<TZajeciaDodatkoweZwrot> lista = ListaZwrotowZajec::zTekstu(tekst);
        QList<qint64> k;
        QStringList t;
        // Splits the parsed tiers into two plain lists, so a failure shows whether the amounts or
        // the types differ.
        for (const TZajeciaDodatkoweZwrot &z : lista) {
            k << z.WartoscZwrotu.raw();
            t << z.SposobZwrotu;
        }
        QCOMPARE(k, kwoty);
        QCOMPARE(t, typy);
        QCOMPARE(ListaZwrotowZajec::naTekst(lista), zapis);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included after
// it; without that the meta-object through which Qt Test finds the slots would be undefined.
FEDMIR_TEST_GUILESS_MAIN(TestCalculationRules)
#include "test_calculation_rules.moc"
