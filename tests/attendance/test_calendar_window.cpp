// The days-off windows on a real facility database: adding, editing and removing a day off
// through the calendar window, the confirmation of removal, the statutory holidays of a year
// entered only after the user confirms them, the current-year filter and the rights.
#include "attendance/calendar/DniWolne.h"
#include "attendance/ui/AttendanceCommands.h"
#include "attendance/ui/T_frmKalendarzDniWolnych.h"
#include "attendance/ui/T_frmKalendarzDniWolnychDodaj.h"
#include "core/facility/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "support/AroundToday.h"
#include "support/ModalDriver.h"
#include "support/TestDb.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

// Each test drives the windows against the one facility opened in initTestCase(). Answers are
// prepared with okno() or ScriptedMessageBoxes before the click that asks for them, and the
// outcome is then read from the database, from the window's list or from both. The tests do not
// build on each other's days off, since init() empties SWIETA.
class TestCalendarWindow : public QObject
{
    Q_OBJECT

    TestFacility fac;

    // Gives one text per stored row of the date, its columns joined by bars: "1|0|Dzień dyrektora"
    // is a day off that is not a working day. A date without a row gives an empty list.
    QStringList dzien(const QDate &d)
    {
        return fac.committed(
            QStringLiteral("SELECT SWIETO, DZIENROBOCZY, OPIS FROM SWIETA WHERE DATASWIETA = '%1'")
                .arg(d.toString(Qt::ISODate)));
    }

    QStringList lista(const T_frmKalendarzDniWolnych &w)
    {
        // Rows are taken in the model's order, so comparing the result checks the order of the
        // list as well as its contents.
        QStringList rows;
        for (int r = 0; r < w.model()->rowCount(); ++r)
            rows << w.model()->value(r, 0).toString() + QLatin1Char('|') + w.model()->value(r, 1).toString();
        return rows;
    }

    // Answers the day-off dialog the next command opens: `wynik` typed in and OK (Anuluj when it
    // has no date); `dane` gets what the dialog showed.
    static void okno(DayOffInput wynik, DayOffInput *dane)
    {
        // The callback runs later, once the dialog is open, so wynik is captured by value. The
        // pointer dane is copied as it is, and the variable behind it must live until the command
        // has finished.
        answerNextModal<T_frmKalendarzDniWolnychDodaj>(
            wynik.data.isValid() ? QStringLiteral("btnOK") : QStringLiteral("btnAnuluj"),
            [wynik, dane](T_frmKalendarzDniWolnychDodaj *d) {
                // Read before the fields are filled in, so dane holds what the command put into
                // the dialog and not the test's own input.
                if (dane)
                    *dane = d->zapis();
                if (!wynik.data.isValid())
                    return;
                // Only these three fields are typed in; wynik.poprzedniaData is ignored, because
                // the old date comes from the command that opened the dialog.
                d->deDataSwieta->setDate(wynik.data);
                d->edOpis->setText(wynik.opis);
                d->cbUsunZDziennika->setChecked(wynik.usunZDziennika);
            });
    }

    void zapiszObraz(QWidget &w, const QString &nazwa)
    {
        // A failing QVERIFY marks the running test as failed but returns from this helper only, so
        // the caller carries on.
        QVERIFY(w.grab().save(QDir(TestDb::workDir()).filePath(nazwa)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("calendar-window")), QString());
        // The month and year are fixed so that the current-year filter has a known year: the tests
        // expect rows of 2026 to pass it and rows of 2025 not to.
        Configuration().setBiezacyMiesiac(5);
        Configuration().setBiezacyRok(2026);
    }

    void cleanupTestCase() { fac.close(); }

    // Qt Test calls init() before every test function and again before every data row, so rows of
    // one test do not see each other's days off either.
    void init() { fac.exec(QStringLiteral("DELETE FROM SWIETA")); }

