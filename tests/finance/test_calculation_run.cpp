// Runs of the monthly calculation as a whole: repeating a month, locked entries, the issues of
// advances, ranges of months with closed months and the activity log, the carry-over into a
// closed month, codes the calculation does not know, a guardian whose month fails half-way (in a
// transaction of the run's own and in the caller's), cancellations on holidays, progress and
// stopping.
#include "CalculationFixture.h"
#include "core/db/Query.h"
#include "finance/calculation/LedgerWriter.h"
#include "finance/calculation/PrzeliczanieZakresu.h"
#include "finance/calculation/TypOperacji.h"
#include "finance/closing/MonthLock.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/ledger/GuardianLock.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

using F = CalculationFixture;

// Expected ledger rows are written with this formatter, in the text form that `ksiega()` returns:
// operation type, amount, description, date and two further columns. The comparison is of whole
// strings, so amounts need their four decimals and an empty column its "null".
const auto w = &F::wiersz;

// January 2024 is the month most tests calculate. December then plays the previous month, and the
// carry-over of January falls on 1 February.
const CalculationMonth lis23(2023, 11), gru23(2023, 12), sty24(2024, 1), lut24(2024, 2), mar24(2024, 3),
    cze24(2024, 6);
// Fees and enrolments made with this period cover every month the tests calculate, November 2023
// to March 2024, so no charge is missing because a fee has run out.
const F::Okres rokSzkolny{CalculationMonth(2023, 9), cze24};

// A guardian with one child paying a monthly fee of `kwota`; returns the guardian.
int opiekunZOplata(F &f, const QString &nazwisko, const QString &kwota, int *idDziecka = nullptr)
{
    // Each guardian made here has a child called Ola, so descriptions in the ledger begin with the
    // surname and "Ola".
    const int o = f.opiekun(nazwisko);
    const int d = f.dziecko(o, QStringLiteral("Ola"), nazwisko);
    F::Stawka s;
    s.oplata = kwota;
    F::Typ t;
    t.sposobZwrotu = 1;
    // The surname is also passed as the first argument of the fee and comes back as the last
    // column of its ledger rows. That is why the expected fee rows end in "Kowalska" or "Nowak",
    // while carry-overs end in "0".
    f.oplata(nazwisko, d, f.typOplaty(t), rokSzkolny, s);
    // The child's key is handed out only to callers that add more fees or enrolments to the same
    // child; the others leave the pointer null.
    if (idDziecka)
        *idDziecka = d;
    return o;
}

} // namespace

