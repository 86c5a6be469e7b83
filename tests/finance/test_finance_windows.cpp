// The finance windows on a real facility database: closing a month through its confirmation
// window, and the calculation window choosing a guardian and a range of months on a demo
// facility of 1 000 children, closed months included; the window thread answering while the run
// is held at a guardian, and "Przerwij" pressed there; both refused while another workstation
// calculates the month.
#include "DemoFacility.h"
#include "PausePoint.h"
#include "core/facility/TDM.h"
#include "core/settings/SettingKeys.h"
#include "core/settings/TKonfiguracja.h"
#include "finance/closing/MonthLock.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/demo/DemoData.h"
#include "finance/ui/FinanceCommands.h"
#include "finance/ui/T_frmCloseMonth.h"
#include "finance/ui/T_frmPrzeliczanieMiesiaca.h"
#include "support/ModalDriver.h"
#include "support/TestDb.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/messages/ScriptedMessageBoxes.h"
#include "ui/windows/T_frmAnimatedProgress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The tests share one facility database and Qt Test runs the slots in the order declared, so
// ledger entries booked by one test are still there in the next. Tests that depend on closed
// months or on the activity log clear ZAMKNIETE_MIESIACE and AKTYWNOSC themselves, and made-up
// ledger rows carry a fixed OPIS by which they are deleted again. Results are read through
// fac.committed, so a row written but not committed does not count.
class TestFinanceWindows : public QObject
{
    Q_OBJECT

    TestFacility fac;
    // Where the runs of this process look for the points to wait at (PausePoint).
    QTemporaryDir wstrzymania;
    // The guardian of the one-guardian tests, picked in initTestCase as one with a child that has
    // a fee, so that a run for this key has something to book.
    int opiekun = 0;
    // The surname belonging to `opiekun`; it is compared with the text of the guardian list and
    // with the activity log entry.
    QString nazwisko;
    QList<int> opiekunowie; // every guardian, in key order (the order the run takes them)

    // Ledger entries per guardian booked in a month: "guardian|count".
    QStringList ksiegaMiesiaca(const QString &od, const QString &do_)
    {
        // BETWEEN takes in both end dates. A guardian with nothing booked in the range gives no
        // row instead of a zero, so an empty list means that nobody has an entry in that month.
        return fac.committed(QStringLiteral("SELECT IDOPIEKUNA, COUNT(*) FROM FINANSE WHERE DATAKSIEGOWANIA "
                                            "BETWEEN '%1' AND '%2' GROUP BY IDOPIEKUNA ORDER BY IDOPIEKUNA")
                                 .arg(od, do_));
    }

    // Starts the window's run with `start` and waits until it has closed with its summary.
    static void przelicz(T_frmPrzeliczanieMiesiaca &w, const std::function<void()> &start)
    {
        // The spy has to exist before `start` is called: a run may close the window before `start`
        // returns, and waiting afterwards for a signal already sent would last the full five
        // minutes. Hence the count is looked at first and the wait is only the second choice.
        QSignalSpy koniec(&w, &QDialog::finished);
        start();
        QVERIFY(koniec.count() == 1 || koniec.wait(300000));
        QVERIFY(!w.wTrakcie());
    }

    // The message after a run: the sentence of the end, then the summary fedmir-cli prints, then
    // what the run skipped.
    static QString podsumowanie(int przeliczone, int pominiete, int opiekunowie, int pozycje,
                                const QString &dalej = {},
                                const QString &koniec = QStringLiteral("Przeliczanie miesiąca zakończone"))
    {
        // The number of errors is fixed at 0, so comparing with this text also checks that the run
        // reported none. Callers take `pozycje` from the window's own result, which makes the
        // comparison a check that message and result agree. `dalej` adds a further paragraph only
        // when it is not empty.
        return koniec
            + QStringLiteral("\n\nmiesiące przeliczone: %1, pominięte: %2\nopiekunowie: %3, zapisane "
                             "pozycje: %4, błędy: 0")
                  .arg(przeliczone)
                  .arg(pominiete)
                  .arg(opiekunowie)
                  .arg(pozycje)
            + (dalej.isEmpty() ? QString() : QStringLiteral("\n\n") + dalej);
    }