    void dodajEdytujUsun()
    {
        // One day off is carried through adding, editing, cancelling and removing. Each step
        // starts from the state the step before left behind, so the blocks cannot be reordered.
        ScriptedMessageBoxes boxes;
        T_frmKalendarzDniWolnych w(fac.session());
        w.initializeWindow();
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY(!w.btnEdytuj->isEnabled());

        // Adding starts with today's date and an empty description.
        DayOffInput dane;
        okno({QDate(), QDate(2026, 5, 4), QStringLiteral("Dzień dyrektora"), true}, &dane);
        const AroundToday today = aroundToday([&w] { w.btnDodaj->click(); });
        QVERIFY2(today.fits(dane.data, [](const QDate &d) { return d; }), qPrintable(dane.data.toString()));
        // An invalid previous date is how adding is told from editing; on the later click of
        // btnEdytuj the same field holds 4 May 2026.
        QVERIFY(!dane.poprzedniaData.isValid());
        QVERIFY(dane.opis.isEmpty());
        QCOMPARE(dzien(QDate(2026, 5, 4)), QStringList{"1|0|Dzień dyrektora"});
        QCOMPARE(lista(w), QStringList{"04.05.2026 (poniedziałek)|Dzień dyrektora"});
        QCOMPARE(w.currentDay().data, QDate(2026, 5, 4));
        QVERIFY(w.btnEdytuj->isEnabled() && w.btnUsun->isEnabled());

        // Editing moves the day off: the old date becomes an ordinary Monday again.
        okno({QDate(), QDate(2026, 5, 5), QStringLiteral("Dzień dyrektora szkoły"), false}, &dane);
        w.btnEdytuj->click();
        QCOMPARE(dane.poprzedniaData, QDate(2026, 5, 4));
        QCOMPARE(dane.opis, QStringLiteral("Dzień dyrektora"));
        // The old row is kept, not deleted: its flags turn from 1|0 to 0|1 and its description
        // stays, while the list stops showing it because it is no longer a day off.
        QCOMPARE(dzien(QDate(2026, 5, 4)), QStringList{"0|1|Dzień dyrektora"});
        QCOMPARE(dzien(QDate(2026, 5, 5)), QStringList{"1|0|Dzień dyrektora szkoły"});
        QCOMPARE(lista(w), QStringList{"05.05.2026 (wtorek)|Dzień dyrektora szkoły"});

        // Cancelling the dialog writes nothing.
        okno({}, nullptr);
        w.btnEdytuj->click();
        QCOMPARE(dzien(QDate(2026, 5, 5)), QStringList{"1|0|Dzień dyrektora szkoły"});

        // Removing asks first; the row stays as an ordinary day by its weekday.
        boxes.answer(mrNo);
        w.btnUsun->click();
        QCOMPARE(boxes.last().Text, QStringLiteral("Na pewno usunąć dzień wolny 05.05.2026?"));
        QCOMPARE(boxes.last().Caption, QStringLiteral("Usuwanie dnia wolnego"));
        QCOMPARE(boxes.last().Kind, MsgDlgType::mtConfirmation);
        QCOMPARE(dzien(QDate(2026, 5, 5)), QStringList{"1|0|Dzień dyrektora szkoły"});
        boxes.answer(mrYes);
        w.btnUsun->click();
        // 5 May 2026 is a Tuesday, hence a working day once the flag is gone; the row and its
        // description remain although the list is empty.
        QCOMPARE(dzien(QDate(2026, 5, 5)), QStringList{"0|1|Dzień dyrektora szkoły"});
        QCOMPARE(w.model()->rowCount(), 0);
        QVERIFY(!w.btnUsun->isEnabled());
        QVERIFY2(boxes.problems().isEmpty(), qPrintable(boxes.problems().join('\n')));
    }

    void wpisyDziennika_data()
    {
        QTest::addColumn<bool>("usunZDziennika");
        QTest::newRow("box ticked: the day's entries go") << true;
        QTest::newRow("box cleared: the entries stay") << false;
    }

