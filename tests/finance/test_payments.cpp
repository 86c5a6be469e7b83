// Hand-made ledger entries, advances and their issues on a real facility database: the default
// booking date, "Zapłać zaliczką" (oldest advances first, one transaction, the entry equal to what
// was issued), edits and deletes through the closed-month guard with their activity-log entries,
// the advance dialog's checks, issue deletion with its right and its closed month, the return of an
// advance's rest and the payment titles.
#include "CalculationFixture.h"
#include "core/db/RecordErrors.h"
#include "core/users/TUzytkownik.h"
#include "finance/calculation/TypOperacji.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/ledger/GuardianLock.h"
#include "finance/payments/PaymentTypeRepository.h"
#include "finance/payments/Wplaty.h"
#include "finance/payments/Zaliczki.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

using F = CalculationFixture;

// Year first, as in QDate. An impossible date such as 30 February gives an invalid QDate and no
// error, so a typing slip shows only in a later comparison.
QDate d(int rok, int miesiac, int dzien)
{
    return QDate(rok, miesiac, dzien);
}

Money zl(const char *tekst)
{
    // The parse result is dereferenced without a check, so this helper is for literals that are
    // known to parse.
    return *Money::parse(QString::fromUtf8(tekst));
}

// One date fills both the operation and the booking date, which is why the expected ledger rows
// below show the same date twice.
ManualEntry wpis(int idOpiekuna, int typ, const char *kwota, const QDate &rozliczenie,
                 const QString &opis = QStringLiteral("Czesne"))
{
    ManualEntry w;
    w.idOpiekuna = idOpiekuna;
    w.typOperacji = typ;
    w.kwota = zl(kwota);
    w.opis = opis;
    w.dataOperacji = rozliczenie;
    w.dataRozliczenia = rozliczenie;
    return w;
}

// Every activity-log entry: "kind|operator|description".
QStringList dziennik(F &f)
{
    // Ordering by the key keeps the entries in the order they were written; tests rely on it when
    // they compare whole lists or pick an entry by position.
    return f.wiersze(QStringLiteral("SELECT RODZAJ, UZYTKOWNIK, OPIS FROM AKTYWNOSC ORDER BY IDAKTYWNOSCI"));
}

// A guardian owing 300.00 from the calculation of February 2024, with advances of 50.00 (received
// first) and 70.00.
struct Dlug
{
    // The four fields are database keys: the guardian, the debt's row in FINANSE, then the older
    // and the newer advance.
    int opiekun;
    int zobowiazanie;
    int starsza;
    int nowsza;
};

// Writes through the fixture without committing. The caller must call f.commit() before it opens a
// transaction of its own, or that transaction will not see these rows.
Dlug dlug(F &f)
{
    Dlug x;
    x.opiekun = f.opiekun(QStringLiteral("Nowak"));
    // A debt is stored as a negative amount. The last argument is 1 for an entry of the
    // calculation; the tests that need a hand-made entry pass 0.
    x.zobowiazanie = f.finanse(x.opiekun, TypOperacji::Oplata, QStringLiteral("-300"), d(2024, 2, 10),
                               QStringLiteral("Czesne"), 1);
    // The newer advance has the smaller key: the date decides, not the key.
    x.nowsza = f.zaliczka(x.opiekun, QStringLiteral("70"), d(2024, 1, 20));
    // Received on 5 January, fifteen days before the other one, but inserted after it. Code that
    // spent advances by key would take the 70.00 first and fail the amounts checked below.
    x.starsza = f.zaliczka(x.opiekun, QStringLiteral("50"), d(2024, 1, 5));
    return x;
}

} // namespace

// Each test that needs a database builds its own fixture, so the tests do not depend on each
// other's rows or order. The operator is the only state they share, and it is set once before the
// first test.
class TestPayments : public QObject
{
    Q_OBJECT

    TUzytkownik op;

private Q_SLOTS:
    // This number is the second field of every expected activity-log line.
    void initTestCase() { op.setUserId(3); }

    // The day of today is carried into the chosen month and cut to that month's last day: 31
    // becomes 29 or 28 in February and 30 in April, while 15 stays 15. The year comes from the
    // argument, not from today.
    void domyslnaDataRozliczenia_data()
    {
        QTest::addColumn<QDate>("dzis");
        QTest::addColumn<int>("miesiac");
        QTest::addColumn<int>("rok");
        QTest::addColumn<QDate>("wynik");
        QTest::newRow("31 March into a leap February") << d(2024, 3, 31) << 2 << 2024 << d(2024, 2, 29);
        QTest::newRow("31 March into February") << d(2023, 3, 31) << 2 << 2023 << d(2023, 2, 28);
        QTest::newRow("15 March into February") << d(2024, 3, 15) << 2 << 2024 << d(2024, 2, 15);
        QTest::newRow("31 January into April") << d(2024, 1, 31) << 4 << 2024 << d(2024, 4, 30);
        QTest::newRow("into another year") << d(2024, 1, 31) << 12 << 2023 << d(2023, 12, 31);
    }

