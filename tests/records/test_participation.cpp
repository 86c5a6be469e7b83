// Group participation on a real facility: the repository's admission, overlap refusals, transfer
// and discharge; the participation and transfer dialogs' checks in their order; the child
// window's participation tab with its save-first step, rights, removal question and journal.
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "records/participation/ParticipationRepository.h"
#include "records/ui/ChildParticipationTab.h"
#include "records/ui/T_frmKartotekaDzieciGrupa.h"
#include "records/ui/T_frmKartotekaDzieciZmianaGrupy.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {

const QString Naklada = QStringLiteral(
    "Dziecko uczęszcza już do jakiejś grupy w tym okresie. Dziecko może uczęszczać tylko do jednej grupy "
    "jednocześnie.");
const QString KoniecPrzedPoczatkiem = QStringLiteral(
    "Data wypisania/zakończenia uczestnictwa musi być późniejsza niż data przyjęcia/rozpoczęcia "
    "uczestnictwa");
const QString BezGrupy = QStringLiteral("Proszę wybrać grupę do jakiej będzie uczęszczało dziecko.");
const QString ZakresStalego = QStringLiteral(
    "Data zakończenia uczestnictwa/wypisania musi być w zakresie od 2.09.2024 do 29.06.2025");

// Groups A (101, 7:30-15:00), B (102, 8:00-13:00), C (103, deleted). Ola (101) attends A from
// 1 September 2024 to 30 June 2025 (her second year, 6 hours, snack, contract "U/7").
constexpr int A = 101, B = 102, C = 103;
constexpr int Ola = 101;
const QDate Od(2024, 9, 1);
const QDate Do(2025, 6, 30);

} // namespace

class TestParticipation : public QObject
{
    Q_OBJECT

    TestFacility fac;

    int staly() const
    {
        return fac
            .committed(QStringLiteral("SELECT IDDZIECIGRUPY FROM DZIECIGRUPY WHERE IDDZIECKA = 101 AND "
                                      "UCZESTNICZYOD = '2024-09-01'"))
            .value(0)
            .toInt();
    }

    // "group|from|to|year|hours|snack|contract|reason" of the child's committed periods, by start.
    QStringList okresy(int dziecko) const
    {
        return fac.committed(
            QStringLiteral(
                "SELECT IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, KTORYROK, KWALIFIKACJAGODZIN, "
                "KWALIFIKACJAPODWIECZOREK, NUMERUMOWY, COALESCE(PRZYCZYNAWYPISANIA, '') FROM DZIECIGRUPY "
                "WHERE IDDZIECKA = ")
            + QString::number(dziecko) + QStringLiteral(" ORDER BY UCZESTNICZYOD"));
    }

    static QStringList okresyW(fdb::Transaction &tr, int dziecko)
    {
        QStringList wynik;
        for (const ParticipationRecord &r : ParticipationRepository(tr).list(dziecko))
            wynik << QStringLiteral("%1|%2|%3")
                         .arg(r.idGrupy)
                         .arg(r.uczestniczyOd.toString(Qt::ISODate), r.uczestniczyDo.toString(Qt::ISODate));
        return wynik;
    }

    void okres(int dziecko, int grupa, const QDate &od, const QDate &do_)
    {
        fac.exec(QStringLiteral(
                     "INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, KTORYROK) "
                     "VALUES (:D, :G, :OD, :DO, 1)"),
                 {{QStringLiteral("D"), dziecko},
                  {QStringLiteral("G"), grupa},
                  {QStringLiteral("OD"), od},
                  {QStringLiteral("DO"), do_}});
    }

