// The monthly calculation on a real facility database, one small facility per case: the ledger
// rows it writes (type, amount, description, dates, category, assignment) for fees of every
// charging and refund method, activities with dates, cancellations and refund tiers, arrears,
// assignments that do not cover the month, hourly fees with surcharges and the carry-over.
#include "CalculationFixture.h"
#include "finance/calculation/TypOperacji.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {

using F = CalculationFixture;

// Called like a plain function, which works only because wiersz is a static member. The arguments
// are the operation type, the amount with four decimals, the description, the date, the category
// and the assignment's key; "null" stands for no category and "0" for a row that belongs to no
// assignment.
const auto w = &F::wiersz;

// What a case hands back after filling the database: the months to calculate, in that order, and
// the whole ledger expected after the last of them. Rows the case entered itself and that survive
// the runs are listed too.
struct Przypadek
{
    QList<CalculationMonth> miesiace;
    // Passed to every run of the case; when true, descriptions start with "Ola" in place of
    // "Kowalska Ola".
    bool tylkoImie = false;
    QStringList oczekiwane;
};

const CalculationMonth gru23(2023, 12), sty24(2024, 1), lut24(2024, 2), mar24(2024, 3), cze24(2024, 6);
const CalculationMonth wrz23(2023, 9), sie24(2024, 8);
// Long enough to cover both the charged month and the month before it, for which activities and
// hourly fees are refunded.
const F::Okres rokSzkolny{wrz23, sie24};

// "Kowalska Ola" with an account of her own, as most cases need.
int ola(F &f, int *idOpiekuna = nullptr)
{
    const int o = f.opiekun(QStringLiteral("Kowalska"));
    if (idOpiekuna)
        *idOpiekuna = o;
    return f.dziecko(o, QStringLiteral("Ola"), QStringLiteral("Kowalska"));
}

F::Typ czesne(int sposobZwrotu = 0)
{
    // Everything but the refund method keeps the fixture's defaults, which the expected rows show:
    // a monthly amount booked as type 4, due on the 10th, for the month being calculated.
    F::Typ t;
    t.sposobZwrotu = sposobZwrotu;
    return t;
}

F::Typ obiady(int sposobZwrotu = 0)
{
    F::Typ t;
    t.nazwa = QStringLiteral("Obiady");
    t.nazwaZwrotu = QStringLiteral("Zwrot za obiady");
    // With these two set, the charge is booked as type 7 instead of 4 and the rate is the price of
    // one working day.
    t.rodzaj = 1;
    t.naliczanie = 1;
    t.sposobZwrotu = sposobZwrotu;
    return t;
}

// An hourly fee due on the 15th, refunded by the journal's hours for the month before.
F::Typ pobyt()
{
    F::Typ t;
    t.nazwa = QStringLiteral("Pobyt");
    t.nazwaZwrotu = QStringLiteral("Rozliczenie godzin");
    t.naliczanie = 2;
    // The refund looks back one month: a March run charges March and settles February, so the
    // cases put their journal entries in February.
    t.zwrotZGory = 0;
    // Method 5 settles the planned paid minutes against those in the journal. The sum can turn
    // negative; it is still one row of type 5, with "(dopłata)" in its description.
    t.sposobZwrotu = 5;
    t.dzienPlatnosci = 15;
    return t;
}

F::Stawka stawka(const QString &oplata, const QString &zwrot = QStringLiteral("0"),
                 const QString &procent = QStringLiteral("100"))
{
    // Amounts are text, so 1.0125 does not become a binary fraction here. What oplata pays for
    // depends on the fee type: a month, a day or an hour. zwrot is the sum per refunded day in
    // methods 2 and 4; procent scales the share in method 1.
    F::Stawka s;
    s.oplata = oplata;
    s.zwrot = zwrot;
    s.procent = procent;
    return s;
}

void nieobecny(F &f, int dziecko, const CalculationMonth &m, const QList<int> &dni)
{
    // Each number must be a day that exists in month m; it becomes one journal entry with the
    // absence flag set and no times.
    for (const int d : dni)
        f.wpis(dziecko, QDate(m.rok(), m.miesiac(), d), true);
}

using Budowa = std::function<Przypadek(F &)>;