    void wpisyDziennika()
    {
        QFETCH(bool, usunZDziennika);
        // The same child has an entry on 4 and on 5 May, and only 4 May becomes a day off. The
        // entry of 5 May must survive in both data rows, which shows that the removal is limited
        // to the date written. Both data rows insert the same keys 1 and 2, so the table is
        // emptied first.
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKOBECNOSC"));
        fac.exec(
            QStringLiteral("INSERT INTO DZIENNIKOBECNOSC (IDOBECNOSCI, IDDZIECKA, DATAOBECNOSCI, NIEOBECNY) "
                           "VALUES (1, 5, '2026-05-04', 0)"));
        fac.exec(
            QStringLiteral("INSERT INTO DZIENNIKOBECNOSC (IDOBECNOSCI, IDDZIECKA, DATAOBECNOSCI, NIEOBECNY) "
                           "VALUES (2, 5, '2026-05-05', 1)"));
        T_frmKalendarzDniWolnych w(fac.session());
        w.initializeWindow();
        okno({QDate(), QDate(2026, 5, 4), QStringLiteral("Dzień dyrektora"), usunZDziennika}, nullptr);
        w.btnDodaj->click();
        QStringList oczekiwane{QStringLiteral("2026-05-05")};
        // With the box cleared both dates are expected; the earlier one goes in front to match the
        // ORDER BY of the query.
        if (!usunZDziennika)
            oczekiwane.prepend(QStringLiteral("2026-05-04"));
        QCOMPARE(fac.committed(QStringLiteral("SELECT DATAOBECNOSCI FROM DZIENNIKOBECNOSC ORDER BY 1")),
                 oczekiwane);
        // init() clears SWIETA only, so this test removes its journal entries itself.
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKOBECNOSC"));
    }

    void swietaPanstwowe_data()
    {
        QTest::addColumn<int>("odpowiedz");
        QTest::addColumn<bool>("zapisane");
        QTest::newRow("yes writes") << int(mrYes) << true;
        QTest::newRow("no writes nothing") << int(mrNo) << false;
        QTest::newRow("closed box writes nothing") << int(mrCancel) << false;
    }