    void domyslnaDataRozliczenia()
    {
        QFETCH(QDate, dzis);
        QFETCH(int, miesiac);
        QFETCH(int, rok);
        QFETCH(QDate, wynik);
        QCOMPARE(Wplaty::domyslnaDataRozliczenia(dzis, miesiac, rok), wynik);
    }

    // A debt of 300.00 paid from advances of 50.00 and 70.00: one settlement of 120.00 and two
    // issues, committed together, no unspent advance left; deleting the settlement gives it back.
    void zaplataZaliczkaIUsuniecie()
    {
        F f(QStringLiteral("zaplata"));
        const Dlug x = dlug(f);
        // The fixture's rows must be committed before tr reads them, as tr is a separate
        // transaction.
        f.commit();
        fdb::Transaction tr(f.db());
        // 50.00 + 70.00 = 120.00 is less than the 300.00 owed, so here the advances set the limit
        // and not the debt.
        QCOMPARE(Wplaty::maksymalnaZaplataZaliczka(tr, x.zobowiazanie), zl("120"));
        const QString opis = Wplaty::opisRozliczenia(QStringLiteral("Czesne"));
        QCOMPARE(opis, QStringLiteral("Czesne (rozliczenie zaliczki)"));
        // The amount to pay travels in the entry, and the limit offered to the user is passed
        // separately. The returned key is that of the new ledger entry, used below for the log
        // line and the deletion.
        const int id = Wplaty::zaplacZaliczka(
            tr, wpis(x.opiekun, TypOperacji::RozliczenieZaliczki, "120", d(2024, 2, 29), opis), zl("120"),
            {op, QStringLiteral("Nowak Anna")});
        // Nothing stands before the commit.
        QCOMPARE(TestDb::committedRows(f.path(), QStringLiteral("SELECT COUNT(*) FROM ZALICZKIWYDANIA")),
                 QStringList{QStringLiteral("0")});
        tr.commit();

        // The debt's own row stays at -300.00; the payment is a second row of type 9 with a
        // positive amount, which leaves 180.00 owed.
        QCOMPARE(f.ksiega(x.opiekun),
                 (QStringList{QStringLiteral("4|-300.0000|Czesne|2024-02-10|2024-02-10|null|0"),
                              QStringLiteral(
                                  "9|120.0000|Czesne (rozliczenie zaliczki)|2024-02-29|2024-02-29|null|0")}));
        // Two issues add up to the entry: 70.00 + 50.00 = 120.00. Both take its date and
        // description. The order of the rows does not show which advance was spent first;
        // zaplataZaliczkaKwoty tests that.
        QCOMPARE(f.wydania(),
                 (QStringList{
                     QStringLiteral("%1|70.0000|2024-02-29|Czesne (rozliczenie zaliczki)").arg(x.nowsza),
                     QStringLiteral("%1|50.0000|2024-02-29|Czesne (rozliczenie zaliczki)").arg(x.starsza)}));
        QCOMPARE(f.pozostalo(x.starsza), QStringLiteral("0.0000"));
        QCOMPARE(f.pozostalo(x.nowsza), QStringLiteral("0.0000"));
        // The log writes amounts with a comma and two decimals, unlike the four decimals read from
        // the database. One payment gives one log line, however many advances it used.
        QCOMPARE(
            dziennik(f),
            QStringList{QStringLiteral("11|3|%1, %2, od: Nowak Anna, kwota 120,00").arg(id).arg(x.opiekun)});

        // The same transaction object is used again after its commit. Deleting the settlement must
        // also remove its issues, otherwise the advances would still count as spent.
        Wplaty::usun(tr, id, {op, QStringLiteral("Nowak Anna")});
        tr.commit();
        QCOMPARE(f.wydania(), QStringList());
        QCOMPARE(f.pozostalo(x.starsza), QStringLiteral("50.0000"));
        QCOMPARE(f.pozostalo(x.nowsza), QStringLiteral("70.0000"));
        // value(1) gives an empty string when there is no second entry, so a missing log line
        // shows as a failed comparison instead of an index out of range.
        QCOMPARE(dziennik(f).value(1),
                 QStringLiteral("6|3|%1, %2, od: Nowak Anna, kwota 120,00").arg(id).arg(x.opiekun));
    }

