// Guardian accounts on the embedded database, through their windows where a user acts: one main
// person per account, the list's balance kinds and sign filters with their sums, the archive, the
// balance columns without the finance right, the open account window against a second
// workstation, the children tab's commands and the bank numbers.
#include "core/Money.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Query.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "records/guardians/GuardianRepository.h"
#include "records/ui/GuardianWindowTabs.h"
#include "records/ui/T_frmDodawanieRachunkuBankowego.h"
#include "records/ui/T_frmKartotekaDzieci.h"
#include "records/ui/T_frmKartotekaDzieciDodaj.h"
#include "records/ui/T_frmKartotekaOpiekunow.h"
#include "records/ui/T_frmKartotekaOpiekunowDodaj.h"
#include "records/ui/T_frmKartotekaOpiekunowDodajDetail.h"
#include "support/ModalDriver.h"
#include "support/TestDb.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridTableModel.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Fixture accounts: their keys and the name of their main person.
constexpr int Adamska = 101; // -350.00 in the settlement month
// Its entries are -200 and +200, so it has movements and still counts as zero.
constexpr int Bak = 102; // 0.00: a fee and its payment
constexpr int Cichy = 103; // +120.00 in the settlement month
constexpr int Dudek = 104; // only a carry-over (+80.00) a month earlier: 0 without carry-overs

// A tab as the finance windows supply one: it records what the account window tells it and
// writes into the ledger transaction it is given.
class LedgerTab : public GuardianWindowTab
{
public:
    using GuardianWindowTab::GuardianWindowTab;
    // Adds the account at each call, so a test can see both which account was loaded and how many
    // times.
    void reload() override { loaded << idOpiekuna(); }
    void setDateRange(const QDate &from, const QDate &to) override { range = {from, to}; }
    // Adds a payment (type 1) to the window's ledger transaction and doesn't commit it. It becomes
    // visible to others when the window commits. The amount goes into the SQL text as it is, so it
    // has to be a plain number such as "50".
    void pay(const QString &kwota)
    {
        fdb::Query q(context().ledgerTransaction,
                     QStringLiteral("INSERT INTO FINANSE (IDOPIEKUNA, TYPOPERACJI, KWOTA, DATAKSIEGOWANIA) "
                                    "VALUES (%1, 1, %2, CURRENT_DATE)")
                         .arg(idOpiekuna())
                         .arg(kwota));
        q.execute();
    }
    // Asks the account window to commit everything it holds, not just what this tab wrote.
    bool commitAll() { return context().commitAll(); }

    QList<int> loaded;
    std::pair<QDate, QDate> range;
};

// Takes whole grosze: zl(-35000) is -350.00.
Money zl(qint64 grosze)
{
    return Money::fromGrosze(grosze);
}

} // namespace

// Accounts, persons, entries and children are rebuilt before each test from the fixed keys above.
// Entry dates are counted from the settlement month, so the expected balances don't depend on the
// day of the run.
class TestGuardians : public QObject
{
    Q_OBJECT

    TestFacility fac;
    QDate m_miesiac; // the first day of the settlement month
    QString m_prawa; // the main operator's rights, given back before each test

    // Adds a person to an account; "glowny" 1 makes them its main person. The names go between
    // quotes in the SQL text, so they must not contain an apostrophe. NAZWISKOIMIE is not given
    // here: the database fills it in, as the tests that read it back rely on.
    void osoba(int idDetail, int idOpiekuna, const QString &nazwisko, const QString &imie, int glowny,
               int prawny = 1)
    {
        fac.exec(
            QStringLiteral("INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNADETAIL, IDOPIEKUNA, NAZWISKO, IMIE, "
                           "OPIEKUNDOMYSLNY, OPIEKUNPRAWNY) VALUES (%1, %2, '%3', '%4', %5, %6)")
                .arg(idDetail)
                .arg(idOpiekuna)
                .arg(nazwisko, imie)
                .arg(glowny)
                .arg(prawny));
    }

    // Books an entry, with one date serving as both booking and due date through the parameter :D
    // used twice. The fixture uses type 4 with a negative amount for a fee, 1 for a payment and 6
    // for a carry-over.
    void wpis(int idOpiekuna, int typ, const QString &kwota, const QDate &data)
    {
        fac.exec(QStringLiteral("INSERT INTO FINANSE (IDOPIEKUNA, TYPOPERACJI, KWOTA, DATAKSIEGOWANIA, "
                                "DATANALEZNOSCI, TYLKODOODCZYTU) VALUES (%1, %2, %3, :D, :D, 1)")
                     .arg(idOpiekuna)
                     .arg(typ)
                     .arg(kwota),
                 {{QStringLiteral("D"), data}});
    }

    QStringList committed(const QString &sql) const { return fac.committed(sql); }

    // Returns the names of all persons marked main, not just the first, so an account with two of
    // them or none fails the comparison.
    QStringList glowni(int idOpiekuna) const
    {
        return committed(
            QStringLiteral("SELECT NAZWISKOIMIE FROM OPIEKUNOWIEDETAIL WHERE IDOPIEKUNA = %1 AND "
                           "OPIEKUNDOMYSLNY = 1")
                .arg(idOpiekuna));
    }

    // Finds a model column by its field name. The grid's model must be a GridTableModel, as the
    // cast is not checked.
    static int column(Grid *grid, const QString &name)
    {
        return static_cast<GridTableModel *>(grid->model())->columnIndex(name);
    }

    // Reads the guardians' names in the order shown, leaving out rows hidden by a filter. The rows
    // are model rows, so they index the model directly.
    static QStringList names(Grid *grid)
    {
        QStringList r;
        const int c = column(grid, QStringLiteral("NAZWISKOOPIEKUNA"));
        for (const int row : grid->visibleSourceRows())
            r << grid->model()->index(row, c).data().toString();
        return r;
    }

    // Finds a button by its object name. A wrong name stops a debug build at the assertion instead
    // of giving the caller a null pointer.
    static QPushButton *button(QWidget *w, const char *name)
    {
        auto *b = w->findChild<QPushButton *>(QLatin1String(name));
        Q_ASSERT(b);
        return b;
    }