// Each test that needs a database builds its own fixture under its own name, so no test depends on
// what another has written. Some tests call the month through `f.przelicz`, others go through
// `PrzeliczanieZakresu`, which adds the handling of closed months, the skipped list and the
// activity log.
class TestCalculationRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The data mixes a monthly fee, a second fee settled from an advance, an activity with a term
    // and an extra window, and an enrolment, so that several kinds of entry have to come out the
    // same when the month is run again.
    void dwukrotnieJakRaz()
    {
        F f(QStringLiteral("dwukrotnie"));
        f.kalendarz(gru23);
        f.kalendarz(sty24, {1});
        int d = 0;
        const int o = opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("400"), &d);
        F::Typ t;
        t.nazwa = QStringLiteral("Obiady");
        t.rodzaj = 1;
        t.naliczanie = 1;
        t.sposobZwrotu = 2;
        F::Stawka s;
        s.oplata = QStringLiteral("11");
        s.zwrot = QStringLiteral("9");
        // Only this fee draws on the advance; the monthly fee made by the helper leaves the flag
        // at its default.
        s.zaliczkami = 1;
        f.oplata(QStringLiteral("O"), d, f.typOplaty(t), rokSzkolny, s);
        f.wpis(d, QDate(2024, 1, 9), true);
        F::Zajecia z;
        const int zaj = f.zajecia(z);
        f.termin(zaj, 5);
        f.okienko(zaj, QDate(2023, 12, 7));
        f.zapis(QStringLiteral("Z"), d, zaj, rokSzkolny, QStringLiteral("40"));
        const int zal = f.zaliczka(o, QStringLiteral("100"), QDate(2023, 9, 1));

        QVERIFY(f.przelicz(sty24).bledy.isEmpty());
        const QStringList raz = f.ksiega();
        const QStringList wydaniaRaz = f.wydania();
        // The first run uses up the whole advance of 100 in a single issue. The second run can
        // arrive at the same issue only if it first undoes the old one, since otherwise it would
        // find nothing left to settle from.
        QCOMPARE(f.pozostalo(zal), QStringLiteral("0.0000"));
        QCOMPARE(wydaniaRaz.size(), 1);

        QVERIFY(f.przelicz(sty24).bledy.isEmpty());
        QCOMPARE(f.ksiega(), raz);
        // Issues are compared apart from the ledger because they are read separately: a doubled or
        // lost issue need not change the ledger rows.
        QCOMPARE(f.wydania(), wydaniaRaz);
        QCOMPARE(f.pozostalo(zal), QStringLiteral("0.0000"));
    }

    // The lock is honoured by operation type. A locked fee entry (4) stays and a new one is
    // written beside it, while a locked activity entry (2) is replaced like an unlocked one.
    void blokady()
    {
        F f(QStringLiteral("blokady"));
        int d = 0;
        const int o = opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("400"), &d);
        F::Zajecia z;
        const int zaj = f.zajecia(z);
        f.termin(zaj, 2);
        f.zapis(QStringLiteral("Z"), d, zaj, rokSzkolny, QStringLiteral("50"));
        QVERIFY(f.przelicz(sty24).bledy.isEmpty());

        // Both entries of the first run are locked in the same way, so the difference after the
        // second run comes from their types alone.
        f.exec(
            QStringLiteral("UPDATE FINANSE SET BLOKADA = 1 WHERE IDOPIEKUNA = :O AND TYPOPERACJI IN (2, 4)"),
            {{"O", o}});
        QVERIFY(f.przelicz(sty24).bledy.isEmpty());
        // The kept fee entry counts in the balance together with the new one: 50 for the activity
        // plus 400 and 400 for the fee gives the carry-over of -850. The carry-over of the first
        // run is gone.
        QCOMPARE(
            f.ksiega(),
            QStringList(
                {w(2, "-50.0000", "Kowalska Ola - zajęcia dodatkowe \"Rytmika\" za styczeń 2024",
                   "2024-01-05", "21", "Z"),
                 w(4, "-400.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "Kowalska"),
                 w(4, "-400.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "Kowalska"),
                 w(6, "-850.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}));
        // The activity entry was replaced, so it is no longer locked; the fee entry still is.
        QCOMPARE(f.wiersze(QStringLiteral("SELECT TYPOPERACJI, COALESCE(BLOKADA, 0) FROM FINANSE "
                                          "WHERE TYPOPERACJI IN (2, 4) ORDER BY TYPOPERACJI, 2")),
                 QStringList({"2|0", "4|0", "4|1"}));
    }

    // The first run uses up all the advances, so it shows the amounts but not the order of use.
    // The second run, with a smaller charge, shows the order.
    void zaliczkiOdNajstarszej()
    {
        F f(QStringLiteral("zaliczki"));
        const int o = f.opiekun(QStringLiteral("Kowalska"));
        const int d = f.dziecko(o, QStringLiteral("Ola"), QStringLiteral("Kowalska"));
        F::Stawka s;
        s.oplata = QStringLiteral("500");
        s.zaliczkami = 1;
        f.oplata(QStringLiteral("C"), d, f.typOplaty(F::Typ()), rokSzkolny, s);
        // A fee not settled from advances stays open whatever the advances hold.
        f.oplata(QStringLiteral("N"), d, f.typOplaty(F::Typ()), rokSzkolny);
        // The newer advance is entered before the older one, so key order and date order disagree
        // and an ordering by key alone would fail. The third shares the date of the first, which
        // leaves the key to decide between them.
        const int nowsza = f.zaliczka(o, QStringLiteral("100"), QDate(2023, 10, 1));
        const int starsza = f.zaliczka(o, QStringLiteral("150"), QDate(2023, 9, 15));
        const int tegoDnia = f.zaliczka(o, QStringLiteral("30"), QDate(2023, 10, 1));

        QVERIFY(f.przelicz(sty24).bledy.isEmpty());
        const QString opis = QStringLiteral("Kowalska Ola - Czesne za styczeń 2024 (rozliczono zaliczką)");
        // 280 of advances for a charge of 500: the oldest advance first, then by key.
        QStringList oczekiwane{QStringLiteral("%1|150.0000|2024-01-31|%2").arg(starsza).arg(opis),
                               QStringLiteral("%1|100.0000|2024-01-31|%2").arg(nowsza).arg(opis),
                               QStringLiteral("%1|30.0000|2024-01-31|%2").arg(tegoDnia).arg(opis)};
        // The keys are known only at run time, so the expected rows are sorted as text to match
        // the order in which `wydania()` returns them.
        oczekiwane.sort();
        QCOMPARE(f.wydania(), oczekiwane);
        // Three advances are issued, but the ledger gets one settlement entry for the charge with
        // their sum, 150 + 100 + 30 = 280.
        QVERIFY(f.ksiega().contains(w(9, "280.0000",
                                      "Kowalska Ola - Czesne za styczeń 2024 (rozliczono zaliczką)",
                                      "2024-01-31", "null", "C")));
        QCOMPARE(f.pozostalo(starsza), QStringLiteral("0.0000"));
        QCOMPARE(f.pozostalo(nowsza), QStringLiteral("0.0000"));
        QCOMPARE(f.pozostalo(tegoDnia), QStringLiteral("0.0000"));

        // A smaller charge uses the oldest advance first and leaves the newest untouched.
        f.exec(QStringLiteral("UPDATE DZIECIOPLATY SET OPLATA = 170 WHERE OPLATA = 500"));
        // The new charge of 170 takes 150 from the September advance and 20 from the first October
        // one, leaving 80 there; the other October advance keeps its 30. All three stood at zero
        // before, so the run must also have undone the issues of the first run.
        QVERIFY(f.przelicz(sty24).bledy.isEmpty());
        QCOMPARE(f.pozostalo(starsza), QStringLiteral("0.0000"));
        QCOMPARE(f.pozostalo(nowsza), QStringLiteral("80.0000"));
        QCOMPARE(f.pozostalo(tegoDnia), QStringLiteral("30.0000"));
        QVERIFY(f.ksiega().contains(w(9, "170.0000",
                                      "Kowalska Ola - Czesne za styczeń 2024 (rozliczono zaliczką)",
                                      "2024-01-31", "null", "C")));
    }

    // Two families settle from advances in one run, each only from its own: Kowalska's advance
    // is smaller than her charge, Nowak's is larger and older. Nowak comes second, when
    // Kowalska's charge still stands open in the same transaction.
    void zaliczkiDwochRodzin()
    {
        F f(QStringLiteral("dwie-rodziny"));
        F::Stawka s;
        s.oplata = QStringLiteral("500");
        s.zaliczkami = 1;
        const int typ = f.typOplaty(F::Typ());
        const int kowalska = f.opiekun(QStringLiteral("Kowalska"));
        f.oplata(QStringLiteral("K"), f.dziecko(kowalska, QStringLiteral("Ola"), QStringLiteral("Kowalska")),
                 typ, rokSzkolny, s);
        const int zaliczkaKowalskiej = f.zaliczka(kowalska, QStringLiteral("100"), QDate(2023, 10, 1));
        const int nowak = f.opiekun(QStringLiteral("Nowak"));
        // Only the amount changes; the flag for settling from advances stays set from Kowalska's
        // fee.
        s.oplata = QStringLiteral("300");
        f.oplata(QStringLiteral("N"), f.dziecko(nowak, QStringLiteral("Jan"), QStringLiteral("Nowak")), typ,
                 rokSzkolny, s);
        // This advance is older than Kowalska's and large enough for both charges. A choice of the
        // oldest advance that did not also filter by guardian would spend it on her charge, which
        // is calculated first.
        const int zaliczkaNowaka = f.zaliczka(nowak, QStringLiteral("1000"), QDate(2023, 9, 1));

        QVERIFY(f.przelicz(sty24).bledy.isEmpty());
        // Her advance covers 100 of the 500, and the remaining 400 becomes the carry-over.
        QCOMPARE(
            f.ksiega(kowalska),
            QStringList({w(4, "-500.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "K"),
                         w(6, "-400.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0"),
                         w(9, "100.0000", "Kowalska Ola - Czesne za styczeń 2024 (rozliczono zaliczką)",
                           "2024-01-31", "null", "K")}));
        // The charge is settled in full, so the month ends at zero and no carry-over row is
        // written. The 700 left on the advance does not appear as a surplus in the ledger.
        QCOMPARE(
            f.ksiega(nowak),
            QStringList({w(4, "-300.0000", "Nowak Jan - Czesne za styczeń 2024", "2024-01-10", "11", "N"),
                         w(9, "300.0000", "Nowak Jan - Czesne za styczeń 2024 (rozliczono zaliczką)",
                           "2024-01-31", "null", "N")}));
        QStringList wydania{
            QStringLiteral(
                "%1|100.0000|2024-01-31|Kowalska Ola - Czesne za styczeń 2024 (rozliczono zaliczką)")
                .arg(zaliczkaKowalskiej),
            QStringLiteral("%1|300.0000|2024-01-31|Nowak Jan - Czesne za styczeń 2024 (rozliczono zaliczką)")
                .arg(zaliczkaNowaka)};
        wydania.sort();
        QCOMPARE(f.wydania(), wydania);
        QCOMPARE(f.pozostalo(zaliczkaKowalskiej), QStringLiteral("0.0000"));
        QCOMPARE(f.pozostalo(zaliczkaNowaka), QStringLiteral("700.0000"));
    }

    // A run that is refused, skips the month or the guardian, or is stopped leaves a month that
    // already holds generated, locked and hand-typed entries exactly as it was: same rows, same
    // keys, same advance issues. A run that wrote the month again would show: its entries differ
    // from those there.
    void odmowaNieRuszaKsiegi_data()
    {
        // The first column picks the obstacle that the test sets up, the second the outcome it
        // expects. Both are matched as text in the test body, so a new row needs a branch there as
        // well.
        QTest::addColumn<QString>("przeszkoda");
        QTest::addColumn<QString>("wynik");
        QTest::newRow("closed month") << "zamkniety"
                                      << "pominięty";
        QTest::newRow("month calculated elsewhere") << "przeliczany"
                                                    << "odmowa";
        QTest::newRow("unknown fee code") << "kod"
                                          << "pominięty";
        QTest::newRow("guardian being written elsewhere") << "opiekun"
                                                          << "błąd opiekuna";
        QTest::newRow("stopped before the first guardian") << "przerwane"
                                                           << "przerwane";
        // The control: with nothing in the way the same run rewrites the month.
        QTest::newRow("nothing in the way") << ""
                                            << "przeliczony";
    }

    // The obstacles come from three places: the database (closed month, unknown code), a second
    // connection holding a lock, and the stop callback of the run itself.
    void odmowaNieRuszaKsiegi()
    {
        QFETCH(QString, przeszkoda);
        QFETCH(QString, wynik);
        F f(QStringLiteral("odmowa-%1").arg(przeszkoda));
        f.kalendarz(lut24);
        const int o = opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("450"));
        f.wpisyMiesiaca(o, lut24);
        if (przeszkoda == QLatin1String("zamkniety"))
            f.zamknij(lut24);
        else if (przeszkoda == QLatin1String("kod"))
            f.exec(QStringLiteral("UPDATE TYPYOPLAT SET SPOSOBNALICZANIA = 7"));
        // The second connection and the run's own transaction see only committed rows, so the data
        // and the obstacle must be committed before either is used.
        f.commit();
        // The state is taken after the obstacle is in the database, so the later comparison shows
        // only what the run changed.
        const QStringList przed = f.stan();

        // A separate connection stands in for another workstation. It is opened for every row,
        // though only two of them take a lock through it.
        fdb::Database inne;
        TestDb::open(inne, f.path());
        MonthLock obcaBlokada(inne);
        fdb::Transaction obcyZapis(inne);
        if (przeszkoda == QLatin1String("przeliczany"))
            obcaBlokada.lock(lut24.pierwszyDzien(), lut24.pierwszyDzien(), MonthWork::Calculation,
                             {QStringLiteral("BIURO-2"), QStringLiteral("fedmir"), QStringLiteral("anna")});
        else if (przeszkoda == QLatin1String("opiekun"))
            QVERIFY(zablokujOpiekuna(obcyZapis, o));

        // In the "przerwane" row the callback answers no to the first question and yes to the
        // second. The run therefore enters the month and stops inside it, before any guardian is
        // written.
        TPrzeliczenieMiesiaca p(f.db(), WorkingWeek());
        // The range asks once before the month, the month once before each guardian.
        if (przeszkoda == QLatin1String("przerwane"))
            p.setCzyPrzerwac([pytania = 0]() mutable { return ++pytania > 1; });
        QString otrzymany;
        // A month held by another workstation ends the whole range with an exception. The other
        // obstacles come back in the result: a skipped month in `pominiete`, a guardian left out
        // in the errors of `razem`.
        try {
            const RangeResult z = PrzeliczanieZakresu(f.db()).wykonaj(
                p, {2, 2024, 2, 2024}, 0, PrzeliczanieZakresu::wszyscyOpiekunowie());
            otrzymany = !z.pominiete.isEmpty() ? QStringLiteral("pominięty")
                : !z.razem.bledy.isEmpty()     ? QStringLiteral("błąd opiekuna")
                : z.razem.przerwane            ? QStringLiteral("przerwane")
                                               : QStringLiteral("przeliczony");
        } catch (const MonthBusyError &) {
            otrzymany = QStringLiteral("odmowa");
        }
        QCOMPARE(otrzymany, wynik);
        // The foreign transaction is rolled back, not committed, so nothing done to take its lock
        // can show in the state compared below. Both calls are made for every row, also where no
        // lock was taken.
        obcyZapis.rollback();
        obcaBlokada.release();
        if (wynik == QLatin1String("przeliczony"))
            QVERIFY(f.stan() != przed);
        else
            QCOMPARE(f.stan(), przed);
    }

    void miesiaceZakresu_data()
    {
        QTest::addColumn<int>("odM");
        QTest::addColumn<int>("odR");
        QTest::addColumn<int>("doM");
        QTest::addColumn<int>("doR");
        QTest::addColumn<QStringList>("miesiace");
        // The range crosses the turn of the year, so the month number has to go from 12 back to 1
        // while the year moves on.
        QTest::newRow("listopad 2023 - luty 2024")
            << 11 << 2023 << 2 << 2024
            << QStringList{"listopad 2023", "grudzień 2023", "styczeń 2024", "luty 2024"};
        // Both ends belong to the range, so equal ends give one month, not none.
        QTest::newRow("jeden miesiąc") << 5 << 2024 << 5 << 2024 << QStringList{"maj 2024"};
        // The year has to decide here: by month numbers alone 2 to 11 would look like a valid
        // range. In the next row the years are equal and the month decides.
        QTest::newRow("Do przed Od") << 2 << 2024 << 11 << 2023 << QStringList{};
        QTest::newRow("Do przed Od w tym samym roku") << 3 << 2024 << 2 << 2024 << QStringList{};
    }

    void miesiaceZakresu()
    {
        QFETCH(int, odM);
        QFETCH(int, odR);
        QFETCH(int, doM);
        QFETCH(int, doR);
        QFETCH(QStringList, miesiace);
        QStringList nazwy;
        // The four values are month and year of the start, then month and year of the end. All are
        // plain integers, so the compiler does not notice a swapped pair.
        for (const CalculationMonth &m : MonthRange{odM, odR, doM, doR}.miesiace())
            nazwy << m.nazwa();
        QCOMPARE(nazwy, miesiace);
    }

    void zakresPoKolei()
    {
        F f(QStringLiteral("zakres"));
        opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("100"));
        // The range runs in a transaction of its own on the same database and would not see the
        // guardian and the fee without this commit.
        f.commit();
        TPrzeliczenieMiesiaca p(f.db(), WorkingWeek());
        // Every month charges 100 and dates its carry-over on the first day of the next, where it
        // counts in that month's balance: -100, then -100 - 100 = -200, and so on to -400. Another
        // order of months would give other sums.
        const RangeResult wynik = PrzeliczanieZakresu(f.db()).wykonaj(
            p, {11, 2023, 2, 2024}, 0, PrzeliczanieZakresu::wszyscyOpiekunowie());
        QCOMPARE(wynik.przeliczone, QList<CalculationMonth>({lis23, gru23, sty24, lut24}));
        // Each month's carry-over includes the one before: the months ran oldest first.
        QCOMPARE(
            f.wiersze(QStringLiteral("SELECT DATAKSIEGOWANIA, KWOTA, OPIS FROM FINANSE WHERE TYPOPERACJI = 6 "
                                     "ORDER BY DATAKSIEGOWANIA")),
            QStringList({"2023-12-01|-100.0000|Niedopłata za listopad 2023",
                         "2024-01-01|-200.0000|Niedopłata za grudzień 2023",
                         "2024-02-01|-300.0000|Niedopłata za styczeń 2024",
                         "2024-03-01|-400.0000|Niedopłata za luty 2024"}));
        // The log gets one entry for each calculated month, four here, made of the name passed to
        // `wykonaj` and the guardian key in brackets; 0 stands for all guardians.
        QCOMPARE(f.wiersze(QStringLiteral("SELECT RODZAJ, OPIS FROM AKTYWNOSC WHERE RODZAJ = 15")),
                 QStringList(4, QStringLiteral("15|Wszyscy opiekunowie (0)")));
    }

    // A reversed range is not an error: nothing is thrown, and neither the ledger nor the activity
    // log gets a row.
    void zakresDoPrzedOd()
    {
        F f(QStringLiteral("doprzedod"));
        opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("100"));
        f.commit();
        TPrzeliczenieMiesiaca p(f.db(), WorkingWeek());
        const RangeResult wynik = PrzeliczanieZakresu(f.db()).wykonaj(
            p, {2, 2024, 11, 2023}, 0, PrzeliczanieZakresu::wszyscyOpiekunowie());
        QVERIFY(wynik.przeliczone.isEmpty());
        QVERIFY(f.ksiega().isEmpty());
        QVERIFY(f.wiersze(QStringLiteral("SELECT OPIS FROM AKTYWNOSC WHERE RODZAJ = 15")).isEmpty());
    }

    // The closed month lies in the middle of the range, so the run has to pass over it and go on.
    // As February is not calculated, it writes no carry-over of its own. March therefore ends at
    // its own -100, without January's -100 and February's -7.
    void zamknietyMiesiacPominiety()
    {
        F f(QStringLiteral("zamkniety"));
        const int o = opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("100"));
        // This February entry is of the same type as a generated fee. A run that cleared the
        // closed month would delete it or add a fee of -100 next to it.
        f.finanse(o, TypOperacji::Oplata, QStringLiteral("-7"), QDate(2024, 2, 10), QStringLiteral("luty"),
                  1);
        f.zamknij(lut24);
        f.commit();
        QStringList statusy;
        TPrzeliczenieMiesiaca p(f.db(), WorkingWeek());
        // The label also gets messages of other levels, for instance for each guardian; only those
        // about a whole month are collected.
        p.setStatusLabel([&](const QString &t, ProgressLevel poziom) {
            if (poziom == ProgressLevel::Miesiac)
                statusy << t;
        });
        const RangeResult wynik = PrzeliczanieZakresu(f.db()).wykonaj(p, {1, 2024, 3, 2024}, o,
                                                                      QStringLiteral("Kowalska Anna"));
        QCOMPARE(wynik.przeliczone, QList<CalculationMonth>({sty24, mar24}));
        QCOMPARE(wynik.pominiete, QList<CalculationMonth>({lut24}));
        QCOMPARE(statusy,
                 QStringList{QStringLiteral("Miesiąc luty 2024 jest zamknięty i nie zostanie przeliczony.")});
        // February keeps its own entries; January's carry-over still opens it.
        QCOMPARE(
            f.ksiega(),
            QStringList(
                {w(4, "-100.0000", "Kowalska Ola - Czesne za marzec 2024", "2024-03-10", "11", "Kowalska"),
                 w(4, "-100.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11", "Kowalska"),
                 w(4, "-7.0000", "luty", "2024-02-10", "null", "0"),
                 w(6, "-100.0000", "Niedopłata za marzec 2024", "2024-04-01", "null", "0"),
                 w(6, "-100.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}));
        // Two entries, for January and March: the skipped month leaves no trace in the activity
        // log.
        QCOMPARE(f.wiersze(QStringLiteral("SELECT OPIS FROM AKTYWNOSC WHERE RODZAJ = 15")),
                 QStringList(2, QStringLiteral("Kowalska Anna (%1)").arg(o)));
    }

    // The closed next month lets in the carry-over of the calculated month and nothing else: any
    // other entry dated in it is refused, and so is a carry-over into a closed month beyond it.
    void przeniesienieDoZamknietegoMiesiaca_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("zapisany");
        QTest::newRow("carry-over") << TypOperacji::Przeniesienie << QDate(2024, 2, 1) << true;
        QTest::newRow("fee") << TypOperacji::Oplata << QDate(2024, 2, 10) << false;
        // This row has the same date as the accepted carry-over, so only its type can be the
        // reason for refusal.
        QTest::newRow("refund") << TypOperacji::OplataZwrot << QDate(2024, 2, 1) << false;
        QTest::newRow("advance settlement")
            << TypOperacji::RozliczenieZaliczki << QDate(2024, 2, 29) << false;
        // Here the type is right and the month is wrong: the permission covers only the month
        // directly after the calculated one.
        QTest::newRow("carry-over a month further")
            << TypOperacji::Przeniesienie << QDate(2024, 3, 1) << false;
    }

    void przeniesienieDoZamknietegoMiesiaca()
    {
        QFETCH(int, typ);
        QFETCH(QDate, data);
        QFETCH(bool, zapisany);
        F f(QStringLiteral("przeniesienie-%1-%2").arg(typ).arg(data.month()));
        const int o = opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("100"));
        f.zamknij(lut24);
        // March is closed as well, because an entry dated 1 March in an open month would not meet
        // any closed month and the last row would prove nothing.
        f.zamknij(mar24);
        f.commit();

        // As the run of January sets it up.
        f.tr().start();
        LedgerWriter zapis(f.tr(), QString());
        zapis.sprawdzMiesiac(sty24, true);
        // The permission names February only. It has to be given before `dodaj`, which checks each
        // entry by its type and date.
        zapis.dopuscPrzeniesienie(sty24.nastepny());
        LedgerItem p;
        p.opis = QStringLiteral("wpis testowy");
        p.data = data;
        p.kwota = Money::fromGrosze(-100);
        p.typOperacji = typ;
        bool zapisano = true;
        // A refusal must come as `MiesiacZamknietyError`, and the error must name the month of the
        // entry's date, not the month being calculated.
        try {
            zapis.dodaj(o, p);
        } catch (const MiesiacZamknietyError &e) {
            zapisano = false;
            QCOMPARE(e.operacja(), LedgerOperation::Zapis);
            QCOMPARE(e.miesiac(), data.month());
        }
        QCOMPARE(zapisano, zapisany);
        // The commit follows a refusal too. The count below then shows that the refused entry left
        // no row, not merely that an exception was thrown.
        f.commit();
        QCOMPARE(f.wiersze(QStringLiteral("SELECT COUNT(*) FROM FINANSE WHERE OPIS = 'wpis testowy'")),
                 QStringList{zapisany ? "1" : "0"});
    }

    // Recalculating a month whose next month has been closed since replaces the carry-over in
    // the closed month (the old one deleted, the new one written) and touches nothing else there.
    void przeliczeniePrzedZamknietym()
    {
        // The payment of 40 belongs to the closed month and is the entry that must stay. It is
        // dated 5 February, so it does not lower January's balance either.
        F f(QStringLiteral("przed-zamknietym"));
        const int o = opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("100"));
        f.finanse(o, TypOperacji::WplataOdOpiekuna, QStringLiteral("40"), QDate(2024, 2, 5),
                  QStringLiteral("wpłata"), 0);
        // This run comes before the closing and leaves a carry-over of -100 in February, which the
        // second run has to remove.
        QVERIFY(f.przelicz(sty24).bledy.isEmpty());
        f.zamknij(lut24);
        // The higher fee makes the new carry-over (-150) differ from the old one (-100), so a row
        // that was left or doubled would be visible.
        f.exec(QStringLiteral("UPDATE DZIECIOPLATY SET OPLATA = 150"));
        f.commit();
        const CalculationResult wynik = f.przelicz(sty24);
        QVERIFY(wynik.bledy.isEmpty());
        QCOMPARE(wynik.opiekunowie, 1);
        QCOMPARE(f.ksiega(o),
                 QStringList({w(1, "40.0000", "wpłata", "2024-02-05", "null", "0"),
                              w(4, "-150.0000", "Kowalska Ola - Czesne za styczeń 2024", "2024-01-10", "11",
                                "Kowalska"),
                              w(6, "-150.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}));
    }

    // A code the calculation does not know refuses the month, naming the row, and writes nothing.
    void nieznanyKod_data()
    {
        // Each statement spoils one column of the fee type. The `%1` in the message is filled in
        // by the test with the key of that type, which is not known here.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("komunikat");
        QTest::newRow("charging method")
            << "UPDATE TYPYOPLAT SET SPOSOBNALICZANIA = 7"
            << "Nieznany sposób naliczania: 7 (typ opłaty \"Czesne\", klucz %1).";
        QTest::newRow("refund method") << "UPDATE TYPYOPLAT SET SPOSOBZWROTU = 6"
                                       << "Nieznany sposób zwrotu: 6 (typ opłaty \"Czesne\", klucz %1).";
        QTest::newRow("fee kind") << "UPDATE TYPYOPLAT SET RODZAJOPLATY = -1"
                                  << "Nieznany rodzaj opłaty: -1 (typ opłaty \"Czesne\", klucz %1).";
        QTest::newRow("paid in advance")
            << "UPDATE TYPYOPLAT SET PLATNEZGORY = 2"
            << "Nieznana wartość 2 w kolumnie PLATNEZGORY (typ opłaty \"Czesne\", "
               "klucz %1).";
    }

    void nieznanyKod()
    {
        QFETCH(QString, sql);
        QFETCH(QString, komunikat);
        // The row tag becomes part of the fixture's name, with its spaces turned into hyphens.
        F f(QStringLiteral("nieznany-kod-%1")
                .arg(QTest::currentDataTag())
                .replace(QLatin1Char(' '), QLatin1Char('-')));
        const int o = opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("100"));
        f.exec(sql);
        f.commit();
        // The helper made a single fee type, so the first row of the table is the one the message
        // must name.
        const int idTypu = f.wiersze(QStringLiteral("SELECT IDTYPUOPLATY FROM TYPYOPLAT")).value(0).toInt();
        TPrzeliczenieMiesiaca p(f.db(), WorkingWeek());
        const RangeResult wynik = PrzeliczanieZakresu(f.db()).wykonaj(p, {1, 2024, 1, 2024}, o,
                                                                      QStringLiteral("Kowalska Anna"));
        // An unknown code puts the month in the same list as a closed month, without an exception,
        // and the reason goes to `komunikaty`.
        QCOMPARE(wynik.pominiete, QList<CalculationMonth>{sty24});
        QCOMPARE(wynik.komunikaty, QStringList{komunikat.arg(idTypu)});
        QVERIFY(f.ksiega().isEmpty());
    }

    void awariaOpiekuna_data()
    {
        // The three rows differ in who commits and when: the run at its default interval, the run
        // after each guardian (interval 0), or only the caller. The failure of one guardian must
        // have the same effect in all of them.
        QTest::addColumn<bool>("transakcjaWywolujacego");
        QTest::addColumn<int>("odstep");
        QTest::newRow("transakcja przeliczenia")
            << false << TPrzeliczenieMiesiaca::DomyslnyOdstepZatwierdzaniaMs;
        QTest::newRow("zatwierdzanie po każdym opiekunie") << false << 0;
        QTest::newRow("transakcja wywołującego") << true << 0;
    }

    void awariaOpiekuna()
    {
        QFETCH(bool, transakcjaWywolujacego);
        QFETCH(int, odstep);
        F f(QStringLiteral("awaria-%1-%2").arg(transakcjaWywolujacego).arg(odstep));
        const int a = opiekunZOplata(f, QStringLiteral("Awaryjna"), QStringLiteral("400"));
        const int b = opiekunZOplata(f, QStringLiteral("Zwykła"), QStringLiteral("300"));
        QVERIFY(f.przelicz(sty24).bledy.isEmpty());
        // These are the entries at the old rate, which guardian A must still have after the failed
        // run.
        const QStringList przedA = f.ksiega(a);

        // New rates, and a database that refuses the second ledger insert of guardian A, after
        // the run has already deleted and written part of A's month.
        f.exec(QStringLiteral("UPDATE DZIECIOPLATY SET OPLATA = OPLATA + 1"));
        f.exec(QStringLiteral("CREATE EXCEPTION E_TEST_AWARIA 'Awaria zapisu testowa'"));
        f.exec(QStringLiteral("CREATE SEQUENCE G_TEST_AWARIA"));
        // The exception and the sequence are committed first, because the trigger created next
        // refers to both.
        f.commit();
        // The first insert for guardian A draws 1 and passes, the second draws 2 and fails.
        // Sequences are not rolled back in Firebird, so any further insert for A would fail too.
        // Inserts for guardian B do not touch the sequence.
        f.exec(QStringLiteral(
            "CREATE TRIGGER T_TEST_AWARIA FOR FINANSE ACTIVE BEFORE INSERT POSITION 5 AS BEGIN "
            "IF (NEW.IDOPIEKUNA = (SELECT FIRST 1 IDOPIEKUNA FROM OPIEKUNOWIEDETAIL WHERE NAZWISKO = "
            "'Awaryjna')) "
            "THEN IF (NEXT VALUE FOR G_TEST_AWARIA >= 2) THEN EXCEPTION E_TEST_AWARIA; END"));
        f.commit();

        TPrzeliczenieMiesiaca p(f.db(), WorkingWeek());
        p.setOdstepZatwierdzania(odstep);
        // The caller's transaction is handed over by pointer. It is declared outside the condition
        // so that it lives through the run, and starting and committing it stay with the caller.
        fdb::Transaction wywolujacy(f.db());
        if (transakcjaWywolujacego) {
            wywolujacy.start();
            p.setTransaction(&wywolujacy);
        }
        // A is calculated before B, so B's entries also show that the run goes on after a failure.
        const CalculationResult wynik = p.PrzeliczMiesiac(0, sty24);
        QCOMPARE(wynik.bledy.size(), 1);
        QCOMPARE(wynik.bledy.first().idOpiekuna, a);
        QCOMPARE(wynik.bledy.first().nazwiskoOpiekuna, QStringLiteral("Awaryjna Anna"));
        QVERIFY2(wynik.bledy.first().komunikat.contains(QStringLiteral("Awaria zapisu testowa")),
                 qPrintable(wynik.bledy.first().komunikat));
        // Only B is counted: one guardian and two entries, the fee and the carry-over. The one row
        // of A that passed the trigger was undone and is not in the total.
        QCOMPARE(wynik.opiekunowie, 1);
        QCOMPARE(wynik.pozycje, 2);
        if (transakcjaWywolujacego) {
            // Nothing is committed by the run itself.
            QVERIFY(!f.ksiega(b).contains(
                w(4, "-301.0000", "Zwykła Ola - Czesne za styczeń 2024", "2024-01-10", "11", "Zwykła")));
            wywolujacy.commit();
        }
        // A's old entries are back complete, neither deleted nor partly replaced at 401, while B's
        // new ones stand. In the caller's transaction this means that only A's part was undone,
        // not the whole transaction.
        QCOMPARE(f.ksiega(a), przedA);
        QCOMPARE(f.ksiega(b),
                 QStringList(
                     {w(4, "-301.0000", "Zwykła Ola - Czesne za styczeń 2024", "2024-01-10", "11", "Zwykła"),
                      w(6, "-301.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}));
    }

    // Kowalska has a fee for the month as well, so her empty ledger shows that she was passed over
    // and not that there was nothing to charge.
    void jedenOpiekun()
    {
        F f(QStringLiteral("jeden-opiekun"));
        const int a = opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("100"));
        const int b = opiekunZOplata(f, QStringLiteral("Nowak"), QStringLiteral("200"));
        const CalculationResult wynik = f.przelicz(sty24, b);
        QCOMPARE(wynik.opiekunowie, 1);
        QVERIFY(f.ksiega(a).isEmpty());
        QCOMPARE(
            f.ksiega(b),
            QStringList({w(4, "-200.0000", "Nowak Ola - Czesne za styczeń 2024", "2024-01-10", "11", "Nowak"),
                         w(6, "-200.0000", "Niedopłata za styczeń 2024", "2024-02-01", "null", "0")}));
    }

    // Windows that fall on a holiday are removed only for an activity not held on holidays, and
    // only in the calculated month and the one before. No child is enrolled in either activity, so
    // the removal does not depend on enrolments.
    void okienkaWSwieta()
    {
        F f(QStringLiteral("okienka"));
        f.kalendarz(gru23, {25, 26});
        f.kalendarz(sty24, {1, 6});
        f.kalendarz(CalculationMonth(2024, 5), {1, 3});
        opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("100"));
        F::Zajecia z;
        // This activity is made before the fields change, so it keeps the default name "Rytmika"
        // and is not held on holidays.
        const int bezSwiat = f.zajecia(z);
        z.nazwa = QStringLiteral("Basen");
        z.wSwieta = 1;
        const int wSwieta = f.zajecia(z);
        for (const int zaj : {bezSwiat, wSwieta}) {
            f.okienko(zaj, QDate(2023, 12, 26)); // holiday of P
            f.okienko(zaj, QDate(2024, 1, 1)); // holiday of C
            f.okienko(zaj, QDate(2024, 1, 8)); // ordinary day
            f.okienko(zaj, QDate(2024, 5, 3)); // holiday outside P and C
        }
        QVERIFY(f.przelicz(sty24).bledy.isEmpty());
        // "Basen" keeps all four windows. "Rytmika" loses 26 December and 1 January, keeps the
        // ordinary 8 January, and keeps 3 May because that holiday lies outside the two months.
        QCOMPARE(f.wiersze(QStringLiteral("SELECT Z.NAZWAZAJEC, O.DATAOKIENKA FROM ZAJECIADODATKOWEOKIENKA O "
                                          "JOIN ZAJECIADODATKOWE Z ON Z.IDZAJEC = O.IDZAJECDODATKOWYCH "
                                          "ORDER BY 1, 2")),
                 QStringList({"Basen|2023-12-26", "Basen|2024-01-01", "Basen|2024-01-08", "Basen|2024-05-03",
                              "Rytmika|2024-01-08", "Rytmika|2024-05-03"}));
    }

    void postepIPrzerwanie()
    {
        F f(QStringLiteral("przerwanie"));
        opiekunZOplata(f, QStringLiteral("Kowalska"), QStringLiteral("100"));
        const int b = opiekunZOplata(f, QStringLiteral("Nowak"), QStringLiteral("100"));
        f.commit();
        TPrzeliczenieMiesiaca p(f.db(), WorkingWeek());
        QStringList opiekunowie;
        QList<QPair<int, int>> postep;
        p.setStatusLabel([&](const QString &t, ProgressLevel poziom) {
            if (poziom == ProgressLevel::Opiekun)
                opiekunowie << t;
        });
        // Progress is reported once a guardian is done, so a stop requested from this callback
        // lets the first guardian finish and takes effect before the second.
        p.setPostep([&](int zrobione, int wszystkie) {
            postep << qMakePair(zrobione, wszystkie);
            p.przerwij();
        });
        const CalculationResult wynik = p.PrzeliczMiesiac(0, sty24);
        QVERIFY(wynik.przerwane);
        QCOMPARE(wynik.opiekunowie, 1);
        // Nowak is not even announced: the stop is noticed before the next guardian's message is
        // sent.
        QCOMPARE(opiekunowie,
                 QStringList{QStringLiteral("Przeliczanie opłat miesięcznych dla opiekuna Kowalska Anna")});
        // The total stays 2 although only one guardian was calculated. The parentheses keep the
        // commas inside the braces from splitting the macro's arguments.
        QCOMPARE(postep, (QList<QPair<int, int>>{{1, 2}}));
        QVERIFY(f.ksiega(b).isEmpty());
        // The status text keeps the last step reached, so after a stop it still tells where the
        // run was.
        QCOMPARE(p.StatusPrzetwarzania(),
                 QStringLiteral("Kowalska Ola - \"Zwrot czesnego\" za styczeń 2024"));
    }
};

// The class with `Q_OBJECT` is defined in a source file, so its generated moc code has to be
// included below, after the class.
FEDMIR_TEST_GUILESS_MAIN(TestCalculationRun)
#include "test_calculation_run.moc"
