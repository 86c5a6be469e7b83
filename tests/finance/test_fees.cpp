// Fee types, categories and children's fees: which refund methods go with which charging method
// (the refusal's text), the categories a kind asks for, codes decoded when read (an unknown one
// refused), a deleted type marked and kept for its fees, a category's delete refused while
// something uses it, month-aligned storage that the calculation charges in the last month and not
// after it, and the bulk assignment as a job (a second run adds nothing and names every child
// skipped, a stop after k children leaves k fees, parameters for the targets, the closing message).
#include "CalculationFixture.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/jobs/Job.h"
#include "finance/fees/BulkFeeJob.h"
#include "finance/fees/ChildFeeRepository.h"
#include "finance/fees/FeeTypeRepository.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

const QString Godzinowa = QStringLiteral(
    "Zwrot/dopłata za każdą godzinę ponad ilość godzin planowanych, według dziennika obecności");

// The numbers codes are stored as, to compare with the columns the Part gives.
template<typename Kod>
QList<int> numery(const QList<Kod> &kody)
{
    QList<int> n;
    for (const Kod k : kody)
        n << KodyOplat::kod(k);
    return n;
}

// Group "Motylki" (101) with Ola, Jan and Ewa today; Adam (104) was in it until last year;
// Zofia (105) is deleted; Piotr (106) has no group. Fee type 201 "CZ" (monthly), category 301.
constexpr int Motylki = 101, Typ = 201, Kategoria = 301;
const QDate Dzis(2025, 3, 17);

} // namespace

class TestFees : public QObject
{
    Q_OBJECT

    TestFacility fac;

    int count(const QString &sql) const { return fac.committed(sql).value(0).toInt(); }

    BulkFeeOrder zlecenie(CelOplaty cel) const
    {
        BulkFeeOrder z;
        z.cel = cel;
        z.idGrupy = Motylki;
        z.dzis = Dzis;
        z.oplata.idTypuOplaty = Typ;
        z.oplata.oplata = Money::fromZlote(400);
        z.oplata.procentZwrotu = Money::fromZlote(100);
        z.od = CalculationMonth(2025, 3);
        z.do_ = CalculationMonth(2025, 4);
        return z;
    }