    // Sends a real mouse click, which a disabled button ignores as it would for a user.
    static void click(QWidget *w, const char *name) { QTest::mouseClick(button(w, name), Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("guardians")), QString());
        // The month comes from the settings and not from today's date, because the balances under
        // test are those of the settlement month.
        m_miesiac = fac.session().settings().PoczatekBiezacegoMiesiaca().date();
        QVERIFY(m_miesiac.isValid());
        // Read before any test has taken a right away. init() puts this value back.
        m_prawa = fac.session().currentOperator().Rights();
    }
    void cleanupTestCase() { fac.close(); }

    void init()
    {
        // Done at the start of each test and not at the end of those that remove rights, so a test
        // that fails halfway can't pass its reduced rights on.
        fac.session().currentOperator().setRights(m_prawa);
        // Entries, bank numbers, children and persons refer to an account, so they are deleted
        // before OPIEKUNOWIE.
        fac.exec(QStringLiteral("DELETE FROM FINANSE"));
        fac.exec(QStringLiteral("DELETE FROM RACHUNKI"));
        fac.exec(QStringLiteral("DELETE FROM DZIECI"));
        fac.exec(QStringLiteral("DELETE FROM OPIEKUNOWIEDETAIL"));
        fac.exec(QStringLiteral("DELETE FROM OPIEKUNOWIE"));
        for (int id : {Adamska, Bak, Cichy, Dudek})
            fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIE (IDOPIEKUNA, USUNIETY, USUNIETYBEZPOWROTNIE) "
                                    "VALUES (%1, 0, 0)")
                         .arg(id));
        // Adamska is the only account with two persons. The tests of handing over the main mark
        // need that, while the accounts with one person show the refusal.
        osoba(201, Adamska, QStringLiteral("Adamska"), QStringLiteral("Ewa"), 1);
        osoba(202, Adamska, QStringLiteral("Adamski"), QStringLiteral("Jan"), 0);
        osoba(203, Bak, QStringLiteral("Bąk"), QStringLiteral("Olga"), 1);
        osoba(204, Cichy, QStringLiteral("Cichy"), QStringLiteral("Piotr"), 1);
        osoba(205, Dudek, QStringLiteral("Dudek"), QStringLiteral("Anna"), 1);
        // The entries give these month balances: Adamska -350, Bąk -200 + 200 = 0, Cichy +120, and
        // Dudek 0, whose only entry is older.
        wpis(Adamska, 4, QStringLiteral("-350"), m_miesiac.addDays(2));
        wpis(Bak, 4, QStringLiteral("-200"), m_miesiac);
        wpis(Bak, 1, QStringLiteral("200"), m_miesiac.addDays(5));
        wpis(Cichy, 1, QStringLiteral("120"), m_miesiac.addDays(9));
        // Separates the three balance kinds: it is missing from the month's balance because of its
        // date, counts as +80 in the general one, and is left out again without carry-overs
        // because of its type.
        wpis(Dudek, 6, QStringLiteral("80"), m_miesiac.addMonths(-1));
        fac.exec(QStringLiteral("INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, IDOPIEKUNA, USUNIETY, "
                                "USUNIETYBEZPOWROTNIE, PLEC) VALUES (301, 'Adamski', 'Kuba', %1, 0, 0, 0)")
                     .arg(Adamska));
        fac.exec(QStringLiteral("INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, IDOPIEKUNA, USUNIETY, "
                                "USUNIETYBEZPOWROTNIE, PLEC) VALUES (302, 'Adamska', 'Zosia', %1, 0, 0, 1)")
                     .arg(Adamska));
        // Has no guardian, so this child can be given one or added to an account.
        fac.exec(
            QStringLiteral("INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, USUNIETY, USUNIETYBEZPOWROTNIE, "
                           "PLEC) VALUES (303, 'Nowak', 'Ola', 0, 0, 1)"));
    }

    // Marking a second person main in the account window leaves exactly one main person, and
    // the list shows the account once, under its new main person, with its own balance.
    void secondMainPersonLeavesOne()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaOpiekunow list(fac.session());
        list.initializeWindow();
        QVERIFY(list.locateKey(Adamska));
        // The handlers are nested as the windows are: this one runs while the account window is
        // open and prepares the answer for the person dialog before the click that opens it.
        onNextModal<T_frmKartotekaOpiekunowDodaj>([](T_frmKartotekaOpiekunowDodaj *w) {
            // Fills in the person dialog with the function given and then presses the named
            // button.
            answerNextModal<T_frmKartotekaOpiekunowDodajDetail>(
                QStringLiteral("btnOK"), [](T_frmKartotekaOpiekunowDodajDetail *d) {
                    d->findChild<QLineEdit *>(QStringLiteral("edNazwisko"))
                        ->setText(QStringLiteral("Adamska"));
                    d->findChild<QLineEdit *>(QStringLiteral("edImie"))->setText(QStringLiteral("Babcia"));
                    d->findChild<QCheckBox *>(QStringLiteral("cbOpiekunDomyslny"))->setChecked(true);
                });
            click(w, "btnDodajOpiekuna");
            auto *osoby = w->findChild<Grid *>(QStringLiteral("grdOpiekunowie"));
            // The two persons of the fixture and the new one, before anything is committed.
            QCOMPARE(osoby->visibleRowCount(), 3);
            click(w, "btnOK");
        });
        click(&list, "btnEdytuj");
        // Comparing the whole list shows that Babcia got the mark and also that Ewa lost it.
        QCOMPARE(glowni(Adamska), QStringList{QStringLiteral("Adamska Babcia")});
        // The earlier main person is not main any more but stays.
        QCOMPARE(
            committed(
                QStringLiteral("SELECT COUNT(*) FROM OPIEKUNOWIEDETAIL WHERE IDOPIEKUNA = %1").arg(Adamska)),
            QStringList{QStringLiteral("3")});
        auto *grid = list.findChild<Grid *>(QStringLiteral("grdOpiekunowie"));
        QCOMPARE(names(grid).count(QStringLiteral("Adamska Babcia")), 1);
        QCOMPARE(names(grid).count(QStringLiteral("Adamska Ewa")), 0);
        QCOMPARE(list.keysInOrder().count(Adamska), 1);
        // The account now has three persons and its balance is still the single -350.00.
        QCOMPARE(list.currentRecord()->saldo, zl(-35000));
    }

    // Data written elsewhere with two main persons: the account is listed once, its sums not
    // doubled; the next save of a person puts it right.
    void twoMainPersonsInDataListedOnce()
    {
        // Writes the second mark directly to the table, past the repository that would have
        // removed the first. Persons 201 and 202 are both main now.
        fac.exec(
            QStringLiteral("UPDATE OPIEKUNOWIEDETAIL SET OPIEKUNDOMYSLNY = 1 WHERE IDOPIEKUNADETAIL = 202"));
        fdb::Transaction tr(fac.session().database());
        tr.start();
        GuardianListFilter f;
        f.odDaty = m_miesiac;
        // The last day of the month: a month on from its first day, then one day back.
        f.doDaty = m_miesiac.addMonths(1).addDays(-1);
        const QList<GuardianListItem> rows = GuardianRepository(tr).list(f);
        QCOMPARE(
            std::count_if(rows.begin(), rows.end(), [](const auto &r) { return r.idOpiekuna == Adamska; }),
            1);
        Money suma;
        for (const GuardianListItem &r : rows)
            suma += r.saldo;
        // -350 + 120 = -230.00; Bąk adds 0 and Dudek's entry lies before the range. With Adamska
        // counted twice the sum would be -580.00.
        QCOMPARE(suma, zl(-35000 + 12000));
        // Person 202 is read with the mark already set and saved unchanged. That alone has to take
        // the mark from 201.
        auto p = GuardianRepository(tr).person(202);
        QVERIFY(p);
        GuardianRepository(tr).savePerson(*p);
        tr.commit();
        QCOMPARE(glowni(Adamska), QStringList{QStringLiteral("Adamski Jan")});
    }

    // Unmarking or deleting the main person hands the mark to another person; with no other
    // person left it is refused and nothing changes.
    void mainPersonRules_data()
    {
        // "co" chooses between unmarking and deleting, "glowniPo" lists the main persons expected
        // afterwards and "odmowa" tells whether the repository must refuse.
        QTest::addColumn<int>("konto");
        QTest::addColumn<QString>("co");
        QTest::addColumn<QStringList>("glowniPo");
        QTest::addColumn<bool>("odmowa");
        QTest::newRow("unmark, another person") << Adamska << "unmark" << QStringList{"Adamski Jan"} << false;
        QTest::newRow("delete, another person") << Adamska << "delete" << QStringList{"Adamski Jan"} << false;
        QTest::newRow("unmark, only person") << Bak << "unmark" << QStringList{"Bąk Olga"} << true;
        QTest::newRow("delete, only person") << Bak << "delete" << QStringList{"Bąk Olga"} << true;
    }
    void mainPersonRules()
    {
        QFETCH(int, konto);
        QFETCH(QString, co);
        QFETCH(QStringList, glowniPo);
        QFETCH(bool, odmowa);
        fdb::Transaction tr(fac.session().database());
        tr.start();
        GuardianRepository repo(tr);
        // Relies on persons() giving the main person first: for Adamska that is Ewa, whose mark is
        // expected to pass to Jan.
        const int id = repo.persons(konto).first().idOpiekunaDetail;
        bool odmowiono = false;
        try {
            if (co == QLatin1String("delete")) {
                repo.removePerson(id);
            } else {
                // Goes through savePerson() with the mark cleared, the same call that stores any
                // other change to a person.
                GuardianPersonRecord p = *repo.person(id);
                p.opiekunDomyslny = false;
                repo.savePerson(p);
            }
        } catch (const RecordRefusedError &e) {
            odmowiono = true;
            QVERIFY(!e.message().isEmpty());
        }
        // Commits after a refusal too. If the refused call had written something before throwing,
        // it would be stored now and the comparison of main persons would show it.
        tr.commit();
        QCOMPARE(odmowiono, odmowa);
        QCOMPARE(glowni(konto), glowniPo);
    }

    // "&Dodaj" in the list opens the new account's person dialog at once. Closed without a person,
    // the account cannot be saved and "&Anuluj" leaves no account; with a person, its OK saves the
    // account and the list stands on it.
    void newAccountStartsWithItsPerson()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaOpiekunow list(fac.session());
        list.initializeWindow();
        // Prepared before "btnDodaj" is clicked, because the person dialog opens without another
        // command. The result points to a flag that becomes true once the dialog has been
        // answered.
        const auto bezOsoby = answerNextModal<T_frmKartotekaOpiekunowDodajDetail>(
            QStringLiteral("btnAnuluj"));
        onNextModal<T_frmKartotekaOpiekunowDodaj>([bezOsoby](T_frmKartotekaOpiekunowDodaj *w) {
            // Keeps processing events until the person dialog has opened and been cancelled. Only
            // then does the button's state say something about an account without a person.
            QTRY_VERIFY(*bezOsoby);
            QVERIFY(!button(w, "btnOK")->isEnabled());
            click(w, "btnAnuluj");
        });
        click(&list, "btnDodaj");
        QVERIFY(*bezOsoby);
        // Just the four accounts of the fixture, so the cancelled one left no row.
        QCOMPARE(committed(QStringLiteral("SELECT COUNT(*) FROM OPIEKUNOWIE")),
                 QStringList{QStringLiteral("4")});

        // The account window gets no handler this time: the OK in the person dialog saves the
        // account and closes both windows.
        const auto zOsoba = answerNextModal<T_frmKartotekaOpiekunowDodajDetail>(
            QStringLiteral("btnOK"), [](T_frmKartotekaOpiekunowDodajDetail *d) {
                d->findChild<QLineEdit *>(QStringLiteral("edNazwisko"))->setText(QStringLiteral("Żak"));
                d->findChild<QLineEdit *>(QStringLiteral("edImie"))->setText(QStringLiteral("Marta"));
            });
        click(&list, "btnDodaj");
        QVERIFY(*zOsoba);
        QCOMPARE(list.currentRecord()->nazwiskoOpiekuna, QStringLiteral("Żak Marta"));
        QCOMPARE(glowni(list.currentKey()), QStringList{QStringLiteral("Żak Marta")});
        // "Żak" comes after the fixture's names, which begin with A to D, so the new account is
        // the last row.
        QCOMPARE(list.keysInOrder().last(), list.currentKey());
    }

    // The child window gives a child a guardian chosen in the guardians list, or a new guardian
    // added there and saved at once; the child window's OK stores it.
    void childWindowGivesTheChildAGuardian_data()
    {
        // "nowy" chooses the way: false picks Cichy in the guardians list, true adds a new
        // guardian through the person dialog.
        QTest::addColumn<bool>("nowy");
        QTest::addColumn<QString>("opiekun");
        QTest::newRow("chosen in the list") << false << "Cichy Piotr";
        QTest::newRow("a new guardian") << true << "Żak Marta";
    }
    void childWindowGivesTheChildAGuardian()
    {
        QFETCH(bool, nowy);
        QFETCH(QString, opiekun);
        ScriptedMessageBoxes boxes;
        // Child 303 has no guardian in the fixture, so the one stored at the end can only come
        // from this window.
        T_frmKartotekaDzieciDodaj okno(fac.session(), 303);
        QVERIFY(okno.Load());
        okno.initializeWindow();
        okno.show();
        if (nowy) {
            // As when adding in the list, the person dialog is the only window to answer, since
            // its OK also saves the new account.
            answerNextModal<T_frmKartotekaOpiekunowDodajDetail>(
                QStringLiteral("btnOK"), [](T_frmKartotekaOpiekunowDodajDetail *d) {
                    d->findChild<QLineEdit *>(QStringLiteral("edNazwisko"))->setText(QStringLiteral("Żak"));
                    d->findChild<QLineEdit *>(QStringLiteral("edImie"))->setText(QStringLiteral("Marta"));
                });
            click(&okno, "btnDodajOpiekuna");
        } else {
            onNextModal<T_frmKartotekaOpiekunow>([](T_frmKartotekaOpiekunow *lista) {
                QVERIFY(lista->locateKey(Cichy));
                click(lista, "btnWybierz");
            });
            click(&okno, "btnKartotekaOpiekunow");
        }
        // The window already shows the guardian before its own OK, while the child's row is still
        // unchanged.
        QCOMPARE(okno.findChild<QComboBox *>(QStringLiteral("cbxOpiekun"))->currentText(), opiekun);
        click(&okno, "btnOK");
        // Reads the main person's name through the child's stored account key, so one query covers
        // the link and the right guardian.
        QCOMPARE(
            committed(QStringLiteral("SELECT O.NAZWISKOOPIEKUNA FROM DZIECI D JOIN OPIEKUNOWIEDOMYSLNI O "
                                     "ON O.IDOPIEKUNA = D.IDOPIEKUNA WHERE D.IDDZIECKA = 303")),
            QStringList{opiekun});
    }

    // "Pokaż opiekuna" in the children list opens the child's guardian account with its children
    // left alone; a child without a guardian has none to show.
    void childrenListShowsTheGuardian()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        QVERIFY(list.locateKey(303));
        // Checked on the child without a guardian first, so that the button has to become enabled
        // when the list moves to child 301.
        QVERIFY(!button(&list, "btnPokazOpiekuna")->isEnabled());
        QVERIFY(list.locateKey(301));
        // Shared with the handler and checked after the click. It shows both that the window
        // opened and that it opened on the right account.
        const auto otwarte = std::make_shared<bool>(false);
        onNextModal<T_frmKartotekaOpiekunowDodaj>([otwarte](T_frmKartotekaOpiekunowDodaj *w) {
            *otwarte = w->IdOpiekuna() == Adamska;
            QVERIFY(w->windowTitle().startsWith(QStringLiteral("Dodawanie/edycja opiekunów Adamska Ewa")));
            // Opened from the children list, the window doesn't let the account's children be
            // added or removed.
            QVERIFY(!button(w, "btnDodajDziecko")->isEnabled());
            QVERIFY(!button(w, "btnUsunDziecko")->isEnabled());
            click(w, "btnAnuluj");
        });
        click(&list, "btnPokazOpiekuna");
        QVERIFY(*otwarte);
    }

    // The finance tabs other windows supply: the account window gives them the account and the
    // list's range, shows them with the right only, and commits their ledger transaction with
    // "&Zapisz" (or when they ask), while "&Anuluj" takes back what they did not commit.
    void suppliedTabsShareTheWindowsWork()
    {
        ScriptedMessageBoxes boxes;
        // The registration applies to the account windows created after it and outlives this
        // test's objects, so it is ended on the last line. It must come before the first window,
        // whose constructor already creates the tab.
        registerGuardianWindowTab(QStringLiteral("Finanse"),
                                  [](FacilitySession &session, const GuardianWindowContext &context,
                                     QWidget *parent) { return new LedgerTab(session, context, parent); });
        // Committed payments of Cichy. The fixture has one (120), so the counts below start from
        // 1.
        const auto wplaty = [this] {
            return committed(
                QStringLiteral("SELECT KWOTA FROM FINANSE WHERE IDOPIEKUNA = %1 AND TYPOPERACJI = 1")
                    .arg(Cichy));
        };
        {
            T_frmKartotekaOpiekunowDodaj okno(fac.session(), Cichy);
            auto *tab = okno.findChild<LedgerTab *>();
            QVERIFY(tab);
            // The arguments are first month, first year, last year, last month. The tab gets whole
            // months: from 1 September 2025 to 30 June 2026.
            okno.SetDateRange(9, 2025, 2026, 6);
            QCOMPARE(tab->range, std::pair(QDate(2025, 9, 1), QDate(2026, 6, 30)));
            QVERIFY(okno.Load());
            // A single entry: Load() told the tab its account once, and setting the range before
            // it caused no load.
            QCOMPARE(tab->loaded, QList<int>{Cichy});
            okno.initializeWindow();
            okno.show();
            tab->pay(QStringLiteral("50"));
            // The tab asks for the commit while the window stays open: 1 + 1 = 2 payments are
            // stored.
            QVERIFY(tab->commitAll());
            QCOMPARE(wplaty().size(), 2);
            // Written after that commit, so it is the one payment "btnAnuluj" has to take back.
            // The count stays at 2.
            tab->pay(QStringLiteral("70"));
            click(&okno, "btnAnuluj");
        }
        QCOMPARE(wplaty().size(), 2);
        {
            T_frmKartotekaOpiekunowDodaj okno(fac.session(), Cichy);
            QVERIFY(okno.Load());
            okno.initializeWindow();
            okno.show();
            // The same amount again, this time left to the window's OK, which commits it together
            // with the window's own work: 2 + 1 = 3.
            okno.findChild<LedgerTab *>()->pay(QStringLiteral("70"));
            click(&okno, "btnOK");
        }
        QCOMPARE(wplaty().size(), 3);
        // Taken away before the window is created. The tab still exists then, which is why
        // findChild() finds it, but it is hidden. init() gives the right back.
        fac.session().currentOperator().RemoveRight(TRights::ur_KartotekaOpiekunow_FinansePrzegladanie);
        T_frmKartotekaOpiekunowDodaj okno(fac.session(), Cichy);
        auto *zakladki = okno.findChild<QTabWidget *>(QStringLiteral("pcOpiekunowie"));
        QVERIFY(!zakladki->isTabVisible(zakladki->indexOf(okno.findChild<LedgerTab *>())));
        // An empty factory under the same name ends the registration, so that later tests open
        // their account windows without LedgerTab.
        registerGuardianWindowTab(QStringLiteral("Finanse"), {});
    }

    // The sign filter of each balance kind through the list window: the accounts shown and the
    // footer sum of the balance filtered on.
    void balanceFilters_data()
    {
        // "rodzaj" and "znak" are positions in the two combo boxes. Kinds: 0 month, 1 general, 2
        // without carry-overs; signs: 0 negative, 1 positive, 2 non-zero, 3 zero.
        QTest::addColumn<int>("rodzaj");
        QTest::addColumn<int>("znak");
        QTest::addColumn<QStringList>("widoczni");
        QTest::addColumn<QString>("kolumna");
        QTest::addColumn<qint64>("suma");
        const QString a = QStringLiteral("Adamska Ewa"), b = QStringLiteral("Bąk Olga"),
                      c = QStringLiteral("Cichy Piotr"), d = QStringLiteral("Dudek Anna");
        QTest::newRow("month, negative") << 0 << 0 << QStringList{a} << "SALDO" << qint64(-35000);
        QTest::newRow("month, positive") << 0 << 1 << QStringList{c} << "SALDO" << qint64(12000);
        // -350 + 120 = -230.00, the footer of the two accounts left visible.
        QTest::newRow("month, non-zero") << 0 << 2 << QStringList{a, c} << "SALDO" << qint64(-23000);
        QTest::newRow("month, zero") << 0 << 3 << QStringList{b, d} << "SALDO" << qint64(0);
        // Dudek's carry-over counts here: 120 + 80 = 200.00.
        QTest::newRow("general, positive") << 1 << 1 << QStringList{c, d} << "SALDOOGOLNE" << qint64(20000);
        QTest::newRow("general, zero") << 1 << 3 << QStringList{b} << "SALDOOGOLNE" << qint64(0);
        // The carry-over drops out again, leaving Dudek at 0 and Cichy's 120.00 alone.
        QTest::newRow("without carry-overs, positive")
            << 2 << 1 << QStringList{c} << "SALDOOGOLNEBEZPRZENIESIENIA" << qint64(12000);
        QTest::newRow("without carry-overs, zero")
            << 2 << 3 << QStringList{b, d} << "SALDOOGOLNEBEZPRZENIESIENIA" << qint64(0);
    }
    void balanceFilters()
    {
        QFETCH(int, rodzaj);
        QFETCH(int, znak);
        QFETCH(QStringList, widoczni);
        QFETCH(QString, kolumna);
        QFETCH(qint64, suma);
        T_frmKartotekaOpiekunow list(fac.session());
        list.initializeWindow();
        auto *grid = list.findChild<Grid *>(QStringLiteral("grdOpiekunowie"));
        // All accounts are visible before the filter is switched on, so a short list afterwards is
        // the filter's work.
        QCOMPARE(grid->visibleRowCount(), 4);
        // The whole history.
        list.findChild<QCheckBox *>(QStringLiteral("cbZakresSalda"))->setChecked(false);
        // Kind and sign are set first and the filter switched on last, so it starts with both
        // choices made.
        list.findChild<QComboBox *>(QStringLiteral("cbxRodzajSalda"))->setCurrentIndex(rodzaj);
        list.findChild<QComboBox *>(QStringLiteral("cbxZnakSalda"))->setCurrentIndex(znak);
        // A mouse click also emits clicked(), which setChecked() does not, so the list reacts as
        // it does for a user.
        QTest::mouseClick(list.findChild<QCheckBox *>(QStringLiteral("cbPokazTylko")), Qt::LeftButton);
        QCOMPARE(names(grid), widoczni);
        // The footer has to follow the filter. For "month, negative" it is -350.00; a sum over all
        // accounts would be -230.00.
        QCOMPARE(grid->summaryValue(column(grid, kolumna)).value<Money>(), zl(suma));
    }

    // Archiving detaches the account's children; restoring brings the account back without them.
    void archiveDetachesRestoreDoesNotReattach()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaOpiekunow list(fac.session());
        list.initializeWindow();
        QVERIFY(list.locateKey(Adamska));
        // Prepared before the click, which asks the question and acts on the answer before it
        // returns.
        boxes.answer(mrYes);
        click(&list, "btnArchiwum");
        QVERIFY(
            boxes.last().Text.startsWith(QStringLiteral("Opiekun \"Adamska Ewa\" zostanie przeniesiony")));
        // Counts over the whole table: both children of Adamska have lost their guardian, and
        // child 303 never had one.
        QCOMPARE(committed(QStringLiteral("SELECT COUNT(*) FROM DZIECI WHERE IDOPIEKUNA IS NOT NULL")),
                 QStringList{QStringLiteral("0")});
        QVERIFY(!list.keysInOrder().contains(Adamska));

        // Tab 1 lists the archived accounts. There the same button restores instead of archiving,
        // as its text shows.
        list.findChild<QTabBar *>(QStringLiteral("tcOpiekunowie"))->setCurrentIndex(1);
        QCOMPARE(list.keysInOrder(), QList<int>{Adamska});
        QCOMPARE(button(&list, "btnArchiwum")->text(), QStringLiteral("Przywróć"));
        boxes.answer(mrYes);
        click(&list, "btnArchiwum");
        QCOMPARE(
            committed(QStringLiteral("SELECT USUNIETY FROM OPIEKUNOWIE WHERE IDOPIEKUNA = %1").arg(Adamska)),
            QStringList{QStringLiteral("0")});
        // Still 0 after the restore. The link to the children was cleared, not hidden, so they
        // have to be added to the account again by hand.
        QCOMPARE(committed(QStringLiteral("SELECT COUNT(*) FROM DZIECI WHERE IDOPIEKUNA IS NOT NULL")),
                 QStringList{QStringLiteral("0")});
    }

    // A layout stored by an operator who saw the balances does not show them to one without
    // the finance right, nor does the column chooser offer them.
    void balanceColumnsNeedFinanceRight()
    {
        const QStringList salda{QStringLiteral("SALDO"), QStringLiteral("SALDOOGOLNE"),
                                QStringLiteral("SALDOOGOLNEBEZPRZENIESIENIA")};
        {
            // Each window has its own block, so the layout is stored and the window gone before
            // the next one reads it.
            T_frmKartotekaOpiekunow list(fac.session());
            list.initializeWindow();
            auto *grid = list.findChild<Grid *>(QStringLiteral("grdOpiekunowie"));
            for (const QString &c : salda)
                grid->setColumnVisible(column(grid, c), true);
            list.reject(); // stores the layout
        }
        {
            // Shows that the layout was stored and is read back with a balance visible. Without
            // this step the columns hidden below could simply be hidden by default.
            T_frmKartotekaOpiekunow list(fac.session());
            list.initializeWindow();
            auto *grid = list.findChild<Grid *>(QStringLiteral("grdOpiekunowie"));
            QVERIFY(grid->isColumnVisible(column(grid, QStringLiteral("SALDOOGOLNE"))));
            list.reject();
        }
        fac.session().currentOperator().RemoveRight(TRights::ur_KartotekaOpiekunow_FinansePrzegladanie);
        T_frmKartotekaOpiekunow list(fac.session());
        list.initializeWindow();
        auto *grid = list.findChild<Grid *>(QStringLiteral("grdOpiekunowie"));
        for (const QString &c : salda) {
            QVERIFY2(!grid->isColumnVisible(column(grid, c)), qPrintable(c));
            QVERIFY2(!grid->isColumnOffered(column(grid, c)), qPrintable(c));
            // Asks for the column outright, as a stored layout would. The grid must still keep it
            // hidden.
            grid->setColumnVisible(column(grid, c), true);
            QVERIFY2(!grid->isColumnVisible(column(grid, c)), qPrintable(c));
        }
        // The filter is disabled too, because filtering by sign would reveal something about a
        // balance the operator may not see.
        QVERIFY(!list.findChild<QCheckBox *>(QStringLiteral("cbPokazTylko"))->isEnabled());
    }

    // An account window open on a guardian, with a person changed and not saved, holds nothing a
    // second workstation needs: it locks and writes the guardian's row and commits at once. A
    // save of a changed note meeting such a lock is refused with a message, the window open.
    void openAccountWindowBlocksNoOtherWorkstation()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaOpiekunowDodaj okno(fac.session(), Adamska);
        QVERIFY(okno.Load());
        okno.initializeWindow();
        {
            // Writes a person through the window's own transaction and leaves it uncommitted. This
            // touches a row of OPIEKUNOWIEDETAIL and must not hold the account's row in
            // OPIEKUNOWIE.
            GuardianPersonRecord p = *GuardianRepository(okno.Transaction()).person(202);
            p.telefon = QStringLiteral("600 100 200");
            GuardianRepository(okno.Transaction()).savePerson(p);
        }
        fdb::Database druga;
        // A second connection to the same database file plays the other workstation.
        TestDb::open(druga, fac.path());
        {
            fdb::Transaction tr(druga);
            tr.start();
            fdb::Query lock(
                tr,
                QStringLiteral("SELECT IDOPIEKUNA FROM OPIEKUNOWIE WHERE IDOPIEKUNA = %1 WITH LOCK")
                    .arg(Adamska));
            lock.execute();
            // WITH LOCK takes a row as it is fetched, so the test makes sure that the row was
            // really there to be locked.
            QVERIFY(!lock.eof());
            lock.close();
            // Writes the same column that the window changes later, so the account's row must be
            // free for writing and not just for reading.
            fdb::Query upd(
                tr,
                QStringLiteral("UPDATE OPIEKUNOWIE SET NOTATKA = 'Płaci przelewem' WHERE IDOPIEKUNA = %1")
                    .arg(Adamska));
            upd.execute();
            fdb::Query wplata(
                tr,
                QStringLiteral("INSERT INTO FINANSE (IDOPIEKUNA, TYPOPERACJI, KWOTA, DATAKSIEGOWANIA) "
                               "VALUES (%1, 1, 350, CURRENT_DATE)")
                    .arg(Adamska));
            wplata.execute();
            tr.commit();
        }
        // Now a calculation on the other workstation holds the row while the note here was
        // changed; its month lock names its workstation, as a running calculation's does.
        fdb::Transaction trzyma(druga);
        // Stays open until the rollback below, holding the row through the first click on OK.
        trzyma.start();
        // The value belongs to this transaction and disappears with it. Its fields are separated
        // by tabs, and the last three are the computer, program and operator that the message must
        // name.
        fdb::Query kto(trzyma,
                       QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'FEDMIR_MIESIACE', "
                                      "'24288\t24288\tP\tBIURO-2\tfedmir\tanna') FROM RDB$DATABASE"));
        kto.execute();
        kto.close();
        fdb::Query lock(trzyma,
                        QStringLiteral("SELECT IDOPIEKUNA FROM OPIEKUNOWIE WHERE IDOPIEKUNA = %1 WITH LOCK")
                            .arg(Adamska));
        lock.execute();
        lock.close();
        // The note is a column of OPIEKUNOWIE, so the save now needs the very row that is held
        // elsewhere. The person changed earlier did not need it.
        okno.findChild<QLineEdit *>(QStringLiteral("edNotatka"))->setText(QStringLiteral("Faktura"));
        okno.show();
        click(&okno, "btnOK");
        // The refused save must not close the window, since the changes in it would be lost.
        QVERIFY(okno.isVisible());
        QVERIFY2(boxes.last().Text.startsWith(QStringLiteral(
                     "Danych opiekuna nie można teraz zapisać: jego rozliczenia są w tej chwili "
                     "zapisywane na innym stanowisku (komputer: BIURO-2, program: fedmir, "
                     "operator: anna)")),
                 qPrintable(boxes.last().Text));
        // Releases the row. The second click saves the same note without anything being typed
        // again.
        trzyma.rollback();
        click(&okno, "btnOK");
        QVERIFY(!okno.isVisible());
        QCOMPARE(
            committed(QStringLiteral("SELECT NOTATKA FROM OPIEKUNOWIE WHERE IDOPIEKUNA = %1").arg(Adamska)),
            QStringList{QStringLiteral("Faktura")});
        // The phone number was written before the refused save. Finding it here shows that the
        // refusal did not undo the window's earlier work.
        QCOMPARE(
            committed(QStringLiteral("SELECT TELEFON FROM OPIEKUNOWIEDETAIL WHERE IDOPIEKUNADETAIL = 202")),
            QStringList{QStringLiteral("600 100 200")});
        druga.close();
    }

    // The children tab: a child chosen in the children list joins the account, "Usuń dziecko"
    // detaches one; "&Zapisz" commits both, "&Anuluj" neither. Without the right to change a
    // guardian's children the removal is refused.
    void childrenTabCommands_data()
    {
        // "zapisz" chooses between OK and cancel, "prawo" tells whether the operator may remove a
        // child, and "dzieciPo" lists the children of Adamska afterwards.
        QTest::addColumn<bool>("zapisz");
        QTest::addColumn<bool>("prawo");
        QTest::addColumn<QStringList>("dzieciPo");
        // Starts from 301 and 302: 303 is added and 301 removed. After a cancel the first two
        // remain, and without the right only the addition takes effect.
        QTest::newRow("saved") << true << true << QStringList{"302", "303"};
        QTest::newRow("cancelled") << false << true << QStringList{"301", "302"};
        QTest::newRow("no right to remove") << true << false << QStringList{"301", "302", "303"};
    }
    void childrenTabCommands()
    {
        QFETCH(bool, zapisz);
        QFETCH(bool, prawo);
        QFETCH(QStringList, dzieciPo);
        ScriptedMessageBoxes boxes;
        T_frmKartotekaOpiekunowDodaj okno(fac.session(), Adamska);
        QVERIFY(okno.Load());
        okno.initializeWindow();
        okno.show();
        auto *dzieci = okno.findChild<Grid *>(QStringLiteral("grdDzieci"));
        QCOMPARE(dzieci->visibleRowCount(), 2);
        QVERIFY(okno.windowTitle().contains(QStringLiteral("(dzieci: Adamska Zosia, Adamski Kuba)")));

        onNextModal<T_frmKartotekaDzieci>([](T_frmKartotekaDzieci *lista) {
            // Only children without a guardian are offered.
            QCOMPARE(lista->keysInOrder(), QList<int>{303});
            click(lista, "btnWybierz");
        });
        click(&okno, "btnDodajDziecko");
        QCOMPARE(dzieci->visibleRowCount(), 3);

        // Taken away after child 303 has been added, so that this case tests the removal alone.
        if (!prawo)
            fac.session().currentOperator().RemoveRight(
                TRights::ur_KartotekaOpiekunow_DzieciDodawanieIEdycja);
        // Kuba, the second by name.
        dzieci->setCurrentSourceRow(static_cast<GridTableModel *>(dzieci->model())
                                        ->findRow(column(dzieci, QStringLiteral("IDDZIECKA")), 301));
        // Given in both cases. Without the right the confirmation doesn't appear, and the last box
        // is the refusal checked below.
        boxes.answer(mrYes);
        click(&okno, "btnUsunDziecko");
        if (prawo) {
            QCOMPARE(boxes.last().Text,
                     QStringLiteral(
                         "Dziecku \"Adamski Kuba\" zostanie usunięty opiekun.\r\n\r\nNa pewno kontynuować?"));
            // 2 + 1 - 1: the grid follows the removal at once, while the stored rows change only
            // with OK.
            QCOMPARE(dzieci->visibleRowCount(), 2);
        } else {
            QCOMPARE(dzieci->visibleRowCount(), 3);
            QCOMPARE(boxes.last().Text,
                     TUzytkownik::noRightMessage(TRights::ur_KartotekaOpiekunow_DzieciDodawanieIEdycja));
        }
        click(&okno, zapisz ? "btnOK" : "btnAnuluj");
        QCOMPARE(
            committed(
                QStringLiteral("SELECT IDDZIECKA FROM DZIECI WHERE IDOPIEKUNA = %1 ORDER BY 1").arg(Adamska)),
            dzieciPo);
    }

    // A bank number is stored once over all guardians, compared without spaces, dashes and "PL":
    // a number another guardian has is refused with the window's text and nothing changes; the
    // same number typed differently is accepted when editing; "Anuluj" changes nothing.
    void bankNumbers_data()
    {
        // "edycja" chooses the edit command instead of the add command, "odmowa" tells whether the
        // message is expected, and "rachunki" lists the stored rows as account and number.
        QTest::addColumn<int>("konto");
        QTest::addColumn<bool>("edycja");
        QTest::addColumn<QString>("numer");
        QTest::addColumn<QString>("przycisk");
        QTest::addColumn<bool>("odmowa");
        QTest::addColumn<QStringList>("rachunki");
        const QString a = QStringLiteral("101|PL 61 1090 1014 0000 0712 1981 2874");
        const QString c = QStringLiteral("103|10 1020 1026 0000 0000 0000 0001");
        // Without the dashes this is the number of account 101, which is stored with spaces and
        // "PL" in front. The two have to be recognised as equal.
        QTest::newRow("add: another guardian's number")
            << Cichy << false << "61-1090-1014-0000-0712-1981-2874"
            << "btnOK" << true << QStringList{a, c};
        QTest::newRow("add: a new number")
            << Cichy << false << "PL 27 1140 2004 0000 3002 0135 5387"
            << "btnOK" << false << QStringList{a, c, "103|PL 27 1140 2004 0000 3002 0135 5387"};
        // The number itself is free, but cancelling shows the same message as a duplicate, so
        // "odmowa" is true here as well.
        QTest::newRow("add: cancelled") << Cichy << false << "27114020040000300201355387"
                                        << "btnAnuluj" << true << QStringList{a, c};
        // "pl" in small letters has to be ignored like "PL".
        QTest::newRow("edit: to another guardian's number") << Cichy << true << "pl61109010140000071219812874"
                                                            << "btnOK" << true << QStringList{a, c};
        // An account's own number is no duplicate of itself. The new spelling is stored as typed,
        // without spaces and "PL".
        QTest::newRow("edit: the same number written otherwise")
            << Adamska << true << "61109010140000071219812874"
            << "btnOK" << false << QStringList{"101|61109010140000071219812874", c};
    }
    void bankNumbers()
    {
        QFETCH(int, konto);
        QFETCH(bool, edycja);
        QFETCH(QString, numer);
        QFETCH(QString, przycisk);
        QFETCH(bool, odmowa);
        QFETCH(QStringList, rachunki);
        // The fixture has no bank numbers, so they are added here, one for each account that the
        // data rows open. Their keys are left to the database and follow the order of insertion,
        // on which the final query's ORDER BY relies.
        fac.exec(QStringLiteral("INSERT INTO RACHUNKI (IDOPIEKUNA, NRRACHUNKU) VALUES (101, "
                                "'PL 61 1090 1014 0000 0712 1981 2874')"));
        fac.exec(QStringLiteral("INSERT INTO RACHUNKI (IDOPIEKUNA, NRRACHUNKU) VALUES (103, "
                                "'10 1020 1026 0000 0000 0000 0001')"));
        ScriptedMessageBoxes boxes;
        T_frmKartotekaOpiekunowDodaj okno(fac.session(), konto);
        QVERIFY(okno.Load());
        okno.initializeWindow();
        okno.show();
        // One row, although the table has two: the window shows the numbers of its own account.
        // That row is the one the edit command works on.
        QCOMPARE(okno.findChild<Grid *>(QStringLiteral("grdRachunki"))->visibleRowCount(), 1);
        // The button is taken from the data row, so the same code covers accepting and cancelling.
        // The number is captured by value for a handler that runs later.
        answerNextModal<T_frmDodawanieRachunkuBankowego>(
            przycisk, [numer](T_frmDodawanieRachunkuBankowego *d) {
                d->findChild<QLineEdit *>(QStringLiteral("edtNrKonta"))->setText(numer);
            });
        click(&okno, edycja ? "btnEdytujRachunek" : "btnDodajRachunek");
        // Compares all the boxes shown, so an accepted number must not produce any message.
        QCOMPARE(boxes.texts(),
                 odmowa ? QStringList{QStringLiteral(
                     "Nie dokonano żadnych zmian lub rachunek o takim numerze już istnieje")}
                        : QStringList{});
        // Presses OK in the refused cases too. The window commits then, and a refused number that
        // had reached the table would turn up in the rows compared.
        click(&okno, "btnOK");
        QCOMPARE(committed(QStringLiteral(
                     "SELECT IDOPIEKUNA || '|' || NRRACHUNKU FROM RACHUNKI ORDER BY IDRACHUNKU")),
                 rachunki);
    }

    // The number dialog closes with OK only with a number typed.
    void bankNumberDialogNeedsANumber()
    {
        ScriptedMessageBoxes boxes;
        T_frmDodawanieRachunkuBankowego d;
        d.initializeWindow();
        d.show();
        // The field is still empty, so the dialog has to stay open and ask for a number.
        click(&d, "btnOK");
        QVERIFY(d.isVisible());
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Podaj numer konta bankowego (IBAN)")});
        d.findChild<QLineEdit *>(QStringLiteral("edtNrKonta"))->setText(QStringLiteral("PL 61 1090"));
        // RAWIBAN() gives the number without "PL" and spaces. The OK that follows accepts these
        // six digits: the dialog asks for a number to be there, not for a full length.
        QCOMPARE(d.RAWIBAN(), QStringLiteral("611090"));
        click(&d, "btnOK");
        QVERIFY(!d.isVisible());
    }
};

// Supplies main(). The moc file follows it because the Q_OBJECT class is defined in this source
// file and not in a header.
FEDMIR_TEST_MAIN(TestGuardians)
#include "test_guardians.moc"
