// Group participation on a real facility: the repository's transfer, discharge, edit and the
// admission proposal (the overlap rules: test_okresuczestnictwa); the child window's
// participation tab pressed as a user does, through the participation and transfer dialogs, with
// its rights, save-first step, removal question and journal, compared with what is committed.
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "records/participation/ParticipationRepository.h"
#include "records/ui/ChildParticipationTab.h"
#include "records/ui/T_frmKartotekaDzieciDodaj.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Expected when a period shares days with another one of the same child. The dialog test compares
// the whole text, so a reworded message has to be changed here too.
const QString Naklada = QStringLiteral(
    "Dziecko uczęszcza już do jakiejś grupy w tym okresie. Dziecko może uczęszczać tylko do jednej grupy "
    "jednocześnie.");
const QString KoniecPrzedPoczatkiem = QStringLiteral(
    "Data wypisania/zakończenia uczestnictwa musi być późniejsza niż data przyjęcia/rozpoczęcia "
    "uczestnictwa");
const QString ZakresStalego = QStringLiteral(
    "Data zakończenia uczestnictwa/wypisania musi być w zakresie od 2.09.2024 do 29.06.2025");

// Groups A (101, 7:30-15:00), B (102, 8:00-13:00), C (103, deleted). Ola (101) attends A from
// 1 September 2024 to 30 June 2025 (her second year, 6 hours, snack, contract "U/7").
constexpr int A = 101, B = 102, C = 103;
// The same number as group A, but a key of DZIECI, not of GRUPY. The SQL in staly() and in the
// journal check writes it out as 101.
constexpr int Ola = 101;
// Od and Do repeat the dates that init() inserts as text, and staly() searches by the first of
// them, so all of these change together.
const QDate Od(2024, 9, 1);
const QDate Do(2025, 6, 30);

} // namespace

// One facility is opened for the whole run, and init() puts the participation rows back before
// each test. Repository tests open their own transaction and commit it; window tests press buttons
// and leave the commit to the child window's OK. Both then compare okresy(), which reads committed
// rows, with pipe-separated text.
class TestParticipation : public QObject
{
    Q_OBJECT

    TestFacility fac;

    // Key of the fixed period, looked up by child and start date because init() inserts the row
    // anew without naming a key. It reads committed data, so a change still open in a test's
    // transaction does not affect it. With no such row the empty list gives an empty string and
    // the result is 0.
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
        // COALESCE turns a missing reason into empty text, so a period without one ends in a bare
        // "|". The order by start date lets tests compare the whole list and use first() and
        // last().
        return fac.committed(
            QStringLiteral(
                "SELECT IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, KTORYROK, KWALIFIKACJAGODZIN, "
                "KWALIFIKACJAPODWIECZOREK, NUMERUMOWY, COALESCE(PRZYCZYNAWYPISANIA, '') FROM DZIECIGRUPY "
                "WHERE IDDZIECKA = ")
            + QString::number(dziecko) + QStringLiteral(" ORDER BY UCZESTNICZYOD"));
    }

    // Reads through the caller's transaction and so sees changes not yet committed, which okresy()
    // cannot. A refused transfer is checked with both: here for a half-done write, there for what
    // the commit kept.
    static QStringList okresyW(fdb::Transaction &tr, int dziecko)
    {
        QStringList wynik;
        for (const ParticipationRecord &r : ParticipationRepository(tr).list(dziecko))
            wynik << QStringLiteral("%1|%2|%3")
                         .arg(r.idGrupy)
                         .arg(r.uczestniczyOd.toString(Qt::ISODate), r.uczestniczyDo.toString(Qt::ISODate));
        return wynik;
    }

    // Writes the row directly, past the repository and its overlap check. Hours, meals and
    // contract are not set, so tests compare only the leading fields of such a row. Its callers
    // use it before they start their own transaction.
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

    // The child window on `dziecko` (0: a new child), loaded and shown on its participation tab.
    std::unique_ptr<T_frmKartotekaDzieciDodaj> oknoDziecka(int dziecko)
    {
        // A failed Load() gives a null pointer, which each test checks before it touches the
        // window. The caller owns the window, and it is destroyed when the pointer goes out of
        // scope.
        auto okno = std::make_unique<T_frmKartotekaDzieciDodaj>(fac.session(), dziecko);
        if (!okno->Load())
            return nullptr;
        okno->initializeWindow();
        okno->show();
        okno->findChild<QTabWidget *>(QStringLiteral("pcDziecko"))->setCurrentWidget(zakladka(*okno));
        return okno;
    }
    static ChildParticipationTab *zakladka(QWidget &okno)
    {
        return okno.findChild<ChildParticipationTab *>();
    }
    // Looks inside the tab only; the window's own buttons, such as btnOK, are searched for on the
    // window itself. The name has to match the button's object name, because callers click the
    // result directly.
    static QPushButton *przycisk(QWidget &okno, const char *name)
    {
        return zakladka(okno)->findChild<QPushButton *>(QLatin1String(name));
    }
    // Counts the rows the user sees, including changes that are not committed yet. Set against
    // okresy(), it shows whether a command has reached the database or only the window.
    static int wiersze(QWidget &okno)
    {
        return zakladka(okno)->findChild<Grid *>(QStringLiteral("grdUczestnictwo"))->visibleRowCount();
    }

    // Changes the session's settings in place, so the month stays set for later tests until init()
    // resets it. The admission proposal takes its school year from this month.
    void ustawMiesiac(int miesiac, int rok)
    {
        fac.session().settings().setBiezacyMiesiac(miesiac);
        fac.session().settings().setBiezacyRok(rok);
    }