    void swietaPanstwowe()
    {
        QFETCH(int, odpowiedz);
        QFETCH(bool, zapisane);
        // New Year is already a day off with the facility's own words.
        fac.exec(QStringLiteral("INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY, OPIS) "
                                "VALUES ('2027-01-01', 1, 0, 'Nowy Rok - zamknięte')"));
        ScriptedMessageBoxes boxes;
        T_frmKalendarzDniWolnych w(fac.session());
        w.initializeWindow();
        w.seRokSwiat->setValue(2027);
        boxes.answer(odpowiedz);
        w.btnSwietaPanstwowe->click();
        QCOMPARE(boxes.shown().size(), 1);
        const QString pytanie = boxes.last().Text;
        QVERIFY(pytanie.startsWith(
            QStringLiteral("Wpisać do kalendarza dni wolnych święta państwowe roku 2027?")));
        QVERIFY(pytanie.contains(QStringLiteral("28.03.2027 (niedziela) - ")));
        // New Year already has a row as a day off, so the question must list only what would
        // really be added.
        QVERIFY2(!pytanie.contains(QStringLiteral("01.01.2027")), qPrintable(pytanie));

        // The movable days follow from Easter on 28 March 2027: the Monday is one day later, 16
        // May is 49 days later and 27 May 60 days later. A yes adds 13 rows to the one already
        // there, giving 14, and New Year keeps its own description; the other answers leave the
        // single row.
        QStringList oczekiwane{QStringLiteral("2027-01-01|Nowy Rok - zamknięte")};
        if (zapisane) {
            // Easter 2027 falls on 28 March.
            oczekiwane << QStringList{QStringLiteral("2027-01-06|Święto Trzech Króli"),
                                      QStringLiteral("2027-03-28|Wielkanoc"),
                                      QStringLiteral("2027-03-29|Poniedziałek Wielkanocny"),
                                      QStringLiteral("2027-05-01|Święto Pracy"),
                                      QStringLiteral("2027-05-03|Święto Konstytucji 3 Maja"),
                                      QStringLiteral("2027-05-16|Zielone Świątki"),
                                      QStringLiteral("2027-05-27|Boże Ciało"),
                                      QStringLiteral("2027-08-15|Wniebowzięcie Najświętszej Maryi Panny"),
                                      QStringLiteral("2027-11-01|Wszystkich Świętych"),
                                      QStringLiteral("2027-11-11|Narodowe Święto Niepodległości"),
                                      QStringLiteral("2027-12-24|Wigilia Bożego Narodzenia"),
                                      QStringLiteral("2027-12-25|Boże Narodzenie (pierwszy dzień)"),
                                      QStringLiteral("2027-12-26|Boże Narodzenie (drugi dzień)")};
        }
        QCOMPARE(fac.committed(QStringLiteral("SELECT DATASWIETA, OPIS FROM SWIETA WHERE SWIETO = 1 "
                                              "ORDER BY DATASWIETA")),
                 oczekiwane);
        QCOMPARE(w.model()->rowCount(), oczekiwane.size());
        // After a refusal the holidays are still missing, so another click would ask again instead
        // of giving the message checked below.
        if (!zapisane)
            return;
        // Asked again: nothing is missing any more, so nothing is asked.
        boxes.Clear();
        w.btnSwietaPanstwowe->click();
        QCOMPARE(boxes.texts(),
                 QStringList{"Wszystkie święta państwowe roku 2027 są już w kalendarzu dni wolnych."});
    }

    void tylkoBiezacyRok()
    {
        // Two days off in different years and one ordinary day in 2026. The ordinary day must stay
        // out of both lists, and the day off of 2025 only out of the filtered one.
        fac.exec(QStringLiteral("INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY, OPIS) "
                                "VALUES ('2025-12-24', 1, 0, 'Wigilia')"));
        fac.exec(QStringLiteral("INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY, OPIS) "
                                "VALUES ('2026-11-11', 1, 0, 'Święto Niepodległości')"));
        fac.exec(QStringLiteral("INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY, OPIS) "
                                "VALUES ('2026-11-10', 0, 1, 'zwykły dzień')"));
        T_frmKalendarzDniWolnych w(fac.session());
        w.initializeWindow();
        // The box is set explicitly, so the first list covers both years whatever state the window
        // opened with.
        w.cbPokazBiezacyRok->setChecked(false);
        QCOMPARE(lista(w),
                 (QStringList{"24.12.2025 (środa)|Wigilia", "11.11.2026 (środa)|Święto Niepodległości"}));
        // The chosen day is the second row now and the only row after filtering, so keeping the
        // row number would not find it again.
        QVERIFY(w.selectDate(QDate(2026, 11, 11)));
        w.cbPokazBiezacyRok->setChecked(true);
        QCOMPARE(lista(w), QStringList{"11.11.2026 (środa)|Święto Niepodległości"});
        // The selection survives the reload.
        QCOMPARE(w.currentDay().data, QDate(2026, 11, 11));
        w.resize(720, 420);
        zapiszObraz(w, QStringLiteral("kalendarz-dni-wolnych.png"));
        w.cbPokazBiezacyRok->setChecked(false);
    }