    // Part of the advances, the oldest spent first; the limit itself is accepted, a grosz above it,
    // nothing and a negative amount are refused with nothing written.
    void zaplataZaliczkaKwoty_data()
    {
        QTest::addColumn<QString>("kwota");
        QTest::addColumn<QString>("maks");
        QTest::addColumn<QString>("odmowa");
        QTest::addColumn<QString>("starsza");
        QTest::addColumn<QString>("nowsza");
        // Refusals from this check end with an empty line, which is part of the compared text.
        const QString n = QStringLiteral("\r\n\r\n");
        // 60.00 takes all 50.00 of the older advance and 10.00 of the newer one, leaving 0.00 and
        // 60.00.
        QTest::newRow("the oldest first") << "60"
                                          << "120" << QString() << "0.0000"
                                          << "60.0000";
        // 20.00 fits in the older advance: 50.00 - 20.00 = 30.00 is left there and the newer one
        // is not touched.
        QTest::newRow("within the oldest") << "20"
                                           << "120" << QString() << "30.0000"
                                           << "70.0000";
        QTest::newRow("the limit itself") << "120"
                                          << "120" << QString() << "0.0000"
                                          << "0.0000";
        // The limit quoted in the message is the one passed in by the caller, written the Polish
        // way with a comma.
        QTest::newRow("a grosz above the limit")
            << "120.01"
            << "120" << QStringLiteral("Kwota nie może być większa niż 120,00 zł.") + n << "50.0000"
            << "70.0000";
        QTest::newRow("nothing") << "0"
                                 << "120" << QStringLiteral("Rozliczenie zaliczki- nie wpisano kwoty") + n
                                 << "50.0000"
                                 << "70.0000";
        QTest::newRow("negative") << "-10"
                                  << "120"
                                  << QStringLiteral("Rozliczenie zaliczki - kwota musi być większa od 0") + n
                                  << "50.0000"
                                  << "70.0000";
    }

    void zaplataZaliczkaKwoty()
    {
        QFETCH(QString, kwota);
        QFETCH(QString, maks);
        QFETCH(QString, odmowa);
        QFETCH(QString, starsza);
        QFETCH(QString, nowsza);
        F f(QStringLiteral("kwoty"));
        const Dlug x = dlug(f);
        f.commit();
        fdb::Transaction tr(f.db());
        // The helper takes only a C string, so a zero goes in first and the row's QString amount
        // replaces it on the next line.
        ManualEntry w = wpis(x.opiekun, TypOperacji::RozliczenieZaliczki, "0", d(2024, 2, 29));
        w.kwota = *Money::parse(kwota);
        try {
            Wplaty::zaplacZaliczka(tr, w, *Money::parse(maks), {op, QString()});
            // Reached only when nothing was thrown, so a row that expects a refusal fails here. In
            // the other direction, an unexpected refusal fails in the handler, where its message
            // is compared with an empty text.
            QVERIFY2(odmowa.isEmpty(), "not refused");
        } catch (const WpisOdrzuconyError &e) {
            QCOMPARE(e.message(), odmowa);
        }
        // Committed after a refusal too, on purpose for the checks below: anything the refused
        // call had already written would become permanent and show in the rests or the ledger
        // size.
        tr.commit();
        QCOMPARE(f.pozostalo(x.starsza), starsza);
        QCOMPARE(f.pozostalo(x.nowsza), nowsza);
        // The debt alone makes one row, and an accepted settlement adds the second.
        QCOMPARE(f.ksiega(x.opiekun).size(), odmowa.isEmpty() ? 2 : 1);
    }

