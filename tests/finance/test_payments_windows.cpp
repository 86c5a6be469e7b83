// The payment windows offscreen on a real facility, driven through their buttons: the payment
// dialog's labels per kind, the main window's "Dodaj wpłatę" (closed month refused, the log entry,
// the description remembered), the account window's finance tab in a small host ("Zapłać
// zaliczką" with its limit, deleting the settlement, a deletion in a closed month, the issues
// window), the advances tab (adding, returning the rest) and the payment titles' "Anuluj".
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/SettingKeys.h"
#include "core/settings/TKonfiguracja.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/ui/FinanceCommands.h"
#include "finance/ui/GuardianAdvancesTab.h"
#include "finance/ui/GuardianFinanceTab.h"
#include "finance/ui/T_frmPrzeliczanieMiesiaca.h"
#include "finance/ui/T_frmTypyWplat.h"
#include "finance/ui/T_frmTypyWplatDodaj.h"
#include "finance/ui/T_frmWplataDodaj.h"
#include "finance/ui/T_frmZaliczkaDodaj.h"
#include "finance/ui/T_frmZuzyteZaliczki.h"
#include "finance/ui/T_frmZwrotZaliczki.h"
#include "records/ui/T_frmKartotekaOpiekunow.h"
#include "support/ModalDriver.h"
#include "support/TestDb.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Two CRLF pairs that some expected message texts end with. Those texts are compared whole, so the
// line ends have to match too; the messages compared without this suffix must not carry it.
const QString DwaWiersze = QStringLiteral("\r\n\r\n");

// The account window's part a tab sees: its two transactions and the main person's name.
struct Host
{
    // Builds the members in their declared order, so both transactions exist before the context
    // that refers to them. The tab comes last, in the body, because it needs the finished context.
    explicit Host(FacilitySession &session, const QString &caption, int idOpiekuna)
        : account(session.database()),
          ledger(session.database()), context{account, ledger,
                                              [this] {
                                                  // Commits retaining, so a transaction stays usable
                                                  // after the tab asks for a commit. The isActive()
                                                  // test is needed because only ledger is started by
                                                  // this constructor; account may still be idle when
                                                  // the callback runs.
                                                  for (fdb::Transaction *t : {&account, &ledger})
                                                      if (t->isActive())
                                                          t->commitRetaining();
                                                  return true;
                                              },
                                              [] { return QStringLiteral("Nowak Anna"); }}
    {
        // The tab gets a running ledger transaction from the start. What it writes there stays
        // invisible to other connections until the context's callback or a test commits it.
        ledger.start();
        tab.reset(makeGuardianWindowTab(caption, session, context, nullptr));
        tab->setGuardian(idOpiekuna);
    }
    // Members are destroyed only after this body has run, so without the explicit reset the
    // rollback below would pull the ledger transaction from under a living tab. The rollback drops
    // whatever was not committed; a test that has committed ledger itself arrives here with it
    // inactive, and the rollback is skipped.
    ~Host()
    {
        tab.reset();
        if (ledger.isActive())
            ledger.rollback();
    }

    Grid *grid() const { return tab->grid(); }
    QPushButton *button(const char *name) const
    {
        // Finds the button by its object name and gives nullptr when the tab has none of that
        // name; click() turns that into a test failure.
        return tab->findChild<QPushButton *>(QString::fromUtf8(name));
    }
    // Makes current the row whose column `column` shows `text`.
    bool select(const QString &column, const QString &text) const
    {
        Grid *g = grid();
        int c = 0;
        // A column name the grid does not have leaves c at columnCount(), one past the last
        // column.
        while (c < g->columnCount() && g->columnName(c) != column)
            ++c;
        // Compares the whole displayed text and takes the first match, so "Czesne" does not pick
        // the row "Czesne (rozliczenie zaliczki)". Two rows with the same text cannot be told
        // apart here.
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, c).data(Qt::DisplayRole).toString() == text)
                return g->setCurrentSourceRow(r);
        return false;
    }

    // Both transactions are declared ahead of context and tab, so they are built before them and
    // destroyed after them. Keep this order when adding members.
    fdb::Transaction account;
    fdb::Transaction ledger;
    GuardianWindowContext context;
    std::unique_ptr<GuardianWindowTab> tab;
};