    void bezPrawa_data()
    {
        // The button text must be the object name, because the test looks the button up with
        // findChild(). Entering the statutory holidays is refused under the same right as adding a
        // single day.
        QTest::addColumn<int>("prawo");
        QTest::addColumn<QString>("przycisk");
        QTest::newRow("add") << int(TRights::ur_KalendarzDniWolnych_Dodawanie) << "btnDodaj";
        QTest::newRow("edit") << int(TRights::ur_KalendarzDniWolnych_Edycja) << "btnEdytuj";
        QTest::newRow("delete") << int(TRights::ur_KalendarzDniWolnych_Usuwanie) << "btnUsun";
        QTest::newRow("holidays") << int(TRights::ur_KalendarzDniWolnych_Dodawanie) << "btnSwietaPanstwowe";
    }

    void bezPrawa()
    {
        QFETCH(int, prawo);
        QFETCH(QString, przycisk);
        // A day off must exist, since editing and deleting need a current row to act on.
        fac.exec(QStringLiteral("INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY, OPIS) "
                                "VALUES ('2026-06-01', 1, 0, 'Dzień Dziecka')"));
        const QStringList przed = fac.committed(
            QStringLiteral("SELECT DATASWIETA, SWIETO, OPIS FROM SWIETA"));
        ScriptedMessageBoxes boxes;
        T_frmKalendarzDniWolnych w(fac.session());
        w.initializeWindow();
        // A valid new day and a yes are prepared on purpose: if the command ignored the missing
        // right it could run to its end, and the comparison of the table would show the change.
        okno({QDate(), QDate(2026, 6, 2), QStringLiteral("inny"), true}, nullptr);
        boxes.answer(mrYes);
        // The right is taken away after the window was initialised, so the refusal has to come
        // from the click itself.
        currentUser().RemoveRight(TRights(prawo));
        w.findChild<QPushButton *>(przycisk)->click();
        // Restored before the comparisons, because a failing QCOMPARE leaves the function at once
        // and later tests would run without the right.
        currentUser().SetRight(TRights(prawo));
        QCOMPARE(boxes.texts(), QStringList{TUzytkownik::noRightMessage(TRights(prawo))});
        QCOMPARE(fac.committed(QStringLiteral("SELECT DATASWIETA, SWIETO, OPIS FROM SWIETA")), przed);
    }

    void oknoDnia()
    {
        T_frmKalendarzDniWolnychDodaj d;
        d.initializeWindow();
        QCOMPARE(d.windowTitle(), QStringLiteral("Dodawanie/edycja dnia wolnego"));
        QVERIFY(d.cbUsunZDziennika->isChecked());
        QCOMPARE(d.cbUsunZDziennika->text(), QStringLiteral("Usuń dzień wolny/święto z dziennika "));
        // The record says 1 May for both dates, then the user's part is changed to 2 May. Reading
        // it back must keep 1 May as the previous date, because an edit needs it to find the old
        // row, and must trim "  Majówka " to "Majówka".
        d.setZapis({QDate(2026, 5, 1), QDate(2026, 5, 1), QStringLiteral("Święto Pracy"), true});
        d.deDataSwieta->setDate(QDate(2026, 5, 2));
        d.edOpis->setText(QStringLiteral("  Majówka "));
        d.cbUsunZDziennika->setChecked(false);
        const DayOffInput z = d.zapis();
        QCOMPARE(z.poprzedniaData, QDate(2026, 5, 1));
        QCOMPARE(z.data, QDate(2026, 5, 2));
        QCOMPARE(z.opis, QStringLiteral("Majówka"));
        QVERIFY(!z.usunZDziennika);
        zapiszObraz(d, QStringLiteral("dzien-wolny.png"));
    }

    void galeria()
    {
        const QList<QWidget *> okna = attendanceGalleryWindows(fac.session());
        QCOMPARE(okna.size(), 2);
        QCOMPARE(okna.at(0)->windowTitle(), QStringLiteral("Kalendarz dni wolnych"));
        // The gallery function returns plain pointers without an owner taking them here, so the
        // test deletes the windows.
        qDeleteAll(okna);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc source has to be
// included after it.
FEDMIR_TEST_MAIN(TestCalendarWindow)
#include "test_calendar_window.moc"