    // Advances spent on another workstation after the amount was proposed: the entry is what could
    // be issued; with nothing left it is refused and nothing is written. A guardian being written
    // elsewhere is refused whole.
    void zaplataZaliczkaWyprzedzona()
    {
        F f(QStringLiteral("wyprzedzona"));
        const Dlug x = dlug(f);
        // Spends the whole older advance with an issue tied to no ledger entry, so only the 70.00
        // of the newer one is left.
        f.exec(QStringLiteral(
                   "INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, KWOTA, DATA_ROZDYSPONOWANIA) VALUES (:Z, 50, "
                   "'2024-02-01')"),
               {{"Z", x.starsza}});
        f.commit();
        fdb::Transaction tr(f.db());
        // Both the amount and the limit are still the stale 120.00, so the limit check passes and
        // the real rest is found only while issuing.
        Wplaty::zaplacZaliczka(tr, wpis(x.opiekun, 9, "120", d(2024, 2, 29)), zl("120"), {op, QString()});
        tr.commit();
        // The entry is lowered to the 70.00 that was issued. An entry of 120.00 would credit the
        // guardian with 50.00 that no advance covers.
        QVERIFY(
            f.ksiega(x.opiekun).contains(QStringLiteral("9|70.0000|Czesne|2024-02-29|2024-02-29|null|0")));
        // 10.00 is below the stated limit, yet both advances are now at zero, so the refusal comes
        // from having nothing to issue.
        QVERIFY_THROWS_EXCEPTION(
            WpisOdrzuconyError,
            Wplaty::zaplacZaliczka(tr, wpis(x.opiekun, 9, "10", d(2024, 2, 29)), zl("120"), {op, QString()}));
        tr.rollback();
        QCOMPARE(f.ksiega(x.opiekun).size(), 2);

        // A fresh 5.00 makes the next payment possible as far as money goes, so that the refusal
        // can come only from the lock.
        f.exec(QStringLiteral(
                   "INSERT INTO ZALICZKI (IDOPIEKUNA, KWOTA, CEL_ZALICZKI, DATA_PRZYJECIA) VALUES (:O, 5, "
                   "'Zaliczka', '2024-02-01')"),
               {{"O", x.opiekun}});
        f.commit();
        // The lock must be held by another connection to stand for a second workstation.
        fdb::Database b;
        TestDb::open(b, f.path());
        fdb::Transaction obca(b);
        // The lock lives as long as the transaction obca, which therefore stays open until the
        // payment has been tried.
        QVERIFY(zablokujOpiekuna(obca, x.opiekun));
        QVERIFY_THROWS_EXCEPTION(
            GuardianBusyError,
            Wplaty::zaplacZaliczka(tr, wpis(x.opiekun, 9, "5", d(2024, 2, 29)), zl("5"), {op, QString()}));
        tr.rollback();
        obca.rollback();
        // Still the debt and the 70.00 settlement: neither refused payment left a row.
        QCOMPARE(f.ksiega(x.opiekun).size(), 2);
    }

    // An entry can neither be written into, moved out of, moved into nor deleted from a closed
    // month; within open months it is changed and logged.
    void miesiacZamkniety_data()
    {
        // The booking date already stored in the entry; the next column is the date the edit tries
        // to give it. January 2024 is the closed month in every row.
        QTest::addColumn<QDate>("zapisana");
        QTest::addColumn<QDate>("nowa");
        QTest::addColumn<QString>("odmowa");
        const QString zapis = QStringLiteral("Wpłata- nie można dodawać ani edytować w zamkniętym miesiącu.");
        QTest::newRow("open to open") << d(2024, 2, 10) << d(2024, 3, 5) << QString();
        // The two neighbouring days on either side of the month's end test the boundary, here and
        // in reverse in the next row. Either date in a closed month is enough to refuse the edit.
        QTest::newRow("out of a closed month") << d(2024, 1, 31) << d(2024, 2, 1) << zapis;
        QTest::newRow("into a closed month") << d(2024, 2, 1) << d(2024, 1, 31) << zapis;
        QTest::newRow("within a closed month") << d(2024, 1, 10) << d(2024, 1, 20) << zapis;
    }

    void miesiacZamkniety()
    {
        QFETCH(QDate, zapisana);
        QFETCH(QDate, nowa);
        QFETCH(QString, odmowa);
        F f(QStringLiteral("zamkniety"));
        const int o = f.opiekun(QStringLiteral("Nowak"));
        const int id = f.finanse(o, 1, QStringLiteral("100"), zapisana, QStringLiteral("Czesne"), 0);
        // Closed after the entry is inserted, as an entry made while its month was still open
        // would be.
        f.zamknij(CalculationMonth(2024, 1));
        f.commit();
        // Taken after the commit, so a refused edit can be compared with the whole state before it
        // and not just with the one entry.
        const QStringList przed = f.stan();
        fdb::Transaction tr(f.db());
        try {
            // The limit passed is zero and 150.00 is still accepted: an entry of type 1 is not
            // held to the advance limit.
            Wplaty::zmien(tr, id, wpis(o, 1, "150", nowa), Money(), {op, QStringLiteral("Nowak Anna")});
            QVERIFY2(odmowa.isEmpty(), "not refused");
            tr.commit();
            QCOMPARE(f.ksiega(o),
                     QStringList{
                         QStringLiteral("1|150.0000|Czesne|%1|%1|null|0").arg(nowa.toString(Qt::ISODate))});
            // The logged amount is the new 150.00, not the 100.00 that was stored.
            QCOMPARE(dziennik(f),
                     QStringList{QStringLiteral("7|3|%1, %2, od: Nowak Anna, kwota 150,00").arg(id).arg(o)});
        } catch (const MiesiacZamknietyError &e) {
            QCOMPARE(e.message(), odmowa);
            tr.rollback();
            QCOMPARE(f.stan(), przed);
            QCOMPARE(dziennik(f), QStringList());
        }

        // A deletion asks the stored date only (an entry refused above kept it).
        const bool zamknieta = zapisana.month() == 1;
        try {
            Wplaty::usun(tr, id, {op, QString()});
            tr.commit();
            // Fails the test if a deletion from January got through; for the open rows the entry
            // must then be gone.
            QVERIFY2(!zamknieta, "deleted from a closed month");
            QCOMPARE(f.ksiega(o), QStringList());
        } catch (const MiesiacZamknietyError &e) {
            QVERIFY(zamknieta);
            QCOMPARE(e.message(),
                     QStringLiteral("Nie można usunąć operacji finansowej w zamkniętym miesiącu."));
            tr.rollback();
            QCOMPARE(f.ksiega(o).size(), 1);
        }
    }