// A modal dialog opened by the button runs inside this call, which returns only once the dialog is
// closed. Handlers set with onNextModal or answerNextModal, and scripted answers, must therefore
// be in place before the click. A failed QVERIFY here leaves only this function, not the calling
// test, which goes on to its own checks.
void click(QPushButton *b)
{
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// All tests share one facility. init() empties the guardian, ledger, advance, closing and log
// tables before each of them, but not the payment titles, calendar, children or fees. typyWplat
// therefore counts titles relative to what it found, and przeliczenieWKartotece, which adds a
// child and a fee for guardian 7, stands at the end, since Qt Test runs the slots in the order of
// their declaration.
class TestPaymentsWindows : public QObject
{
    Q_OBJECT

    TestFacility fac;

    // The ledger as another reader sees it: only committed rows, in the order of their ids, with
    // the columns joined by "|". An amount has four decimals, so 150.50 reads "150.5000". Rows
    // still waiting in a Host's transaction do not appear.
    QStringList ksiega() const
    {
        return fac.committed(
            QStringLiteral("SELECT IDOPIEKUNA, TYPOPERACJI, KWOTA, OPIS, DATAKSIEGOWANIA FROM FINANSE "
                           "ORDER BY IDFINANSE"));
    }
    // What is left of each advance, oldest first, so the expected lists follow the date of
    // acceptance. The tests insert only KWOTA and never set POZOSTALO; they expect it to equal the
    // amount less its issues, as in 100 - 15 = 85.
    QStringList pozostalo() const
    {
        return fac.committed(
            QStringLiteral("SELECT POZOSTALO FROM ZALICZKI ORDER BY DATA_PRZYJECIA, IDZALICZKI"));
    }

private Q_SLOTS:
    // Runs once, ahead of all tests; the facility opened here stays open until cleanupTestCase().
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("payments-windows")), QString());
        registerFinanceWindows();
    }
    void cleanupTestCase() { fac.close(); }

    // Runs before each test function and before each data row of etykiety, so every one starts
    // with the single guardian 7 and an empty ledger and log.
    void init()
    {
        // Rows that refer to others go first: the issues before the advances and ledger entries
        // they name, the guardian's details before the guardian.
        for (const char *t : {"ZALICZKIWYDANIA", "ZALICZKI", "FINANSE", "ZAMKNIETE_MIESIACE", "AKTYWNOSC",
                              "OPIEKUNOWIEDETAIL", "OPIEKUNOWIE"})
            fac.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIE (IDOPIEKUNA, USUNIETY) VALUES (7, 0)"));
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNA, NAZWISKO, IMIE, OPIEKUNDOMYSLNY) "
                                "VALUES (7, 'Nowak', 'Anna', 1)"));
        // The current month is counted from 1 here, so 2 is February. The payment dialog takes its
        // default settlement date from this month and year, which keeps the expected dates
        // independent of the month in which the tests run.
        fac.session().settings().setBiezacyMiesiac(2);
        fac.session().settings().setBiezacyRok(2024);
    }

    // Each row becomes one run of etykiety(). The numbers are the operation types passed to
    // setTypOperacji(), the same ones the ledger rows carry in TYPOPERACJI; the five texts must
    // keep the order in which etykiety() collects them.
    void etykiety_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QStringList>(
            "teksty"); // caption, amount, operation date, settlement date, description
        QTest::newRow("payment") << 1
                                 << QStringList{"Dodawanie/edycja wpłaty", "Kwota wpłaty", "Data operacji",
                                                "Data rozliczenia", "Opis należności"};
        QTest::newRow("settlement from advances")
            << 9
            << QStringList{"Dodawanie/edycja wpłaty od opiekuna (ze środków zaliczki)",
                           "Kwota zużywanej zaliczki", "Data przyjęcia wpłaty",
                           "Data księgowania (rozliczenia) wpłaty", "Opis wpłaty"};
        QTest::newRow("refund") << 10
                                << QStringList{"Dodawanie/edycja zwrotu środków opiekunowi",
                                               "Kwota do zwrotu", "Data przyjęcia zwrotu",
                                               "Data księgowania (rozliczenia) zwrotu", "Powód zwrotu"};
    }

    void etykiety()
    {
        QFETCH(int, typ);
        QFETCH(QStringList, teksty);
        // The dialog is never shown: setTypOperacji() alone has to set the title and the labels.
        T_frmWplataDodaj okno(fac.session());
        okno.setTypOperacji(typ);
        QCOMPARE((QStringList{okno.windowTitle(), okno.findChild<QLabel *>("lblKwota")->text(),
                              okno.findChild<QLabel *>("lblDataOperacji")->text(),
                              okno.findChild<QLabel *>("lblDataRozliczenia")->text(),
                              okno.findChild<QLabel *>("lblOpis")->text()}),
                 teksty);
    }

    // The main window's quick entry: booked by default on today's day of February 2024; the closed
    // month refuses OK with the dialog open, a date in March saves it with its log entry, and its
    // description is proposed next time.
    void szybkaWplata()
    {
        // The month is closed by a plain insert rather than by zamknijMiesiac(), which would write
        // a log entry of its own and spoil the check below that the payment's entry is the only
        // one.
        fac.exec(QStringLiteral("INSERT INTO ZAMKNIETE_MIESIACE (MIESIAC, ROK) VALUES (2, 2024)"));
        ScriptedMessageBoxes boxes;
        // Set as the handler's last step. A failed check inside the handler returns only from the
        // lambda, and a dialog that never opens does not call it at all; in both cases the flag
        // stays false and the QVERIFY after the call fails.
        bool sprawdzono = false;
        onNextModal<T_frmWplataDodaj>([&](T_frmWplataDodaj *w) {
            auto *rozliczenie = w->findChild<QDateEdit *>("deDataRozliczenia");
            // February 2024 has 29 days, so today's day is cut to fit: on the 12th the dialog
            // proposes 12 February, on the 31st it proposes 29 February.
            QCOMPARE(rozliczenie->date(), QDate(2024, 2, std::min(QDate::currentDate().day(), 29)));
            QCOMPARE(w->findChild<QComboBox *>("cbxOpis")->currentText(),
                     QStringLiteral("Należność za przedszkole"));
            auto *opiekun = w->findChild<QComboBox *>("cbxOpiekun");
            QVERIFY(opiekun->isEnabled());
            // findData() turns the guardian's id into the index of the list entry, which need not
            // be equal to it.
            opiekun->setCurrentIndex(opiekun->findData(7));
            w->findChild<QDoubleSpinBox *>("seKwota")->setValue(150.5);
            w->findChild<QComboBox *>("cbxOpis")->setCurrentText(QStringLiteral("Czesne za luty"));
            // The date is still the proposed one in February, so this first OK has to be refused.
            QTest::mouseClick(w->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            QVERIFY(w->isVisible());
            QCOMPARE(boxes.last().Text,
                     QStringLiteral("Wpłata- nie można dodawać ani edytować w zamkniętym miesiącu.")
                         + DwaWiersze);
            // Only 2/2024 is in ZAMKNIETE_MIESIACE, so moving the settlement date by itself makes
            // the same entry acceptable. Without this second OK the dialog would stay open and
            // addPaymentInteractive() would not return.
            rozliczenie->setDate(QDate(2024, 3, 1));
            QTest::mouseClick(w->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            sprawdzono = true;
        });
        addPaymentInteractive(nullptr, fac.session());
        QVERIFY(sprawdzono);
        // The last column is the settlement date: the payment is booked in March, although the
        // current month is February.
        QCOMPARE(ksiega(), QStringList{QStringLiteral("7|1|150.5000|Czesne za luty|2024-03-01")});
        QCOMPARE(fac.committed(QStringLiteral("SELECT RODZAJ FROM AKTYWNOSC")),
                 QStringList{QStringLiteral("5")});
        QCOMPARE(fac.session().settings().GetOpcja(SettingKeys::OstatniTypWplaty, QString(),
                                                   SettingKeys::Scope::User),
                 QStringLiteral("Czesne za luty"));
    }

    // "Zapłać zaliczką" from the finance tab: a debt of 300.00 and advances of 50.00 and 70.00
    // propose 120.00, refuse 120.01 and save 120.00 as one settlement paid by both advances; deleting
    // the settlement gives the money back.
    void zaplataZaliczkaZZakladki()
    {
        // A debt is a negative amount. The dialog should propose the smaller of the debt and the
        // advances left: 50 + 70 = 120 against 300 gives 120.
        fac.exec(
            QStringLiteral("INSERT INTO FINANSE (IDOPIEKUNA, TYPOPERACJI, KWOTA, OPIS, DATANALEZNOSCI, "
                           "DATAKSIEGOWANIA, TYLKODOODCZYTU) VALUES (7, 4, -300, 'Czesne', '2024-02-10', "
                           "'2024-02-10', 1)"));
        fac.exec(
            QStringLiteral("INSERT INTO ZALICZKI (IDOPIEKUNA, KWOTA, CEL_ZALICZKI, DATA_PRZYJECIA) VALUES "
                           "(7, 50, 'Pierwsza', '2024-01-05')"));
        fac.exec(
            QStringLiteral("INSERT INTO ZALICZKI (IDOPIEKUNA, KWOTA, CEL_ZALICZKI, DATA_PRZYJECIA) VALUES "
                           "(7, 70, 'Druga', '2024-01-20')"));
        ScriptedMessageBoxes boxes;
        Host host(fac.session(), QStringLiteral("Finanse"), 7);
        QCOMPARE(host.tab->findChild<QLabel *>("lblZaliczki")->text(), QStringLiteral("120,00 zł"));
        QVERIFY(host.select(QStringLiteral("OPIS"), QStringLiteral("Czesne")));
        // The answer is queued ahead of the click because the question "Zapłata środkami z
        // zaliczki" comes before the payment dialog.
        boxes.answer(mrYes);
        bool sprawdzono = false;
        onNextModal<T_frmWplataDodaj>([&](T_frmWplataDodaj *w) {
            auto *kwota = w->findChild<QDoubleSpinBox *>("seKwota");
            QCOMPARE(kwota->value(), 120.0);
            QCOMPARE(w->findChild<QLabel *>("lblMaxKwota")->text(),
                     QStringLiteral("(maksymalnie 120,00 zł)"));
            QVERIFY(!w->findChild<QComboBox *>("cbxOpiekun")->isEnabled());
            // One grosz over the limit. The field takes the value, and it is the check on OK that
            // refuses it and keeps the dialog open.
            kwota->setValue(120.01);
            QTest::mouseClick(w->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            QVERIFY(w->isVisible());
            QCOMPARE(boxes.last().Text,
                     QStringLiteral("Kwota nie może być większa niż 120,00 zł.") + DwaWiersze);
            kwota->setValue(120);
            QTest::mouseClick(w->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            sprawdzono = true;
        });
        click(host.button("btnZaplacZaliczka"));
        QVERIFY(sprawdzono);
        QCOMPARE(boxes.shown().first().Caption, QStringLiteral("Zapłata środkami z zaliczki"));
        // The settlement takes its description from the selected debt, with "(rozliczenie
        // zaliczki)" added, and its date from the dialog's default, today's day cut to the 29 days
        // of February 2024.
        QVERIFY(ksiega().contains(
            QStringLiteral("7|9|120.0000|Czesne (rozliczenie zaliczki)|%1")
                .arg(QDate(2024, 2, std::min(QDate::currentDate().day(), 29)).toString(Qt::ISODate))));
        // 120 uses up both advances, 50 and 70, so each is left with zero. The label in the tab
        // must follow without a reload by the test.
        QCOMPARE(pozostalo(), (QStringList{QStringLiteral("0.0000"), QStringLiteral("0.0000")}));
        QCOMPARE(host.tab->findChild<QLabel *>("lblZaliczki")->text(), QStringLiteral("0,00 zł"));

        QVERIFY(host.select(QStringLiteral("OPIS"), QStringLiteral("Czesne (rozliczenie zaliczki)")));
        // Deleting asks first; this answer is for that question, whose text is checked after the
        // click.
        boxes.answer(mrYes);
        click(host.button("btnUsun"));
        QVERIFY(boxes.last().Text.startsWith(QStringLiteral(
            "Wpłata \"Czesne (rozliczenie zaliczki)\" zostanie usunięta.\r\nWpłata powstała z rozliczenia")));
        // Only the debt of 300 remains. The issues went with the settlement, so the advances are
        // back at 50 and 70.
        QCOMPARE(ksiega().size(), 1);
        QCOMPARE(pozostalo(), (QStringList{QStringLiteral("50.0000"), QStringLiteral("70.0000")}));
        // Ordered by id, so the list shows the sequence: first the entry for saving the
        // settlement, then the one for deleting it. The inserts made directly by the test leave no
        // entries.
        QCOMPARE(fac.committed(QStringLiteral("SELECT RODZAJ FROM AKTYWNOSC ORDER BY IDAKTYWNOSCI")),
                 (QStringList{QStringLiteral("11"), QStringLiteral("6")}));
    }

    // A payment in a closed month is not deleted and no question is asked; the issues of a
    // settlement are deleted one by one in their window, leaving the settlement the rest.
    void usuwanieIWydania()
    {
        fac.exec(QStringLiteral("INSERT INTO ZAMKNIETE_MIESIACE (MIESIAC, ROK) VALUES (1, 2024)"));
        // The ids are given explicitly so that the issues below can name settlement 502 and
        // advance 601.
        fac.exec(QStringLiteral(
            "INSERT INTO FINANSE (IDFINANSE, IDOPIEKUNA, TYPOPERACJI, KWOTA, OPIS, DATANALEZNOSCI, "
            "DATAKSIEGOWANIA, TYLKODOODCZYTU) VALUES (501, 7, 1, 80, 'Styczeń', '2024-01-10', "
            "'2024-01-10', 0)"));
        fac.exec(QStringLiteral(
            "INSERT INTO FINANSE (IDFINANSE, IDOPIEKUNA, TYPOPERACJI, KWOTA, OPIS, DATANALEZNOSCI, "
            "DATAKSIEGOWANIA, TYLKODOODCZYTU) VALUES (502, 7, 9, 25, 'Luty', '2024-02-10', "
            "'2024-02-10', 0)"));
        fac.exec(QStringLiteral(
            "INSERT INTO ZALICZKI (IDZALICZKI, IDOPIEKUNA, KWOTA, CEL_ZALICZKI, DATA_PRZYJECIA) "
            "VALUES (601, 7, 100, 'Zaliczka', '2024-01-05')"));
        // The two issues add up to the settlement's 25, which leaves 75 of the advance's 100.
        for (const char *k : {"10", "15"})
            fac.exec(QStringLiteral(
                         "INSERT INTO ZALICZKIWYDANIA (IDZALICZKI, IDFINANSE, KWOTA, DATA_ROZDYSPONOWANIA) "
                         "VALUES (601, 502, %1, '2024-02-10')")
                         .arg(QString::fromUtf8(k)));
        ScriptedMessageBoxes boxes;
        Host host(fac.session(), QStringLiteral("Finanse"), 7);
        QVERIFY(host.select(QStringLiteral("OPIS"), QStringLiteral("Styczeń")));
        click(host.button("btnUsun"));
        // The whole list of boxes is compared, not just the last one, which proves that the
        // refusal came without a question before it.
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Nie można usunąć operacji finansowej w zamkniętym miesiącu.")});
        QCOMPARE(ksiega().size(), 2);

        QVERIFY(host.select(QStringLiteral("OPIS"), QStringLiteral("Luty")));
        bool sprawdzono = false;
        // The handler is set before "Edytuj" is clicked, because the issues window opens inside
        // that click.
        onNextModal<T_frmZuzyteZaliczki>([&](T_frmZuzyteZaliczki *w) {
            auto *g = w->findChild<Grid *>("grdZuzyteZaliczki");
            QCOMPARE(g->model()->rowCount(), 2);
            QCOMPARE(w->findChild<QLabel *>("lblNaglowek")->text(),
                     QStringLiteral("Wpłata z dnia: 10.02.2024"));
            // The first row is the issue of 10, as the amounts checked at the end show.
            g->setCurrentSourceRow(0);
            boxes.answer(mrYes);
            QTest::mouseClick(w->findChild<QPushButton *>("btnUsun"), Qt::LeftButton);
            QCOMPARE(boxes.last().Caption, QStringLiteral("Usuwanie rozdysponowania zaliczki"));
            QCOMPARE(g->model()->rowCount(), 1);
            QTest::mouseClick(w->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            sprawdzono = true;
        });
        // "Edytuj" on a settlement shows its issues.
        click(host.button("btnEdytuj"));
        QVERIFY(sprawdzono);
        // With the issue of 10 deleted the settlement falls from 25 to 15, and the advance gets
        // the 10 back: 100 - 15 = 85.
        QVERIFY(ksiega().contains(QStringLiteral("7|9|15.0000|Luty|2024-02-10")));
        QCOMPARE(pozostalo(), QStringList{QStringLiteral("85.0000")});
    }

    // The advances tab: a new advance of 100.00, its rest returned in full, the return shown as
    // "Zwrot zaliczki" among its issues.
    void zaliczkiZakladka()
    {
        ScriptedMessageBoxes boxes;
        Host host(fac.session(), QStringLiteral("Zaliczki"), 7);
        // answerNextModal fills the dialog through the lambda and then presses the named button.
        // The result is a flag to be read through the pointer only after the click, when the
        // dialog has already run.
        const auto dodana = answerNextModal<T_frmZaliczkaDodaj>("btnOK", [](T_frmZaliczkaDodaj *w) {
            QVERIFY(!w->findChild<QComboBox *>("cbxOpiekun")->isEnabled());
            QCOMPARE(w->findChild<QLineEdit *>("edCelZaliczki")->text(),
                     QStringLiteral("Zaliczka na poczet przyszłych zobowiązań"));
            w->findChild<QDoubleSpinBox *>("seKwotaZaliczki")->setValue(100);
        });
        click(host.button("btnDodajZaliczke"));
        QVERIFY(*dodana);
        QCOMPARE(pozostalo(), QStringList{QStringLiteral("100.0000")});
        QCOMPARE(host.grid()->model()->rowCount(), 1);
        // The return applies to the current row, so the new advance is selected before the click.
        host.grid()->setCurrentSourceRow(0);

        // Only the date is entered. The amount stays as the dialog proposes it, which must be the
        // full rest of 100.
        const auto zwrocona = answerNextModal<T_frmZwrotZaliczki>("btnOK", [](T_frmZwrotZaliczki *w) {
            w->findChild<QDateEdit *>("deDataZwrotu")->setDate(QDate(2024, 3, 4));
        });
        click(host.button("btnZwrocZaliczke"));
        QVERIFY(*zwrocona);
        QCOMPARE(pozostalo(), QStringList{QStringLiteral("0.0000")});
        // A return has no ledger entry behind it: IDFINANSE is null, and COALESCE makes it a
        // visible 0. An issue made by a settlement would show the id of its entry.
        QCOMPARE(
            fac.committed(QStringLiteral("SELECT KWOTA, DATA_ROZDYSPONOWANIA, COALESCE(IDFINANSE, 0) FROM "
                                         "ZALICZKIWYDANIA")),
            QStringList{QStringLiteral("100.0000|2024-03-04|0")});
        // Nothing is left of the advance, so there is nothing more to return and the button is
        // disabled.
        QVERIFY(!host.button("btnZwrocZaliczke")->isEnabled());

        bool pokazane = false;
        onNextModal<T_frmZuzyteZaliczki>([&](T_frmZuzyteZaliczki *w) {
            auto *g = w->findChild<Grid *>("grdZuzyteZaliczki");
            QCOMPARE(g->model()->rowCount(), 1);
            int opis = 0;
            while (g->columnName(opis) != QLatin1String("OPIS"))
                ++opis;
            QCOMPARE(g->model()->index(0, opis).data().toString(), QStringLiteral("Zwrot zaliczki"));
            pokazane = true;
            // Closes the window; until then the click on "btnPokazWydania" below does not return.
            w->reject();
        });
        click(host.button("btnPokazWydania"));
        QVERIFY(pokazane);
        // An advance with issues is not deleted.
        click(host.button("btnUsunZaliczke"));
        // The return counts as an issue too, so the advance cannot be deleted even though its rest
        // is zero.
        QVERIFY(boxes.last().Text.startsWith(QStringLiteral("Z tej zaliczki istnieją wydania.")));
        QCOMPARE(pozostalo().size(), 1);
    }

    // The payment titles: what was added is gone after "Anuluj" and kept after "OK".
    void typyWplat()
    {
        ScriptedMessageBoxes boxes;
        const auto tytuly = [this] {
            return fac.committed(QStringLiteral("SELECT NAZWATYPUWPLATY FROM TYPYWPLAT ORDER BY 1"));
        };
        // init() does not clear the titles, so the checks compare with the number found here
        // instead of a fixed one.
        const QStringList przed = tytuly();
        // "Anuluj" has to go first: it leaves the table as it was, so both passes start from the
        // same count. After "OK" the title stays, and a second pass would begin with one more.
        for (const char *przycisk : {"btnAnuluj", "btnOK"}) {
            T_frmTypyWplat okno(fac.session());
            QVERIFY(okno.Load());
            bool dodany = false;
            onNextModal<T_frmTypyWplatDodaj>([&](T_frmTypyWplatDodaj *w) {
                // The title is still empty at this first OK, so it is refused and the dialog stays
                // open for the second one.
                QTest::mouseClick(w->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
                QVERIFY(w->isVisible());
                QCOMPARE(boxes.last().Text, QStringLiteral("Typ wpłaty nie może być pusty."));
                w->findChild<QLineEdit *>("edTytulWplaty")->setText(QStringLiteral("Wyprawka"));
                QTest::mouseClick(w->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
                dodany = true;
            });
            click(okno.findChild<QPushButton *>("btnDodaj"));
            QVERIFY(dodany);
            // The grid shows the added title in both passes, before the window is closed; which
            // button closes it decides whether the title is kept.
            QCOMPARE(okno.findChild<Grid *>("grdTypyWplat")->model()->rowCount(), przed.size() + 1);
            okno.findChild<QPushButton *>(QString::fromUtf8(przycisk))->click();
            // Read from committed rows: the same count after "btnAnuluj", one more after "btnOK".
            QCOMPARE(tytuly().size(), przed.size() + (QByteArray(przycisk) == "btnOK" ? 1 : 0));
        }
    }

    // "Przelicz miesiąc" on the finance tab runs in the account window's transaction: until the
    // window commits it, a second workstation cannot close the month, so the run's entries never
    // land in a closed month; after the commit the closing goes through. (Last: its child stays.)
    // "Dodaj wpłatę" (Ctrl+W) of the guardians list: the finance tab's payment dialog for the
    // current account, without the account window shown; the row's balance follows at once.
    void wplataZListyOpiekunow()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaOpiekunow lista(fac.session());
        lista.initializeWindow();
        lista.show();
        // Makes guardian 7 the current row, the one whose account the payment dialog will be fixed
        // to.
        QVERIFY(lista.locateKey(7));
        auto *dodaj = lista.findChild<QPushButton *>("btnDodajWplate");
        QVERIFY(dodaj->isEnabled());
        bool wpisano = false;
        onNextModal<T_frmWplataDodaj>([&](T_frmWplataDodaj *w) {
            // The account is fixed: the guardian of the list's row.
            QVERIFY(!w->findChild<QComboBox *>("cbxOpiekun")->isEnabled());
            w->findChild<QDoubleSpinBox *>("seKwota")->setValue(80);
            w->findChild<QDateEdit *>("deDataRozliczenia")->setDate(QDate(2024, 2, 10));
            w->findChild<QComboBox *>("cbxOpis")->setCurrentText(QStringLiteral("Czesne za luty"));
            QTest::mouseClick(w->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
            wpisano = true;
        });
        QTest::mouseClick(dodaj, Qt::LeftButton);
        QVERIFY(wpisano);
        QCOMPARE(ksiega(), QStringList{QStringLiteral("7|1|80.0000|Czesne za luty|2024-02-10")});
        // The list still stands on the account, which now shows the payment in its balance.
        QCOMPARE(lista.currentKey(), 7);
        // init() has emptied the ledger, so the balance is the payment alone: 8000 grosze are
        // 80.00, positive because a payment adds to the account.
        QCOMPARE(lista.currentRecord()->saldo, Money::fromGrosze(8000));
        lista.close();
    }

    // Needs the whole chain for a fee to be calculated: a calendar for the month, a child of
    // guardian 7, a fee type and the child's fee covering February. The run's rows are then
    // followed through three states: visible in the tab, waiting in host.ledger, and committed.
    void przeliczenieWKartotece()
    {
        // Fills all 29 days of February 2024; the loop ends when addDays() reaches 1 March. Monday
        // to Friday are marked as working days, none as a holiday.
        for (QDate d(2024, 2, 1); d.month() == 2; d = d.addDays(1))
            fac.exec(
                QStringLiteral("INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY) VALUES (:D, 0, :R)"),
                {{QStringLiteral("D"), d}, {QStringLiteral("R"), d.dayOfWeek() <= 5 ? 1 : 0}});
        fac.exec(QStringLiteral("INSERT INTO DZIECI (IDDZIECKA, IDOPIEKUNA, IMIE, NAZWISKO, USUNIETY) VALUES "
                                "(71, 7, 'Ola', 'Nowak', 0)"));
        fac.exec(QStringLiteral("INSERT INTO TYPYOPLAT (IDTYPUOPLATY, NAZWATYPUOPLATY, SYMBOLTYPUOPLATY, "
                                "NAZWAZWROTU, RODZAJOPLATY, SPOSOBNALICZANIA, DZIENPLATNOSCI, PLATNEZGORY, "
                                "ZWROTPLATNYZGORY, SPOSOBZWROTU, USUNIETY) VALUES (71, 'Czesne', 'Czesne', "
                                "'Zwrot czesnego', 0, 0, 10, 1, 1, 0, 0)"));
        // The fee of 400 runs from September 2023 to the end of June 2024, so February 2024 lies
        // well inside it.
        fac.exec(
            QStringLiteral("INSERT INTO DZIECIOPLATY (IDDZIECKA, IDTYPUOPLATY, UCZESZCZAOD, UCZESZCZADO, "
                           "OPLATA, ZWROT, PROCENTZWROTU) VALUES (71, 71, '2023-09-01 00:00:00', "
                           "'2024-06-30 23:59:59', 400, 0, 100)"));
        ScriptedMessageBoxes boxes;
        Host host(fac.session(), QStringLiteral("Finanse"), 7);
        bool policzono = false;
        onNextModal<T_frmPrzeliczanieMiesiaca>([&](T_frmPrzeliczanieMiesiaca *w) {
            QCOMPARE(w->wybranyOpiekun(), 7);
            QVERIFY(!w->cbxOpiekun->isEnabled());
            // The month lists count from 0, so index 1 is February, unlike the month numbers used
            // elsewhere in this test. The start and the end are set alike to limit the run to one
            // month.
            w->cbxOdMiesiaca->setCurrentIndex(1);
            w->seOdRoku->setValue(2024);
            w->cbxDoMiesiaca->setCurrentIndex(1);
            w->seDoRoku->setValue(2024);
            QTest::mouseClick(w->btnOK, Qt::LeftButton);
            policzono = true;
        });
        click(host.button("btnPrzeliczMiesiac"));
        QVERIFY(policzono);
        // The run's entries in the tab, the summary shown.
        QVERIFY2(host.grid()->model()->rowCount() > 0, qPrintable(boxes.texts().join(QLatin1Char('\n'))));
        // Written in the window's transaction, not committed yet.
        QCOMPARE(ksiega(), QStringList());
        // A second connection to the same file stands for the other workstation, which cannot see
        // the rows waiting in host.ledger.
        fdb::Database b;
        TestDb::open(b, fac.path());
        QVERIFY_THROWS_EXCEPTION(ClosingBlockedError, zamknijMiesiac(b, 2, 2024, 0));
        QVERIFY(!miesiacZamkniety(b, 2, 2024));
        // Commits the transaction directly, as the window would. Until here the ledger read by
        // ksiega() was empty and the closing was refused; from here the rows stand and nothing
        // holds the month. ~Host then finds the transaction inactive and does not roll it back.
        host.ledger.commit();
        QVERIFY(!ksiega().isEmpty());
        zamknijMiesiac(b, 2, 2024, 0);
        QVERIFY(miesiacZamkniety(b, 2, 2024));
    }
};

// These tests create widgets, which Qt allows only with a QApplication, so the guiless variant of
// this macro would not do here.
FEDMIR_TEST_MAIN(TestPaymentsWindows)
#include "test_payments_windows.moc"
