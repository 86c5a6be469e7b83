// The fee windows offscreen on a real facility: the fee type dialog's refund list against the
// charging method (an hourly type with refund method 1 is not saved), the list's stored find
// panel, the list's delete of a used type (marked, not refused), the categories' editor, the
// fee window's checks and one-time form, and the child window's fees tab. (The lists' "Usuń"
// and pickers: test_record_lists.)
#include "core/db/Transaction.h"
#include "finance/ui/ChildFeesTab.h"
#include "finance/ui/FinanceCommands.h"
#include "finance/ui/T_frmKartotekaDzieciDodajOplate.h"
#include "finance/ui/T_frmSlownikKategoriiOplat.h"
#include "finance/ui/T_frmSlownikKategoriiOplatDodaj.h"
#include "finance/ui/T_frmSlownikTypowOplat.h"
#include "finance/ui/T_frmSlownikTypowOplatDodaj.h"
#include "finance/ui/T_frmSlownikTypowOplatWyborTypuOplaty.h"
#include "records/ui/T_frmKartotekaDzieci.h"
#include "records/ui/T_frmKartotekaDzieciDodaj.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {
const QString Godzinowa = QStringLiteral(
    "Zwrot/dopłata za każdą godzinę ponad ilość godzin planowanych, według dziennika obecności");

// QTest::keyClicks takes Latin-1 only; Polish letters go as key events with their text.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        const QChar upper = ch.toUpper();
        const Qt::Key key = upper.unicode() < 0x80 ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
    }
}

// Chooses the entry holding `wartosc`: a key, or a fee code (the lists of codes hold the enums).
template<typename T>
void wybierz(QComboBox *c, T wartosc)
{
    c->setCurrentIndex(c->findData(QVariant::fromValue(wartosc)));
}
} // namespace

class TestFeesWindows : public QObject
{
    Q_OBJECT

    TestFacility fac;

    // Loaded and shown as the active window, so that the focus moves as the user moves it.
    static bool pokazAktywne(RecordEditorWindow &w)
    {
        if (!w.Load())
            return false;
        w.initializeWindow();
        w.show();
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowActive(&w);
    }

    QStringList typy() const
    {
        return fac.committed(
            QStringLiteral("SELECT SYMBOLTYPUOPLATY, SPOSOBNALICZANIA, SPOSOBZWROTU FROM TYPYOPLAT "
                           "ORDER BY 1"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("fees_windows")), QString());
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLATKATEGORIE (IDKATEGORII, NAZWAKATEGORII, ZNAK) VALUES (301, 'Czesne', 1)"));
        fac.exec(QStringLiteral(
            "INSERT INTO TYPYOPLAT (IDTYPUOPLATY, SYMBOLTYPUOPLATY, NAZWATYPUOPLATY, RODZAJOPLATY, "
            "SPOSOBNALICZANIA, SPOSOBZWROTU, DZIENPLATNOSCI, PLATNEZGORY, IDKATEGORII, USUNIETY, "
            "DOMYSLNAKWOTAOPLATY) VALUES (201, 'CZ', 'Czesne', 0, 0, 0, 10, 1, 301, 0, 450)"));
        fac.exec(
            QStringLiteral("INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, USUNIETY, USUNIETYBEZPOWROTNIE) "
                           "VALUES (101, 'Nowak', 'Ola', 0, 0)"));
        fac.exec(QStringLiteral(
            "INSERT INTO DZIECIOPLATY (IDDZIECKA, IDTYPUOPLATY, UCZESZCZAOD, UCZESZCZADO, OPLATA) "
            "VALUES (101, 201, '2025-01-01', '2025-01-31 23:59:59.999', 100)"));
    }
    void cleanupTestCase() { fac.close(); }