    // Entries of the calculation are neither changed nor deleted by hand; a refund is logged as one.
    void wpisyRecznePrzeliczone()
    {
        F f(QStringLiteral("reczne"));
        const int o = f.opiekun(QStringLiteral("Nowak"));
        const int wyliczony = f.finanse(o, TypOperacji::Oplata, QStringLiteral("-300"), d(2024, 2, 10),
                                        QStringLiteral("Czesne"), 1);
        f.commit();
        fdb::Transaction tr(f.db());
        // No month is closed in this test, so both refusals here come from the entry belonging to
        // the calculation.
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError, Wplaty::usun(tr, wyliczony, {op, QString()}));
        QVERIFY_THROWS_EXCEPTION(
            RecordRefusedError,
            Wplaty::zmien(tr, wyliczony, wpis(o, 4, "-1", d(2024, 2, 10)), Money(), {op, QString()}));
        // A refund to the guardian is a negative amount, and its type alone gives it a log kind
        // and a suffix of its own.
        const int zwrot = Wplaty::dodaj(
            tr,
            wpis(o, TypOperacji::ZwrotSrodkowOpiekunowi, "-40", d(2024, 2, 12), QStringLiteral("Nadpłata")),
            Money(), {op, QStringLiteral("Nowak Anna")});
        tr.commit();
        // A single line also proves that the two refused calls before it logged nothing, although
        // they ran in the same transaction.
        QCOMPARE(dziennik(f),
                 QStringList{QStringLiteral("5|3|%1, %2, od: Nowak Anna, kwota -40,00 (zwrot należności)")
                                 .arg(zwrot)
                                 .arg(o)});
    }

    // Blocking needs the payment right, as it changes what the calculation replaces.
    void blokada()
    {
        F f(QStringLiteral("blokada"));
        const int o = f.opiekun(QStringLiteral("Nowak"));
        const int id = f.finanse(o, TypOperacji::Oplata, QStringLiteral("-300"), d(2024, 2, 10),
                                 QStringLiteral("Czesne"), 1);
        f.commit();
        TUzytkownik bezPrawa;
        // A new user object holds the rights by default here, so taking one away isolates the
        // right under test.
        bezPrawa.RemoveRight(TRights::ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat);
        fdb::Transaction tr(f.db());
        QVERIFY_THROWS_EXCEPTION(BrakPrawaError, Wplaty::zablokuj(tr, id, true, {bezPrawa, QString()}));
        // COALESCE turns NULL into -1, which keeps it apart from a stored 0. Unblocking is
        // expected to put NULL back, so the -1 below is not an error value.
        const auto blokada = [&] {
            return f.wiersze(
                QStringLiteral("SELECT COALESCE(BLOKADA, -1) FROM FINANSE WHERE IDFINANSE = %1").arg(id));
        };
        Wplaty::zablokuj(tr, id, true, {op, QStringLiteral("Nowak Anna")});
        tr.commit();
        QCOMPARE(blokada(), QStringList{QStringLiteral("1")});
        Wplaty::zablokuj(tr, id, false, {op, QStringLiteral("Nowak Anna")});
        tr.commit();
        QCOMPARE(blokada(), QStringList{QStringLiteral("-1")});
        // Blocking and unblocking have separate log kinds, and the attempt without the right
        // leaves no line.
        QCOMPARE(dziennik(f),
                 (QStringList{QStringLiteral("17|3|%1, %2, od: Nowak Anna, kwota -300,00").arg(id).arg(o),
                              QStringLiteral("18|3|%1, %2, od: Nowak Anna, kwota -300,00").arg(id).arg(o)}));
    }

    // The advance dialog's checks, in their order, with their words.
    void sprawdzenieZaliczki_data()
    {
        QTest::addColumn<QString>("kwota");
        QTest::addColumn<QString>("wydano");
        QTest::addColumn<QString>("cel");
        QTest::addColumn<int>("opiekun");
        QTest::addColumn<QString>("bledy");
        const QString n = QStringLiteral("\r\n");
        QTest::newRow("a good one") << "100"
                                    << "0"
                                    << "Zaliczka" << 1 << QString();
        // Equality is allowed: an advance may be lowered to exactly what was issued, which leaves
        // a rest of zero.
        QTest::newRow("lowered to what was spent") << "40"
                                                   << "40"
                                                   << "Zaliczka" << 1 << QString();
        QTest::newRow("below what was spent")
            << "30"
            << "40"
            << "Zaliczka" << 1
            << QStringLiteral(
                   "Z tej zaliczki rozdysponowano już kwotę 40,00. Nie możesz zmniejszyć kwoty zaliczki "
                   "poniżej rozdysponowanej kwoty.")
                + n;
        // The checks do not stop at the first error but join all the messages, so their order
        // matters. A purpose of blanks counts as empty, a guardian key of 0 as none chosen, and
        // 1234.5 is written as 1234,50 without a thousands separator.
        QTest::newRow("everything at once")
            << "-1"
            << "1234.5"
            << "  " << 0
            << QStringLiteral("Kwota zaliczki musi być większa od 0") + n
                + QStringLiteral("Podaj cel przyjęcia zaliczki") + n
                + QStringLiteral("Wybierz opiekuna który wpłaca zaliczkę") + n
                + QStringLiteral(
                    "Z tej zaliczki rozdysponowano już kwotę 1234,50. Nie możesz zmniejszyć kwoty "
                    "zaliczki poniżej rozdysponowanej kwoty.")
                + n;
    }

    void sprawdzenieZaliczki()
    {
        QFETCH(QString, kwota);
        QFETCH(QString, wydano);
        QFETCH(QString, cel);
        QFETCH(int, opiekun);
        QFETCH(QString, bledy);
        TZaliczka z;
        z.ParentID = opiekun;
        z.Amount = *Money::parse(kwota);
        z.AmountSpent = *Money::parse(wydano);
        z.Purpose = cel;
        // Works on the dialog's values alone, with no database. That is why save has to check the
        // amount spent again, as zaliczkaZWydaniami shows.
        QCOMPARE(AdvanceRepository::sprawdz(z), bledy);
    }

    // An advance of 100.00 with 40.00 spent: the stored amount spent decides (not what the dialog
    // was given), 30.00 is refused, 40.00 saved; it cannot be deleted while it has issues.
    void zaliczkaZWydaniami()
    {
        F f(QStringLiteral("zaliczka"));
        const int o = f.opiekun(QStringLiteral("Nowak"));
        const int z = f.zaliczka(o, QStringLiteral("100"), d(2024, 1, 5));
        f.exec(QStringLiteral(
                   "INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, KWOTA, DATA_ROZDYSPONOWANIA) VALUES (:Z, 40, "
                   "'2024-02-01')"),
               {{"Z", z}});
        f.commit();
        fdb::Transaction tr(f.db());
        AdvanceRepository zaliczki(tr);
        TZaliczka t = zaliczki.load(z)->zaliczka();
        QCOMPARE(t.AmountSpent, zl("40"));
        // Pretends that the dialog knows of no issues. If save trusted this zero, the 30.00 below
        // would pass and the advance would fall under the 40.00 already issued.
        t.AmountSpent = Money();
        t.Amount = zl("30");
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError, zaliczki.save(z, t));
        t.Amount = zl("40");
        // Saving under an existing key returns the same key; the rest is then 40.00 - 40.00 = 0.
        QCOMPARE(zaliczki.save(z, t), z);
        tr.commit();
        QCOMPARE(f.pozostalo(z), QStringLiteral("0.0000"));
        try {
            zaliczki.remove(z, {op, QString()});
            QFAIL("deleted with issues");
        } catch (const RecordInUseError &e) {
            // Only the beginning of the message is fixed by this test.
            QVERIFY(e.message().startsWith(QStringLiteral("Z tej zaliczki istnieją wydania.")));
        }
        tr.rollback();

        // A new one, then deleted with its log entry.
        TZaliczka nowa{o, zl("25"), {}, {}, QStringLiteral("Wycieczka"), QDateTime(d(2024, 3, 1), QTime())};
        // Key 0 asks for a new row, and the key it got is returned.
        const int id = zaliczki.save(0, nowa);
        tr.commit();
        QCOMPARE(f.pozostalo(id), QStringLiteral("25.0000"));
        zaliczki.remove(id, {op, QStringLiteral("Nowak Anna")});
        tr.commit();
        // With the row gone there is no rest to read, so the result is an empty text and not
        // 0.0000.
        QCOMPARE(f.pozostalo(id), QString());
        // The only log line is the deletion: neither the two saves nor the refused removal wrote
        // one.
        QCOMPARE(
            dziennik(f),
            QStringList{
                QStringLiteral("9|3|%1, %2, od: Nowak Anna, kwota 25,00, cel: Wycieczka").arg(id).arg(o)});
    }

    // Deleting issues of settlements: the only one deletes the settlement, one of two lowers it;
    // the right is needed and a closed month refuses; a return issue needs neither.
    void usuwanieWydan_data()
    {
        QTest::addColumn<QStringList>("kwoty");
        QTest::addColumn<bool>("prawo");
        QTest::addColumn<bool>("zamkniety");
        QTest::addColumn<QString>("wplata"); // the settlement's amount afterwards, "" when deleted
        QTest::addColumn<QString>("pozostalo"); // the advance's rest afterwards
        QTest::newRow("the only issue of 25.00")
            << QStringList{"25"} << true << false << QString() << "100.0000";
        // Removing the 10.00 leaves a settlement of 15.00, and the advance has 100.00 - 15.00 =
        // 85.00 left.
        QTest::newRow("one of 10.00 and 15.00") << QStringList{"10", "15"} << true << false << "15.0000"
                                                << "85.0000";
        QTest::newRow("without the right") << QStringList{"25"} << false << false << "25.0000"
                                           << "75.0000";
        QTest::newRow("in a closed month") << QStringList{"25"} << true << true << "25.0000"
                                           << "75.0000";
    }

    void usuwanieWydan()
    {
        QFETCH(QStringList, kwoty);
        QFETCH(bool, prawo);
        QFETCH(bool, zamkniety);
        QFETCH(QString, wplata);
        QFETCH(QString, pozostalo);
        F f(QStringLiteral("wydania"));
        const int o = f.opiekun(QStringLiteral("Nowak"));
        const int z = f.zaliczka(o, QStringLiteral("100"), d(2024, 1, 5));
        Money suma;
        for (const QString &k : kwoty)
            suma += *Money::parse(k);
        // The settlement equals the sum of its issues, 10.00 + 15.00 = 25.00 in the second row.
        // Removing an issue has to keep the two equal.
        const int idF = f.finanse(o, 9, suma.toPlainString(), d(2024, 1, 31), QStringLiteral("Czesne"), 0);
        QList<int> wydania;
        for (const QString &k : kwoty)
            wydania << f.insert(QStringLiteral("INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, IDFINANSE, KWOTA, "
                                               "DATA_ROZDYSPONOWANIA) VALUES (:Z, :F, :K, '2024-01-31') "
                                               "RETURNING IDZALICZKIWYDANIA"),
                                {{"Z", z}, {"F", idF}, {"K", k}});
        if (zamkniety)
            f.zamknij(CalculationMonth(2024, 1));
        // An issue without IDFINANSE is a return. One grosz is enough to see in the rest whether
        // it is still there.
        const int zwrot = f.insert(
            QStringLiteral("INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, KWOTA, DATA_ROZDYSPONOWANIA) "
                           "VALUES (:Z, 0.01, '2024-01-31') RETURNING IDZALICZKIWYDANIA"),
            {{"Z", z}});
        f.commit();
        TUzytkownik kto;
        if (!prawo)
            kto.RemoveRight(TRights::ur_KartotekaOpiekunow_FinanseUsuwanieWplat);
        fdb::Transaction tr(f.db());
        AdvanceRepository repo(tr);
        try {
            // Takes the first issue only, so with two of them the 15.00 one stays.
            repo.removeIssue(wydania.first(), kto);
            QVERIFY(prawo && !zamkniety);
        } catch (const BrakPrawaError &) {
            QVERIFY(!prawo);
        } catch (const RecordRefusedError &e) {
            QVERIFY(zamkniety);
            QCOMPARE(e.message(),
                     QStringLiteral("Nie można usunąć rozdysponowania zaliczki: wpłata, którą ono "
                                    "opłaciło, należy do zamkniętego miesiąca (styczeń 2024)."));
        }
        // Runs after a refusal as well, so a half-made change would be committed and found by the
        // checks that follow.
        tr.commit();
        // value(0) is an empty text when the row was deleted, which matches the empty expected
        // amount of the first row.
        QCOMPARE(
            f.wiersze(QStringLiteral("SELECT KWOTA FROM FINANSE WHERE IDFINANSE = %1").arg(idF)).value(0),
            wplata);
        // The return issue of 0.01 is counted in the rest.
        QCOMPARE(f.pozostalo(z), (*Money::parse(pozostalo) - zl("0.01")).toPlainString());
        // A return issue goes without the right, in a closed month too.
        repo.removeIssue(zwrot, kto);
        tr.commit();
        // With the return removed its 0.01 is back in the rest, for example 84.99 becoming 85.00.
        QCOMPARE(f.pozostalo(z), pozostalo);
    }

    // A return writes exactly the rest, read in advance mode as "Zwrot zaliczki"; a settled
    // advance has nothing to return.
    void zwrotZaliczki()
    {
        F f(QStringLiteral("zwrot"));
        const int o = f.opiekun(QStringLiteral("Nowak"));
        const int z = f.zaliczka(o, QStringLiteral("100"), d(2024, 1, 5));
        const int idF = f.finanse(o, 9, QStringLiteral("33.33"), d(2024, 1, 31), QStringLiteral("Czesne"), 0);
        f.exec(
            QStringLiteral("INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, IDFINANSE, KWOTA, DATA_ROZDYSPONOWANIA) "
                           "VALUES (:Z, :F, 33.33, '2024-01-31')"),
            {{"Z", z}, {"F", idF}});
        f.commit();
        fdb::Transaction tr(f.db());
        AdvanceRepository repo(tr);
        // Issues what is left, 100.00 - 33.33 = 66.67, under the given date; the caller does not
        // pass an amount.
        repo.zwroc(z, d(2024, 3, 4));
        tr.commit();
        QCOMPARE(f.pozostalo(z), QStringLiteral("0.0000"));
        const QList<AdvanceIssueRecord> w = repo.issuesOfAdvance(z);
        QCOMPARE(w.size(), 2);
        // The raw insert gave this issue no description, so the text comes from the settlement it
        // belongs to. The return has no settlement and gets a fixed text instead.
        QCOMPARE(w[0].opis, QStringLiteral("Czesne"));
        QCOMPARE(w[1].opis, QStringLiteral("Zwrot zaliczki"));
        QCOMPARE(w[1].kwota, zl("66.67"));
        // A missing link to the ledger is read as 0, which is how a return is told from a
        // settlement's issue.
        QCOMPARE(w[1].idFinanse, 0);
        QCOMPARE(repo.load(z)->dataZwrotu, d(2024, 3, 4));
        // Asked by ledger entry, the return is left out and only the 33.33 is found.
        QCOMPARE(repo.issuesOfEntry(idF).size(), 1);
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError, repo.zwroc(z, d(2024, 3, 5)));
        // Sums the unspent rests of all the guardian's advances, here a single one at zero.
        QCOMPARE(repo.pozostale(o), Money());
    }

    void typyWplat()
    {
        F f(QStringLiteral("typy"));
        f.commit();
        fdb::Transaction tr(f.db());
        PaymentTypeRepository repo(tr);
        PaymentTypeRecord pusty{0, QStringLiteral("  ")};
        // A name of blanks counts as empty and is refused before it gets a key.
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError, repo.save(pusty));
        PaymentTypeRecord r{0, QStringLiteral("Czesne za wrzesień")};
        repo.save(r);
        // save writes the generated key back into the record, so saving the same object again
        // below renames the row instead of adding another.
        QVERIFY(r.idTypuWplaty > 0);
        // One title is already there in a fresh database, so the list holds two after one save. It
        // comes sorted by name, not by key.
        QCOMPARE(
            repo.nazwy(),
            (QStringList{QStringLiteral("Czesne za wrzesień"), QStringLiteral("Należność za przedszkole")}));
        r.nazwaTypuWplaty = QStringLiteral("Żywienie");
        repo.save(r);
        // The renamed title moves from the first place to the last, as the sorting follows the new
        // name.
        QCOMPARE(repo.nazwy().last(), QStringLiteral("Żywienie"));
        repo.remove(r.idTypuWplaty);
        QCOMPARE(repo.nazwy(), QStringList{QStringLiteral("Należność za przedszkole")});
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// without it the class's meta-object code would be missing at link time.
FEDMIR_TEST_GUILESS_MAIN(TestPayments)
#include "test_payments.moc"
