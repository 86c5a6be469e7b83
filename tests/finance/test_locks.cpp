// Several workstations on one facility, as two connections of this test to one file: the lock of
// the months a calculation or a closing holds (who is refused, with which words, and when the lock
// ends), the guardian's lock every writer of the account takes, the payment writer under it, a
// calculation that meets a payment being saved, and the closed month read again at a group commit.
#include "CalculationFixture.h"
#include "core/db/Query.h"
#include "finance/calculation/PrzeliczanieZakresu.h"
#include "finance/calculation/TypOperacji.h"
#include "finance/closing/MonthLock.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/ledger/GuardianLock.h"
#include "finance/payments/Wplaty.h"
#include "support/TestDb.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

using F = CalculationFixture;

const CalculationMonth lut24(2024, 2);
const F::Okres rokSzkolny{CalculationMonth(2023, 9), CalculationMonth(2024, 6)};
const Workstation biuro{QStringLiteral("BIURO-2"), QStringLiteral("fedmir"), QStringLiteral("anna")};

QDate d(int rok, int miesiac, int dzien = 1)
{
    return QDate(rok, miesiac, dzien);
}

// A guardian with one child paying 400.00 zł a month for the school year.
int opiekunZOplata(F &f, const QString &nazwisko)
{
    const int o = f.opiekun(nazwisko);
    const int dz = f.dziecko(o, QStringLiteral("Ola"), nazwisko);
    f.oplata(nazwisko, dz, f.typOplaty(F::Typ()), rokSzkolny);
    return o;
}

QStringList zatwierdzone(const QString &path, const QString &sql)
{
    return TestDb::committedRows(path, sql);
}

// The carry-over into March a guardian got from February ("" when none).
QString przeniesienie(F &f, int idOpiekuna)
{
    return zatwierdzone(f.path(),
                        QStringLiteral("SELECT KWOTA FROM FINANSE WHERE TYPOPERACJI = 6 AND "
                                       "DATAKSIEGOWANIA = '2024-03-01' AND IDOPIEKUNA = %1")
                            .arg(idOpiekuna))
        .value(0);
}

ManualEntry wplata(int idOpiekuna, const QString &kwota, const QDate &rozliczenie = d(2024, 2, 15))
{
    ManualEntry w;
    w.idOpiekuna = idOpiekuna;
    w.typOperacji = TypOperacji::WplataOdOpiekuna;
    w.kwota = *Money::parse(kwota);
    w.opis = QStringLiteral("Należność za przedszkole");
    w.dataOperacji = rozliczenie;
    w.dataRozliczenia = rozliczenie;
    return w;
}

} // namespace

class TestLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two locks of months meet exactly when their ranges share a month; the refused one holds
    // nothing and learns who holds the month.
    void miesiaceNakladajaSie_data()
    {
        QTest::addColumn<QDate>("trzymaneOd");
        QTest::addColumn<QDate>("trzymaneDo");
        QTest::addColumn<QDate>("oOd");
        QTest::addColumn<QDate>("oDo");
        QTest::addColumn<int>("odmowionyMiesiac"); // 0: both locks stand
        QTest::newRow("the same month") << d(2024, 2) << d(2024, 2) << d(2024, 2) << d(2024, 2) << 2;
        QTest::newRow("a month inside the range")
            << d(2024, 1) << d(2024, 3) << d(2024, 2) << d(2024, 2) << 2;
        QTest::newRow("a range ending in it") << d(2024, 2) << d(2024, 3) << d(2023, 12) << d(2024, 2) << 2;
        QTest::newRow("a range starting in it") << d(2024, 2) << d(2024, 3) << d(2024, 3) << d(2024, 5) << 3;
        QTest::newRow("the next month") << d(2024, 2) << d(2024, 2) << d(2024, 3) << d(2024, 3) << 0;
        QTest::newRow("the months before") << d(2024, 2) << d(2024, 3) << d(2023, 11) << d(2024, 1) << 0;
    }

    void miesiaceNakladajaSie()
    {
        QFETCH(QDate, trzymaneOd);
        QFETCH(QDate, trzymaneDo);
        QFETCH(QDate, oOd);
        QFETCH(QDate, oDo);
        QFETCH(int, odmowionyMiesiac);
        F f(QStringLiteral("nakladanie"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());

        MonthLock trzymana(f.db());
        trzymana.lock(trzymaneOd, trzymaneDo, MonthWork::Calculation, biuro);
        MonthLock druga(b);
        if (odmowionyMiesiac == 0) {
            druga.lock(oOd, oDo, MonthWork::Calculation, Workstation::current());
            QVERIFY(druga.isHeld() && trzymana.isHeld());
            QVERIFY(druga.covers(oDo) && !druga.covers(trzymaneOd));
            return;
        }
        try {
            druga.lock(oOd, oDo, MonthWork::Calculation, Workstation::current());
            QFAIL("the second lock was not refused");
        } catch (const MonthBusyError &e) {
            QCOMPARE(e.month(), odmowionyMiesiac);
            QCOMPARE(e.year(), 2024);
            QCOMPARE(e.refused(), MonthWork::Calculation);
            QVERIFY(e.holder().has_value());
            QCOMPARE(e.holder()->work, MonthWork::Calculation);
            QCOMPARE(e.holder()->who, biuro);
        }
        QVERIFY(!druga.isHeld());
        // The refused lock kept none of its months: with the holder gone they are all free.
        trzymana.release();
        MonthLock trzecia(f.db());
        trzecia.lock(oOd, oDo, MonthWork::Calculation, Workstation::current());
        QVERIFY(trzecia.isHeld());
    }

    // The words of a refusal: what the holder does (as it said, or not known) and what was refused.
    void slowaOdmowy_data()
    {
        QTest::addColumn<QString>("trzyma"); // "przeliczenie", "zamkniecie", "nieznany"
        QTest::addColumn<bool>("odmowionoZamkniecie");
        QTest::addColumn<QString>("komunikat");
        const QString przeliczanie = QStringLiteral(
            " Przeliczanie nie zostało rozpoczęte; spróbuj ponownie, gdy tamto stanowisko "
            "skończy pracę z tym miesiącem.");
        const QString zamykanie = QStringLiteral(
            " Miesiąc nie został zamknięty; spróbuj ponownie, gdy tamto stanowisko skończy "
            "pracę z tym miesiącem.");
        const QString kto = QStringLiteral(" (komputer: BIURO-2, program: fedmir, operator: anna).");
        QTest::newRow("calculation meets a calculation")
            << "przeliczenie" << false
            << QStringLiteral("Miesiąc luty 2024 jest właśnie przeliczany na innym stanowisku") + kto
                + przeliczanie;
        QTest::newRow("closing meets a calculation")
            << "przeliczenie" << true
            << QStringLiteral("Miesiąc luty 2024 jest właśnie przeliczany na innym stanowisku") + kto
                + zamykanie;
        QTest::newRow("calculation meets a closing")
            << "zamkniecie" << false
            << QStringLiteral("Miesiąc luty 2024 jest właśnie zamykany na innym stanowisku") + kto
                + przeliczanie;
        QTest::newRow("calculation meets a writer that did not say who it is")
            << "nieznany" << false
            << QStringLiteral("Miesiąc luty 2024 jest właśnie przeliczany lub zamykany na innym stanowisku.")
                + przeliczanie;
        QTest::newRow("closing meets a writer that did not say who it is")
            << "nieznany" << true
            << QStringLiteral("Miesiąc luty 2024 jest właśnie przeliczany lub zamykany na innym stanowisku.")
                + zamykanie;
    }

    void slowaOdmowy()
    {
        QFETCH(QString, trzyma);
        QFETCH(bool, odmowionoZamkniecie);
        QFETCH(QString, komunikat);
        F f(QStringLiteral("slowa"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());
        fdb::Transaction trzymajacy(f.db());
        MonthLock blokada(f.db());
        if (trzyma == QLatin1String("przeliczenie")) {
            blokada.lock(d(2024, 2), d(2024, 3), MonthWork::Calculation, biuro);
        } else if (trzyma == QLatin1String("zamkniecie")) {
            // A closing not committed yet.
            zamknijMiesiac(trzymajacy, 2, 2024, 0, biuro);
        } else {
            TestDb::exec(trzymajacy,
                         QStringLiteral("INSERT INTO ZAMKNIETE_MIESIACE (MIESIAC, ROK) VALUES (2, 2024)"));
        }

        QString otrzymany;
        try {
            if (odmowionoZamkniecie) {
                zamknijMiesiac(b, 2, 2024, 0);
            } else {
                MonthLock druga(b);
                druga.lock(d(2024, 2), d(2024, 2), MonthWork::Calculation, Workstation::current());
            }
            QFAIL("not refused");
        } catch (const MonthBusyError &e) {
            otrzymany = e.message();
            QCOMPARE(QString::fromUtf8(e.what()), e.message());
        }
        QCOMPARE(otrzymany, komunikat);
        QVERIFY(zatwierdzone(f.path(), QStringLiteral("SELECT * FROM ZAMKNIETE_MIESIACE")).isEmpty());
        QVERIFY(zatwierdzone(f.path(), QStringLiteral("SELECT * FROM AKTYWNOSC")).isEmpty());
    }

    // However the holder lets go, the month is free again, and it was never closed.
    void blokadaKonczySie_data()
    {
        QTest::addColumn<QString>("jak");
        QTest::newRow("released") << "release";
        QTest::newRow("destroyed") << "destroyed";
        QTest::newRow("its attachment closed") << "attachment";
    }

    void blokadaKonczySie()
    {
        QFETCH(QString, jak);
        F f(QStringLiteral("koniec"));
        f.commit();
        auto a = std::make_unique<fdb::Database>();
        TestDb::open(*a, f.path());
        auto blokada = std::make_unique<MonthLock>(*a);
        blokada->lock(d(2024, 1), d(2024, 2), MonthWork::Calculation, biuro);
        // The held months read as open to everyone, the holder included.
        QVERIFY(!miesiacZamkniety(f.db(), 2, 2024));
        QVERIFY(!miesiacZamkniety(*a, 2, 2024));
        QVERIFY_THROWS_EXCEPTION(MonthBusyError, zamknijMiesiac(f.db(), 2, 2024, 0));

        if (jak == QLatin1String("release")) {
            blokada->release();
            QVERIFY(!blokada->isHeld());
            QVERIFY(!blokada->covers(d(2024, 2)));
        } else if (jak == QLatin1String("destroyed")) {
            blokada.reset();
        } else {
            a->close();
        }
        MonthLock druga(f.db());
        druga.lock(d(2024, 2), d(2024, 2), MonthWork::Calculation, Workstation::current());
        QVERIFY(druga.isHeld());
        druga.release();
        QVERIFY(zatwierdzone(f.path(), QStringLiteral("SELECT * FROM ZAMKNIETE_MIESIACE")).isEmpty());
        // A closing waits for no one once the lock is gone.
        zamknijMiesiac(f.db(), 2, 2024, 0);
        QCOMPARE(zatwierdzone(f.path(), QStringLiteral("SELECT MIESIAC, ROK FROM ZAMKNIETE_MIESIACE")),
                 QStringList{QStringLiteral("2|2024")});
        QCOMPARE(zatwierdzone(f.path(), QStringLiteral("SELECT RODZAJ, OPIS FROM AKTYWNOSC")),
                 QStringList{QStringLiteral("16|luty 2024")});
    }

    // A closed month needs no lock: a range over it is taken, the closed month counts as covered,
    // and closing it again elsewhere still succeeds.
    void zamknietyMiesiacWZakresie()
    {
        F f(QStringLiteral("zamkniety"));
        f.zamknij(CalculationMonth(2024, 1));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());
        MonthLock blokada(f.db());
        blokada.lock(d(2024, 1), d(2024, 2), MonthWork::Calculation, biuro);
        QVERIFY(blokada.covers(d(2024, 1, 31)) && blokada.covers(d(2024, 2, 29)));
        QVERIFY(!blokada.covers(d(2024, 3)));
        zamknijMiesiac(b, 1, 2024, 0);
        QVERIFY_THROWS_EXCEPTION(MonthBusyError, zamknijMiesiac(b, 2, 2024, 0));
        QCOMPARE(zatwierdzone(f.path(), QStringLiteral("SELECT MIESIAC FROM ZAMKNIETE_MIESIACE")),
                 QStringList{QStringLiteral("1")});
    }

    // A run of a range is refused before it writes anything while one of its months is held; with
    // the month free it runs and lets the months go when it ends.
    void zakresOdmowionyPrzedZapisem()
    {
        F f(QStringLiteral("zakres"));
        f.kalendarz(CalculationMonth(2024, 1));
        f.kalendarz(lut24);
        f.kalendarz(CalculationMonth(2024, 3));
        opiekunZOplata(f, QStringLiteral("Nowak"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());
        auto obca = std::make_unique<MonthLock>(b);
        obca->lock(d(2024, 2), d(2024, 2), MonthWork::Calculation, biuro);

        TPrzeliczenieMiesiaca przeliczenie(f.db(), WorkingWeek());
        PrzeliczanieZakresu zakres(f.db());
        const MonthRange styczenMarzec{1, 2024, 3, 2024};
        QVERIFY_THROWS_EXCEPTION(
            MonthBusyError,
            zakres.wykonaj(przeliczenie, styczenMarzec, 0, PrzeliczanieZakresu::wszyscyOpiekunowie()));
        QVERIFY(f.ksiega().isEmpty());
        QVERIFY(zatwierdzone(f.path(), QStringLiteral("SELECT * FROM AKTYWNOSC")).isEmpty());

        obca.reset();
        const RangeResult w = zakres.wykonaj(przeliczenie, styczenMarzec, 0,
                                             PrzeliczanieZakresu::wszyscyOpiekunowie());
        QCOMPARE(w.przeliczone.size(), 3);
        QVERIFY(!f.ksiega().isEmpty());
        QCOMPARE(przeliczenie.blokada(), nullptr);
        MonthLock po(b);
        po.lock(d(2024, 1), d(2024, 3), MonthWork::Calculation, biuro);
    }

    // A month calculated on its own is locked by the run itself, naming its workstation, while it
    // runs, and free again afterwards.
    void przeliczenieBierzeSwojMiesiac()
    {
        F f(QStringLiteral("wlasna"));
        f.kalendarz(lut24);
        opiekunZOplata(f, QStringLiteral("Nowak"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());

        TPrzeliczenieMiesiaca przeliczenie(f.db(), WorkingWeek());
        przeliczenie.setStanowisko(biuro);
        std::optional<MonthHolder> wTrakcie;
        bool odmowiono = false;
        przeliczenie.setStatusLabel([&](const QString &, ProgressLevel poziom) {
            if (poziom != ProgressLevel::Opiekun || odmowiono)
                return;
            try {
                zamknijMiesiac(b, 2, 2024, 0);
            } catch (const MonthBusyError &e) {
                odmowiono = true;
                wTrakcie = e.holder();
            }
        });
        const CalculationResult w = przeliczenie.PrzeliczMiesiac(0, lut24);
        QCOMPARE(w.opiekunowie, 1);
        QVERIFY(odmowiono);
        QVERIFY(wTrakcie.has_value());
        QCOMPARE(wTrakcie->work, MonthWork::Calculation);
        QCOMPARE(wTrakcie->who, biuro);
        zamknijMiesiac(b, 2, 2024, 0);
        QVERIFY(miesiacZamkniety(f.db(), 2, 2024));
    }

    // The guardian's lock: a second transaction is refused with the words to try again, another
    // guardian is free, and the guardian is free again once the holder's transaction ends.
    void blokadaOpiekuna()
    {
        F f(QStringLiteral("opiekun"));
        const int nowak = f.opiekun(QStringLiteral("Nowak"));
        const int lis = f.opiekun(QStringLiteral("Lis"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());
        fdb::Transaction ta(f.db());
        fdb::Transaction tb(b);

        QVERIFY(zablokujOpiekuna(ta, nowak));
        try {
            zablokujOpiekuna(tb, nowak);
            QFAIL("the second lock was not refused");
        } catch (const GuardianBusyError &e) {
            QCOMPARE(e.idOpiekuna(), nowak);
            QCOMPARE(e.message(),
                     QStringLiteral("Rozliczenia tego opiekuna są w tej chwili zapisywane na innym "
                                    "stanowisku (np. trwa przeliczanie miesiąca). Nic nie zostało "
                                    "zapisane – spróbuj ponownie za chwilę."));
        }
        QVERIFY(zablokujOpiekuna(tb, lis));
        QVERIFY(!zablokujOpiekuna(tb, 999999));
        ta.commit();
        QVERIFY(zablokujOpiekuna(tb, nowak));
        tb.rollback();
    }

    // The payment dialog's checks, in their order, with their words.
    void sprawdzenieWplaty_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("kwota");
        QTest::addColumn<QString>("opis");
        QTest::addColumn<bool>("opiekun");
        QTest::addColumn<QDate>("rozliczenie");
        QTest::addColumn<QString>("maks");
        QTest::addColumn<QString>("bledy");
        const QDate luty(2024, 2, 15);
        const QString n = QStringLiteral("\r\n\r\n");
        QTest::newRow("a payment") << 1 << "150"
                                   << "Czesne" << true << luty << "0" << QString();
        QTest::newRow("settled on the last day of a closed month")
            << 1 << "150"
            << "Czesne" << true << QDate(2024, 1, 31) << "0"
            << QStringLiteral("Wpłata- nie można dodawać ani edytować w zamkniętym miesiącu.") + n;
        QTest::newRow("settled on the first day after it")
            << 1 << "150"
            << "Czesne" << true << QDate(2024, 2, 1) << "0" << QString();
        QTest::newRow("a refund without a reason")
            << 10 << "-50"
            << "" << true << luty << "0" << QStringLiteral("Zwrot - opis nie może być pusty") + n;
        QTest::newRow("a settlement from advances without a guardian")
            << 9 << "20"
            << "Czesne" << false << luty << "0"
            << QStringLiteral("Nie wybrano opiekuna którego Rozliczenie zaliczki dotyczy") + n;
        QTest::newRow("no amount") << 1 << "0"
                                   << "Czesne" << true << luty << "0"
                                   << QStringLiteral("Wpłata- nie wpisano kwoty") + n;
        QTest::newRow("the limit itself") << 9 << "120"
                                          << "Czesne" << true << luty << "120" << QString();
        QTest::newRow("a grosz above the limit")
            << 9 << "120.01"
            << "Czesne" << true << luty << "120"
            << QStringLiteral("Kwota nie może być większa niż 120,00 zł.") + n;
        QTest::newRow("a negative payment passes") << 1 << "-10"
                                                   << "Korekta" << true << luty << "0" << QString();
        QTest::newRow("everything at once")
            << 1 << "0"
            << "" << false << QDate(2024, 1, 10) << "0"
            << QStringLiteral("Wpłata- nie można dodawać ani edytować w zamkniętym miesiącu.") + n
                + QStringLiteral("Wpłata - opis nie może być pusty") + n
                + QStringLiteral("Nie wybrano opiekuna którego Wpłata dotyczy") + n
                + QStringLiteral("Wpłata- nie wpisano kwoty") + n;
    }

    void sprawdzenieWplaty()
    {
        QFETCH(int, typ);
        QFETCH(QString, kwota);
        QFETCH(QString, opis);
        QFETCH(bool, opiekun);
        QFETCH(QDate, rozliczenie);
        QFETCH(QString, maks);
        QFETCH(QString, bledy);
        F f(QStringLiteral("sprawdzenie"));
        const int nowak = f.opiekun(QStringLiteral("Nowak"));
        f.zamknij(CalculationMonth(2024, 1));
        f.commit();
        ManualEntry w = wplata(opiekun ? nowak : 0, kwota, rozliczenie);
        w.typOperacji = typ;
        w.opis = opis;
        fdb::Transaction tr(f.db());
        tr.start();
        QCOMPARE(Wplaty::sprawdz(tr, w, *Money::parse(maks)), bledy);
        if (bledy.isEmpty()) {
            Wplaty::dodaj(tr, w, *Money::parse(maks));
        } else {
            try {
                Wplaty::dodaj(tr, w, *Money::parse(maks));
                QFAIL("not refused");
            } catch (const WpisOdrzuconyError &e) {
                QCOMPARE(e.message(), bledy);
            }
        }
        tr.commit();
        QCOMPARE(f.ksiega().size(), bledy.isEmpty() ? 1 : 0);
    }

    // The entry as the payment dialog stores it, under the guardian's lock: refused whole while
    // another transaction holds the guardian, and a refused entry leaves the guardian free.
    void zapisWplaty()
    {
        F f(QStringLiteral("wplata"));
        const int nowak = f.opiekun(QStringLiteral("Nowak"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());

        fdb::Transaction tr(f.db());
        ManualEntry w = wplata(nowak, QStringLiteral("150.5"));
        w.dataOperacji = d(2024, 3, 2);
        const int id = Wplaty::dodaj(tr, w);
        tr.commit();
        QCOMPARE(zatwierdzone(
                     f.path(),
                     QStringLiteral("SELECT IDFINANSE, IDOPIEKUNA, TYPOPERACJI, KWOTA, OPIS, DATANALEZNOSCI, "
                                    "DATAKSIEGOWANIA, TYLKODOODCZYTU, COALESCE(IDDZIECKA, -1), "
                                    "COALESCE(IDDZIECIOPLATY, -1), COALESCE(KATEGORIA, -1) FROM FINANSE")),
                 QStringList{QStringLiteral(
                                 "%1|%2|1|150.5000|Należność za przedszkole|2024-03-02|2024-02-15|0|-1|-1|-1")
                                 .arg(id)
                                 .arg(nowak)});

        // A second workstation saving a payment of the same guardian right now.
        fdb::Transaction obca(b);
        QVERIFY(zablokujOpiekuna(obca, nowak));
        QVERIFY_THROWS_EXCEPTION(GuardianBusyError, Wplaty::dodaj(tr, wplata(nowak, QStringLiteral("10"))));
        tr.rollback();
        obca.rollback();
        QCOMPARE(f.ksiega().size(), 1);

        // A refused entry lets the guardian go with the rest of its work.
        tr.start();
        QVERIFY_THROWS_EXCEPTION(WpisOdrzuconyError, Wplaty::dodaj(tr, wplata(nowak, QStringLiteral("0"))));
        QVERIFY(zablokujOpiekuna(obca, nowak));
        obca.rollback();
        // A guardian that does not exist counts as none chosen.
        QVERIFY_THROWS_EXCEPTION(WpisOdrzuconyError, Wplaty::dodaj(tr, wplata(999999, QStringLiteral("10"))));
        tr.rollback();
        QCOMPARE(f.ksiega().size(), 1);
    }

    // A payment of a guardian whose month is being written is refused; a moment later it is saved
    // and the next calculation carries it over.
    void wplataWTrakciePrzeliczenia()
    {
        F f(QStringLiteral("wplata-przeliczenie"));
        f.kalendarz(lut24);
        const int nowak = opiekunZOplata(f, QStringLiteral("Nowak"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());

        TPrzeliczenieMiesiaca przeliczenie(f.db(), WorkingWeek());
        std::optional<QString> odmowa;
        bool proba = false;
        // The fee's progress text comes while the guardian's month is being written.
        przeliczenie.setStatusLabel([&](const QString &, ProgressLevel poziom) {
            if (poziom != ProgressLevel::Pozycja || proba)
                return;
            proba = true;
            fdb::Transaction tr(b);
            try {
                Wplaty::dodaj(tr, wplata(nowak, QStringLiteral("150")));
                tr.commit();
            } catch (const GuardianBusyError &e) {
                odmowa = e.message();
            }
        });
        QCOMPARE(przeliczenie.PrzeliczMiesiac(0, lut24).opiekunowie, 1);
        QVERIFY(proba);
        QVERIFY(odmowa.has_value());
        QVERIFY(odmowa->endsWith(QStringLiteral("spróbuj ponownie za chwilę.")));
        QCOMPARE(przeniesienie(f, nowak), QStringLiteral("-400.0000"));

        fdb::Transaction tr(b);
        Wplaty::dodaj(tr, wplata(nowak, QStringLiteral("150")));
        tr.commit();
        QCOMPARE(f.przelicz(lut24).opiekunowie, 1);
        QCOMPARE(przeniesienie(f, nowak), QStringLiteral("-250.0000"));
    }

    // A payment being saved holds its guardian: the calculation tries again for a while, then
    // leaves that guardian's month as it was rather than carry over a balance about to change;
    // the other guardians are calculated.
    void przeliczenieNieCzekaBezKonca()
    {
        F f(QStringLiteral("czeka"));
        f.kalendarz(lut24);
        const int nowak = opiekunZOplata(f, QStringLiteral("Nowak"));
        const int lis = opiekunZOplata(f, QStringLiteral("Lis"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());
        fdb::Transaction wplacajacy(b);
        Wplaty::dodaj(wplacajacy, wplata(nowak, QStringLiteral("150")));

        const CalculationResult w = f.przelicz(lut24);
        QCOMPARE(w.opiekunowie, 1);
        QCOMPARE(w.bledy.size(), 1);
        QCOMPARE(w.bledy.first().idOpiekuna, nowak);
        QCOMPARE(w.bledy.first().komunikat, GuardianBusyError(nowak).message());
        QVERIFY(f.ksiega(nowak).isEmpty());
        QCOMPARE(przeniesienie(f, lis), QStringLiteral("-400.0000"));

        wplacajacy.commit();
        QCOMPARE(f.przelicz(lut24).opiekunowie, 2);
        QCOMPARE(przeniesienie(f, nowak), QStringLiteral("-250.0000"));
    }

    // The month is read again in the transaction that commits each group of guardians: closed
    // behind the run's back (its lock let go), the group is dropped and so is every later guardian.
    void zamknietyWTrakcieBiegu()
    {
        F f(QStringLiteral("ponownie"));
        f.kalendarz(lut24);
        const int pierwszy = opiekunZOplata(f, QStringLiteral("Adamski"));
        const int drugi = opiekunZOplata(f, QStringLiteral("Bielski"));
        const int trzeci = opiekunZOplata(f, QStringLiteral("Cichy"));
        f.commit();
        fdb::Database b;
        TestDb::open(b, f.path());
        MonthLock blokada(b);
        blokada.lock(d(2024, 2), d(2024, 2), MonthWork::Calculation, biuro);

        TPrzeliczenieMiesiaca przeliczenie(f.db(), WorkingWeek());
        przeliczenie.setBlokada(&blokada);
        przeliczenie.setOdstepZatwierdzania(0);
        int opiekunowie = 0;
        przeliczenie.setStatusLabel([&](const QString &, ProgressLevel poziom) {
            if (poziom == ProgressLevel::Opiekun && ++opiekunowie == 2) {
                blokada.release();
                zamknijMiesiac(b, 2, 2024, 0);
            }
        });
        const CalculationResult w = przeliczenie.PrzeliczMiesiac(0, lut24);
        QCOMPARE(w.opiekunowie, 1);
        const QString zamkniety = QStringLiteral(
            "Miesiąc luty 2024 jest zamknięty i nie zostanie przeliczony.");
        QCOMPARE(w.bledy.size(), 2);
        QCOMPARE(w.bledy[0].idOpiekuna, drugi);
        QCOMPARE(w.bledy[0].komunikat, zamkniety);
        QCOMPARE(w.bledy[1].idOpiekuna, trzeci);
        QCOMPARE(w.bledy[1].komunikat, zamkniety);
        QVERIFY(!f.ksiega(pierwszy).isEmpty());
        QVERIFY(f.ksiega(drugi).isEmpty());
        QVERIFY(f.ksiega(trzeci).isEmpty());
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestLocks)
#include "test_locks.moc"
