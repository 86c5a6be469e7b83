// The bulk admission for the next period: the rows it proposes, the run as a job (a second run adds
// nothing, a stop after k children leaves k, rights and overlaps skip and list children, a
// database error ends it keeping what was written, the journal of working days at the group's
// hours), its window's checks and the children list's command that runs it.
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/jobs/Job.h"
#include "core/settings/TKonfiguracja.h"
#include "records/admission/BulkAdmissionJob.h"
#include "records/ui/T_frmKartotekaDzieci.h"
#include "records/ui/T_frmZbioroweDodawanieUczestnictwaWGrupie.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridTableModel.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// Groups A (101, 7:30-15:00), B (102), C (103). Children 101-106; Ola (101) attended A in
// 2024/2025 (second year, 6 hours, snack), Jan (102) attends C until 30 June 2025, the others
// have no period.
constexpr int A = 101, B = 102, C = 103;
const QDate Dzis(2025, 3, 17);
const TWybranyZakresDat Rok2025{9, 6, 2025, 2026};

} // namespace

class TestBulkAdmission : public QObject
{
    Q_OBJECT

    TestFacility fac;

    QStringList okresy(int dziecko) const
    {
        return fac.committed(
            QStringLiteral("SELECT IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, KTORYROK, KWALIFIKACJAGODZIN "
                           "FROM DZIECIGRUPY WHERE IDDZIECKA = ")
            + QString::number(dziecko) + QStringLiteral(" ORDER BY UCZESTNICZYOD"));
    }

    int nowychOkresow() const
    {
        return fac
            .committed(QStringLiteral("SELECT COUNT(*) FROM DZIECIGRUPY WHERE UCZESTNICZYOD = '2025-09-01'"))
            .value(0)
            .toInt();
    }

    static BulkAdmissionRow wiersz(int dziecko, int grupa, bool dziennik = false)
    {
        BulkAdmissionRow w;
        w.nazwiskoImie = QStringLiteral("Dziecko %1").arg(dziecko);
        w.okres.idDziecka = dziecko;
        w.okres.idGrupy = grupa;
        w.okres.uczestniczyOd = Rok2025.pierwszyDzien();
        w.okres.uczestniczyDo = Rok2025.ostatniDzien();
        w.dziennik = dziennik;
        return w;
    }

    BulkAdmissionOrder zlecenie(const QList<BulkAdmissionRow> &rows) const
    {
        BulkAdmissionOrder z;
        z.rows = rows;
        z.dzis = Dzis;
        return z;
    }

    // The run on this thread, on the facility's connection, reporting to `job`.
    BulkAdmissionResult uruchom(const BulkAdmissionOrder &z, Job &job)
    {
        BulkAdmissionResult wynik;
        fdb::Database &db = fac.session().database();
        job.runHere([&](JobContext &ctx) { wynik = runBulkAdmission(ctx, db, z); });
        return wynik;
    }