    BulkFeeResult uruchom(const BulkFeeOrder &z, Job &job)
    {
        BulkFeeResult wynik;
        fdb::Database &db = fac.session().database();
        job.runHere([&](JobContext &ctx) { wynik = runBulkFeeAssignment(ctx, db, z); });
        return wynik;
    }
    BulkFeeResult uruchom(const BulkFeeOrder &z)
    {
        Job job;
        return uruchom(z, job);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("fees")), QString());
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (101, 'Motylki', 0)"));
        const QStringList dzieci{QStringLiteral("Ola"),  QStringLiteral("Jan"),   QStringLiteral("Ewa"),
                                 QStringLiteral("Adam"), QStringLiteral("Zofia"), QStringLiteral("Piotr")};
        for (int i = 0; i < dzieci.size(); ++i)
            fac.exec(QStringLiteral(
                         "INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, USUNIETY, USUNIETYBEZPOWROTNIE) "
                         "VALUES (:ID, 'Nowak', :I, :U, 0)"),
                     {{QStringLiteral("ID"), 101 + i},
                      {QStringLiteral("I"), dzieci.at(i)},
                      {QStringLiteral("U"), i == 4 ? 1 : 0}});
        for (const int d : {101, 102, 103, 105})
            fac.exec(
                QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO) "
                               "VALUES (:D, 101, '2024-09-01', '2025-06-30')"),
                {{QStringLiteral("D"), d}});
        fac.exec(QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO) "
                                "VALUES (104, 101, '2023-09-01', '2024-06-30')"));
        fac.exec(QStringLiteral("INSERT INTO TYPYOPLATKATEGORIE (IDKATEGORII, NAZWAKATEGORII, ZNAK) "
                                "VALUES (301, 'Czesne', 1)"));
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLAT (IDTYPUOPLATY, SYMBOLTYPUOPLATY, NAZWATYPUOPLATY, RODZAJOPLATY, "
            "SPOSOBNALICZANIA, SPOSOBZWROTU, DZIENPLATNOSCI, PLATNEZGORY, IDKATEGORII, USUNIETY) "
            "VALUES (201, 'CZ', 'Czesne', 0, 0, 0, 10, 1, 301, 0)"));
    }
    void cleanupTestCase() { fac.close(); }
    void init() { fac.exec(QStringLiteral("DELETE FROM DZIECIOPLATY")); }

    void refundMethodsFollowChargingMethod_data()
    {
        QTest::addColumn<int>("naliczanie");
        QTest::addColumn<bool>("zGory");
        QTest::addColumn<QList<int>>("dozwolone");
        QTest::newRow("monthly") << 0 << true << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("daily in arrears") << 1 << false << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("hourly in advance") << 2 << true << QList<int>{0, 5};
        QTest::newRow("hourly in arrears") << 2 << false << QList<int>{0, 5};
    }

    // Every refund method 0-5 against the charging method: the allowed ones pass, the others
    // get the message listing the allowed ones.
    void refundMethodsFollowChargingMethod()
    {
        QFETCH(int, naliczanie);
        QFETCH(bool, zGory);
        QFETCH(QList<int>, dozwolone);
        const SposobNaliczania sposob = KodyOplat::sposobNaliczania(naliczanie, QString());
        QCOMPARE(numery(FeeTypes::dozwoloneZwroty(sposob)), dozwolone);
        for (const SposobZwrotu z : KodyOplat::wszystkieSposobyZwrotu()) {
            const auto blad = FeeTypes::bladZgodnosci(sposob, z, zGory);
            QCOMPARE(!blad.has_value(), dozwolone.contains(KodyOplat::kod(z)));
            if (blad)
                QVERIFY(blad->endsWith((naliczanie == 2 ? QStringLiteral("\"Brak zwrotów\"\r\n\"") + Godzinowa
                                                        : QStringLiteral("\"")
                                                + FeeTypes::nazwaZwrotu(SposobZwrotu::StawkaZaOznaczone))
                                       + QLatin1Char('"')));
        }
        // A meal is never hourly and its list has no hourly refund; a fee offers all of both.
        QCOMPARE(numery(FeeTypes::sposobyNaliczania(RodzajOplaty::Posilek)), (QList<int>{0, 1}));
        QCOMPARE(numery(FeeTypes::sposobyZwrotu(RodzajOplaty::Posilek)), (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(numery(FeeTypes::sposobyNaliczania(RodzajOplaty::Oplata)), (QList<int>{0, 1, 2}));
        QCOMPARE(numery(FeeTypes::sposobyZwrotu(RodzajOplaty::Oplata)), (QList<int>{0, 1, 2, 3, 4, 5}));
    }

    // An hourly type with refund method 1 is refused with the whole message and not written.
    void hourlyWithRefund1Refused()
    {
        FeeTypeRecord t = FeeTypeRecord::nowy(RodzajOplaty::Oplata);
        t.symbol = QStringLiteral("GODZ");
        t.sposobNaliczania = SposobNaliczania::Godzinowy;
        t.sposobZwrotu = SposobZwrotu::ProporcjonalnieZaNieobecnosc;
        t.idKategorii = t.idKategoriiZwrotu = Kategoria;
        fdb::Transaction tr(fac.session().database());
        tr.start();
        try {
            FeeTypeRepository(tr).save(t);
            QFAIL("an hourly type with refund method 1 was saved");
        } catch (const RecordRefusedError &e) {
            QCOMPARE(
                e.message(),
                QStringLiteral("Wybrano nieprawidłowy sposób zwrotu. Jeśli sposób naliczania opłaty to "
                               "\"Godzinowy\" (oraz opłata liczona jest z z góry), to możliwe są następujące "
                               "sposoby zwrotu:\r\n\r\n\"Brak zwrotów\"\r\n\"")
                    + Godzinowa + QLatin1Char('"'));
        }
        t.sposobZwrotu = SposobZwrotu::Godzinowy;
        QVERIFY(FeeTypeRepository(tr).save(t) > 0);
        tr.rollback();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TYPYOPLAT WHERE SYMBOLTYPUOPLATY = 'GODZ'")), 0);
    }

    void categoriesAskedForByKind_data()
    {
        QTest::addColumn<int>("rodzaj");
        QTest::addColumn<int>("zwrot");
        QTest::addColumn<int>("kategoria");
        QTest::addColumn<int>("kategoriaZwrotu");
        QTest::addColumn<QString>("brakuje");
        const QString oplaty = QStringLiteral("Wybierz kategorię opłaty\r\n");
        const QString zwrotu = QStringLiteral("Wybierz kategorię zwrotu\r\n");
        QTest::newRow("fee without refunds") << 0 << 0 << Kategoria << 0 << QString();
        QTest::newRow("fee without its category") << 0 << 0 << 0 << 0 << oplaty;
        QTest::newRow("refund 2 without its category") << 0 << 2 << Kategoria << 0 << zwrotu;
        QTest::newRow("meal missing both") << 1 << 2 << 0 << 0 << zwrotu + oplaty;
        QTest::newRow("refund kind: no fee tab, no fee category") << 2 << 2 << 0 << Kategoria << QString();
    }

    // The fee category is asked for only when the kind shows the fee tab; the refund category
    // when there are refunds. What is missing is refused by the repository as well.
    void categoriesAskedForByKind()
    {
        QFETCH(int, rodzaj);
        QFETCH(int, zwrot);
        QFETCH(int, kategoria);
        QFETCH(int, kategoriaZwrotu);
        QFETCH(QString, brakuje);
        FeeTypeRecord t = FeeTypeRecord::nowy(RodzajOplaty(rodzaj));
        t.sposobZwrotu = SposobZwrotu(zwrot);
        t.idKategorii = kategoria;
        t.idKategoriiZwrotu = kategoriaZwrotu;
        QCOMPARE(FeeTypes::brakujaceKategorie(t), brakuje);
        fdb::Transaction tr(fac.session().database());
        tr.start();
        if (brakuje.isEmpty()) {
            FeeTypeRepository(tr).save(t);
            QCOMPARE(FeeTypeRepository(tr).load(t.idTypuOplaty), std::optional<FeeTypeRecord>(t));
        } else {
            QVERIFY_THROWS_EXCEPTION(RecordRefusedError, FeeTypeRepository(tr).save(t));
        }
        tr.rollback();
    }

    // A new regular type: monthly, in advance on the 20th, refunds next month, 100 %, default fee;
    // a new meal is daily.
    void newTypeDefaults()
    {
        const FeeTypeRecord t = FeeTypeRecord::nowy(RodzajOplaty::Oplata);
        QCOMPARE(t.sposobNaliczania, SposobNaliczania::Miesieczny);
        QCOMPARE(t.dzienPlatnosci, 20);
        QVERIFY(t.platneZGory && !t.zwrotPlatnyZGory && t.oplataDomyslna);
        QCOMPARE(t.domyslnyProcentZwrotu, std::optional<Money>(Money::fromZlote(100)));
        QCOMPARE(FeeTypeRecord::nowy(RodzajOplaty::Posilek).sposobNaliczania, SposobNaliczania::Dzienny);
    }

    // A deleted type is marked, used or not: it leaves the list and the choice of the fee window
    // (unless it is the fee's own), its row and the children's fees of it stay. A category a type
    // (deleted or not), an activity or a ledger entry uses is refused naming the use; an unused
    // one is deleted.
    void deletedTypeIsMarkedUsedCategoryRefused()
    {
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLATKATEGORIE (IDKATEGORII, NAZWAKATEGORII) VALUES (302, 'Obiady')"));
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLATKATEGORIE (IDKATEGORII, NAZWAKATEGORII) VALUES (303, 'Inne')"));
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLATKATEGORIE (IDKATEGORII, NAZWAKATEGORII) VALUES (304, 'Pusta')"));
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLATKATEGORIE (IDKATEGORII, NAZWAKATEGORII) VALUES (305, 'Zajęcia')"));
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLAT (IDTYPUOPLATY, SYMBOLTYPUOPLATY, NAZWATYPUOPLATY, IDKATEGORII, "
            "USUNIETY) VALUES (202, 'OBIAD', 'Obiady', 302, 0)"));
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLAT (IDTYPUOPLATY, SYMBOLTYPUOPLATY, NAZWATYPUOPLATY, USUNIETY) "
            "VALUES (203, 'X', 'Nieużywana', 0)"));
        fac.exec(QStringLiteral(
            "INSERT INTO DZIECIOPLATY (IDDZIECKA, IDTYPUOPLATY, UCZESZCZAOD, UCZESZCZADO, OPLATA) "
            "VALUES (101, 202, '2025-01-01', '2025-01-31 23:59:59.999', 100)"));
        fac.exec(
            QStringLiteral("INSERT INTO ZAJECIADODATKOWE (IDZAJEC, NAZWAZAJEC, IDKATEGORIIZWROTU, USUNIETY) "
                           "VALUES (401, 'Rytmika', 305, 0)"));
        fac.exec(QStringLiteral(
            "INSERT INTO FINANSE (IDOPIEKUNA, TYPOPERACJI, KWOTA, KATEGORIA) VALUES (0, 1, 5, 303)"));

        fdb::Transaction tr(fac.session().database());
        tr.start();
        FeeTypeRepository(tr).remove(202);
        FeeTypeRepository(tr).remove(203);
        const auto klucze = [](const QList<FeeTypeRecord> &typy) {
            QList<int> k;
            for (const FeeTypeRecord &t : typy)
                k << t.idTypuOplaty;
            return k;
        };
        FeeTypeRepository typy(tr);
        QCOMPARE(klucze(typy.list()), QList<int>{Typ});
        QCOMPARE(klucze(typy.choice()), QList<int>{Typ});
        QCOMPARE(klucze(typy.choice(202)), (QList<int>{Typ, 202}));
        QVERIFY(typy.load(202)->usuniety);
        const QList<ChildFeeRecord> oplaty = ChildFeeRepository(tr).list(101);
        QCOMPARE(oplaty.size(), 1);
        QCOMPARE(oplaty.first().symbolTypu, QStringLiteral("OBIAD"));

        const QList<std::pair<int, QString>> uzyte{
            {302, QStringLiteral("typ opłaty \"Obiady\"")},
            {305, QStringLiteral("zajęcia dodatkowe \"Rytmika\"")},
            {303, QStringLiteral("zapisy w rozliczeniach opiekunów (1)")}};
        for (const auto &[id, co] : uzyte) {
            try {
                FeeCategoryRepository(tr).remove(id);
                QFAIL("a used category was deleted");
            } catch (const RecordInUseError &e) {
                QVERIFY2(e.message().endsWith(co + QLatin1Char('.')), qPrintable(e.message()));
            }
        }
        FeeCategoryRepository(tr).remove(304);
        tr.commit();
        QCOMPARE(fac.committed(QStringLiteral("SELECT IDTYPUOPLATY, USUNIETY FROM TYPYOPLAT ORDER BY 1")),
                 (QStringList{"201|0", "202|1", "203|1"}));
        QCOMPARE(fac.committed(QStringLiteral("SELECT IDKATEGORII FROM TYPYOPLATKATEGORIE ORDER BY 1")),
                 (QStringList{"301", "302", "303", "305"}));
        fac.exec(QStringLiteral("DELETE FROM FINANSE"));
        fac.exec(QStringLiteral("DELETE FROM ZAJECIADODATKOWE"));
        fac.exec(QStringLiteral("DELETE FROM TYPYOPLAT WHERE IDTYPUOPLATY <> 201"));
        fac.exec(QStringLiteral("DELETE FROM TYPYOPLATKATEGORIE WHERE IDKATEGORII <> 301"));
    }

    // Codes are decoded when a type is read: a null kind reads as a fee (as the calculation charges
    // it), a code the program does not know refuses the read with a text that names the type.
    void unknownCodeRefusedWhenRead()
    {
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLAT (IDTYPUOPLATY, SYMBOLTYPUOPLATY, NAZWATYPUOPLATY, RODZAJOPLATY, "
            "SPOSOBNALICZANIA, SPOSOBZWROTU, USUNIETY) VALUES (204, 'N', 'Pusty', NULL, 1, 3, 0)"));
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLAT (IDTYPUOPLATY, SYMBOLTYPUOPLATY, NAZWATYPUOPLATY, SPOSOBZWROTU, "
            "USUNIETY) VALUES (205, 'Z', 'Zła', 9, 0)"));
        fdb::Transaction tr(fac.session().database());
        tr.start();
        const std::optional<FeeTypeRecord> pusty = FeeTypeRepository(tr).load(204);
        QCOMPARE(pusty->rodzaj, RodzajOplaty::Oplata);
        QCOMPARE(pusty->sposobNaliczania, SposobNaliczania::Dzienny);
        QCOMPARE(pusty->sposobZwrotu, SposobZwrotu::ProporcjonalnieZaOznaczone);
        try {
            FeeTypeRepository(tr).load(205);
            QFAIL("a type with refund method 9 was read");
        } catch (const RecordError &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Nieznany sposób zwrotu: 9 (typ opłaty \"Zła\", klucz 205)."));
        }
        tr.rollback();
        fac.exec(QStringLiteral("DELETE FROM TYPYOPLAT WHERE IDTYPUOPLATY > 203"));
    }

    // March-June 2024 is stored from the first moment of March to the last of June, whatever
    // times the record carried; a period ending before it starts is refused and nothing written.
    void storedMonthAligned()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ChildFeeRecord r;
        r.idDziecka = 101;
        r.idTypuOplaty = Typ;
        r.oplata = Money::fromZlote(400);
        r.ustawOkres(CalculationMonth(2024, 3), CalculationMonth(2024, 6));
        r.uczeszczaOd = r.uczeszczaOd.addDays(9); // a stray day from an editor: still month-aligned
        ChildFeeRepository(tr).save(r);
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError,
                                 r.ustawOkres(CalculationMonth(2024, 6), CalculationMonth(2024, 5)));
        ChildFeeRecord wstecz = r;
        wstecz.idDzieciOplaty = 0;
        wstecz.uczeszczaOd = CalculationMonth(2024, 7).poczatek();
        try {
            ChildFeeRepository(tr).save(wstecz);
            QFAIL("a period ending before its start was saved");
        } catch (const RecordRefusedError &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Okres opłaty kończy się (czerwiec 2024) przed swoim początkiem "
                                    "(lipiec 2024). Popraw okres, w którym opłata obowiązuje."));
        }
        tr.commit();
        fdb::Transaction czytaj(fac.session().database());
        czytaj.start();
        fdb::Query q(czytaj, QStringLiteral("SELECT UCZESZCZAOD, UCZESZCZADO FROM DZIECIOPLATY"));
        q.execute();
        QCOMPARE(q.field(0).asDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        QCOMPARE(q.field(1).asDateTime(), QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59, 999)));
        q.next();
        QVERIFY(q.eof());
    }

    // The stored row of a fee for March-June 2024 is charged by the calculation in June and not
    // in July.
    void chargedInJuneNotJuly()
    {
        CalculationFixture f(QStringLiteral("fees_calculation"));
        f.kalendarz(CalculationMonth(2024, 6));
        f.kalendarz(CalculationMonth(2024, 7));
        const int dziecko = f.dziecko(f.opiekun(QStringLiteral("Kowalska")), QStringLiteral("Ola"),
                                      QStringLiteral("Kowalska"));
        ChildFeeRecord r;
        r.idDziecka = dziecko;
        r.idTypuOplaty = f.typOplaty(CalculationFixture::Typ());
        r.oplata = Money::fromZlote(400);
        r.ustawOkres(CalculationMonth(2024, 3), CalculationMonth(2024, 6));
        const int id = ChildFeeRepository(f.tr()).save(r);
        f.commit();
        const QString klucz = QString::number(id);
        f.przelicz(CalculationMonth(2024, 6));
        QCOMPARE(
            f.ksiega().filter(QStringLiteral("- Czesne za")),
            QStringList{
                QStringLiteral("4|-400.0000|Kowalska Ola - Czesne za czerwiec 2024|2024-06-10|2024-06-10|11|")
                + klucz});
        f.przelicz(CalculationMonth(2024, 7));
        QCOMPARE(f.ksiega().filter(QStringLiteral("Czesne za lipiec 2024")), QStringList());
        QCOMPARE(f.ksiega().filter(QStringLiteral("- Czesne za")).size(), 1);
    }

    // The targets: a group by today's membership (the deleted child and the former member left
    // out), the chosen children, one child, everyone active.
    void bulkTargets()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        auto klucze = [&tr, this](BulkFeeOrder z) {
            QList<int> k;
            for (const BulkFeeChild &d : bulkFeeChildren(tr, z))
                k << d.idDziecka;
            return k;
        };
        QCOMPARE(klucze(zlecenie(CelOplaty::CalejGrupie)), (QList<int>{103, 102, 101}));
        BulkFeeOrder wybrane = zlecenie(CelOplaty::WybranymDzieciom);
        wybrane.dzieci = {106, 105, 101, 106};
        QCOMPARE(klucze(wybrane), (QList<int>{101, 106}));
        BulkFeeOrder jedno = zlecenie(CelOplaty::Dziecku);
        jedno.idDziecka = 104;
        QCOMPARE(klucze(jedno), QList<int>{104});
        QCOMPARE(klucze(zlecenie(CelOplaty::WszystkimDzieciom)), (QList<int>{104, 103, 102, 101, 106}));
        tr.commit();
    }

    // A second bulk assignment of the same type to the group adds nothing and names each child;
    // a child whose fee of the type overlaps the period only partly is skipped too.
    void bulkTwiceAddsNothing()
    {
        fac.exec(QStringLiteral(
            "INSERT INTO DZIECIOPLATY (IDDZIECKA, IDTYPUOPLATY, UCZESZCZAOD, UCZESZCZADO, OPLATA) "
            "VALUES (102, 201, '2025-01-01', '2025-03-31 23:59:59.999', 350)"));
        const BulkFeeResult pierwszy = uruchom(zlecenie(CelOplaty::CalejGrupie));
        QCOMPARE(pierwszy.dodane, 2);
        QCOMPARE(pierwszy.pominiete, (QList<BulkFeeChild>{{102, QStringLiteral("Nowak Jan")}}));
        QCOMPARE(fac.committed(
                     QStringLiteral("SELECT IDDZIECKA, UCZESZCZAOD, UCZESZCZADO, OPLATA, OPLATAJEDNORAZOWA "
                                    "FROM DZIECIOPLATY WHERE OPLATA = 400 ORDER BY 1")),
                 (QStringList{QStringLiteral("101|2025-03-01 00:00:00|2025-04-30 23:59:59|400.0000|0"),
                              QStringLiteral("103|2025-03-01 00:00:00|2025-04-30 23:59:59|400.0000|0")}));

        const BulkFeeResult drugi = uruchom(zlecenie(CelOplaty::CalejGrupie));
        QCOMPARE(drugi.dodane, 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DZIECIOPLATY")), 3);
        QCOMPARE(bulkFeeSkippedLines(drugi),
                 QStringLiteral("\r\nDziecko \"Nowak Ewa\" ma przypisaną w tym okresie opłatę \"CZ\""
                                "\r\nDziecko \"Nowak Jan\" ma przypisaną w tym okresie opłatę \"CZ\""
                                "\r\nDziecko \"Nowak Ola\" ma przypisaną w tym okresie opłatę \"CZ\""));
        QCOMPARE(bulkFeeSummary(drugi), bulkFeeSkippedLines(drugi));
    }

    void bulkStopAfterK_data()
    {
        QTest::addColumn<int>("k");
        QTest::newRow("before the first") << 0;
        QTest::newRow("after one") << 1;
        QTest::newRow("after four") << 4;
    }

    // The stop is asked for when the k-th child has been reported done: exactly k fees remain.
    void bulkStopAfterK()
    {
        QFETCH(int, k);
        Job job;
        connect(&job, &Job::progressChanged, &job, [&job, k](int zrobione, int) {
            if (zrobione == k)
                job.cancel();
        });
        const BulkFeeResult wynik = uruchom(zlecenie(CelOplaty::WszystkimDzieciom), job);
        QCOMPARE(job.outcome(), JobOutcome::Cancelled);
        QVERIFY(wynik.przerwane);
        QCOMPARE(wynik.dodane, k);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DZIECIOPLATY")), k);
    }

    void bulkSummary_data()
    {
        QTest::addColumn<bool>("przerwane");
        QTest::addColumn<QString>("blad");
        QTest::addColumn<bool>("pominiety");
        QTest::addColumn<QString>("tekst");
        const QString linia = QStringLiteral(
            "\r\nDziecko \"Nowak Jan\" ma przypisaną w tym okresie opłatę \"CZ\"");
        const QString stop = QStringLiteral(
            "Dodawanie opłat zostało przerwane. Opłaty dodane do tej chwili zostały zapisane.");
        QTest::newRow("done, nobody skipped: no message") << false << QString() << false << QString();
        QTest::newRow("done, one skipped: the line alone") << false << QString() << true << linia;
        QTest::newRow("stopped") << true << QString() << true << stop + linia;
        QTest::newRow("database error")
            << false << QStringLiteral("Nowak Ola: zapis odrzucony") << false
            << QStringLiteral(
                   "Dodawanie opłat zostało przerwane z powodu błędu. Opłaty dodane wcześniej zostały "
                   "zapisane.\r\nNowak Ola: zapis odrzucony");
    }

    // After the run the user reads the Part's collected lines and nothing else; a stop or an error
    // is said first, so it never passes for a finished run.
    void bulkSummary()
    {
        QFETCH(bool, przerwane);
        QFETCH(QString, blad);
        QFETCH(bool, pominiety);
        QFETCH(QString, tekst);
        BulkFeeResult w;
        w.dodane = 2;
        w.symbolTypu = QStringLiteral("CZ");
        w.przerwane = przerwane;
        w.blad = blad;
        if (pominiety)
            w.pominiete << BulkFeeChild{102, QStringLiteral("Nowak Jan")};
        QCOMPARE(bulkFeeSummary(w), tekst);
    }

    // A period ending before it starts is refused before any fee is written.
    void bulkRefusesReversedPeriod()
    {
        BulkFeeOrder z = zlecenie(CelOplaty::WszystkimDzieciom);
        z.do_ = CalculationMonth(2025, 2);
        Job job;
        uruchom(z, job);
        QCOMPARE(job.outcome(), JobOutcome::Failed);
        QVERIFY(job.failure().startsWith(QStringLiteral("Okres opłaty kończy się")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DZIECIOPLATY")), 0);
    }
};

FEDMIR_TEST_MAIN(TestFees)
#include "test_fees.moc"