    // Adding through the kind choice: a regular fee whose refund method 1 is chosen while
    // monthly, then the charging method set to hourly: OK shows the compatibility message and
    // the dialog stays open with nothing written; choosing method 1 again while hourly shows the
    // message and falls back to "Brak zwrotów"; refund 5 then saves.
    void hourlyWithRefund1CannotBeSaved()
    {
        ScriptedMessageBoxes boxes;
        T_frmSlownikTypowOplat list(fac.session());
        list.initializeWindow();
        onNextModal<T_frmSlownikTypowOplatWyborTypuOplaty>([](T_frmSlownikTypowOplatWyborTypuOplaty *w) {
            w->findChild<QPushButton *>("btnDalej")->click();
        });
        bool sprawdzono = false;
        onNextModal<T_frmSlownikTypowOplatDodaj>([&](T_frmSlownikTypowOplatDodaj *w) {
            auto *naliczanie = w->findChild<QComboBox *>("cbxSposobNaliczania");
            auto *zwrot = w->findChild<QComboBox *>("cbxSposobZwrotu");
            QCOMPARE(naliczanie->count(), 3);
            QCOMPARE(zwrot->count(), 6);
            w->findChild<QLineEdit *>("edSymbol")->setText(QStringLiteral("GODZ"));
            wybierz(w->findChild<QComboBox *>("cbxKategoria"), 301);
            wybierz(w->findChild<QComboBox *>("cbxKategoriaZwrotu"), 301);
            wybierz(zwrot, SposobZwrotu::ProporcjonalnieZaNieobecnosc);
            QCOMPARE(zwrot->currentData().value<SposobZwrotu>(), SposobZwrotu::ProporcjonalnieZaNieobecnosc);
            wybierz(naliczanie, SposobNaliczania::Godzinowy);
            w->findChild<QPushButton *>("btnOK")->click();
            QVERIFY(w->isVisible());
            QCOMPARE(boxes.last().Text,
                     QStringLiteral("Wybrano nieprawidłowy sposób zwrotu. Jeśli sposób naliczania opłaty to "
                                    "\"Godzinowy\" (oraz opłata liczona jest z z góry), to możliwe są "
                                    "następujące sposoby zwrotu:\r\n\r\n\"Brak zwrotów\"\r\n\"")
                         + Godzinowa + QLatin1Char('"'));
            QCOMPARE(typy().size(), 1);
            wybierz(zwrot, SposobZwrotu::Brak);
            wybierz(zwrot, SposobZwrotu::ProporcjonalnieZaNieobecnosc);
            QCOMPARE(zwrot->currentData().value<SposobZwrotu>(), SposobZwrotu::Brak);
            QVERIFY(boxes.last().Text.startsWith(QStringLiteral("Wybrano nieprawidłowy sposób zwrotu.")));
            wybierz(zwrot, SposobZwrotu::Godzinowy);
            QCOMPARE(w->findChild<QLabel *>("lblDomyslnyZwrot")->text(),
                     QStringLiteral("Domyślny procent zwrotu:"));
            w->findChild<QPushButton *>("btnOK")->click();
            sprawdzono = true;
        });
        QTest::mouseClick(list.findChild<QPushButton *>(QStringLiteral("btnDodaj")), Qt::LeftButton);
        QVERIFY(sprawdzono);
        QCOMPARE(typy(), (QStringList{QStringLiteral("CZ|0|0"), QStringLiteral("GODZ|2|5")}));
        QCOMPARE(list.findChild<Grid *>("grdTypyOplat")->visibleRowCount(), 2);
        fac.exec(QStringLiteral("DELETE FROM TYPYOPLAT WHERE SYMBOLTYPUOPLATY = 'GODZ'"));
    }

    // A meal offers no hourly charging and no hourly refund.
    void mealListsHaveNoHourlyEntries()
    {
        T_frmSlownikTypowOplatDodaj w(fac.session(), 0, RodzajOplaty::Posilek);
        QVERIFY(w.Load());
        QCOMPARE(w.findChild<QComboBox *>("cbxSposobNaliczania")->count(), 2);
        QCOMPARE(w.findChild<QComboBox *>("cbxSposobZwrotu")->count(), 5);
        QCOMPARE(w.findChild<QComboBox *>("cbxSposobNaliczania")->currentData().value<SposobNaliczania>(),
                 SposobNaliczania::Dzienny);
        QCOMPARE(w.findChild<QLabel *>("lblRodzaj")->text(), QStringLiteral("Posiłek"));
    }