private Q_SLOTS:
    // Runs once, before all tests. Groups and children stay as inserted here, and the last test
    // relies on there being exactly two children.
    void initTestCase()
    {
        // open() reports failure as text, so an empty string means the facility is ready, and a
        // failure shows its reason in the test output.
        QCOMPARE(fac.open(QStringLiteral("participation")), QString());
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, GODZINAROZPOCZECIA, GODZINAZAKONCZENIA, "
                           "USUNIETA) VALUES (101, 'A', '07:30', '15:00', 0)"));
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, GODZINAROZPOCZECIA, GODZINAZAKONCZENIA, "
                           "USUNIETA) VALUES (102, 'B', '08:00', '13:00', 0)"));
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (103, 'C', 1)"));
        // Only the first element names std::pair; the element type is deduced from it and the
        // second brace list is converted. Both children are called Ola, so the surname tells them
        // apart.
        for (const auto &[id, nazwisko] : {std::pair{101, "Kowalska"}, {102, "Nowak"}})
            fac.exec(QStringLiteral(
                         "INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, USUNIETY, USUNIETYBEZPOWROTNIE) "
                         "VALUES (:ID, :N, 'Ola', 0, 0)"),
                     {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QString::fromUtf8(nazwisko)}});
    }

    void cleanupTestCase() { fac.close(); }

    // Runs before every test function and every data row. The tests commit, so rows left by one
    // would otherwise overlap the periods of the next or be counted in its journal. Operator
    // rights are not reset here; a test that takes one away gives it back itself.
    void init()
    {
        fac.exec(QStringLiteral("DELETE FROM DZIECIGRUPY"));
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKOBECNOSC"));
        fac.exec(QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO, "
                                "KTORYROK, KWALIFIKACJAGODZIN, "
                                "KWALIFIKACJASNIADANIE, KWALIFIKACJAOBIAD, KWALIFIKACJAPODWIECZOREK, "
                                "NUMERUMOWY) VALUES (101, 101, "
                                "'2024-09-01', '2025-06-30', 2, 6, 1, 1, 1, 'U/7')"));
        // March 2025 lies in the school year 2024/2025, so an admission proposes 1 September 2024,
        // which is Od and collides with the fixed period.
        ustawMiesiac(3, 2025);
    }

    // A transfer on 15 March: the old period ends that day with the reason, the new group takes
    // over the next day until the old end, with everything else copied and no reason.
    void przeniesienie15Marca()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        // The result is the key of the new period. The commit has to come before okresy(), which
        // would otherwise still show the single old row.
        const int nowy = ParticipationRepository(tr).transfer(staly(), QDate(2025, 3, 15), B,
                                                              QStringLiteral("Prośba rodziców"));
        tr.commit();
        QVERIFY(nowy > 0);
        QCOMPARE(okresy(Ola),
                 (QStringList{QStringLiteral("101|2024-09-01|2025-03-15|2|6|1|U/7|Prośba rodziców"),
                              QStringLiteral("102|2025-03-16|2025-06-30|2|6|1|U/7|")}));
    }

    // The first three rows name a valid group and a day outside the allowed range, the two end
    // days included. The last row has a valid day and group 0, so the missing group is the only
    // reason left to refuse.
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
        // A try block instead of QVERIFY_THROWS_EXCEPTION, because the message is compared too.
        // QFAIL returns from the test, so an accepted transfer does not go on to the checks below.
        try {
            ParticipationRepository(tr).transfer(staly(), dzien, grupa, QStringLiteral("x"));
            QFAIL("the transfer was accepted");
        } catch (const RecordRefusedError &e) {
            QCOMPARE(e.message(), blad);
        }
        // The transaction is read first and then committed, not rolled back. Anything the refused
        // transfer had written before throwing would show up here or in the final comparison with
        // the rows read at the start.
        QCOMPARE(okresyW(tr, Ola), QStringList{QStringLiteral("101|2024-09-01|2025-06-30")});
        tr.commit();
        QCOMPARE(okresy(Ola), przed);
    }

    void wypisanie()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ParticipationRepository repo(tr);
        // A discharge on the period's own last day is refused, as a transfer is. The refusal
        // leaves the transaction usable, and the discharge on 31 January goes through in it,
        // changing just the end date and the reason.
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError, repo.discharge(staly(), Do, QStringLiteral("x")));
        repo.discharge(staly(), QDate(2025, 1, 31), QStringLiteral("Przeprowadzka"));
        tr.commit();
        QCOMPARE(okresy(Ola),
                 QStringList{QStringLiteral("101|2024-09-01|2025-01-31|2|6|1|U/7|Przeprowadzka")});
    }

    // Without a child the period is checked first (nothing to overlap), the child asked for last.
    void przyjecieBezDziecka()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        // The defaults fill the remaining fields, and the child and both dates are then
        // overwritten. The four numbers are first month, last month, first year and last year.
        ParticipationRecord r = ParticipationRepository(tr).admissionDefaults(Ola, B, {9, 6, 2025, 2026});
        r.idDziecka = 0;
        // Start 30 June 2025 and end 1 September 2024 are the wrong way round, and the child is
        // missing as well. The message about the dates shows which check comes first.
        r.uczestniczyOd = Do;
        r.uczestniczyDo = Od;
        try {
            ParticipationRepository(tr).save(r);
            QFAIL("a period without a child was stored");
        } catch (const RecordRefusedError &e) {
            QCOMPARE(e.message(), KoniecPrzedPoczatkiem);
        }
        // These are exactly the dates of Ola's stored period, yet no overlap is reported: with
        // child 0 there are no periods to collide with, so the missing child is what remains.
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
        // The new range, 1 September to 29 June, lies wholly inside the stored row of the same
        // period. Saving works only because the overlap check leaves out the record being saved.
        stary.uczestniczyDo = QDate(2025, 6, 29);
        repo.save(stary);
        // The list runs by start date, so the last entry is the summer period. The first period
        // now ends on 29 June, so a start on 15 June would share the days 15 to 29 June with it.
        ParticipationRecord wakacje = repo.list(Ola).last();
        wakacje.uczestniczyOd = QDate(2025, 6, 15);
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError, repo.save(wakacje));
        tr.commit();
        QCOMPARE(okresy(Ola).first(), QStringLiteral("101|2024-09-01|2025-06-29|2|6|1|U/7|"));
        // Only the beginning is compared, because okres() leaves hours, meals and contract unset.
        // The unchanged 1 July shows that the refused edit wrote nothing.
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
        // With the row from init() the child has three periods, stored with the years 2, 1 and 1.
        // The expected fourth year therefore comes from counting periods; the highest stored year
        // plus one would give 3.
        okres(Ola, B, QDate(2023, 9, 1), QDate(2024, 6, 30));
        okres(Ola, B, QDate(2022, 9, 1), QDate(2023, 6, 30));
        ustawMiesiac(miesiac, rok);
        fdb::Transaction tr(fac.session().database());
        tr.start();
        // For June 2024 the proposal covers the same dates as one of the periods just inserted and
        // is still returned. Overlaps are checked on saving, not here.
        const ParticipationRecord r = ParticipationRepository(tr).admissionDefaults(
            Ola, A, rokSzkolnyMiesiacaRozliczeniowego(fac.session().settings()));
        tr.commit();
        QCOMPARE(r.uczestniczyOd, od);
        QCOMPARE(r.uczestniczyDo, do_);
        QCOMPARE(r.ktoryRok, 4); // three periods so far
        QCOMPARE(r.idGrupy, A);
        // Fixed defaults, not a copy of an earlier period: the stored one has 6 hours and a snack,
        // the proposal 8 hours and no snack.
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
        // With a day given, the list keeps the periods that contain it. 1 July is the first day of
        // the second period, so the start day counts as inside.
        const QList<ParticipationRecord> wDniu = repo.list(Ola, QDate(2025, 7, 1));
        QCOMPARE(wDniu.size(), 1);
        QCOMPARE(wDniu.first().nazwaGrupy, QStringLiteral("B"));

        QCOMPARE(repo.groupOnDay(Ola, QDate(2025, 3, 1)), A);
        // The third argument names a period to ignore. Without the fixed one nothing covers 1
        // March, and -1 stands for no group, as it does for 1 September, the day after the last
        // period ends.
        QCOMPARE(repo.groupOnDay(Ola, QDate(2025, 3, 1), staly()), -1);
        QCOMPARE(repo.groupOnDay(Ola, QDate(2025, 9, 1)), -1);

        QCOMPARE(repo.groupHours(A), (GroupHours{QTime(7, 30), QTime(15, 0)}));
        // Group 999 does not exist. Without settings its hours are midnight to midnight; with
        // settings passed in, the default hours 8:00 to 13:00 take over.
        QCOMPARE(repo.groupHours(999), (GroupHours{QTime(0, 0), QTime(0, 0)}));
        QCOMPARE(repo.groupHours(999, &fac.session().settings()), (GroupHours{QTime(8, 0), QTime(13, 0)}));
        tr.commit();
    }

    // Admission through the child window's tab: the tab shows the child's period from the start;
    // the dialog names the child, proposes the settlement month's school year in the group of the
    // current row (which overlaps: refused, the dialog stays open), then a July period in B is
    // accepted with its journal. Nothing is committed until the child window's OK.
    void admissionThroughTheChildWindow()
    {
        ScriptedMessageBoxes boxes;
        const auto okno = oknoDziecka(Ola);
        QVERIFY(okno);
        QCOMPARE(wiersze(*okno), 1);
        QSignalSpy dziennik(zakladka(*okno), &ChildParticipationTab::journalChanged);
        QString nazwa;
        QDate proponowany;
        QStringList odmowy;
        // The handler has to be set before the click, because the click opens the modal dialog and
        // returns only once it is closed. Values are copied into locals, since the dialog is
        // finished by the time they are compared.
        onNextModal<T_frmKartotekaDzieciGrupa>([&](T_frmKartotekaDzieciGrupa *w) {
            nazwa = w->findChild<QLabel *>(QStringLiteral("lblDziecko"))->text();
            proponowany = w->findChild<QDateEdit *>(QStringLiteral("deUczestniczyOd"))->date();
            QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cbxGrupa"))->currentData().toInt(), A);
            QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("cbZalozDziennik"))->isChecked());
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            // Copied between the two presses of OK. The same single message in the full list
            // afterwards shows that the second press raised no further one.
            odmowy = boxes.texts();
            QVERIFY(w->isVisible());
            // Tuesday 1 to Friday 4 July 2025 in group B.
            auto *grupa = w->findChild<QComboBox *>(QStringLiteral("cbxGrupa"));
            // Selected through the item's data, the group's key, so the test does not depend on
            // the order of the list.
            grupa->setCurrentIndex(grupa->findData(B));
            w->findChild<QDateEdit *>(QStringLiteral("deUczestniczyOd"))->setDate(QDate(2025, 7, 1));
            w->findChild<QDateEdit *>(QStringLiteral("deUczestniczyDo"))->setDate(QDate(2025, 7, 4));
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        przycisk(*okno, "btnPrzyjmij")->click();
        QCOMPARE(nazwa, QStringLiteral("Kowalska Ola"));
        QCOMPARE(proponowany, Od);
        QCOMPARE(odmowy, QStringList{Naklada});
        QCOMPARE(boxes.texts(), QStringList{Naklada});
        QCOMPARE(dziennik.count(), 1);
        QCOMPARE(wiersze(*okno), 2);
        // The grid already shows two periods while the database still holds one, because the
        // admission waits in the window's open transaction.
        QCOMPARE(okresy(Ola).size(), 1);

        okno->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        // The new row carries the admission defaults: second year (one earlier period plus one), 8
        // hours, no snack and no contract number.
        QCOMPARE(okresy(Ola),
                 (QStringList{QStringLiteral("101|2024-09-01|2025-06-30|2|6|1|U/7|"),
                              QStringLiteral("102|2025-07-01|2025-07-04|2|8|0||")}));
        // Four present days, one for each day from 1 to 4 July. The equal expected hours come from
        // group B, 8:00 to 13:00, and not from the 8 hours of the period.
        QCOMPARE(
            fac.committed(QStringLiteral("SELECT COUNT(*), MIN(OBECNEODGODZINY), MAX(OBECNEDOGODZINY) FROM "
                                         "DZIENNIKOBECNOSC WHERE IDDZIECKA = 101 AND NIEOBECNY = 0")),
            QStringList{QStringLiteral("4|08:00:00|13:00:00")});
    }

    // "Edytuj", "Przenieś", "Wypisz" and "Usuń" pressed on the tab: the hours changed, a transfer
    // on 15 March (the transfer dialog offers the other groups, the deleted one last, and refuses
    // a day outside the period), the discharge of the new period, the removal of the old one
    // (asked, "Nie" keeps it); OK commits what is left.
    void editTransferDischargeAndRemoveThroughTheChildWindow()
    {
        ScriptedMessageBoxes boxes;
        const auto okno = oknoDziecka(Ola);
        QVERIFY(okno);
        // When a period is edited, the option to create a journal is hidden. The 5 hours set here
        // turn up again in the final row, because the later transfer copies them from the edited
        // period.
        onNextModal<T_frmKartotekaDzieciGrupa>([](T_frmKartotekaDzieciGrupa *w) {
            QVERIFY(!w->findChild<QCheckBox *>(QStringLiteral("cbZalozDziennik"))->isVisible());
            w->findChild<QSpinBox *>(QStringLiteral("seKwalifikacjaGodzin"))->setValue(5);
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        przycisk(*okno, "btnEdytuj")->click();

        QStringList grupy;
        onNextModal<T_frmKartotekaDzieciZmianaGrupy>([&](T_frmKartotekaDzieciZmianaGrupy *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Przeniesienie dziecka do innej grupy"));
            auto *grupa = w->findChild<QComboBox *>(QStringLiteral("cbxGrupa"));
            for (int i = 0; i < grupa->count(); ++i)
                grupy << grupa->itemText(i);
            QCOMPARE(w->IdGrupy(), B);
            // The proposed end day is today, not a day of the settlement month, so the test sets
            // its own dates.
            QCOMPARE(w->dataZakonczenia(), QDate::currentDate());
            auto *data = w->findChild<QDateEdit *>(QStringLiteral("deDataZakonczenia"));
            data->setDate(Od);
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            QVERIFY(w->isVisible());
            data->setDate(QDate(2025, 3, 15));
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        przycisk(*okno, "btnPrzenies")->click();
        // Group A is missing because the child is already in it. The deleted group C is still
        // offered, after B.
        QCOMPARE(grupy, (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(boxes.texts(), QStringList{ZakresStalego});
        QCOMPARE(wiersze(*okno), 2);

        // The current row is the new period.
        bool bezGrupy = false;
        // The same dialog class serves the discharge, with another title and the group choice
        // hidden. No row is selected first, as the transfer leaves the grid on the new period; 31
        // May lies inside its range of 16 March to 30 June.
        onNextModal<T_frmKartotekaDzieciZmianaGrupy>([&bezGrupy](T_frmKartotekaDzieciZmianaGrupy *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Zakończenie uczestnictwa"));
            bezGrupy = !w->findChild<QComboBox *>(QStringLiteral("cbxGrupa"))->isVisible();
            w->findChild<QDateEdit *>(QStringLiteral("deDataZakonczenia"))->setDate(QDate(2025, 5, 31));
            w->findChild<QPlainTextEdit *>(QStringLiteral("mePrzyczynaWypisania"))
                ->setPlainText(QStringLiteral("Przeprowadzka"));
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        przycisk(*okno, "btnWypisz")->click();
        QVERIFY(bezGrupy);

        auto *grid = zakladka(*okno)->findChild<Grid *>(QStringLiteral("grdUczestnictwo"));
        // Removal acts on the current row, so the selection moves back to the old period, the
        // first by start date.
        QVERIFY(grid->setCurrentSourceRow(0));
        // The answer has to be set before the click, because the question is asked and answered
        // while the click is still running.
        boxes.answer(mrNo);
        przycisk(*okno, "btnUsun")->click();
        QCOMPARE(boxes.last().Caption, QStringLiteral("Usunięcie dziecka z grupy"));
        QCOMPARE(wiersze(*okno), 2);
        boxes.answer(mrYes);
        przycisk(*okno, "btnUsun")->click();
        QCOMPARE(wiersze(*okno), 1);

        okno->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        // All four commands are committed together by the one OK. What remains is the transferred
        // period with the edited 5 hours, the copied contract and the discharge's end date and
        // reason.
        QCOMPARE(okresy(Ola),
                 QStringList{QStringLiteral("102|2025-03-16|2025-05-31|2|5|1|U/7|Przeprowadzka")});
    }

    // A command stops before its dialog without the right of the pair (the child is not one of
    // the operator's own) and when the child window cannot save the child first (no name yet).
    void rightAndSaveFirstStopTheCommand()
    {
        ScriptedMessageBoxes boxes;
        TUzytkownik &op = fac.session().currentOperator();
        {
            const auto okno = oknoDziecka(Ola);
            QVERIFY(okno);
            // Taken away after the window has loaded, so the right is checked when the button is
            // pressed, not just when the window opens.
            op.RemoveRight(TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki);
            const bool otwarte = opensModal<T_frmKartotekaDzieciGrupa>(
                [&] { przycisk(*okno, "btnPrzyjmij")->click(); });
            // Given back before the first check: a failed QVERIFY leaves the function at once, and
            // later tests would then run without the right.
            op.SetRight(TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki);
            QVERIFY(!otwarte);
            QCOMPARE(boxes.texts(),
                     QStringList{TUzytkownik::noRightMessage(
                         TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki)});
        }
        // Forgets the message about the right, so that the comparison below sees only what the new
        // child's window reports.
        boxes.Clear();
        const auto nowe = oknoDziecka(0);
        QVERIFY(nowe);
        QVERIFY(!opensModal<T_frmKartotekaDzieciGrupa>([&] { przycisk(*nowe, "btnPrzyjmij")->click(); }));
        QCOMPARE(
            boxes.texts(),
            QStringList{QStringLiteral("Aby przypisać dziecko do grupy, należy zapisać dane dziecka. Aby to "
                                       "zrobić uzupełnij:\r\nPodaj nazwisko i imię dziecka\r\n\r\n")});
        // The id is still 0 and the table still holds the two children from initTestCase(), so the
        // stopped command left no half-saved child behind.
        QCOMPARE(nowe->IdDziecka(), 0);
        QCOMPARE(fac.committed(QStringLiteral("SELECT COUNT(*) FROM DZIECI")),
                 QStringList{QStringLiteral("2")});
    }
};

// These tests open real windows and so need the main function with a GUI, unlike the guiless one
// used for plain calculations.
FEDMIR_TEST_MAIN(TestParticipation)
#include "test_participation.moc"