    BulkAdmissionResult uruchom(const BulkAdmissionOrder &z)
    {
        Job job;
        return uruchom(z, job);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("bulkadmission")), QString());
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, GODZINAROZPOCZECIA, GODZINAZAKONCZENIA, "
                           "USUNIETA) VALUES (101, 'A', '07:30', '15:00', 0)"));
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (102, 'B', 0)"));
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (103, 'C', 0)"));
        for (int id = 101; id <= 106; ++id)
            fac.exec(
                QStringLiteral(
                    "INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, USUNIETY, USUNIETYBEZPOWROTNIE) "
                    "VALUES (:ID, :N, 'Ola', 0, 0)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QStringLiteral("Kowalska%1").arg(id)}});
        // Wednesday 3 September 2025 is a day off.
        fac.exec(QStringLiteral(
            "INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY) VALUES ('2025-09-03', 1, 0)"));
    }

    void cleanupTestCase() { fac.close(); }

    void init()
    {
        fac.exec(QStringLiteral("DELETE FROM DZIECIGRUPY"));
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKOBECNOSC"));
        fac.exec(QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, "
                                "KTORYROK, KWALIFIKACJAGODZIN, "
                                "KWALIFIKACJASNIADANIE, KWALIFIKACJAOBIAD, KWALIFIKACJAPODWIECZOREK) VALUES "
                                "(101, 101, '2023-09-01', "
                                "'2024-06-30', 1, 8, 1, 1, 0)"));
        fac.exec(QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, "
                                "KTORYROK, KWALIFIKACJAGODZIN, "
                                "KWALIFIKACJASNIADANIE, KWALIFIKACJAOBIAD, KWALIFIKACJAPODWIECZOREK) VALUES "
                                "(101, 101, '2024-09-01', "
                                "'2025-06-30', 2, 6, 0, 1, 1)"));
        fac.exec(QStringLiteral(
            "INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, KTORYROK) "
            "VALUES (102, 103, '2024-09-01', '2025-06-30', 1)"));
    }

    // The latest period gives the group, the next year and the declarations; a child without any
    // gets the defaults; the list's order is kept and a key that is no child is left out.
    void wiersze()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        const QList<BulkAdmissionRow> w = bulkAdmissionRows(tr, {103, 101, 999}, Rok2025);
        tr.commit();
        QCOMPARE(w.size(), 2);
        const ParticipationRecord &bez = w.at(0).okres;
        QCOMPARE(bez.idDziecka, 103);
        QCOMPARE(bez.idGrupy, 0);
        QCOMPARE(bez.ktoryRok, 1);
        QCOMPARE(bez.kwalifikacjaGodzin, 8);
        QVERIFY(bez.kwalifikacjaSniadanie && bez.kwalifikacjaObiad && !bez.kwalifikacjaPodwieczorek);
        const ParticipationRecord &ola = w.at(1).okres;
        QCOMPARE(w.at(1).nazwiskoImie, QStringLiteral("Kowalska101 Ola"));
        QCOMPARE(ola.idGrupy, A);
        QCOMPARE(ola.ktoryRok, 3);
        QCOMPARE(ola.kwalifikacjaGodzin, 6);
        QVERIFY(!ola.kwalifikacjaSniadanie && ola.kwalifikacjaObiad && ola.kwalifikacjaPodwieczorek);
        QCOMPARE(ola.uczestniczyOd, QDate(2025, 9, 1));
        QCOMPARE(ola.uczestniczyDo, QDate(2026, 6, 30));
        QVERIFY(w.at(0).uzyj && w.at(0).dziennik);
    }

    // A second run overwrites the periods it wrote the first time (the same child and days)
    // instead of adding them again; unused rows are skipped even without a group.
    void drugiePrzebiegNieDodajeDuplikatow()
    {
        QList<BulkAdmissionRow> rows{wiersz(101, A), wiersz(103, B), wiersz(104, 0)};
        rows[2].uzyj = false;
        QCOMPARE(uruchom(zlecenie(rows)).przyjete, 2);
        rows[0].okres.kwalifikacjaGodzin = 5;
        const BulkAdmissionResult drugi = uruchom(zlecenie(rows));
        QCOMPARE(drugi.przyjete, 2);
        QVERIFY(drugi.odrzucone.isEmpty());
        QCOMPARE(nowychOkresow(), 2);
        QCOMPARE(okresy(101).last(), QStringLiteral("101|2025-09-01|2026-06-30|1|5"));
        QVERIFY(okresy(104).isEmpty());
    }

    void przerwaniePoKDzieciach_data()
    {
        QTest::addColumn<int>("k");
        QTest::newRow("before the first") << 0;
        QTest::newRow("after one") << 1;
        QTest::newRow("after three") << 3;
    }

    // The stop is asked for when the k-th child has been reported done: exactly k are written.
    void przerwaniePoKDzieciach()
    {
        QFETCH(int, k);
        QList<BulkAdmissionRow> rows;
        for (int id = 101; id <= 106; ++id)
            rows << wiersz(id, B);
        Job job;
        connect(&job, &Job::progressChanged, &job, [&job, k](int zrobione, int) {
            if (zrobione == k)
                job.cancel();
        });
        const BulkAdmissionResult wynik = uruchom(zlecenie(rows), job);
        QCOMPARE(job.outcome(), JobOutcome::Cancelled);
        QVERIFY(wynik.przerwane);
        QCOMPARE(wynik.przyjete, k);
        QCOMPARE(nowychOkresow(), k);
        QCOMPARE(int(job.records().size()), k);
    }

    // Present on every working day of the period at the group's hours; the day off and the weekend
    // get nothing; an entry already there stays as it was.
    void dziennikDniRobocze()
    {
        fac.exec(QStringLiteral(
            "INSERT INTO DZIENNIKOBECNOSC (IDDZIECKA, DATAOBECNOSCI, NIEOBECNY, OBECNEODGODZINY, "
            "NOTATKA) VALUES (103, '2025-09-02', 1, '09:00', 'katar')"));
        BulkAdmissionRow w = wiersz(103, A, true);
        w.okres.uczestniczyDo = QDate(2025, 9, 7); // Monday to Sunday
        BulkAdmissionRow bez = wiersz(104, A, false);
        QCOMPARE(uruchom(zlecenie({w, bez})).przyjete, 2);
        QCOMPARE(
            fac.committed(QStringLiteral(
                "SELECT DATAOBECNOSCI, NIEOBECNY, COALESCE(OBECNEODGODZINY, ''), COALESCE(OBECNEDOGODZINY, "
                "''), "
                "COALESCE(NOTATKA, '') FROM DZIENNIKOBECNOSC WHERE IDDZIECKA = 103 ORDER BY DATAOBECNOSCI")),
            (QStringList{QStringLiteral("2025-09-01|0|07:30:00.0000|15:00:00.0000|"),
                         QStringLiteral("2025-09-02|1|09:00:00.0000||katar"),
                         QStringLiteral("2025-09-04|0|07:30:00.0000|15:00:00.0000|"),
                         QStringLiteral("2025-09-05|0|07:30:00.0000|15:00:00.0000|")}));
        QVERIFY(
            fac.committed(QStringLiteral("SELECT 1 FROM DZIENNIKOBECNOSC WHERE IDDZIECKA = 104")).isEmpty());
    }

    // An operator with own group A and only the "Wlasne" right: Ola (in A today) is admitted, Jan
    // (in C) is skipped for the right; a period meeting Jan's present one is skipped as refused.
    void prawaINakladajaceSie()
    {
        BulkAdmissionRow jan = wiersz(102, B);
        BulkAdmissionOrder z = zlecenie({wiersz(101, A), jan, wiersz(103, B)});
        z.op.setOwnGroups({A});
        z.op.RemoveRight(TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki);
        z.dzis = QDate(2024, 10, 1);
        // Ola attends A on 1 October 2024; child 103 attends nothing, so it is someone else's.
        const BulkAdmissionResult wynik = uruchom(z);
        QCOMPARE(wynik.przyjete, 1);
        QCOMPARE(wynik.bezPrawa.size(), 2);
        QCOMPARE(wynik.bezPrawa.at(0).idDziecka, 102);
        QCOMPARE(wynik.bezPrawa.at(1).idDziecka, 103);
        QCOMPARE(nowychOkresow(), 1);

        jan.okres.uczestniczyOd = QDate(2025, 6, 1);
        const BulkAdmissionResult drugi = uruchom(zlecenie({jan, wiersz(104, B)}));
        QCOMPARE(drugi.przyjete, 1);
        QCOMPARE(drugi.odrzucone.size(), 1);
        QCOMPARE(drugi.odrzucone.first().idDziecka, 102);
        QCOMPARE(drugi.odrzucone.first().powod,
                 QStringLiteral(
                     "Dziecko uczęszcza już do jakiejś grupy w tym okresie. Dziecko może uczęszczać tylko "
                     "do jednej grupy jednocześnie."));
        QCOMPARE(okresy(102).size(), 1);
        const QString opis = bulkAdmissionSummary(drugi);
        QVERIFY2(opis.contains(QStringLiteral("\n- Dziecko 102: Dziecko uczęszcza już")), qPrintable(opis));
    }

    // The database refuses the second child's row (a contract number too long for its column):
    // the run ends there, saying so, and the first child's period stays.
    void bladBazyKonczyPrzebieg()
    {
        BulkAdmissionRow zly = wiersz(104, B);
        zly.okres.numerUmowy = QString(41, QLatin1Char('x'));
        Job job;
        const BulkAdmissionResult wynik = uruchom(zlecenie({wiersz(103, B), zly, wiersz(105, B)}), job);
        QCOMPARE(job.outcome(), JobOutcome::Done);
        QCOMPARE(wynik.przyjete, 1);
        QVERIFY(wynik.blad.startsWith(QStringLiteral("Dziecko 104: ")));
        QCOMPARE(job.records().last().kind, JobRecord::Kind::Error);
        QCOMPARE(okresy(103).size(), 1);
        QVERIFY(okresy(104).isEmpty());
        QVERIFY(okresy(105).isEmpty());
        QVERIFY(bulkAdmissionSummary(wynik).contains(wynik.blad));
    }

    // OK needs a group on every used row; "Anuluj" asks; the period menu sets all rows or one.
    void okno()
    {
        ScriptedMessageBoxes boxes;
        fac.session().settings().setBiezacyMiesiac(3);
        fac.session().settings().setBiezacyRok(2025);
        T_frmZbioroweDodawanieUczestnictwaWGrupie okno(fac.session());
        okno.AddChild(103);
        okno.AddChild(101);
        okno.ShowData();
        okno.show();
        QCOMPARE(okno.windowTitle(), QStringLiteral("Zbiorowe dodawanie uczestnictwa dzieci  w grupie"));
        QCOMPARE(okno.rows().size(), 2);
        QCOMPARE(okno.rows().at(0).okres.uczestniczyOd, QDate(2024, 9, 1)); // the school year of March 2025
        auto *ok = okno.findChild<QPushButton *>(QStringLiteral("btnOK"));
        ok->click();
        QCOMPARE(boxes.last().Text, QStringLiteral("Przypisz grupę wszystkim dzieciom"));
        QVERIFY(okno.isVisible());

        // The next school year for every row, then the coming holidays for the current one.
        auto *wszystkim = okno.findChild<QPushButton *>(QStringLiteral("btnZakresWszystkim"));
        wszystkim->menu()->findChild<QAction *>(QStringLiteral("actOkres2025"))->trigger();
        for (const BulkAdmissionRow &w : okno.rows())
            QCOMPARE(w.okres.uczestniczyDo, QDate(2026, 6, 30));
        auto *grid = okno.findChild<Grid *>(QStringLiteral("grdDzieci"));
        grid->setCurrentSourceRow(1);
        okno.findChild<QPushButton *>(QStringLiteral("btnZakresWybranemu"))
            ->menu()
            ->findChild<QAction *>(QStringLiteral("actOkres4"))
            ->trigger();
        QCOMPARE(okno.rows().at(1).okres.uczestniczyOd, QDate(2025, 7, 1));
        QCOMPARE(okno.rows().at(1).okres.uczestniczyDo, QDate(2025, 8, 31));
        QCOMPARE(okno.rows().at(0).okres.uczestniczyOd, QDate(2025, 9, 1));

        boxes.answer(mrNo);
        okno.findChild<QPushButton *>(QStringLiteral("btnAnuluj"))->click();
        QCOMPARE(boxes.last().Text, QStringLiteral("Na pewno anulować zbiorcze dodawanie uczestnictwa?"));
        QVERIFY(okno.isVisible());

        // The child without a group left out: OK.
        auto *model = grid->model();
        QVERIFY(model->setData(model->index(0, BulkAdmissionTableModel::Uzyj), int(Qt::Unchecked),
                               Qt::CheckStateRole));
        ok->click();
        QCOMPARE(okno.result(), int(QDialog::Accepted));
        QVERIFY(!okno.rows().at(0).uzyj);
    }

    // The children list's command: without either admission right it says so; on the archive tab
    // it does nothing; otherwise it offers the children listed, in the list's order, runs the
    // admission as a job and reads the list again (the new groups show on their first day).
    void poleceniePrzyjmijDzieciZListy()
    {
        ScriptedMessageBoxes boxes;
        fac.session().settings().setBiezacyMiesiac(7);
        fac.session().settings().setBiezacyRok(2025);
        // The active children by name: Adamczyk (103), Kowalska101, Kowalska102.
        fac.exec(QStringLiteral("UPDATE DZIECI SET USUNIETY = 1 WHERE IDDZIECKA > 103"));
        fac.exec(QStringLiteral("UPDATE DZIECI SET NAZWISKO = 'Adamczyk' WHERE IDDZIECKA = 103"));
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        QCOMPARE(list.kluczeWKolejnosci(), (QList<int>{103, 101, 102}));
        auto *przyjmij = list.findChild<QPushButton *>(QStringLiteral("btnPrzyjmij"));

        TUzytkownik &op = fac.session().currentOperator();
        op.RemoveRight(TRights::ur_KartotekaDzieci_WlasneUczeszczaniePrzyjecieDoGrupyPlacowki);
        op.RemoveRight(TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki);
        QVERIFY(!opensModal<T_frmZbioroweDodawanieUczestnictwaWGrupie>([przyjmij] { przyjmij->click(); }));
        op.SetRight(TRights::ur_KartotekaDzieci_WlasneUczeszczaniePrzyjecieDoGrupyPlacowki);
        op.SetRight(TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki);
        QCOMPARE(boxes.last().Text,
                 QStringLiteral("Nie posiadasz prawa do dodawania dzieci do placówki. Jeśli "
                                "uważasz, że prawo to jest Ci potrzebne, skontaktuj się z "
                                "administratorem programu."));

        auto *zakladki = list.findChild<QTabBar *>(QStringLiteral("tcKartoteka"));
        zakladki->setCurrentIndex(1);
        QVERIFY(!przyjmij->isEnabled());
        QVERIFY(!opensModal<T_frmZbioroweDodawanieUczestnictwaWGrupie>(
            [przyjmij] { QTest::mouseClick(przyjmij, Qt::LeftButton); }));
        zakladki->setCurrentIndex(0);

        list.findChild<QDateEdit *>(QStringLiteral("deNaDzien"))->setDate(QDate(2025, 9, 1));
        QList<int> oferowane;
        onNextModal<T_frmZbioroweDodawanieUczestnictwaWGrupie>(
            [&oferowane](T_frmZbioroweDodawanieUczestnictwaWGrupie *w) {
                for (const BulkAdmissionRow &r : w->rows())
                    oferowane << r.okres.idDziecka;
                auto *grid = w->findChild<Grid *>(QStringLiteral("grdDzieci"));
                auto *model = static_cast<BulkAdmissionTableModel *>(grid->model());
                model->setGroup(0, B, QStringLiteral("B"));
                w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            });
        przyjmij->click();
        QCOMPARE(oferowane, (QList<int>{103, 101, 102}));
        QCOMPARE(boxes.last().Text, QStringLiteral("Liczba dzieci, którym dodano uczestnictwo w grupie: 3."));
        QCOMPARE(okresy(101).last(), QStringLiteral("101|2025-09-01|2026-06-30|3|6"));
        QCOMPARE(okresy(103), QStringList{QStringLiteral("102|2025-09-01|2026-06-30|1|8")});
        // The list read again: each child's group on 1 September.
        auto *grid = list.findChild<Grid *>(QStringLiteral("grdDzieci"));
        const auto *model = static_cast<GridTableModel *>(grid->model());
        QStringList grupy;
        for (const int row : grid->visibleSourceRows())
            grupy << model->value(row, QStringLiteral("NAZWAGRUPY")).toString();
        QCOMPARE(grupy, (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));

        fac.exec(QStringLiteral("UPDATE DZIECI SET USUNIETY = 0, NAZWISKO = 'Kowalska' || IDDZIECKA"));
    }
};

FEDMIR_TEST_MAIN(TestBulkAdmission)
#include "test_bulkadmission.moc"
