// Payments, calculations and the month closing on two connections to one facility file: a payment
// that passed its month check and is not yet committed and a closing of that month never cross,
// nor do a calculation run in an open account window's transaction and a closing; the calculation
// spends an advance committed after it read the month; two workstations closing a closed month both
// succeed; a closing stands with its log entry or not at all; an account window that only reads
// holds back nobody's payment.
#include "CalculationFixture.h"
#include "core/users/TUzytkownik.h"
#include "finance/calculation/TypOperacji.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/ledger/GuardianLock.h"
#include "finance/payments/LedgerRepository.h"
#include "finance/payments/Wplaty.h"
#include "finance/payments/Zaliczki.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

namespace {

using F = CalculationFixture;

const CalculationMonth lut24(2024, 2);
const F::Okres rokSzkolny{CalculationMonth(2023, 9), CalculationMonth(2024, 6)};

ManualEntry wplata(int idOpiekuna, const QDate &rozliczenie = QDate(2024, 2, 15))
{
    ManualEntry w;
    w.idOpiekuna = idOpiekuna;
    w.kwota = *Money::parse(QStringLiteral("150"));
    w.opis = QStringLiteral("Należność za przedszkole");
    w.dataOperacji = rozliczenie;
    w.dataRozliczenia = rozliczenie;
    return w;
}

// A guardian with one child paying 400.00 zł a month for the school year (from advances when asked).
int opiekunZOplata(F &f, const QString &nazwisko, int zaliczkami = 0)
{
    const int o = f.opiekun(nazwisko);
    const int dz = f.dziecko(o, QStringLiteral("Ola"), nazwisko);
    F::Stawka s;
    s.zaliczkami = zaliczkami;
    f.oplata(nazwisko, dz, f.typOplaty(F::Typ()), rokSzkolny, s);
    return o;
}

// Ledger rows of a month that stand (committed), of every guardian.
QStringList zatwierdzoneWMiesiacu(F &f, const CalculationMonth &m)
{
    return TestDb::committedRows(
        f.path(),
        QStringLiteral("SELECT TYPOPERACJI, KWOTA FROM FINANSE WHERE "
                       "DATAKSIEGOWANIA BETWEEN '%1' AND '%2' ORDER BY IDFINANSE")
            .arg(m.pierwszyDzien().toString(Qt::ISODate), m.ostatniDzien().toString(Qt::ISODate)));
}

} // namespace

class TestPaymentsLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Held between its check and its commit, a payment refuses the closing; once it is committed
    // the closing goes through. A closing not yet committed refuses the payment, and after it the
    // payment's check sees the month closed.
    void wplataIZamkniecie()
    {
        F f(QStringLiteral("wplata-zamkniecie"));
        const int nowak = f.opiekun(QStringLiteral("Nowak"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());

        fdb::Transaction wplacajacy(f.db());
        Wplaty::dodaj(wplacajacy, wplata(nowak)); // checked, not committed
        try {
            zamknijMiesiac(b, 2, 2024, 0);
            QFAIL("the closing crossed a payment being saved");
        } catch (const ClosingBlockedError &e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Nie można teraz zamknąć miesiąca luty 2024")));
        }
        QVERIFY(!miesiacZamkniety(f.db(), 2, 2024));
        wplacajacy.commit();
        zamknijMiesiac(b, 2, 2024, 0);
        QCOMPARE(zatwierdzoneWMiesiacu(f, lut24), QStringList{QStringLiteral("1|150.0000")});

        // The other way round: the closing of March is being written.
        fdb::Transaction zamykajacy(b);
        zamknijMiesiac(zamykajacy, 3, 2024, 0);
        QVERIFY_THROWS_EXCEPTION(GuardianBusyError,
                                 Wplaty::dodaj(wplacajacy, wplata(nowak, QDate(2024, 3, 4))));
        wplacajacy.rollback();
        zamykajacy.commit();
        QVERIFY_THROWS_EXCEPTION(WpisOdrzuconyError,
                                 Wplaty::dodaj(wplacajacy, wplata(nowak, QDate(2024, 3, 4))));
        wplacajacy.rollback();
        QCOMPARE(zatwierdzoneWMiesiacu(f, CalculationMonth(2024, 3)), QStringList());
    }

    // "Przelicz miesiąc" in an open account window: the run ends, its rows wait for the window's
    // commit, and a closing on another workstation meanwhile is refused, so the rows never land in
    // a closed month. After the commit the closing goes through.
    void przeliczenieWOknieIZamkniecie()
    {
        F f(QStringLiteral("okno-zamkniecie"));
        f.kalendarz(lut24);
        const int nowak = opiekunZOplata(f, QStringLiteral("Nowak"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());

        fdb::Transaction okno(f.db());
        TPrzeliczenieMiesiaca przeliczenie(f.db(), WorkingWeek());
        przeliczenie.setTransaction(&okno);
        QCOMPARE(przeliczenie.PrzeliczMiesiac(nowak, lut24).opiekunowie, 1);
        QVERIFY_THROWS_EXCEPTION(ClosingBlockedError, zamknijMiesiac(b, 2, 2024, 0));
        QVERIFY(!miesiacZamkniety(b, 2, 2024));
        okno.commit();
        QVERIFY(!zatwierdzoneWMiesiacu(f, lut24).isEmpty());
        zamknijMiesiac(b, 2, 2024, 0);
        QVERIFY(miesiacZamkniety(f.db(), 2, 2024));
    }

    // An advance committed on another workstation after the calculation read the month, before it
    // took the guardian, is spent on the fee marked to be paid from advances.
    void zaliczkaPoOdczycie()
    {
        F f(QStringLiteral("zaliczka-po-odczycie"));
        f.kalendarz(lut24);
        const int nowak = opiekunZOplata(f, QStringLiteral("Nowak"), 1);
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());

        TPrzeliczenieMiesiaca przeliczenie(f.db(), WorkingWeek());
        bool dodana = false;
        przeliczenie.setStatusLabel([&](const QString &, ProgressLevel poziom) {
            if (poziom != ProgressLevel::Opiekun || dodana)
                return;
            dodana = true;
            fdb::Transaction tr(b);
            TZaliczka z{nowak, *Money::parse(QStringLiteral("100")), {},
                        {},    QStringLiteral("Zaliczka"),           QDateTime(QDate(2024, 1, 5), QTime())};
            AdvanceRepository(tr).save(0, z);
            tr.commit();
        });
        QCOMPARE(przeliczenie.PrzeliczMiesiac(0, lut24).opiekunowie, 1);
        QVERIFY(dodana);
        QVERIFY(f.ksiega(nowak).filter(QRegularExpression(QStringLiteral("^9\\|100\\.0000\\|"))).size() == 1);
        QCOMPARE(f.wydania().size(), 1);
    }

    // Two workstations closing a month another one has closed both succeed, each with its log
    // entry; a closing whose log entry cannot be written does not stand.
    void zamkniecieZamknietego()
    {
        F f(QStringLiteral("dwa-zamkniecia"));
        f.opiekun(QStringLiteral("Nowak"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());
        fdb::Database c;
        TestDb::open(c, f.path());
        zamknijMiesiac(f.db(), 2, 2024, 1);

        fdb::Transaction tb(b);
        fdb::Transaction tc(c);
        zamknijMiesiac(tb, 2, 2024, 2);
        zamknijMiesiac(tc, 2, 2024, 3);
        tb.commit();
        tc.commit();
        QCOMPARE(
            TestDb::committedRows(f.path(), QStringLiteral("SELECT MIESIAC, ROK FROM ZAMKNIETE_MIESIACE")),
            QStringList{QStringLiteral("2|2024")});
        QCOMPARE(TestDb::committedRows(f.path(),
                                       QStringLiteral("SELECT RODZAJ, UZYTKOWNIK, OPIS FROM AKTYWNOSC "
                                                      "ORDER BY UZYTKOWNIK")),
                 (QStringList{QStringLiteral("16|1|luty 2024"), QStringLiteral("16|2|luty 2024"),
                              QStringLiteral("16|3|luty 2024")}));

        f.exec(QStringLiteral("CREATE EXCEPTION E_TEST_DZIENNIK 'dziennik odrzucony'"));
        f.commit();
        f.exec(QStringLiteral("CREATE TRIGGER T_TEST_DZIENNIK FOR AKTYWNOSC BEFORE INSERT AS "
                              "BEGIN EXCEPTION E_TEST_DZIENNIK; END"));
        f.commit();
        QVERIFY_THROWS_EXCEPTION(fdb::DbError, zamknijMiesiac(f.db(), 3, 2024, 1));
        QVERIFY(!miesiacZamkniety(f.db(), 3, 2024));
    }

    // The account window on guardian 7 reads its ledger and advances and holds no lock: another
    // workstation's payment for the guardian goes through.
    void otwartaKartotekaNieBlokuje()
    {
        F f(QStringLiteral("otwarta-kartoteka"));
        const int nowak = f.opiekun(QStringLiteral("Nowak"));
        f.zaliczka(nowak, QStringLiteral("10"), QDate(2024, 1, 5));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());

        fdb::Transaction okno(f.db());
        QVERIFY(LedgerRepository(okno).list(nowak).isEmpty());
        QCOMPARE(AdvanceRepository(okno).list(nowak).size(), 1);
        fdb::Transaction obca(b);
        Wplaty::dodaj(obca, wplata(nowak));
        obca.commit();
        // Read committed: the window sees it on its next reload.
        QCOMPARE(LedgerRepository(okno).list(nowak).size(), 1);
        okno.rollback();
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestPaymentsLocks)
#include "test_payments_locks.moc"