// The map holds builders, not results: a builder runs only when its case is given a fixture, so
// listing the names fills no database. Each builder adds the people, assignments and calendar days
// it relies on.
QMap<QString, Budowa> przypadki()
{
    QMap<QString, Budowa> p;

    p[QStringLiteral("wyzywienie dzienne, tylko imie")] = [](F &f) {
        // 6 January 2024 is a Saturday, so only the 1st and 2nd reduce the month's 23 weekdays.
        f.kalendarz(sty24, {1, 2, 6}); // 21 working days
        F::Typ t = obiady();
        t.nazwa = QStringLiteral("Wyżywienie");
        // 21 x 12.5 = 262.5: the ledger amount has four decimals and a point, the description a
        // decimal comma without trailing zeros. The unpaid sum is carried over to the first day of
        // the next month.
        f.oplata(QStringLiteral("W"), ola(f), f.typOplaty(t), {sty24, cze24}, stawka(QStringLiteral("12.5")));
        return Przypadek{{sty24},
                         true,
                         {w(7, "-262.5000", "Ola - Wyżywienie za styczeń 2024 (21 dni * 12,5 zł/dzień)",
                            "2024-01-10", "11", "W"),
                          w(6, "-262.5000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    p[QStringLiteral("zwrot proporcjonalny 3 dni")] = [](F &f) {
        f.kalendarz(sty24, {1, 2, 3}); // 20 working days
        const int d = ola(f);
        // A working day is worth 400 / 20 = 20.00; three absences at 90 percent give 3 x 20 x 0.9
        // = 54.00.
        f.oplata(QStringLiteral("C"), d, f.typOplaty(czesne(1)), {sty24, cze24},
                 stawka(QStringLiteral("400"), QStringLiteral("0"), QStringLiteral("90")));
        nieobecny(f, d, sty24, {8, 9, 10});
        // An entry that records presence must not count; a fourth day would make the refund 72.00.
        f.wpis(d, QDate(2024, 1, 11), false, QTime(8, 0), QTime(15, 0));
        return Przypadek{{sty24},
                         false,
                         {w(4, "-400.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "C"),
                          w(5, "54.0000", "Kowalska Ola - \"Zwrot czesnego\" za styczeń 2024 (3 dni)",
                            "2024-01-01", "12", "C"),
                          w(6, "-346.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    p[QStringLiteral("zwrot za jeden dzien")] = [](F &f) {
        f.kalendarz(sty24, {1, 2, 3});
        const int d = ola(f);
        f.oplata(QStringLiteral("C"), d, f.typOplaty(czesne(1)), {sty24, cze24},
                 stawka(QStringLiteral("400"), QStringLiteral("0"), QStringLiteral("90")));
        // One day gives 20 x 0.9 = 18.00 and the singular "1 dzień" in the description.
        nieobecny(f, d, sty24, {8});
        return Przypadek{{sty24},
                         false,
                         {w(4, "-400.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "C"),
                          w(5, "18.0000", "Kowalska Ola - \"Zwrot czesnego\" za styczeń 2024 (1 dzień)",
                            "2024-01-01", "12", "C"),
                          w(6, "-382.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    p[QStringLiteral("stala stawka za dwa dni")] = [](F &f) {
        f.kalendarz(sty24, {1, 2, 3});
        const int d = ola(f);
        // Method 2 multiplies the fixed sum by the days absent: 2 x 12.50 = 25.00. A share of the
        // fee would be 40.00.
        f.oplata(QStringLiteral("C"), d, f.typOplaty(czesne(2)), {sty24, cze24},
                 stawka(QStringLiteral("400"), QStringLiteral("12.5")));
        nieobecny(f, d, sty24, {8, 9});
        return Przypadek{{sty24},
                         false,
                         {w(4, "-400.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "C"),
                          w(5, "25.0000", "Kowalska Ola - \"Zwrot czesnego\" za styczeń 2024 (2 dni)",
                            "2024-01-01", "12", "C"),
                          w(6, "-375.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    p[QStringLiteral("dni oznaczone do zwrotu")] = [](F &f) {
        f.kalendarz(sty24, {1, 2, 3});
        const int d = ola(f);
        // Method 3 refunds a share of the monthly fee, 2 x 400 / 20 = 40.00, and method 4 the
        // fixed sum, 3 x 7 = 21.00. Marks are tied to one assignment by its id, so A and B are
        // counted apart.
        const int a = f.oplata(QStringLiteral("A"), d, f.typOplaty(czesne(3)), {sty24, cze24});
        const int b = f.oplata(QStringLiteral("B"), d, f.typOplaty(obiady(4)), {sty24, cze24},
                               stawka(QStringLiteral("10"), QStringLiteral("7")));
        f.odliczenie(d, a, QDate(2024, 1, 8));
        f.odliczenie(d, a, QDate(2024, 1, 9));
        // Marked with 0, this day stays out of the refund; counting it would give 60.00.
        f.odliczenie(d, a, QDate(2024, 1, 10), 0);
        for (const int dzien : {8, 9, 10})
            f.odliczenie(d, b, QDate(2024, 1, dzien));
        nieobecny(f, d, sty24, {15}); // presence plays no part in these methods
        return Przypadek{{sty24},
                         false,
                         {w(4, "-400.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "A"),
                          w(5, "40.0000", "Kowalska Ola - \"Zwrot czesnego\" za styczeń 2024 (2 dni)",
                            "2024-01-01", "12", "A"),
                          w(7, "-200.0000", "Kowalska Ola - Obiady za styczeń 2024 (20 dni * 10 zł/dzień)",
                            "2024-01-10", "11", "B"),
                          w(5, "21.0000", "Kowalska Ola - \"Zwrot za obiady\" za styczeń 2024 (3 dni)",
                            "2024-01-01", "12", "B"),
                          w(6, "-539.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    p[QStringLiteral("zaokraglenia zwrotow")] = [](F &f) {
        f.kalendarz(sty24, {1, 2}); // 21 working days
        const int d = ola(f);
        // 100 / 21 = 4.7619; 0.9 x 2 x 4.7619 = 8.57142 -> 8.57
        f.oplata(QStringLiteral("C"), d, f.typOplaty(czesne(1)), {sty24, cze24},
                 stawka(QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("90")));
        // 2 x 1.0125 = 2.025 -> 2.02, the half going to the even grosz
        f.oplata(QStringLiteral("B"), d, f.typOplaty(obiady(2)), {sty24, cze24},
                 stawka(QStringLiteral("10"), QStringLiteral("1.0125")));
        nieobecny(f, d, sty24, {8, 9});
        // The carry-over adds up the rounded refunds: -100 + 8.57 - 210 + 2.02 = -299.41.
        // Unrounded ones would give -299.40.
        return Przypadek{{sty24},
                         false,
                         {w(4, "-100.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "C"),
                          w(5, "8.5700", "Kowalska Ola - \"Zwrot czesnego\" za styczeń 2024 (2 dni)",
                            "2024-01-01", "12", "C"),
                          w(7, "-210.0000", "Kowalska Ola - Obiady za styczeń 2024 (21 dni * 10 zł/dzień)",
                            "2024-01-10", "11", "B"),
                          w(5, "2.0200", "Kowalska Ola - \"Zwrot za obiady\" za styczeń 2024 (2 dni)",
                            "2024-01-01", "12", "B"),
                          w(6, "-299.4100", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    p[QStringLiteral("zaleglosci i przydzial od pierwszego dnia")] = [](F &f) {
        f.kalendarz(sty24, {1}); // 22 working days
        f.kalendarz(lut24); // 21
        f.kalendarz(mar24); // 21
        const int d = ola(f);
        F::Typ t = obiady();
        // With zGory 0 the charge is for the month before the calculated one but is dated in the
        // calculated one: the February run books January's meals on 10 February.
        t.zGory = 0;
        t.zwrotZGory = 0;
        f.oplata(QStringLiteral("A"), d, f.typOplaty(t), {sty24, cze24}, stawka(QStringLiteral("10")));
        F::Typ c = czesne();
        c.zGory = 0;
        // The February run charges January, which this assignment does not cover yet, so its first
        // row comes with the March run. March also takes in February's carry-over: -210 - 210 -
        // 300 = -720.
        f.oplata(QStringLiteral("B"), d, f.typOplaty(c), {lut24, cze24}, stawka(QStringLiteral("300")));
        return Przypadek{{lut24, mar24},
                         false,
                         {w(7, "-210.0000", "Kowalska Ola - Obiady za styczeń 2024 (21 dni * 10 zł/dzień)",
                            "2024-02-10", "11", "A"),
                          w(6, "-210.0000", "Niedopłata za luty 2024", "2024-03-01", "null", "0"),
                          w(7, "-210.0000", "Kowalska Ola - Obiady za luty 2024 (21 dni * 10 zł/dzień)",
                            "2024-03-10", "11", "A"),
                          w(4, "-300.0000", "Kowalska Ola - Czesne za luty 2024", "2024-03-10", "11", "B"),
                          w(6, "-720.0000", "Niedopłata za marzec 2024", "2024-04-01", "null", "0")}};
    };

    p[QStringLiteral("przydzialy nie obejmujace miesiaca")] = [](F &f) {
        f.kalendarz(sty24, {1});
        const int d = ola(f);
        const int t = f.typOplaty(czesne());
        f.oplata(QStringLiteral("M"), d, t, {sty24, cze24});
        // K ends at the last millisecond of 15 January and S, below, starts at midnight of that
        // day. Together they fill the month, but neither covers it from start to end, so neither
        // is charged, not even in part.
        f.oplataOd(QStringLiteral("K"), d, t, wrz23.poczatek(),
                   QDateTime(QDate(2024, 1, 15), QTime(23, 59, 59, 999)));
        f.oplataOd(QStringLiteral("S"), d, t, QDateTime(QDate(2024, 1, 15), QTime(0, 0)), cze24.koniec());
        return Przypadek{{sty24},
                         false,
                         {w(4, "-400.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "M"),
                          w(6, "-400.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    p[QStringLiteral("oplata godzinowa, doplata i zwrot")] = [](F &f) {
        f.kalendarz(lut24);
        f.kalendarz(mar24); // 21 working days
        const int o = f.opiekun(QStringLiteral("Kowalska"));
        const int g = f.grupa(QTime(7, 0), QTime(16, 0));
        const int g2 = f.grupa(QTime(7, 10), QTime(15, 50));
        const int typ = f.typOplaty(pobyt());
        const QDate od(2023, 9, 1), do_(2024, 8, 31);

        // Declared 9 hours from 07:00, free 08:00-13:00: 60 + 180 = 240 paid minutes a day.
        const int olaId = f.dziecko(o, QStringLiteral("Ola"), QStringLiteral("Kowalska"));
        f.uczestnictwo(olaId, g, od, do_, 9);
        // 240 minutes x 21 days = 84 hours, at 5 zł 420.00 for March. February's extra time is 150
        // + 30 minutes, 3 hours, so 15.00 more is due.
        f.oplata(QStringLiteral("H1"), olaId, typ, rokSzkolny, stawka(QStringLiteral("5")));
        f.wpis(olaId, QDate(2024, 2, 5), false, QTime(6, 30), QTime(18, 0)); // 390 min: -12.50
        f.wpis(olaId, QDate(2024, 2, 6), false, QTime(7, 0), QTime(16, 30)); // 270 min: -2.50
        f.wpis(olaId, QDate(2024, 2, 7), false); // no times: as planned
        f.wpis(olaId, QDate(2024, 2, 8), false, QTime(0, 0), QTime(0, 0)); // filler's 00:00: as planned

        const int jan = f.dziecko(o, QStringLiteral("Jan"), QStringLiteral("Kowalski"));
        f.uczestnictwo(jan, g, od, do_, 9);
        f.oplata(QStringLiteral("H2"), jan, typ, rokSzkolny, stawka(QStringLiteral("5")));
        // Times on an entry marked absent are ignored; they match the plan and would refund
        // nothing.
        f.wpis(jan, QDate(2024, 2, 9), true, QTime(7, 0), QTime(16, 0)); // absent: +20
        // Present, but without a paid minute, so the full 240 minutes come back as for an absence.
        f.wpis(jan, QDate(2024, 2, 12), false, QTime(8, 30), QTime(12, 0)); // within free hours: +20

        // No declared hours: the group's own end; free 08:00-12:50 gives 50 + 180 = 230 minutes.
        const int zosia = f.dziecko(o, QStringLiteral("Zosia"), QStringLiteral("Kowalska"));
        f.uczestnictwo(zosia, g2, od, do_, 0);
        F::Stawka s = stawka(QStringLiteral("5"));
        s.darmoweDo = QTime(12, 50);
        // 230 minutes x 21 days = 80.5 hours, 402.50. Zosia has no entries in February, and days
        // without an entry settle nothing, so she gets no refund row.
        f.oplata(QStringLiteral("H3"), zosia, typ, rokSzkolny, s);

        // One guardian has all three children, so there is a single carry-over: -420 - 15 - 420 +
        // 40 - 402.50 = -1217.50.
        return Przypadek{
            {mar24},
            false,
            {w(4, "-420.0000", "Kowalska Ola - Pobyt za marzec 2024 (84,00 godz. * 5 zł/godz.)", "2024-03-15",
               "11", "H1"),
             w(5, "-15.0000", "Kowalska Ola - \"Rozliczenie godzin\" za luty 2024 (dopłata)", "2024-03-01",
               "12", "H1"),
             w(4, "-420.0000", "Kowalski Jan - Pobyt za marzec 2024 (84,00 godz. * 5 zł/godz.)", "2024-03-15",
               "11", "H2"),
             w(5, "40.0000", "Kowalski Jan - \"Rozliczenie godzin\" za luty 2024", "2024-03-01", "12", "H2"),
             w(4, "-402.5000", "Kowalska Zosia - Pobyt za marzec 2024 (80,50 godz. * 5 zł/godz.)",
               "2024-03-15", "11", "H3"),
             w(6, "-1217.5000", "Niedopłata za marzec 2024", "2024-04-01", "null", "0")}};
    };

    // Ola moves from group A (07:00-16:00) to B (07:00-17:30) on 15 February and back to A on
    // 11 March. The March charge takes the group of its due date (15 March: A), never of the
    // month's first day (B); February's refund takes each row's own group: absent in A on the 5th
    // (60 + 180 paid minutes) and in B on the 20th (60 + 270).
    p[QStringLiteral("oplata godzinowa, przeniesienie miedzy grupami")] = [](F &f) {
        f.kalendarz(lut24);
        f.kalendarz(mar24); // 21 working days
        const int a = f.grupa(QTime(7, 0), QTime(16, 0));
        const int b = f.grupa(QTime(7, 0), QTime(17, 30));
        const int d = ola(f);
        // The three periods meet without a gap or an overlap, so each date in them has exactly one
        // group.
        f.uczestnictwo(d, a, QDate(2023, 9, 1), QDate(2024, 2, 14));
        f.uczestnictwo(d, b, QDate(2024, 2, 15), QDate(2024, 3, 10));
        f.uczestnictwo(d, a, QDate(2024, 3, 11), QDate(2024, 8, 31));
        // Group A gives 240 minutes x 21 days = 84 hours, 420.00. Group B would give 330 x 21
        // minutes = 115.5 hours, 577.50.
        f.oplata(QStringLiteral("H"), d, f.typOplaty(pobyt()), rokSzkolny, stawka(QStringLiteral("5")));
        f.wpis(d, QDate(2024, 2, 5), true); // A: 240 minutes, 20.00
        f.wpis(d, QDate(2024, 2, 20), true); // B: 330 minutes, 27.50
        return Przypadek{
            {mar24},
            false,
            {w(4, "-420.0000", "Kowalska Ola - Pobyt za marzec 2024 (84,00 godz. * 5 zł/godz.)", "2024-03-15",
               "11", "H"),
             w(5, "47.5000", "Kowalska Ola - \"Rozliczenie godzin\" za luty 2024", "2024-03-01", "12", "H"),
             w(6, "-372.5000", "Niedopłata za marzec 2024", "2024-04-01", "null", "0")}};
    };

    // A fee type deleted from the list keeps its assignments, and they are still charged.
    p[QStringLiteral("usuniety typ oplaty nadal naliczany")] = [](F &f) {
        F::Typ t = czesne();
        // Only the type is deleted; the assignment still covers January. A deleted activity
        // behaves the other way, as the case of the archived child shows.
        t.usuniety = 1;
        f.oplata(QStringLiteral("C"), ola(f), f.typOplaty(t), {sty24, cze24});
        return Przypadek{{sty24},
                         false,
                         {w(4, "-400.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "C"),
                          w(6, "-400.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    p[QStringLiteral("zaliczka mniejsza niz naleznosc")] = [](F &f) {
        f.kalendarz(sty24, {1});
        int o = 0;
        const int d = ola(f, &o);
        F::Stawka s = stawka(QStringLiteral("500"));
        // Lets the calculation pay this charge from the guardian's advances. The charge keeps its
        // full amount; the settlement is a row of its own, type 9, dated the last day of the
        // month.
        s.zaliczkami = 1;
        f.oplata(QStringLiteral("C"), d, f.typOplaty(czesne()), {sty24, cze24}, s);
        // Both advances are used up, 250 of the 500 due, and the missing 250 is carried over. As
        // both are consumed whole, the order in which they are taken does not change the result.
        f.zaliczka(o, QStringLiteral("100"), QDate(2023, 10, 1));
        f.zaliczka(o, QStringLiteral("150"), QDate(2023, 9, 15));
        return Przypadek{{sty24},
                         false,
                         {w(4, "-500.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "C"),
                          w(9, "250.0000", "Kowalska Ola - Czesne za styczeń 2024 (rozliczono zaliczką)",
                            "2024-01-31", "null", "C"),
                          w(6, "-250.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    p[QStringLiteral("zaliczka pokrywa oplate dzienna, saldo zero")] = [](F &f) {
        f.kalendarz(sty24, {1, 2, 6});
        int o = 0;
        const int d = ola(f, &o);
        F::Stawka s = stawka(QStringLiteral("12.5"));
        s.zaliczkami = 1;
        f.oplata(QStringLiteral("W"), d, f.typOplaty(obiady()), {sty24, cze24}, s);
        // The settlement stops at the charge, 262.50 of 1000. The balance is then zero, and no
        // carry-over row is written, not even one of 0.00.
        f.zaliczka(o, QStringLiteral("1000"), QDate(2023, 9, 1));
        // The settlement names the whole charge, decimal comma included.
        return Przypadek{
            {sty24},
            false,
            {w(7, "-262.5000", "Kowalska Ola - Obiady za styczeń 2024 (21 dni * 12,5 zł/dzień)", "2024-01-10",
               "11", "W"),
             w(9, "262.5000",
               "Kowalska Ola - Obiady za styczeń 2024 (21 dni * 12,5 zł/dzień) (rozliczono zaliczką)",
               "2024-01-31", "null", "W")}};
    };

    p[QStringLiteral("saldo zero bez przeniesienia")] = [](F &f) {
        f.kalendarz(sty24, {1});
        int o = 0;
        const int d = ola(f, &o);
        f.oplata(QStringLiteral("C"), d, f.typOplaty(czesne()), {sty24, cze24},
                 stawka(QStringLiteral("100")));
        // The last argument tells rows entered by hand (0) from rows a calculation generated (1).
        // This payment stays and brings the balance to -100 + 100 = 0.
        f.finanse(o, TypOperacji::WplataOdOpiekuna, QStringLiteral("100"), QDate(2024, 1, 5),
                  QStringLiteral("Wpłata"), 0);
        // A carry-over left by an earlier run goes.
        f.finanse(o, TypOperacji::Przeniesienie, QStringLiteral("-999"), QDate(2024, 2, 1),
                  QStringLiteral("Niedopłata za styczeń 2024"), 1);
        return Przypadek{{sty24},
                         false,
                         {w(4, "-100.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "C"),
                          w(1, "100.0000", "Wpłata", "2024-01-05", "null", "0")}};
    };

    p[QStringLiteral("wpisy reczne i wygenerowane")] = [](F &f) {
        f.kalendarz(sty24, {1});
        int o = 0;
        const int d = ola(f, &o);
        f.oplata(QStringLiteral("C"), d, f.typOplaty(czesne()), {sty24, cze24},
                 stawka(QStringLiteral("100")));
        f.finanse(o, TypOperacji::WplataOdOpiekuna, QStringLiteral("40"), QDate(2024, 1, 5),
                  QStringLiteral("Wpłata"), 0);
        // This row and the next share a type and differ in the last argument: the one entered by
        // hand stays and counts in the balance, the generated one is removed.
        f.finanse(o, TypOperacji::RozliczenieZaliczki, QStringLiteral("10"), QDate(2024, 1, 6),
                  QStringLiteral("Zapłacono zaliczką"), 0);
        f.finanse(o, TypOperacji::RozliczenieZaliczki, QStringLiteral("15"), QDate(2024, 1, 31),
                  QStringLiteral("stare rozliczenie"), 1);
        // Goes although its last argument is 0, as the payment's is: for this type that does not
        // protect the row.
        f.finanse(o, TypOperacji::PosilekZwrot, QStringLiteral("7"), QDate(2024, 1, 2),
                  QStringLiteral("posiłek"), 0);
        // A generated charge of the calculated month is replaced, not added to; the new balance is
        // -100 + 40 + 10 = -50.
        f.finanse(o, TypOperacji::Oplata, QStringLiteral("-55"), QDate(2024, 1, 10),
                  QStringLiteral("stara opłata"), 1);
        // Other months stay as they are.
        f.finanse(o, TypOperacji::Oplata, QStringLiteral("-80"), QDate(2023, 12, 10),
                  QStringLiteral("grudzień"), 1);
        return Przypadek{{sty24},
                         false,
                         {w(4, "-100.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "C"),
                          w(1, "40.0000", "Wpłata", "2024-01-05", "null", "0"),
                          w(9, "10.0000", "Zapłacono zaliczką", "2024-01-06", "null", "0"),
                          w(4, "-80.0000", "grudzień", "2023-12-10", "null", "0"),
                          w(6, "-50.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    p[QStringLiteral("termin platnosci po koncu miesiaca")] = [](F &f) {
        f.kalendarz(sty24, {1});
        f.kalendarz(lut24);
        const int d = ola(f);
        F::Typ t = czesne();
        // February 2024 has no 31st, so the due date falls back to the month's last day, the 29th.
        t.dzienPlatnosci = 31;
        f.oplata(QStringLiteral("C"), d, f.typOplaty(t), {sty24, cze24});
        F::Zajecia z;
        z.dzienPlatnosci = QVariant(); // no payment day: the 1st
        const int zaj = f.zajecia(z);
        // Weekdays are numbered from Sunday as 1, so 2 is Monday; QDate::dayOfWeek() would call
        // Monday 1.
        f.termin(zaj, 2);
        f.zapis(QStringLiteral("Z"), d, zaj, rokSzkolny, QStringLiteral("60"));
        return Przypadek{{lut24},
                         false,
                         {w(4, "-400.0000", "Kowalska Ola - Czesne za luty 2024", "2024-02-29", "11", "C"),
                          w(2, "-60.0000", "Kowalska Ola - zajęcia dodatkowe \"Rytmika\" za luty 2024",
                            "2024-02-01", "21", "Z"),
                          w(6, "-460.0000", "Niedopłata za luty 2024", "2024-03-01", "null", "0")}};
    };

    p[QStringLiteral("archiwalne dziecko i zajecia")] = [](F &f) {
        f.kalendarz(sty24, {1});
        const int o = f.opiekun(QStringLiteral("Kowalska"));
        // An archived child is not charged, although the assignment covers the month.
        const int archiwalne = f.dziecko(o, QStringLiteral("Ola"), QStringLiteral("Kowalska"), 1);
        f.oplata(QStringLiteral("C"), archiwalne, f.typOplaty(czesne()), {sty24, cze24});
        const int d = f.dziecko(o, QStringLiteral("Jan"), QStringLiteral("Kowalski"));
        F::Zajecia z;
        // Unlike a deleted fee type, a deleted activity is no longer charged, even for a child who
        // is not archived.
        z.usuniety = 1;
        const int zaj = f.zajecia(z);
        f.termin(zaj, 2);
        f.zapis(QStringLiteral("Z"), d, zaj, rokSzkolny, QStringLiteral("60"));
        // With nothing charged the balance is zero, so there is no carry-over either and the
        // ledger stays empty.
        return Przypadek{{sty24}, false, {}};
    };

    p[QStringLiteral("dwa terminy w poniedzialki")] = [](F &f) {
        f.kalendarz(sty24, {1});
        f.kalendarz(lut24);
        const int d = ola(f);
        F::Zajecia z;
        // Charged by meeting, with the price for one term on one date: February 2024 has 4 Mondays
        // and there are two terms, so 4 x 2 x 15 = 120.00.
        z.naliczanie = 1;
        const int zaj = f.zajecia(z);
        const int t1 = f.termin(zaj, 2);
        const int t2 = f.termin(zaj, 2);
        f.zapis(QStringLiteral("Z"), d, zaj, rokSzkolny, QStringLiteral("15"));
        // Both terms of 8 January cancelled: the date is missed once.
        f.okienko(zaj, QDate(2024, 1, 8), t1);
        f.okienko(zaj, QDate(2024, 1, 8), t2);
        // A cancellation on a holiday the activity is not held on is removed, never refunded.
        f.okienko(zaj, QDate(2024, 1, 1), t1);
        return Przypadek{
            {lut24},
            false,
            {w(2, "-120.0000", "Kowalska Ola - zajęcia dodatkowe \"Rytmika\" za luty 2024 (8 * 15 zł)",
               "2024-02-05", "21", "Z"),
             w(3, "15.0000", "Kowalska Ola - zwrot za zajęcia dodatkowe \"Rytmika\" za styczeń 2024",
               "2024-02-01", "22", "Z"),
             w(6, "-105.0000", "Niedopłata za luty 2024", "2024-03-01", "null", "0")}};
    };

    p[QStringLiteral("progi zwrotu zajec")] = [](F &f) {
        f.kalendarz(lut24);
        f.kalendarz(mar24);
        const int o = f.opiekun(QStringLiteral("Kowalska"));
        F::Zajecia z;
        // Absences in the journal count as missed dates beside the cancelled ones.
        z.zwrotZaNieobecnosc = 1;
        const int zaj = f.zajecia(z);
        f.termin(zaj, 2); // Mondays and Wednesdays: 8 dates in February 2024, 10.00 each
        f.termin(zaj, 4);
        f.okienko(zaj, QDate(2024, 2, 5));
        f.okienko(zaj, QDate(2024, 2, 14));
        // The number of missed dates picks the tier, and its percentage applies to all of them:
        // Ola's two cancellations take the second tier, 2 x 10.00 = 20.00, not 5.00 + 10.00.
        const QString progi = QStringLiteral("50.00^%;100.00^%");
        const int olaId = f.dziecko(o, QStringLiteral("Ola"), QStringLiteral("Kowalska"));
        f.zapis(QStringLiteral("Z1"), olaId, zaj, rokSzkolny, QStringLiteral("80"), 1, progi);
        const int jan = f.dziecko(o, QStringLiteral("Jan"), QStringLiteral("Kowalski"));
        f.zapis(QStringLiteral("Z2"), jan, zaj, rokSzkolny, QStringLiteral("80"), 1, progi);
        // A Wednesday with a meeting, so Jan misses three dates. There is no third tier and the
        // last one applies: 3 x 10.00 = 30.00.
        f.wpis(jan, QDate(2024, 2, 21), true);
        const int zosia = f.dziecko(o, QStringLiteral("Zosia"), QStringLiteral("Kowalska"));
        // A tier in zł is the whole refund, not a sum per date: Zosia misses three dates and gets
        // 25.00.
        f.zapis(QStringLiteral("Z3"), zosia, zaj, rokSzkolny, QStringLiteral("80"), 1,
                QStringLiteral("50.00^%;25.00^zł"));
        f.wpis(zosia, QDate(2024, 2, 19), true);
        const int ela = f.dziecko(o, QStringLiteral("Ela"), QStringLiteral("Kowalska"));
        // Without tiers each missed date returns its full share: 2 x 10.00 = 20.00.
        f.zapis(QStringLiteral("Z4"), ela, zaj, rokSzkolny, QStringLiteral("80"));
        return Przypadek{
            {mar24},
            false,
            {w(2, "-80.0000", "Kowalska Ola - zajęcia dodatkowe \"Rytmika\" za marzec 2024", "2024-03-05",
               "21", "Z1"),
             w(3, "20.0000", "Kowalska Ola - zwrot za zajęcia dodatkowe \"Rytmika\" za luty 2024",
               "2024-03-01", "22", "Z1"),
             w(2, "-80.0000", "Kowalski Jan - zajęcia dodatkowe \"Rytmika\" za marzec 2024", "2024-03-05",
               "21", "Z2"),
             w(3, "30.0000", "Kowalski Jan - zwrot za zajęcia dodatkowe \"Rytmika\" za luty 2024",
               "2024-03-01", "22", "Z2"),
             w(2, "-80.0000", "Kowalska Zosia - zajęcia dodatkowe \"Rytmika\" za marzec 2024", "2024-03-05",
               "21", "Z3"),
             w(3, "25.0000", "Kowalska Zosia - zwrot za zajęcia dodatkowe \"Rytmika\" za luty 2024",
               "2024-03-01", "22", "Z3"),
             w(2, "-80.0000", "Kowalska Ela - zajęcia dodatkowe \"Rytmika\" za marzec 2024", "2024-03-05",
               "21", "Z4"),
             w(3, "20.0000", "Kowalska Ela - zwrot za zajęcia dodatkowe \"Rytmika\" za luty 2024",
               "2024-03-01", "22", "Z4"),
             w(6, "-225.0000", "Niedopłata za marzec 2024", "2024-04-01", "null", "0")}};
    };

    p[QStringLiteral("tylko imie dziecka w kazdym opisie")] = [](F &f) {
        // December is set up because a January run refunds the activity's cancellations of the
        // month before. No day off is listed, so all four Tuesdays count, the 26th included.
        f.kalendarz(gru23);
        f.kalendarz(sty24, {1});
        const int d = ola(f);
        f.oplata(QStringLiteral("C"), d, f.typOplaty(czesne(2)), {sty24, cze24},
                 stawka(QStringLiteral("400"), QStringLiteral("10")));
        nieobecny(f, d, sty24, {8});
        F::Zajecia z;
        const int zaj = f.zajecia(z);
        f.termin(zaj, 3);
        f.okienko(zaj, QDate(2023, 12, 5));
        f.zapis(QStringLiteral("Z"), d, zaj, rokSzkolny, QStringLiteral("50"));
        // December 2023: 4 Tuesdays, one cancelled: 50 / 4 = 12.50
        return Przypadek{
            {sty24},
            true,
            {w(4, "-400.0000", "Ola - Czesne za styczeń 2024", "2024-01-10", "11", "C"),
             w(5, "10.0000", "Ola - \"Zwrot czesnego\" za styczeń 2024 (1 dzień)", "2024-01-01", "12", "C"),
             w(2, "-50.0000", "Ola - zajęcia dodatkowe \"Rytmika\" za styczeń 2024", "2024-01-05", "21", "Z"),
             w(3, "12.5000", "Ola - zwrot za zajęcia dodatkowe \"Rytmika\" za grudzień 2023", "2024-01-01",
               "22", "Z"),
             w(6, "-427.5000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}};
    };

    return p;
}

QString nazwaPliku(const QString &przypadek)
{
    QString n = przypadek;
    // Each run of other characters becomes one hyphen: "dzienne, tylko" gives "dzienne-tylko".
    // Capitals and Polish letters are replaced as well, so case names must differ in more than
    // these to get file names of their own.
    n.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    return n;
}

} // namespace

// Runs each builder of przypadki() as a test row of its own. The order matters: the fixture is
// created under the case's name, the builder fills it, the data is committed, the months are
// calculated one after another, and only then is the ledger compared as a whole. A row too many
// fails the case just like a missing one.
class TestCalculation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ksiega_data()
    {
        QTest::addColumn<QString>("przypadek");
        // The row carries only the name, by which ksiega() looks the builder up again.
        for (const QString &nazwa : przypadki().keys())
            QTest::newRow(qPrintable(nazwa)) << nazwa;
    }

    void ksiega()
    {
        QFETCH(QString, przypadek);
        CalculationFixture f(nazwaPliku(przypadek));
        // The name comes from the same map, so a builder is found; an unknown name would give an
        // empty function, whose call throws.
        const Przypadek p = przypadki().value(przypadek)(f);
        f.commit();
        for (const CalculationMonth &m : p.miesiace) {
            const CalculationResult wynik = f.przelicz(m, 0, p.tylkoImie);
            // The method ends at the first month with an error, and later months are not run.
            // value(0) also works on an empty list, which matters because the message may be built
            // even when the check passes.
            QVERIFY2(wynik.bledy.isEmpty(), qPrintable(wynik.bledy.value(0).komunikat));
        }
        QStringList oczekiwane = p.oczekiwane;
        // QCOMPARE goes position by position while cases list rows in reading order, so both lists
        // must be sorted alike. Equal rows are kept, so a row written twice is noticed.
        oczekiwane.sort();
        const QStringList ksiega = f.ksiega();
        // QCOMPARE on lists reports only the first difference; printing both ledgers beforehand
        // shows the rest.
        if (ksiega != oczekiwane)
            qWarning().noquote() << "\nksięga:\n"
                                 << ksiega.join(QLatin1Char('\n')) << "\noczekiwano:\n"
                                 << oczekiwane.join(QLatin1Char('\n'));
        QCOMPARE(ksiega, oczekiwane);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestCalculation)
#include "test_calculation.moc"