    void ustawMiesiac(int miesiac, int rok)
    {
        fac.session().settings().SetBiezacyMiesiac(miesiac);
        fac.session().settings().SetBiezacyRok(rok);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("participation")), QString());
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, GODZINAROZPOCZECIA, GODZINAZAKONCZENIA, "
                           "USUNIETA) VALUES (101, 'A', '07:30', '15:00', 0)"));
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, GODZINAROZPOCZECIA, GODZINAZAKONCZENIA, "
                           "USUNIETA) VALUES (102, 'B', '08:00', '13:00', 0)"));
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (103, 'C', 1)"));
        for (const auto &[id, nazwisko] : {std::pair{101, "Kowalska"}, {102, "Nowak"}})
            fac.exec(QStringLiteral(
                         "INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, USUNIETY, USUNIETYBEZPOWROTNIE) "
                         "VALUES (:ID, :N, 'Ola', 0, 0)"),
                     {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QString::fromUtf8(nazwisko)}});
    }

    void cleanupTestCase() { fac.close(); }

    void init()
    {
        fac.exec(QStringLiteral("DELETE FROM DZIECIGRUPY"));
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKOBECNOSC"));
        fac.exec(QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, "
                                "KTORYROK, KWALIFIKACJAGODZIN, "
                                "KWALIFIKACJASNIADANIE, KWALIFIKACJAOBIAD, KWALIFIKACJAPODWIECZOREK, "
                                "NUMERUMOWY) VALUES (101, 101, "
                                "'2024-09-01', '2025-06-30', 2, 6, 1, 1, 1, 'U/7')"));
        ustawMiesiac(3, 2025);
    }

    // A transfer on 15 March: the old period ends that day with the reason, the new group takes
    // over the next day until the old end, with everything else copied and no reason.
    void przeniesienie15Marca()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        const int nowy = ParticipationRepository(tr).transfer(staly(), QDate(2025, 3, 15), B,
                                                              QStringLiteral("Prośba rodziców"));
        tr.commit();
        QVERIFY(nowy > 0);
        QCOMPARE(okresy(Ola),
                 (QStringList{QStringLiteral("101|2024-09-01|2025-03-15|2|6|1|U/7|Prośba rodziców"),
                              QStringLiteral("102|2025-03-16|2025-06-30|2|6|1|U/7|")}));
    }

    void przeniesienieOdrzucone_data()
    {
        QTest::addColumn<QDate>("dzien");
        QTest::addColumn<int>("grupa");
        QTest::addColumn<QString>("blad");
        QTest::newRow("on the first day") << Od << B << ZakresStalego;
        QTest::newRow("on the last day") << Do << B << ZakresStalego;
        QTest::newRow("after the period") << QDate(2025, 8, 1) << B << ZakresStalego;
        QTest::newRow("no group") << QDate(2025, 3, 15) << 0 << QStringLiteral("Nie wybrano nowej grupy");
    }

    void przeniesienieOdrzucone()
    {
        QFETCH(QDate, dzien);
        QFETCH(int, grupa);
        QFETCH(QString, blad);
        const QStringList przed = okresy(Ola);
        fdb::Transaction tr(fac.session().database());
        tr.start();
        try {
            ParticipationRepository(tr).transfer(staly(), dzien, grupa, QStringLiteral("x"));
            QFAIL("the transfer was accepted");
        } catch (const RecordRefusedError &e) {
            QCOMPARE(e.message(), blad);
        }
        QCOMPARE(okresyW(tr, Ola), QStringList{QStringLiteral("101|2024-09-01|2025-06-30")});
        tr.commit();
        QCOMPARE(okresy(Ola), przed);
    }

    void wypisanie()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ParticipationRepository repo(tr);
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError, repo.discharge(staly(), Do, QStringLiteral("x")));
        repo.discharge(staly(), QDate(2025, 1, 31), QStringLiteral("Przeprowadzka"));
        tr.commit();
        QCOMPARE(okresy(Ola),
                 QStringList{QStringLiteral("101|2024-09-01|2025-01-31|2|6|1|U/7|Przeprowadzka")});
    }

    // A new period that has any day in common with the stored one is refused (inside, around,
    // across either end), whatever the dialog's two end checks would have missed.
    void przyjecieNakladajaceSie_data()
    {
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("do_");
        QTest::addColumn<int>("grupa");
        QTest::addColumn<QString>("blad"); // empty: stored
        QTest::newRow("inside it") << QDate(2024, 10, 1) << QDate(2024, 10, 31) << B << Naklada;
        QTest::newRow("around it") << QDate(2024, 8, 1) << QDate(2025, 7, 31) << B << Naklada;
        QTest::newRow("across its start") << QDate(2024, 8, 1) << Od << B << Naklada;
        QTest::newRow("across its end") << Do << QDate(2025, 7, 31) << B << Naklada;
        QTest::newRow("the same days") << Od << Do << B << Naklada;
        QTest::newRow("end before start, overlapping, no group") << Do << Od << 0 << KoniecPrzedPoczatkiem;
        QTest::newRow("overlapping, no group") << Od << Do << 0 << Naklada;
        QTest::newRow("no group") << QDate(2025, 7, 1) << QDate(2025, 8, 31) << 0 << BezGrupy;
        QTest::newRow("the day after") << QDate(2025, 7, 1) << QDate(2025, 8, 31) << B << "";
        QTest::newRow("one day") << QDate(2025, 7, 1) << QDate(2025, 7, 1) << B << "";
    }

    void przyjecieNakladajaceSie()
    {
        QFETCH(QDate, od);
        QFETCH(QDate, do_);
        QFETCH(int, grupa);
        QFETCH(QString, blad);
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ParticipationRecord r = ParticipationRepository(tr).admissionDefaults(Ola, grupa, {9, 6, 2025, 2026});
        r.uczestniczyOd = od;
        r.uczestniczyDo = do_;
        try {
            ParticipationRepository(tr).save(r);
            QVERIFY2(blad.isEmpty(), "the period was stored");
            QVERIFY(r.idDzieciGrupy > 0);
        } catch (const RecordRefusedError &e) {
            QCOMPARE(e.message(), blad);
        }
        tr.commit();
        QCOMPARE(okresy(Ola).size(), blad.isEmpty() ? 2 : 1);
    }

    // Without a child the period is checked first (nothing to overlap), the child asked for last.
    void przyjecieBezDziecka()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ParticipationRecord r = ParticipationRepository(tr).admissionDefaults(Ola, B, {9, 6, 2025, 2026});
        r.idDziecka = 0;
        r.uczestniczyOd = Do;
        r.uczestniczyDo = Od;
        try {
            ParticipationRepository(tr).save(r);
            QFAIL("a period without a child was stored");
        } catch (const RecordRefusedError &e) {
            QCOMPARE(e.message(), KoniecPrzedPoczatkiem);
        }
        r.uczestniczyOd = Od;
        r.uczestniczyDo = Do;
        try {
            ParticipationRepository(tr).save(r);
            QFAIL("a period without a child was stored");
        } catch (const RecordRefusedError &e) {
            QCOMPARE(e.message(), QStringLiteral("Proszę wybrać dziecko."));
        }
    }

    // Editing the stored period against itself is allowed; moving another period's start into it
    // is not.
    void edycja()
    {
        okres(Ola, B, QDate(2025, 7, 1), QDate(2025, 8, 31));
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ParticipationRepository repo(tr);
        ParticipationRecord stary = *repo.load(staly());
        stary.uczestniczyDo = QDate(2025, 6, 29);
        repo.save(stary);
        ParticipationRecord wakacje = repo.list(Ola).last();
        wakacje.uczestniczyOd = QDate(2025, 6, 15);
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError, repo.save(wakacje));
        tr.commit();
        QCOMPARE(okresy(Ola).first(), QStringLiteral("101|2024-09-01|2025-06-29|2|6|1|U/7|"));
        QVERIFY(okresy(Ola).last().startsWith(QStringLiteral("102|2025-07-01|2025-08-31|")));
    }

    // The proposal of an admission: the school year of the settlement month and the next year of
    // stay.
    void propozycjaPrzyjecia_data()
    {
        QTest::addColumn<int>("miesiac");
        QTest::addColumn<int>("rok");
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("do_");
        QTest::newRow("June 2024") << 6 << 2024 << QDate(2023, 9, 1) << QDate(2024, 6, 30);
        QTest::newRow("July 2024") << 7 << 2024 << QDate(2024, 9, 1) << QDate(2025, 6, 30);
    }

    void propozycjaPrzyjecia()
    {
        QFETCH(int, miesiac);
        QFETCH(int, rok);
        QFETCH(QDate, od);
        QFETCH(QDate, do_);
        okres(Ola, B, QDate(2023, 9, 1), QDate(2024, 6, 30));
        okres(Ola, B, QDate(2022, 9, 1), QDate(2023, 6, 30));
        ustawMiesiac(miesiac, rok);
        fdb::Transaction tr(fac.session().database());
        tr.start();
        const ParticipationRecord r = ParticipationRepository(tr).admissionDefaults(
            Ola, A, RokSzkolnyMiesiacaRozliczeniowego(fac.session().settings()));
        tr.commit();
        QCOMPARE(r.uczestniczyOd, od);
        QCOMPARE(r.uczestniczyDo, do_);
        QCOMPARE(r.ktoryRok, 4); // three periods so far
        QCOMPARE(r.idGrupy, A);
        QCOMPARE(r.kwalifikacjaGodzin, 8);
        QVERIFY(r.kwalifikacjaSniadanie && r.kwalifikacjaObiad && !r.kwalifikacjaPodwieczorek);
    }

    void listaGrupaWDniuIGodziny()
    {
        okres(Ola, B, QDate(2025, 7, 1), QDate(2025, 8, 31));
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ParticipationRepository repo(tr);
        const QList<ParticipationRecord> wszystkie = repo.list(Ola);
        QCOMPARE(wszystkie.size(), 2);
        QCOMPARE(wszystkie.first().nazwaGrupy, QStringLiteral("A"));
        QCOMPARE(wszystkie.first().numerUmowy, QStringLiteral("U/7"));
        const QList<ParticipationRecord> wDniu = repo.list(Ola, QDate(2025, 7, 1));
        QCOMPARE(wDniu.size(), 1);
        QCOMPARE(wDniu.first().nazwaGrupy, QStringLiteral("B"));

        QCOMPARE(repo.groupOnDay(Ola, QDate(2025, 3, 1)), A);
        QCOMPARE(repo.groupOnDay(Ola, QDate(2025, 3, 1), staly()), -1);
        QCOMPARE(repo.groupOnDay(Ola, QDate(2025, 9, 1)), -1);

        QCOMPARE(repo.groupHours(A), (GroupHours{QTime(7, 30), QTime(15, 0)}));
        QCOMPARE(repo.groupHours(999), (GroupHours{QTime(0, 0), QTime(0, 0)}));
        QCOMPARE(repo.groupHours(999, &fac.session().settings()), (GroupHours{QTime(8, 0), QTime(13, 0)}));
        tr.commit();
    }

    // The participation dialog's refusals come one at a time in their order and leave the dialog
    // open with nothing written; a valid period is written (in the caller's transaction) with its
    // journal when asked.
    void dialogUczestnictwa()
    {
        TScriptedMessageBoxes boxes;
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ParticipationRecord r = ParticipationRepository(tr).admissionDefaults(Ola, 0, {9, 6, 2025, 2026});
        T_frmKartotekaDzieciGrupa dialog(fac.session(), tr, r);
        dialog.ZablokujWyborDziecka(QStringLiteral("Kowalska"));
        dialog.show();
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lblDziecko"))->isVisible());
        QVERIFY(!dialog.findChild<QComboBox *>(QStringLiteral("cbxDziecko"))->isVisible());
        QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("cbZalozDziennik"))->isChecked());
        QCOMPARE(dialog.findChild<QSpinBox *>(QStringLiteral("seKtoryRok"))->value(), 2);
        auto *od = dialog.findChild<QDateEdit *>(QStringLiteral("deUczestniczyOd"));
        auto *do_ = dialog.findChild<QDateEdit *>(QStringLiteral("deUczestniczyDo"));
        auto *grupa = dialog.findChild<QComboBox *>(QStringLiteral("cbxGrupa"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOK"));
        QCOMPARE(grupa->currentIndex(), -1);

        const auto sprawdz = [&](const QDate &p, const QDate &k, const QString &blad) {
            od->setDate(p);
            do_->setDate(k);
            boxes.Clear();
            ok->click();
            QCOMPARE(boxes.Texts(), QStringList{blad});
            QVERIFY(dialog.isVisible());
        };
        sprawdz(QDate(2025, 7, 1), QDate(2025, 6, 1), KoniecPrzedPoczatkiem);
        sprawdz(QDate(2025, 7, 1), QDate(2025, 8, 31), BezGrupy);
        grupa->setCurrentIndex(grupa->findData(B));
        sprawdz(QDate(2025, 5, 1), QDate(2025, 8, 31), Naklada); // starts inside
        sprawdz(QDate(2024, 8, 1), QDate(2024, 9, 30), Naklada); // ends inside
        sprawdz(QDate(2024, 8, 1), QDate(2025, 8, 31), Naklada); // around
        QCOMPARE(okresyW(tr, Ola).size(), 1);

        // Tuesday 1 to Friday 4 July 2025 in group B: four days of journal at B's hours.
        od->setDate(QDate(2025, 7, 1));
        do_->setDate(QDate(2025, 7, 4));
        boxes.Clear();
        ok->click();
        QVERIFY(boxes.Texts().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.DziennikZalozony());
        QCOMPARE(dialog.Record().idGrupy, B);
        QVERIFY(dialog.Record().idDzieciGrupy > 0);
        QCOMPARE(okresyW(tr, Ola),
                 (QStringList{QStringLiteral("101|2024-09-01|2025-06-30"),
                              QStringLiteral("102|2025-07-01|2025-07-04")}));
        fdb::Query q(tr,
                     QStringLiteral("SELECT COUNT(*), MIN(OBECNEODGODZINY), MAX(OBECNEDOGODZINY) FROM "
                                    "DZIENNIKOBECNOSC WHERE IDDZIECKA = 101 AND NIEOBECNY = 0"));
        q.execute();
        QCOMPARE(q.field(0).asInt(), 4);
        QCOMPARE(q.field(1).asTime(), QTime(8, 0));
        QCOMPARE(q.field(2).asTime(), QTime(13, 0));
        q.close();
        // Nothing is committed by the dialog: the caller's transaction decides.
        QCOMPARE(okresy(Ola).size(), 1);
        tr.rollback();
    }

    void dialogPrzeniesienia()
    {
        TScriptedMessageBoxes boxes;
        T_frmKartotekaDzieciZmianaGrupy dialog(fac.session());
        dialog.SetIdBiezacejGrupy(A);
        dialog.SetMinimalnaData(Od);
        dialog.SetMaksymalnaData(Do);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Przeniesienie dziecka do innej grupy"));
        auto *grupa = dialog.findChild<QComboBox *>(QStringLiteral("cbxGrupa"));
        // The other groups, the deleted one last; the first chosen.
        QCOMPARE(grupa->count(), 2);
        QCOMPARE(grupa->itemText(1), QStringLiteral("C"));
        QCOMPARE(dialog.IdGrupy(), B);
        QCOMPARE(dialog.DataZakonczenia(), QDate::currentDate());
        auto *data = dialog.findChild<QDateEdit *>(QStringLiteral("deDataZakonczenia"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOK"));

        grupa->setCurrentIndex(-1);
        data->setDate(QDate(2025, 3, 15));
        ok->click();
        QCOMPARE(boxes.Last().Text, QStringLiteral("Nie wybrano nowej grupy"));
        grupa->setCurrentIndex(0);
        for (const QDate &d : {Od, Do}) {
            data->setDate(d);
            ok->click();
            QCOMPARE(boxes.Last().Text, ZakresStalego);
            QVERIFY(dialog.isVisible());
        }
        data->setDate(QDate(2025, 3, 15));
        const int pokazane = int(boxes.Shown().size());
        ok->click();
        QCOMPARE(int(boxes.Shown().size()), pokazane);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // Discharge: no group to choose, the present one stays.
        T_frmKartotekaDzieciZmianaGrupy wypisanie(fac.session());
        wypisanie.SetIdBiezacejGrupy(A);
        wypisanie.UstawKontrolkiDoWypisaniaDziecka();
        wypisanie.ZakanczanieUczestnictwa();
        wypisanie.show();
        QCOMPARE(wypisanie.windowTitle(), QStringLiteral("Zakończenie uczestnictwa"));
        QVERIFY(!wypisanie.findChild<QComboBox *>(QStringLiteral("cbxGrupa"))->isVisible());
        QCOMPARE(wypisanie.IdGrupy(), A);
    }

    // The tab: admission through the dialog (the child's name shown, the journal filled and told),
    // then a transfer; all in the child window's transaction.
    void zakladkaPrzyjecieIPrzeniesienie()
    {
        TScriptedMessageBoxes boxes;
        ustawMiesiac(7, 2025);
        fdb::Transaction tr(fac.session().database());
        tr.start();
        QStringList zdania;
        ChildParticipationTab tab(fac.session(), tr, [&zdania](const QString &z) {
            zdania << z;
            return true;
        });
        tab.SetChild(Ola, false, QStringLiteral("Kowalska"));
        tab.Reload();
        QSignalSpy dziennik(&tab, &ChildParticipationTab::journalChanged);
        auto *grid = tab.findChild<TGrid *>(QStringLiteral("grdUczestnictwo"));
        QCOMPARE(grid->visibleRowCount(), 1);

        QString nazwa;
        onNextModal<T_frmKartotekaDzieciGrupa>([&nazwa](T_frmKartotekaDzieciGrupa *w) {
            nazwa = w->findChild<QLabel *>(QStringLiteral("lblDziecko"))->text();
            // The proposal: the school year 2025/2026 in the group of the current row.
            QCOMPARE(w->findChild<QDateEdit *>(QStringLiteral("deUczestniczyOd"))->date(), QDate(2025, 9, 1));
            QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cbxGrupa"))->currentData().toInt(), A);
            w->findChild<QDateEdit *>(QStringLiteral("deUczestniczyDo"))->setDate(QDate(2025, 9, 5));
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        tab.findChild<QPushButton *>(QStringLiteral("btnPrzyjmij"))->click();
        QCOMPARE(nazwa, QStringLiteral("Kowalska"));
        QCOMPARE(zdania,
                 QStringList{QStringLiteral("Aby przypisać dziecko do grupy, należy zapisać dane dziecka.")});
        QCOMPARE(dziennik.count(), 1);
        QCOMPARE(grid->visibleRowCount(), 2);
        QCOMPARE(okresyW(tr, Ola).last(), QStringLiteral("101|2025-09-01|2025-09-05"));

        // The transfer of the current (new) row on Wednesday 3 September.
        onNextModal<T_frmKartotekaDzieciZmianaGrupy>([](T_frmKartotekaDzieciZmianaGrupy *w) {
            w->findChild<QDateEdit *>(QStringLiteral("deDataZakonczenia"))->setDate(QDate(2025, 9, 3));
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        tab.findChild<QPushButton *>(QStringLiteral("btnPrzenies"))->click();
        QCOMPARE(okresyW(tr, Ola),
                 (QStringList{QStringLiteral("101|2024-09-01|2025-06-30"),
                              QStringLiteral("101|2025-09-01|2025-09-03"),
                              QStringLiteral("102|2025-09-04|2025-09-05")}));
        QCOMPARE(grid->visibleRowCount(), 3);
        // The filter shows the period of the day only.
        tab.findChild<QDateEdit *>(QStringLiteral("deNaDzien"))->setDate(QDate(2025, 9, 4));
        tab.findChild<QCheckBox *>(QStringLiteral("cbPokazTylkoGrupe"))->setChecked(true);
        QCOMPARE(grid->visibleRowCount(), 1);
        QVERIFY(boxes.Texts().isEmpty());
        // The tab never commits: the child window does.
        QCOMPARE(okresy(Ola).size(), 1);
        tr.rollback();
    }

    // Without the "Obce" right for another child the command stops before the save-first step;
    // a refused save-first step stops it before the dialog.
    void zakladkaPrawaIZapisNajpierw()
    {
        TScriptedMessageBoxes boxes;
        fdb::Transaction tr(fac.session().database());
        tr.start();
        bool zapisuj = true;
        int wywolania = 0;
        ChildParticipationTab tab(fac.session(), tr, [&](const QString &) {
            ++wywolania;
            return zapisuj;
        });
        tab.SetChild(Ola, false, QStringLiteral("Kowalska"));
        tab.Reload();
        TUzytkownik &op = fac.session().currentOperator();
        op.RemoveRight(TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki);
        tab.actPrzyjmijExecute();
        op.SetRight(TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki);
        QCOMPARE(wywolania, 0);
        QCOMPARE(boxes.Last().Text,
                 TUzytkownik::NoRightMessage(
                     TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki));

        // An own child needs the "Wlasne" right, which is held.
        tab.SetChild(Ola, true, QStringLiteral("Kowalska"));
        op.RemoveRight(TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki);
        zapisuj = false;
        tab.actPrzyjmijExecute(); // no dialog: the save-first step refused
        op.SetRight(TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki);
        QCOMPARE(wywolania, 1);
        QCOMPARE(okresyW(tr, Ola).size(), 1);
        tr.rollback();
    }

    void zakladkaUsuniecie()
    {
        TScriptedMessageBoxes boxes;
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ChildParticipationTab tab(fac.session(), tr, [](const QString &) { return true; });
        tab.SetChild(Ola, true, QStringLiteral("Kowalska"));
        tab.Reload();
        boxes.Answer(mrNo);
        tab.actUsunExecute();
        QCOMPARE(boxes.Last().Text,
                 QStringLiteral(
                     "Na pewno usunąć dziecko z tej grupy?\r\n\r\nUwaga!\r\n1. Nie usuwaj dziecka z grupy, "
                     "gdy przestaje chodzić do placówki! (użyj wtedy przycisku \"Wypisz dziecko z "
                     "grupy/placówki\")\r\n2. Nie usuwaj dziecka z grupy, gdy zostało przeniesione do "
                     "innej grupy (użyj wtedy przycisku \"Przenieś dziecko do innej grupy\")\r\n\r\nUsuń "
                     "dziecko z grupy tylko w przypadku pomyłki."));
        QCOMPARE(boxes.Last().Caption, QStringLiteral("Usunięcie dziecka z grupy"));
        QCOMPARE(okresyW(tr, Ola).size(), 1);
        boxes.Answer(mrYes);
        tab.actUsunExecute();
        QVERIFY(okresyW(tr, Ola).isEmpty());
        QCOMPARE(tab.findChild<TGrid *>(QStringLiteral("grdUczestnictwo"))->visibleRowCount(), 0);
        QVERIFY(!tab.findChild<QPushButton *>(QStringLiteral("btnUsun"))->isEnabled());
        tr.rollback();
    }
};

FEDMIR_TEST_MAIN(TestParticipation)
#include "test_participation.moc"