    // Whether the find panel was open is kept for the next time the list opens.
    void feeTypesKeepTheFindPanel()
    {
        for (const bool widoczny : {true, false}) {
            {
                T_frmSlownikTypowOplat list(fac.session());
                list.initializeWindow();
                list.findChild<Grid *>("grdTypyOplat")->setFindPanelVisible(widoczny);
                list.finishWindow();
            }
            T_frmSlownikTypowOplat list(fac.session());
            list.initializeWindow();
            QCOMPARE(list.findChild<Grid *>("grdTypyOplat")->isFindPanelVisible(), widoczny);
        }
    }

    // The used type: the confirmation, then the type leaves the list; its row stays, marked.
    void usedTypeIsMarkedDeleted()
    {
        ScriptedMessageBoxes boxes;
        T_frmSlownikTypowOplat list(fac.session());
        list.initializeWindow();
        QVERIFY(list.locateKey(201));
        boxes.answer(mrYes);
        QTest::mouseClick(list.findChild<QPushButton *>(QStringLiteral("btnUsun")), Qt::LeftButton);
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral(
                     "Typ opłaty \"Czesne\" zostanie usunięty.\r\n(NIE SPOWODUJE to usunięcia opłaty tego "
                     "typu dzieciom które mają ją przypisaną)\r\n\r\nNa pewno kontynuować?")});
        QCOMPARE(typy().size(), 1);
        QCOMPARE(list.findChild<Grid *>("grdTypyOplat")->visibleRowCount(), 0);
        fac.exec(QStringLiteral("UPDATE TYPYOPLAT SET USUNIETY = 0 WHERE IDTYPUOPLATY = 201"));
    }

    // Leaving the symbol fills the name and the refund name in; entering the name by a click or
    // by Tab selects the filled-in text, so the name typed replaces it (and the refund name typed
    // replaces its own). Once typed, the name is an ordinary field again: a click only places
    // the cursor.
    void typedNameReplacesFilledIn_data()
    {
        QTest::addColumn<bool>("klikiem");
        QTest::newRow("click into the name") << true;
        QTest::newRow("Tab into the name") << false;
    }
    void typedNameReplacesFilledIn()
    {
        QFETCH(bool, klikiem);
        ScriptedMessageBoxes boxes;
        T_frmSlownikTypowOplatDodaj w(fac.session(), 0, RodzajOplaty::Oplata);
        QVERIFY(pokazAktywne(w));
        auto *symbol = w.findChild<QLineEdit *>("edSymbol");
        auto *nazwa = w.findChild<QLineEdit *>("edNazwa");
        auto *nazwaZwrotu = w.findChild<QLineEdit *>("edNazwaZwrotu");
        symbol->setFocus();
        QTest::keyClicks(symbol, QStringLiteral("TEST"));
        if (klikiem) {
            w.findChild<QPlainTextEdit *>()->setFocus(); // leaving the symbol elsewhere
            QCOMPARE(nazwa->text(), QStringLiteral("TEST"));
            QTest::mouseClick(nazwa, Qt::LeftButton, {}, QPoint(nazwa->width() - 4, nazwa->height() / 2));
        } else {
            QTest::keyClick(symbol, Qt::Key_Tab);
        }
        QVERIFY(nazwa->hasFocus());
        QCOMPARE(nazwa->text(), QStringLiteral("TEST"));
        typeText(nazwa, QStringLiteral("Opłata testowa"));
        QCOMPARE(nazwa->text(), QStringLiteral("Opłata testowa"));
        // Typed once, the name keeps what a later click finds.
        w.findChild<QPlainTextEdit *>()->setFocus();
        QTest::mouseClick(nazwa, Qt::LeftButton, {}, QPoint(nazwa->width() - 4, nazwa->height() / 2));
        QVERIFY(!nazwa->hasSelectedText());

        auto *zakladki = w.findChild<QTabWidget *>("pcZakladki");
        zakladki->setCurrentWidget(w.findChild<QWidget *>("tsZwrot"));
        QCOMPARE(nazwaZwrotu->text(), QStringLiteral("TEST - zwrot"));
        QTest::mouseClick(nazwaZwrotu, Qt::LeftButton, {}, QPoint(4, nazwaZwrotu->height() / 2));
        typeText(nazwaZwrotu, QStringLiteral("Zwrot testowy"));

        wybierz(w.findChild<QComboBox *>("cbxKategoria"), 301);
        wybierz(w.findChild<QComboBox *>("cbxKategoriaZwrotu"), 301);
        w.findChild<QPushButton *>("btnOK")->click();
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(fac.committed(QStringLiteral("SELECT NAZWATYPUOPLATY, NAZWAZWROTU FROM TYPYOPLAT WHERE "
                                              "SYMBOLTYPUOPLATY = 'TEST'")),
                 QStringList{QStringLiteral("Opłata testowa|Zwrot testowy")});
        fac.exec(QStringLiteral("DELETE FROM TYPYOPLAT WHERE SYMBOLTYPUOPLATY = 'TEST'"));
    }

    // The fee window fills the rate in from the type: a click into it and the amount typed
    // replace the type's default.
    void typedRateReplacesTheTypesDefault()
    {
        ScriptedMessageBoxes boxes;
        fdb::Transaction tr(fac.session().database());
        tr.start();
        T_frmKartotekaDzieciDodajOplate w(fac.session(), tr);
        QVERIFY(w.Load());
        w.setIdTypuOplaty(201);
        w.initializeWindow();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *stawka = w.findChild<QDoubleSpinBox *>("seOplata");
        QCOMPARE(stawka->value(), 450.0);
        auto *tekst = stawka->findChild<QLineEdit *>();
        QTest::mouseClick(tekst, Qt::LeftButton, {}, QPoint(2, tekst->height() / 2));
        QVERIFY(stawka->hasFocus());
        QTest::keyClicks(stawka, QStringLiteral("400"));
        QCOMPARE(stawka->value(), 400.0);
        w.reject();
        tr.rollback();
    }

    // A refused OK shows the tab of the first missing thing and puts the focus in its field,
    // whichever tab the user was on.
    void refusedOkShowsTheMissingField_data()
    {
        QTest::addColumn<int>("sposobZwrotu");
        QTest::addColumn<int>("kategoria");
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("zakladka");
        QTest::addColumn<QString>("pole");
        QTest::newRow("fee category, from the general tab")
            << int(SposobZwrotu::Brak) << 0 << QStringLiteral("Wybierz kategorię opłaty\r\n")
            << QStringLiteral("tsOplata") << QStringLiteral("cbxKategoria");
        QTest::newRow("refund category first")
            << int(SposobZwrotu::ProporcjonalnieZaNieobecnosc) << 0
            << QStringLiteral("Wybierz kategorię zwrotu\r\nWybierz kategorię opłaty\r\n")
            << QStringLiteral("tsZwrot") << QStringLiteral("cbxKategoriaZwrotu");
        QTest::newRow("refund category only")
            << int(SposobZwrotu::ProporcjonalnieZaNieobecnosc) << 301
            << QStringLiteral("Wybierz kategorię zwrotu\r\n") << QStringLiteral("tsZwrot")
            << QStringLiteral("cbxKategoriaZwrotu");
    }
    void refusedOkShowsTheMissingField()
    {
        QFETCH(int, sposobZwrotu);
        QFETCH(int, kategoria);
        QFETCH(QString, tekst);
        QFETCH(QString, zakladka);
        QFETCH(QString, pole);
        ScriptedMessageBoxes boxes;
        T_frmSlownikTypowOplatDodaj w(fac.session(), 0, RodzajOplaty::Oplata);
        QVERIFY(pokazAktywne(w));
        w.findChild<QLineEdit *>("edSymbol")->setText(QStringLiteral("BRAK"));
        wybierz(w.findChild<QComboBox *>("cbxSposobZwrotu"), SposobZwrotu(sposobZwrotu));
        wybierz(w.findChild<QComboBox *>("cbxKategoria"), kategoria);
        auto *zakladki = w.findChild<QTabWidget *>("pcZakladki");
        zakladki->setCurrentIndex(0);
        w.findChild<QLineEdit *>("edSymbol")->setFocus();
        w.findChild<QPushButton *>("btnOK")->click();
        QCOMPARE(boxes.texts(), QStringList{tekst});
        QVERIFY(w.isVisible());
        QCOMPARE(zakladki->currentWidget()->objectName(), zakladka);
        QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget *>(pole));
        w.reject();
        QCOMPARE(typy().size(), 1);
    }

    // The category dialog refuses an empty name and saves a subtracted category.
    void categoryEditor()
    {
        ScriptedMessageBoxes boxes;
        T_frmSlownikKategoriiOplat list(fac.session());
        list.initializeWindow();
        onNextModal<T_frmSlownikKategoriiOplatDodaj>([&boxes](T_frmSlownikKategoriiOplatDodaj *w) {
            w->findChild<QPushButton *>("btnOK")->click();
            QCOMPARE(boxes.last().Text, QStringLiteral("Nazwa kategorii opłat nie może być pusta."));
            w->findChild<QLineEdit *>("edNazwaKategorii")->setText(QStringLiteral("Bonifikaty"));
            w->findChild<QRadioButton *>("rbOdjac")->setChecked(true);
            w->findChild<QPushButton *>("btnOK")->click();
        });
        QTest::mouseClick(list.findChild<QPushButton *>(QStringLiteral("btnDodaj")), Qt::LeftButton);
        QCOMPARE(
            fac.committed(QStringLiteral("SELECT NAZWAKATEGORII, ZNAK FROM TYPYOPLATKATEGORIE ORDER BY 1")),
            (QStringList{QStringLiteral("Bonifikaty|-1"), QStringLiteral("Czesne|1")}));
        fac.exec(QStringLiteral("DELETE FROM TYPYOPLATKATEGORIE WHERE IDKATEGORII <> 301"));
    }

    // The fee window: the type's default rate, a zero rate and a reversed period refused in
    // that order, the one-time form for a single month.
    void feeWindowChecks()
    {
        ScriptedMessageBoxes boxes;
        fdb::Transaction tr(fac.session().database());
        tr.start();
        T_frmKartotekaDzieciDodajOplate w(fac.session(), tr);
        QVERIFY(w.Load());
        w.setIdTypuOplaty(201);
        auto *stawka = w.findChild<QDoubleSpinBox *>("seOplata");
        QCOMPARE(stawka->value(), 450.0);
        stawka->setValue(0);
        w.setWybranyZakresDat({6, 3, 2024, 2024});
        w.accept();
        QCOMPARE(boxes.last().Text, QStringLiteral("Podaj wysokość opłaty"));
        stawka->setValue(400);
        w.accept();
        QVERIFY(boxes.last().Text.startsWith(QStringLiteral("Okres opłaty kończy się (marzec 2024)")));
        QCOMPARE(w.result(), int(QDialog::Rejected));
        w.setWybranyZakresDat({3, 6, 2024, 2024});
        w.accept();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const ChildFeeRecord o = w.oplata();
        QCOMPARE(o.uczeszczaOd, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
        QCOMPARE(o.uczeszczaDo, QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59, 999)));
        QCOMPARE(o.idDziecka, 101);

        w.setOplataJednorazowa(true);
        QVERIFY(w.findChild<QComboBox *>("cbxDoMiesiaca")->isHidden());
        QCOMPARE(w.findChild<QLabel *>("lblOd")->text(), QStringLiteral("Za:"));
        w.setWybranyZakresDat({9, 12, 2024, 2025});
        const ChildFeeRecord jednorazowa = w.oplata();
        QVERIFY(jednorazowa.oplataJednorazowa);
        QCOMPARE(jednorazowa.uczeszczaDo, QDateTime(QDate(2024, 9, 30), QTime(23, 59, 59, 999)));
        tr.commit();
    }

    // The child window's fees tab: a fee added through the tab is written in the window's
    // transaction and committed by its OK; one added and then "Anuluj" on the window leaves
    // nothing; "Usuń opłatę" asks the question with the symbol and the dates.
    void childWindowFeesTab()
    {
        registerFinanceWindows();
        ScriptedMessageBoxes boxes;
        const QString ile = QStringLiteral("SELECT COUNT(*) FROM DZIECIOPLATY WHERE IDDZIECKA = 101");
        const auto dodaj = [](ChildFeesTab *tab, int miesiac) {
            onNextModal<T_frmKartotekaDzieciDodajOplate>([miesiac](T_frmKartotekaDzieciDodajOplate *w) {
                w->setIdTypuOplaty(201);
                w->setWybranyZakresDat({miesiac, miesiac, 2025, 2025});
                w->accept();
            });
            tab->findChild<QPushButton *>(QStringLiteral("btnDodajOplateCykliczna"))->click();
        };
        {
            T_frmKartotekaDzieciDodaj okno(fac.session());
            okno.setIdDziecka(101);
            okno.initializeWindow();
            auto *tab = okno.findChild<ChildFeesTab *>();
            QVERIFY(tab);
            dodaj(tab, 9);
            QCOMPARE(tab->findChild<Grid *>(QStringLiteral("grdOplaty"))->visibleRowCount(), 2);
            QCOMPARE(fac.committed(ile), QStringList{QStringLiteral("1")});
            okno.accept();
            QCOMPARE(fac.committed(ile), QStringList{QStringLiteral("2")});
        }
        {
            T_frmKartotekaDzieciDodaj okno(fac.session());
            okno.setIdDziecka(101);
            okno.initializeWindow();
            auto *tab = okno.findChild<ChildFeesTab *>();
            dodaj(tab, 10);
            auto *grid = tab->findChild<Grid *>(QStringLiteral("grdOplaty"));
            QCOMPARE(grid->visibleRowCount(), 3);
            boxes.answer(mrYes);
            tab->findChild<QPushButton *>(QStringLiteral("btnUsunOplate"))->click();
            QVERIFY(boxes.last().Text.startsWith(QStringLiteral("Opłata \"CZ\" od ")));
            QCOMPARE(grid->visibleRowCount(), 2);
            okno.reject();
        }
        QCOMPARE(fac.committed(ile), QStringList{QStringLiteral("2")});
    }

    // The fees tab shows the child of the window from the start and after "Następne dziecko".
    void feesTabFollowsTheChild()
    {
        registerFinanceWindows();
        fac.exec(
            QStringLiteral("INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, USUNIETY, USUNIETYBEZPOWROTNIE) "
                           "VALUES (102, 'Zając', 'Jan', 0, 0)"));
        fac.exec(
            QStringLiteral("INSERT INTO DZIECIOPLATY (IDDZIECKA, IDTYPUOPLATY, UCZESZCZAOD, UCZESZCZADO, "
                           "OPLATA) VALUES (102, 201, '2025-03-01', '2025-03-31 23:59:59.999', 150)"));
        const auto oplaty = [this](int dziecko) {
            return fac
                .committed(
                    QStringLiteral("SELECT COUNT(*) FROM DZIECIOPLATY WHERE IDDZIECKA = %1").arg(dziecko))
                .value(0)
                .toInt();
        };
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        QVERIFY(list.locateKey(101));
        int wierszeOli = -1, wierszeJana = -1, nastepne = 0;
        onNextModal<T_frmKartotekaDzieciDodaj>([&](T_frmKartotekaDzieciDodaj *w) {
            auto *grid = w->findChild<ChildFeesTab *>()->findChild<Grid *>(QStringLiteral("grdOplaty"));
            wierszeOli = grid->visibleRowCount();
            w->findChild<QPushButton *>(QStringLiteral("btnNastepne"))->click();
            nastepne = w->IdDziecka();
            wierszeJana = grid->visibleRowCount();
            w->reject();
        });
        list.findChild<QPushButton *>(QStringLiteral("btnEdytuj"))->click();
        QCOMPARE(nastepne, 102);
        QCOMPARE(wierszeOli, oplaty(101));
        QCOMPARE(wierszeJana, 1);
        QVERIFY(boxes.shown().isEmpty());
    }
};

FEDMIR_TEST_MAIN(TestFeesWindows)
#include "test_fees_windows.moc"