    // The progress window of the run in hand.
    static T_frmAnimatedProgress *oknoPostepu()
    {
        // Top-level widgets include hidden ones, so a progress window counts only while visible.
        // With none showing the result is null, which callers check before they use it.
        for (QWidget *okno : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<T_frmAnimatedProgress *>(okno); p && p->isVisible())
                return p;
        }
        return nullptr;
    }

    void zapiszObraz(QWidget &w, const QString &nazwa)
    {
        // grab() renders the widget even when it was never shown, and the suffix of the file name
        // selects the image format.
        QVERIFY(w.grab().save(QDir(TestDb::workDir()).filePath(nazwa)));
    }

    // Runs `co` on the modal closing window as soon as it shows.
    void naOknieZamykania(std::function<void(T_frmCloseMonth &)> co)
    {
        // This must be called before the code that opens the window, because a modal window blocks
        // its opener until it closes. `co` is copied into the handler, but locals it captures by
        // reference have to live until the window has been handled.
        onNextModal<T_frmCloseMonth>([co](T_frmCloseMonth *w) { co(*w); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Read once, by the first run.
        QVERIFY(wstrzymania.isValid());
        // The variable has to be set before any test starts a calculation; the PausePoint objects
        // of the later tests are made with this same directory.
        qputenv("FEDMIR_TEST_PAUSE_DIR", QFile::encodeName(wstrzymania.path()));
        QCOMPARE(fac.open(QStringLiteral("finance-windows")), QString());
        // The calculation window opens with this month and year at both ends of its range. Tests
        // that leave the range alone therefore calculate February 2026 alone, and the dates in
        // their queries rely on it.
        Configuration().setBiezacyMiesiac(2);
        Configuration().setBiezacyRok(2026);

        wypelnijDanymiDemo(fac, 1000, QDate(2026, 3, 15));

        // The EXISTS condition leaves out guardians whose children have no fee with a positive
        // type key; for such a guardian a run could book nothing and the tests expecting new
        // entries would fail. Of the rest, the last by surname is taken.
        const QStringList r = fac.committed(QStringLiteral(
            "SELECT FIRST 1 O.IDOPIEKUNA, O.NAZWISKOOPIEKUNA FROM OPIEKUNOWIEDOMYSLNI O WHERE EXISTS "
            "(SELECT 1 FROM DZIECI D JOIN DZIECIOPLATY P ON P.IDDZIECKA = D.IDDZIECKA "
            "WHERE D.IDOPIEKUNA = O.IDOPIEKUNA "
            "AND P.IDTYPUOPLATY > 0) ORDER BY O.NAZWISKOOPIEKUNA DESC"));
        QCOMPARE(r.size(), 1);
        // Columns come joined with a bar. The key is the first section alone, while the surname
        // below is everything from the second section on.
        opiekun = r.first().section(QLatin1Char('|'), 0, 0).toInt();
        nazwisko = r.first().section(QLatin1Char('|'), 1);
        // The key order matters: the pause points are named after the guardian at a position in
        // this list, and the tests conclude from that position how many guardians the run has
        // finished.
        for (const QString &id :
             fac.committed(QStringLiteral("SELECT IDOPIEKUNA FROM OPIEKUNOWIEDOMYSLNI ORDER BY IDOPIEKUNA")))
            opiekunowie << id.toInt();
        // The interruption test needs a good number of guardians left over after the fourth, and
        // the progress test needs some after the second.
        QVERIFY(opiekunowie.size() > 500);
    }

    void cleanupTestCase() { fac.close(); }

    void oknoZamykania()
    {
        // The window is tested alone here, without a session: it shows the month name it is given
        // and ties its confirming button to the check box.
        T_frmCloseMonth w;
        w.initializeWindow();
        w.setMonthName(QStringLiteral("marzec 2024"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Zamykanie miesiąca"));
        QCOMPARE(w.lblMonthName->text(), QStringLiteral("marzec 2024"));
        QCOMPARE(w.MonthName(), QStringLiteral("marzec 2024"));
        QVERIFY(w.minimumSize() == QSize(576, 283));
        QVERIFY(!w.cbCanCloseMonth->isChecked());
        QVERIFY(!w.btnWybierz->isEnabled());
        // Each click follows the box.
        for (bool zaznaczony : {true, false, true}) {
            // Starting unchecked, the three clicks give on, off, on. The middle one proves that
            // the button is disabled again, and the last leaves the box checked for the picture
            // saved below.
            w.cbCanCloseMonth->click();
            QCOMPARE(w.btnWybierz->isEnabled(), zaznaczony);
        }
        // The expected ending includes the space after the full stop, so trimming the tooltip text
        // would fail here.
        QVERIFY(w.cbCanCloseMonth->toolTip().endsWith(
            QStringLiteral("wszelkie korekty należy wykonać w miesiącach kolejnych. ")));
        zapiszObraz(w, QStringLiteral("zamykanie-miesiaca.png"));
    }

    void zamknijMiesiac_data()
    {
        QTest::addColumn<int>("sposob"); // 0 confirm, 1 "Anuluj", 2 the window's close box
        QTest::addColumn<bool>("zamkniety");
        QTest::newRow("confirmed") << 0 << true;
        QTest::newRow("Anuluj") << 1 << false;
        QTest::newRow("close box") << 2 << false;
    }

    void zamknijMiesiac()
    {
        QFETCH(int, sposob);
        QFETCH(bool, zamkniety);
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
        // November 2025 is closed beforehand. It must still be there whichever way the window is
        // left, and it serves below as the month for which closing is no longer offered.
        fac.exec(QStringLiteral("INSERT INTO ZAMKNIETE_MIESIACE (MIESIAC, ROK) VALUES (11, 2025)"));
        fac.exec(QStringLiteral("DELETE FROM AKTYWNOSC"));
        registerFinanceWindows();
        QVERIFY(mainWindowHooks().closeMonth);
        QString pokazany;
        // The handler runs inside the closeMonth call further down, so `pokazany` is filled by the
        // time that call returns. The box is checked in all three cases: with \"Anuluj\" and the
        // close box the month stays open because of the way the window was left, not because the
        // button was disabled.
        naOknieZamykania([&](T_frmCloseMonth &w) {
            pokazany = w.lblMonthName->text();
            w.cbCanCloseMonth->click();
            if (sposob == 0)
                w.btnWybierz->click();
            else if (sposob == 1)
                w.btnZamknij->click();
            else
                w.close();
        });
        QCOMPARE(mainWindowHooks().closeMonth(nullptr, fac.session(), 1, 2026), zamkniety);
        QCOMPARE(pokazany, QStringLiteral("styczeń 2026"));
        QStringList oczekiwane{QStringLiteral("11|2025")};
        if (zamkniety)
            oczekiwane << QStringLiteral("1|2026");
        // Sorting by year first puts 11|2025 before 1|2026; by month alone the two would change
        // places and the list would not match.
        QCOMPARE(fac.committed(
                     QStringLiteral("SELECT MIESIAC, ROK FROM ZAMKNIETE_MIESIACE ORDER BY ROK, MIESIAC")),
                 oczekiwane);
        // A confirmed closing leaves exactly one activity entry, of kind 16 with the month's name;
        // a cancelled one leaves none.
        QCOMPARE(fac.committed(QStringLiteral("SELECT RODZAJ, OPIS FROM AKTYWNOSC")),
                 zamkniety ? QStringList{"16|styczeń 2026"} : QStringList{});
        QVERIFY(!mainWindowHooks().closeMonthAvailable(fac.session(), 11, 2025));
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
    }

    // While another workstation calculates the month, neither the closing nor the calculation
    // window writes anything; each says who holds the month, and the calculation window stays open.
    void odmowaGdyInneStanowiskoPrzelicza()
    {
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
        fac.exec(QStringLiteral("DELETE FROM AKTYWNOSC"));
        // The guardian's months already hold what an earlier run generated and a payment.
        for (const auto &[typ, data, kwota, wygenerowany] : {std::tuple{4, QDate(2026, 1, 10), -300, 1},
                                                             {6, QDate(2026, 2, 1), -300, 1},
                                                             {4, QDate(2026, 2, 10), -300, 1},
                                                             {1, QDate(2026, 2, 12), 150, 0},
                                                             {6, QDate(2026, 3, 1), -450, 1}})
            fac.exec(QStringLiteral(
                         "INSERT INTO FINANSE (IDOPIEKUNA, IDDZIECKA, DATANALEZNOSCI, DATAKSIEGOWANIA, "
                         "KWOTA, OPIS, TYPOPERACJI, TYLKODOODCZYTU, IDDZIECIOPLATY) VALUES (:O, 0, :D, :D, "
                         ":K, 'przed odmową', :T, :W, 0)"),
                     {{QStringLiteral("O"), opiekun},
                      {QStringLiteral("D"), data},
                      {QStringLiteral("K"), kwota},
                      {QStringLiteral("T"), typ},
                      {QStringLiteral("W"), wygenerowany}});
        // The row key is part of the comparison, so an entry deleted and booked again under a new
        // key shows as a change even if its amount and text are the same.
        const QString ksiega = QStringLiteral(
            "SELECT IDFINANSE, IDOPIEKUNA, TYPOPERACJI, KWOTA, OPIS, "
            "DATAKSIEGOWANIA, TYLKODOODCZYTU FROM FINANSE ORDER BY IDFINANSE");
        const QStringList przed = fac.committed(ksiega);
        // The lock is taken over a second connection to the same database file, which plays the
        // other workstation. `blokada` is declared after the connection it was given and so is
        // destroyed before it; both last until the end of the test.
        fdb::Database inne;
        TestDb::open(inne, fac.path());
        MonthLock blokada(inne);
        const Workstation biuro{QStringLiteral("BIURO-2"), QStringLiteral("fedmir"), QStringLiteral("anna")};
        // The lock covers January and February. The closing below asks for January, the
        // calculation for February to March, so the calculation overlaps it only in February and
        // its message must name \"luty 2026\", although March is free.
        blokada.lock(QDate(2026, 1, 1), QDate(2026, 2, 1), MonthWork::Calculation, biuro);
        const QString trzyma = QStringLiteral(
            " jest właśnie przeliczany na innym stanowisku (komputer: BIURO-2, "
            "program: fedmir, operator: anna).");

        ScriptedMessageBoxes boxes;
        registerFinanceWindows();
        naOknieZamykania([](T_frmCloseMonth &w) {
            w.cbCanCloseMonth->click();
            w.btnWybierz->click();
        });
        QVERIFY(!mainWindowHooks().closeMonth(nullptr, fac.session(), 1, 2026));
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Miesiąc styczeń 2026") + trzyma
                             + QStringLiteral(" Miesiąc nie został zamknięty; spróbuj ponownie, gdy tamto "
                                              "stanowisko skończy pracę z tym miesiącem.")});

        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.initializeWindow();
        w.setIdOpiekuna(opiekun);
        w.setMoznaZmienicOpiekuna(false);
        w.cbxOdMiesiaca->setCurrentIndex(1);
        w.cbxDoMiesiaca->setCurrentIndex(2);
        // A refused run leaves the window open and `finished` is not expected, so the helper
        // `przelicz` cannot be used here; the test waits until the window no longer reports a run.
        w.actOKExecute();
        QTRY_VERIFY_WITH_TIMEOUT(!w.wTrakcie(), 300000);
        QCOMPARE(boxes.texts().size(), 2);
        QCOMPARE(boxes.texts().last(),
                 QStringLiteral("Przeliczanie miesiąca nie powiodło się.\nMiesiąc luty 2026") + trzyma
                     + QStringLiteral(" Przeliczanie nie zostało rozpoczęte; spróbuj ponownie, gdy tamto "
                                      "stanowisko skończy pracę z tym miesiącem."));
        // OK must be enabled again so that the user can retry once the other workstation is done,
        // and the result must not look like a completed calculation.
        QVERIFY(w.btnOK->isEnabled());
        QVERIFY(w.result() != int(QDialog::Accepted));
        QVERIFY(fac.committed(QStringLiteral("SELECT * FROM ZAMKNIETE_MIESIACE")).isEmpty());
        QVERIFY(fac.committed(QStringLiteral("SELECT * FROM AKTYWNOSC")).isEmpty());
        QCOMPARE(fac.committed(ksiega), przed);
        fac.exec(QStringLiteral("DELETE FROM FINANSE WHERE OPIS = 'przed odmową'"));
    }

    void otwarcie()
    {
        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.initializeWindow();
        QCOMPARE(w.windowTitle(), QStringLiteral("Przeliczanie miesiąca"));
        QCOMPARE(w.cbxOdMiesiaca->count(), 12);
        QCOMPARE(w.cbxOdMiesiaca->itemText(0), QStringLiteral("styczeń"));
        QCOMPARE(w.cbxDoMiesiaca->itemText(11), QStringLiteral("grudzień"));
        // Both ends of the range come from the current month set in initTestCase.
        QCOMPARE(w.cbxOdMiesiaca->currentText(), QStringLiteral("luty"));
        QCOMPARE(w.cbxDoMiesiaca->currentText(), QStringLiteral("luty"));
        QCOMPARE(w.seOdRoku->value(), 2026);
        QCOMPARE(w.seDoRoku->value(), 2026);
        // No guardian named until "Tylko opiekun" is checked (test_calculation_window).
        QCOMPARE(w.cbxOpiekun->currentIndex(), -1);
        QVERIFY(!w.cbxOpiekun->isEnabled());
        QVERIFY(w.cbxOpiekun->count() > 1);
        QVERIFY(!w.cbTylkoOpiekun->isChecked());
        QVERIFY(!w.UzywajTylkoImieniaDziecka());
        QVERIFY(w.lblStatus->text().isEmpty());

        // The guardian window's way: its guardian, not to be changed.
        w.setIdOpiekuna(opiekun);
        w.setMoznaZmienicOpiekuna(false);
        QCOMPARE(w.wybranyOpiekun(), opiekun);
        QCOMPARE(w.cbxOpiekun->currentText(), nazwisko);
        QVERIFY(w.cbTylkoOpiekun->isChecked());
        QVERIFY(!w.cbxOpiekun->isEnabled() && !w.cbTylkoOpiekun->isEnabled());
        // A key that is not listed selects the first guardian.
        w.setIdOpiekuna(999999);
        // The unknown key is tried after a valid one, so index 0 shows that the selection really
        // moves to the first entry instead of staying on the previous guardian. The right guardian
        // is set again before the picture is taken.
        QCOMPARE(w.cbxOpiekun->currentIndex(), 0);
        w.setIdOpiekuna(opiekun);
        zapiszObraz(w, QStringLiteral("przeliczanie-miesiaca.png"));
    }

    void przeliczOpiekuna_data()
    {
        QTest::addColumn<bool>("tylkoImie");
        QTest::newRow("full names") << false;
        QTest::newRow("first names only") << true;
    }

    void przeliczOpiekuna()
    {
        QFETCH(bool, tylkoImie);
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
        fac.exec(QStringLiteral("DELETE FROM AKTYWNOSC"));
        // Taken before the run, to show afterwards that the other guardians' February counts did
        // not move. It may already hold a row of the chosen guardian, which is taken out before
        // comparing.
        const QStringList inni = ksiegaMiesiaca(QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28"));

        ScriptedMessageBoxes boxes;
        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.initializeWindow();
        // The list is still disabled at this point, but setCurrentIndex works on a disabled box.
        // Checking \"Tylko opiekun\" afterwards must keep the guardian chosen here.
        w.cbxOpiekun->setCurrentIndex(w.cbxOpiekun->findData(opiekun));
        w.cbTylkoOpiekun->setChecked(true);
        (tylkoImie ? w.rbTylkoImie : w.rbImieINazwisko)->setChecked(true);
        przelicz(w, [&w] { w.btnOK->click(); });
        QCOMPARE(boxes.texts(), QStringList{podsumowanie(1, 0, 1, w.wynik().razem.pozycje)});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.wynik().przeliczone.size(), 1);
        QVERIFY(w.wynik().razem.bledy.isEmpty());

        // Only this guardian's February was written.
        QStringList po = ksiegaMiesiaca(QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28"));
        // The anchor and the escaped bar make the whole key match: for guardian 12 neither
        // \"123|4\" nor \"312|4\" is taken.
        QStringList tenOpiekun = po.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(opiekun)));
        QCOMPARE(tenOpiekun.size(), 1);
        QVERIFY(tenOpiekun.first().section(QLatin1Char('|'), 1).toInt() > 0);
        po.removeAll(tenOpiekun.first());
        QStringList przed = inni;
        // The guardian may have had no February entries before the run, so the old row is removed
        // by its prefix if there is one, without requiring it.
        przed.removeIf(
            [this](const QString &r) { return r.startsWith(QString::number(opiekun) + QLatin1Char('|')); });
        QCOMPARE(po, przed);

        // The child is named as chosen: the first name alone never holds a space.
        const QStringList opisy = fac.committed(
            QStringLiteral("SELECT F.OPIS, D.IMIE, D.NAZWISKOIMIE FROM FINANSE F "
                           "JOIN DZIECI D ON D.IDDZIECKA = "
                           "F.IDDZIECKA WHERE F.IDOPIEKUNA = %1 AND F.TYPOPERACJI IN (4, 7) AND "
                           "F.DATAKSIEGOWANIA BETWEEN '2026-02-01' AND '2026-02-28'")
                .arg(opiekun));
        QVERIFY(!opisy.isEmpty());
        for (const QString &r : opisy) {
            const QStringList c = r.split(QLatin1Char('|'));
            const QString dziecko = tylkoImie ? c.at(1) : c.at(2);
            // The name must be followed directly by \" - \". With first names only, a text
            // starting with the full name, such as \"Nowak Ola - \", fails because it does not
            // start with \"Ola - \".
            QVERIFY2(c.at(0).startsWith(dziecko + QStringLiteral(" - ")), qPrintable(r));
        }
        // A run for one guardian is logged once, as kind 15 with the surname and the key in
        // brackets. The log is emptied at the start of each data row, so the second row does not
        // see the entry of the first.
        QCOMPARE(fac.committed(QStringLiteral("SELECT RODZAJ, OPIS FROM AKTYWNOSC")),
                 QStringList{QStringLiteral("15|%1 (%2)").arg(nazwisko).arg(opiekun)});
    }

    void zamknietyMiesiac()
    {
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
        fac.exec(QStringLiteral("INSERT INTO ZAMKNIETE_MIESIACE (MIESIAC, ROK) VALUES (1, 2026)"));
        // With the guardian's generated entries gone from every month, any found in January at the
        // end could only come from this run having written into the closed month.
        fac.exec(
            QStringLiteral("DELETE FROM FINANSE WHERE IDOPIEKUNA = %1 AND TYLKODOODCZYTU = 1").arg(opiekun));

        ScriptedMessageBoxes boxes;
        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.initializeWindow();
        w.setIdOpiekuna(opiekun);
        w.setMoznaZmienicOpiekuna(false);
        w.cbxOdMiesiaca->setCurrentIndex(0);
        w.cbxDoMiesiaca->setCurrentIndex(1);
        przelicz(w, [&w] { w.actOKExecute(); });
        // Of the two months asked for, February is calculated and January skipped, giving 1 and 1.
        // The skipped month is named after the summary, and the status label still shows the same
        // sentence once the run is over.
        QCOMPARE(boxes.texts(),
                 QStringList{podsumowanie(
                     1, 1, 1, w.wynik().razem.pozycje,
                     QStringLiteral("Miesiąc styczeń 2026 jest zamknięty i nie zostanie przeliczony."))});
        QCOMPARE(w.lblStatus->text(),
                 QStringLiteral("Miesiąc styczeń 2026 jest zamknięty i nie zostanie przeliczony."));
        QCOMPARE(w.wynik().przeliczone, QList<CalculationMonth>{CalculationMonth(2026, 2)});
        QCOMPARE(fac.committed(QStringLiteral("SELECT COUNT(*) FROM FINANSE WHERE IDOPIEKUNA = %1 "
                                              "AND TYLKODOODCZYTU = 1 "
                                              "AND DATAKSIEGOWANIA BETWEEN '2026-01-01' AND '2026-01-31'")
                                   .arg(opiekun)),
                 QStringList{"0"});
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
    }

    // With the opener's transaction the run works in it, on the window thread: OK returns when
    // the run is over, and nothing is committed until the opener commits.
    void transakcjaOtwierajacego()
    {
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
        // Generated entries are removed first so that the run has to add some; the last check
        // needs the February count to grow, not merely to be replaced by an equal number.
        fac.exec(
            QStringLiteral("DELETE FROM FINANSE WHERE IDOPIEKUNA = %1 AND TYLKODOODCZYTU = 1").arg(opiekun));
        const QString luty = QStringLiteral("SELECT COUNT(*) FROM FINANSE WHERE IDOPIEKUNA = %1 AND "
                                            "DATAKSIEGOWANIA BETWEEN '2026-02-01' AND '2026-02-28'")
                                 .arg(opiekun);
        const QStringList przed = fac.committed(luty);

        ScriptedMessageBoxes boxes;
        fdb::Transaction tr(fac.dm().DB());
        tr.start();
        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.setTransaction(&tr);
        w.initializeWindow();
        w.setIdOpiekuna(opiekun);
        w.setMoznaZmienicOpiekuna(false);
        // There is deliberately no waiting between this call and the checks: they hold only if the
        // run has finished by the time OK returns.
        w.actOKExecute();
        QVERIFY(!w.wTrakcie());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.texts(), QStringList{podsumowanie(1, 0, 1, w.wynik().razem.pozycje)});
        QCOMPARE(w.wynik().razem.opiekunowie, 1);
        // The run has succeeded, yet the committed count is unchanged, because its entries exist
        // only in `tr` until the commit on the next line.
        QCOMPARE(fac.committed(luty), przed);
        tr.commit();
        QVERIFY(fac.committed(luty).value(0).toInt() > przed.value(0).toInt());
    }

    void doPrzedOd()
    {
        ScriptedMessageBoxes boxes;
        const QStringList przed = fac.committed(QStringLiteral("SELECT COUNT(*) FROM FINANSE"));
        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.initializeWindow();
        // Index 2 is March and index 1 February, so the range is empty. The run still ends
        // normally, with a summary of zeros instead of an error, and writes nothing.
        w.cbxOdMiesiaca->setCurrentIndex(2);
        w.cbxDoMiesiaca->setCurrentIndex(1);
        przelicz(w, [&w] { w.actOKExecute(); });
        QCOMPARE(boxes.texts(), QStringList{podsumowanie(0, 0, 0, 0)});
        QVERIFY(w.wynik().przeliczone.isEmpty());
        QCOMPARE(fac.committed(QStringLiteral("SELECT COUNT(*) FROM FINANSE")), przed);
    }

    // The whole month of every guardian runs off the window thread. The run is held once it
    // has taken the second guardian (key order): the window thread goes on meanwhile - a zero
    // timer on it keeps firing, the first guardian's progress reaches the progress window, the
    // calculation window still waits for its run - and once let go the run calculates the rest.
    // No time is measured. (A run on the window thread would hold the window thread with it.)
    void oknoOdpowiada()
    {
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
        // The pause point is set before OK is clicked; set later, the run could already be past
        // this guardian.
        PausePoint wstrzymanie(wstrzymania.path(), QStringLiteral("opiekun-%1").arg(opiekunowie.at(1)));
        ScriptedMessageBoxes boxes;
        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.initializeWindow();
        QSignalSpy koniec(&w, &QDialog::finished);
        w.btnOK->click();
        QTRY_VERIFY_WITH_TIMEOUT(wstrzymanie.held(), 300000);

        int tykniecia = 0;
        QTimer zero;
        zero.setInterval(0);
        connect(&zero, &QTimer::timeout, this, [&tykniecia] { ++tykniecia; });
        zero.start();
        // A zero-interval timer fires when the event loop comes round, so a hundred ticks mean
        // that the window thread kept processing events while the run stood still.
        QTRY_VERIFY(tykniecia >= 100);
        zero.stop();
        QPointer<T_frmAnimatedProgress> postep = oknoPostepu();
        QVERIFY(postep);
        // The value is retried because the progress of the first guardian may reach the window
        // after the run has already stopped at the second.
        QTRY_COMPARE(postep->pbProgressAll->value(), 1);
        QCOMPARE(postep->pbProgressAll->maximum(), int(opiekunowie.size()));
        // Checked again after the ticks and the progress: as the run is still held, both happened
        // during the hold and not after it had gone on.
        QVERIFY(wstrzymanie.held());
        QVERIFY(w.wTrakcie());
        QCOMPARE(koniec.count(), 0);

        wstrzymanie.release();
        QVERIFY(koniec.count() == 1 || koniec.wait(300000));
        QCOMPARE(boxes.texts(),
                 QStringList{podsumowanie(1, 0, int(opiekunowie.size()), w.wynik().razem.pozycje)});
        QCOMPARE(w.wynik().przeliczone, QList<CalculationMonth>{CalculationMonth(2026, 2)});
        QVERIFY(w.wynik().razem.bledy.isEmpty());
        QVERIFY(!w.wynik().razem.przerwane);
        QCOMPARE(w.wynik().razem.opiekunowie, int(opiekunowie.size()));
    }

    // "Przerwij" in the progress window stops the run before the next guardian. Pressed while the
    // run is held at the fourth guardian (key order), the run ends that guardian and stops: the
    // first four are committed, the others keep their ledger as it was.
    void przerwij()
    {
        fac.exec(QStringLiteral("DELETE FROM ZAMKNIETE_MIESIACE"));
        fac.exec(QStringLiteral("DELETE FROM FINANSE WHERE TYLKODOODCZYTU = 1 "
                                "AND DATAKSIEGOWANIA BETWEEN '2026-02-01' AND '2026-03-31'"));
        // February must be empty for everyone, entries that were not generated included, so that
        // the markers inserted next are the only February rows before the run.
        QVERIFY(ksiegaMiesiaca(QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28")).isEmpty());
        // Every guardian gets a generated February entry that a run of February deletes.
        fac.exec(QStringLiteral(
            "INSERT INTO FINANSE (IDOPIEKUNA, IDDZIECKA, DATANALEZNOSCI, DATAKSIEGOWANIA, KWOTA, OPIS, "
            "TYPOPERACJI, TYLKODOODCZYTU, IDDZIECIOPLATY) SELECT IDOPIEKUNA, 0, '2026-02-10', '2026-02-10', "
            "-1, 'znacznik', 4, 1, 0 FROM OPIEKUNOWIEDOMYSLNI"));
        const QString ksiega = QStringLiteral("SELECT IDOPIEKUNA, IDFINANSE, TYPOPERACJI, KWOTA, OPIS, "
                                              "DATAKSIEGOWANIA FROM FINANSE ORDER BY IDOPIEKUNA, IDFINANSE");
        const QStringList przed = fac.committed(ksiega);

        // The pause is at index 3, the fourth guardian in key order. While it is held three are
        // finished, so the progress shows 3; the held one is still completed after the
        // interruption, which makes four.
        constexpr int zrobieni = 4;
        PausePoint wstrzymanie(wstrzymania.path(),
                               QStringLiteral("opiekun-%1").arg(opiekunowie.at(zrobieni - 1)));
        ScriptedMessageBoxes boxes;
        T_frmPrzeliczanieMiesiaca w(fac.session());
        w.initializeWindow();
        QSignalSpy koniec(&w, &QDialog::finished);
        w.btnOK->click();
        QTRY_VERIFY_WITH_TIMEOUT(wstrzymanie.held(), 300000);
        QPointer<T_frmAnimatedProgress> postep = oknoPostepu();
        QVERIFY(postep);
        QTRY_COMPARE(postep->pbProgressAll->value(), zrobieni - 1);
        // \"Przerwij\" is pressed before the release. The other way round, the run could start the
        // fifth guardian before the request arrived and the count of four would not be certain.
        postep->btnPrzerwij->click();
        wstrzymanie.release();
        QVERIFY(koniec.count() == 1 || koniec.wait(300000));

        // The interrupted month still counts as calculated, hence 1 and 0, and the opening
        // sentence is the one saying that it was done for some of the guardians only.
        QCOMPARE(boxes.texts(),
                 QStringList{podsumowanie(1, 0, zrobieni, w.wynik().razem.pozycje, QString(),
                                          QStringLiteral("Przeliczanie miesiąca przerwane. Miesiąc w toku "
                                                         "został przeliczony tylko dla części opiekunów."))});
        QVERIFY(w.wynik().razem.przerwane);
        QVERIFY(w.wynik().razem.bledy.isEmpty());
        QCOMPARE(w.wynik().razem.opiekunowie, zrobieni);

        // Exactly the guardians done have their February, and it is committed: their entry of the
        // earlier run is gone; everyone else's ledger is as it was.
        QStringList oznaczeni;
        // Guardians from index 4 on were not reached and must still have their marker. The query
        // below sorts by the same key as `opiekunowie`, so the two lists can be compared directly.
        for (int i = zrobieni; i < opiekunowie.size(); ++i)
            oznaczeni << QString::number(opiekunowie.at(i));
        QCOMPARE(fac.committed(QStringLiteral(
                     "SELECT IDOPIEKUNA FROM FINANSE WHERE OPIS = 'znacznik' ORDER BY IDOPIEKUNA")),
                 oznaczeni);
        const QSet<QString> inni(oznaczeni.cbegin(), oznaczeni.cend());
        // Reduces a ledger listing to the rows of guardians the run did not reach, by the key in
        // the first column. The listing is taken by value, so filtering leaves the caller's copy
        // whole.
        const auto nietkniete = [&inni](QStringList wiersze) {
            wiersze.removeIf(
                [&inni](const QString &r) { return !inni.contains(r.section(QLatin1Char('|'), 0, 0)); });
            return wiersze;
        };
        QCOMPARE(nietkniete(fac.committed(ksiega)), nietkniete(przed));
        fac.exec(QStringLiteral("DELETE FROM FINANSE WHERE OPIS = 'znacznik'"));
    }

    void galeria()
    {
        const QList<QWidget *> okna = financeGalleryWindows(fac.session());
        // Two month windows and the seven fee-related windows listed below; a window added to the
        // gallery changes this number and the list of classes.
        QCOMPARE(okna.size(), 9);
        QCOMPARE(okna.at(0)->windowTitle(), QStringLiteral("Zamykanie miesiąca"));
        QCOMPARE(okna.at(1)->windowTitle(), QStringLiteral("Przeliczanie miesiąca"));
        // The fee windows; the child window names its picture after its fees tab.
        QStringList klasy;
        // The pointers are plain QWidget pointers, so the actual class is read from the
        // meta-object. The order is compared too.
        for (int i = 2; i < okna.size(); ++i)
            klasy << QString::fromLatin1(okna.at(i)->metaObject()->className());
        QCOMPARE(klasy,
                 (QStringList{QStringLiteral("T_frmSlownikTypowOplat"),
                              QStringLiteral("T_frmSlownikTypowOplatWyborTypuOplaty"),
                              QStringLiteral("T_frmSlownikTypowOplatDodaj"),
                              QStringLiteral("T_frmSlownikKategoriiOplat"),
                              QStringLiteral("T_frmSlownikKategoriiOplatDodaj"),
                              QStringLiteral("T_frmKartotekaDzieciDodajOplate"),
                              QStringLiteral("T_frmKartotekaDzieciDodaj")}));
        QCOMPARE(okna.last()->property("galleryName").toString(),
                 QStringLiteral("T_frmKartotekaDzieciDodaj_Oplaty"));
        // The windows are handed over to the caller, so the test deletes them, and does so while
        // the facility session they were made with is still open.
        qDeleteAll(okna);
    }
};

FEDMIR_TEST_MAIN(TestFinanceWindows)
#include "test_finance_windows.moc"
