// The children list and the child window on the embedded database: own and other children's
// rights through the windows' commands, the PESEL field, the save-first rule pressed on a tab,
// previous/next with the participation tab following the child, a new child's place in the
// list, the archive and the permanent removal, the filters and the picker.
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "core/users/TUzytkownik.h"
#include "records/ui/ChildParticipationTab.h"
#include "records/ui/Pickers.h"
#include "records/ui/T_frmKartotekaDzieci.h"
#include "records/ui/T_frmKartotekaDzieciDodaj.h"
#include "records/ui/T_frmKartotekaDzieciGrupa.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridTableModel.h"
#include "ui/grid/GridView.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The rights of the own/other pairs of the children records.
const QList<int> PrawaWlasne = {28, 29, 30, 34, 63, 65, 67, 69, 71, 73, 75, 77,
                                79, 81, 83, 85, 87, 89, 91, 93, 95, 97, 99};
const QList<int> PrawaObce = {31, 32, 33, 35, 64, 66, 68, 70, 72, 74, 76, 78,
                              80, 82, 84, 86, 88, 90, 92, 94, 96, 98, 100};

// What a test saw of a child window before it closed it.
struct Widok
{
    int idDziecka = 0;
    QString tytul;
    QString nazwisko;
    bool brakUprawnien = false;
    bool zakladki = false;
    bool daneOgolne = false;
    bool poprzednie = false;
    bool nastepne = false;
    bool wlaczone = false;
    bool widoczne = false;
    bool opiekunDostepny = false;
    int opiekun = 0;
    // The participation tab: the child it shows and the groups of its periods.
    int dzieckoZakladki = 0;
    QStringList grupyZakladki;
};

Widok widok(T_frmKartotekaDzieciDodaj *w)
{
    auto *zakladki = w->findChild<QTabWidget *>(QStringLiteral("pcDziecko"));
    Widok v;
    v.idDziecka = w->IdDziecka();
    v.tytul = w->windowTitle();
    v.nazwisko = w->findChild<QLineEdit *>(QStringLiteral("edNazwisko"))->text();
    v.brakUprawnien = w->findChild<QLabel *>(QStringLiteral("lblBrakUprawnien"))->isVisible();
    v.zakladki = zakladki->isVisible();
    v.daneOgolne = zakladki->isTabVisible(0);
    v.poprzednie = w->findChild<QPushButton *>(QStringLiteral("btnPoprzednie"))->isEnabled();
    v.nastepne = w->findChild<QPushButton *>(QStringLiteral("btnNastepne"))->isEnabled();
    v.wlaczone = w->isEnabled();
    v.widoczne = w->isVisible();
    auto *opiekun = w->findChild<QComboBox *>(QStringLiteral("cbxOpiekun"));
    v.opiekunDostepny = opiekun->isEnabled();
    v.opiekun = opiekun->currentData().toInt();
    auto *tab = w->findChild<ChildParticipationTab *>();
    v.dzieckoZakladki = tab->IdDziecka();
    const QAbstractItemModel *okresy = tab->findChild<Grid *>(QStringLiteral("grdUczestnictwo"))->model();
    for (int r = 0; r < okresy->rowCount(); ++r)
        v.grupyZakladki << okresy->index(r, 0).data().toString();
    return v;
}

QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class TestChildrenWindow : public QObject
{
    Q_OBJECT

    TestFacility fac;
    const QDate dzis = QDate::currentDate();

    QStringList dzieci(const QString &where = QStringLiteral("1=1"))
    {
        return fac.committed(
            QStringLiteral("SELECT IDDZIECKA, NAZWISKOIMIE, USUNIETY, USUNIETYBEZPOWROTNIE FROM DZIECI "
                           "WHERE ")
            + where + QStringLiteral(" ORDER BY IDDZIECKA"));
    }
    static QList<int> klucze(const T_frmKartotekaDzieci &list) { return list.kluczeWKolejnosci(); }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(fac.open(QStringLiteral("children_window")), QString()); }
    void cleanupTestCase() { fac.close(); }

    // Groups A (101), B (102), C (103), "Alfa" archived by the program (104, its name marked) and
    // "Omega" marked deleted only by its flag (105); the guardian 301. Children in the list's
    // order: Adamska Ola in A today (a girl born 6 May 2019), Bąk Jan in C, Cichy Ewa who left A
    // yesterday, Dudek Piotr without guardian and group; Ekiert Zofia in the archive and
    // Fijałkowska Hanna permanently deleted.
    void init()
    {
        for (const char *t : {"DZIECIGRUPY", "DZIECI", "GRUPY", "OPIEKUNOWIEDETAIL", "OPIEKUNOWIE"})
            fac.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        for (const auto &[id, nazwa, usunieta] : {std::tuple{101, "Motylki", 0},
                                                  {102, "Biedronki", 0},
                                                  {103, "Żabki", 0},
                                                  {104, "Alfa (usunięta)", 1},
                                                  {105, "Omega", 1}})
            fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (:ID, :N, :U)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("N"), QString::fromUtf8(nazwa)},
                      {QStringLiteral("U"), usunieta}});
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIE (IDOPIEKUNA, USUNIETY) VALUES (301, 0)"));
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNA, NAZWISKO, IMIE, OPIEKUNDOMYSLNY) "
                                "VALUES (301, 'Kowalska', 'Anna', 1)"));
        for (const auto &[id, nazwisko, imie, opiekun, usuniety, bezpowrotnie] :
             {std::tuple{201, "Adamska", "Ola", 301, 0, 0},
              {202, "Bąk", "Jan", 301, 0, 0},
              {203, "Cichy", "Ewa", 301, 0, 0},
              {204, "Dudek", "Piotr", 0, 0, 0},
              {205, "Ekiert", "Zofia", 301, 1, 0},
              {206, "Fijałkowska", "Hanna", 301, 1, 1}})
            fac.exec(QStringLiteral("INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, IDOPIEKUNA, USUNIETY, "
                                    "USUNIETYBEZPOWROTNIE, PLEC) VALUES (:ID, :N, :I, :O, :U, :B, 0)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("N"), QString::fromUtf8(nazwisko)},
                      {QStringLiteral("I"), QString::fromUtf8(imie)},
                      {QStringLiteral("O"), opiekun > 0 ? QVariant(opiekun) : QVariant()},
                      {QStringLiteral("U"), usuniety},
                      {QStringLiteral("B"), bezpowrotnie}});
        fac.exec(
            QStringLiteral("UPDATE DZIECI SET PLEC = 1, DATAURODZENIA = '2019-05-06' WHERE IDDZIECKA = 201"));
        const auto okres = [this](int dziecko, int grupa, const QDate &od, const QDate &do_) {
            fac.exec(
                QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO) "
                               "VALUES (:D, :G, :OD, :DO)"),
                {{QStringLiteral("D"), dziecko},
                 {QStringLiteral("G"), grupa},
                 {QStringLiteral("OD"), od},
                 {QStringLiteral("DO"), do_}});
        };
        okres(201, 101, dzis.addDays(-60), dzis.addDays(200));
        okres(202, 103, dzis.addDays(-60), dzis.addDays(200));
        okres(203, 101, dzis.addDays(-60), dzis.addDays(-1));
        currentUser().setRights(QString(144, QLatin1Char('1')));
        currentUser().setOwnGroups({});
    }

    void cleanup()
    {
        currentUser().setRights(QString(144, QLatin1Char('1')));
        currentUser().setOwnGroups({});
    }

    // The operator's own groups decide which right of a pair applies: with only the "Wlasne"
    // rights a child of an own group today may be edited and archived, a child of another group or
    // one who left the own group yesterday may not; with only the "Obce" rights it is the other
    // way round, and an operator without own groups works with the "Obce" rights.
    void ownAndOtherRights_data()
    {
        QTest::addColumn<QList<int>>("wlasneGrupy");
        QTest::addColumn<bool>("tylkoWlasne"); // only the "Wlasne" rights, else only the "Obce" ones
        QTest::addColumn<int>("dziecko");
        QTest::addColumn<bool>("wolno");
        QTest::newRow("own A, Wlasne rights, child in A today") << QList<int>{101} << true << 201 << true;
        QTest::newRow("own A, Wlasne rights, child in C") << QList<int>{101} << true << 202 << false;
        QTest::newRow("own A, Wlasne rights, child left A yesterday")
            << QList<int>{101} << true << 203 << false;
        QTest::newRow("own A and B, Obce rights, child in C") << QList<int>{101, 102} << false << 202 << true;
        QTest::newRow("own A and B, Wlasne rights, child in C")
            << QList<int>{101, 102} << true << 202 << false;
        QTest::newRow("own A, Obce rights, child in A today") << QList<int>{101} << false << 201 << false;
        QTest::newRow("no own group, Obce rights, child in A") << QList<int>{} << false << 201 << true;
    }
    void ownAndOtherRights()
    {
        QFETCH(QList<int>, wlasneGrupy);
        QFETCH(bool, tylkoWlasne);
        QFETCH(int, dziecko);
        QFETCH(bool, wolno);
        TUzytkownik &op = fac.session().currentOperator();
        op.setOwnGroups(wlasneGrupy);
        for (const int prawo : tylkoWlasne ? PrawaObce : PrawaWlasne)
            op.RemoveRight(TRights(prawo));

        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        QVERIFY(list.locateKey(dziecko));
        Widok v;
        onNextModal<T_frmKartotekaDzieciDodaj>([&v](T_frmKartotekaDzieciDodaj *w) {
            v = widok(w);
            w->reject();
        });
        button(&list, "btnEdytuj")->click();
        QCOMPARE(v.idDziecka, dziecko);
        QCOMPARE(v.brakUprawnien, !wolno);
        QCOMPARE(v.zakladki, wolno);
        QCOMPARE(v.daneOgolne, wolno);

        if (wolno)
            boxes.answer(mrYes);
        button(&list, "btnArchiwum")->click();
        const TRights archiwizacja = tylkoWlasne
            ? TRights::ur_KartotekaDzieci_PrzenoszenieObcychDzieciDoArchiwum
            : TRights::ur_KartotekaDzieci_PrzenoszenieWlasnychDzieciDoArchiwum;
        if (wolno) {
            QCOMPARE(boxes.last().Caption, QStringLiteral("Przenoszenie dziecka do archiwum"));
            QCOMPARE(
                dzieci(QStringLiteral("IDDZIECKA = %1").arg(dziecko)).first().section(QLatin1Char('|'), 2),
                QStringLiteral("1|0"));
            QVERIFY(!klucze(list).contains(dziecko));
        } else {
            QCOMPARE(boxes.texts(), QStringList{TUzytkownik::noRightMessage(archiwizacja)});
            QCOMPARE(
                dzieci(QStringLiteral("IDDZIECKA = %1").arg(dziecko)).first().section(QLatin1Char('|'), 2),
                QStringLiteral("0|0"));
        }
        QVERIFY(boxes.problems().isEmpty());
    }

    // Typed into the PESEL field and left with Tab, the number keeps its digits alone; a valid
    // number gives the date of birth and the sex; anything else changes nothing more.
    void peselFillsDateAndSex_data()
    {
        QTest::addColumn<QString>("pesel");
        QTest::addColumn<QString>("cyfry");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<bool>("dziewczynka");
        QTest::newRow("dash and space, a girl of 2020") << "2027-0112 348"
                                                        << "20270112348" << QDate(2020, 7, 1) << true;
        QTest::newRow("valid with dashes, a girl of 2015") << "152-708-036-24"
                                                           << "15270803624" << QDate(2015, 7, 8) << true;
        QTest::newRow("valid with spaces, a boy of 1985") << "850 315 057 33"
                                                          << "85031505733" << QDate(1985, 3, 15) << false;
        QTest::newRow("wrong check digit") << "15270803625"
                                           << "15270803625" << QDate(2019, 5, 6) << true;
        QTest::newRow("all zeros") << "000-000-000-00"
                                   << "00000000000" << QDate(2019, 5, 6) << true;
        QTest::newRow("ten digits") << "1527 080362"
                                    << "1527080362" << QDate(2019, 5, 6) << true;
    }
    void peselFillsDateAndSex()
    {
        QFETCH(QString, pesel);
        QFETCH(QString, cyfry);
        QFETCH(QDate, data);
        QFETCH(bool, dziewczynka);
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieciDodaj w(fac.session());
        w.initializeWindow();
        QVERIFY(w.setIdDziecka(201));
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *edPesel = w.findChild<QLineEdit *>(QStringLiteral("edPesel"));
        edPesel->setFocus();
        edPesel->clear();
        QTest::keyClicks(edPesel, pesel);
        QCOMPARE(edPesel->text(), pesel);
        QTest::keyClick(edPesel, Qt::Key_Tab);
        QVERIFY(!edPesel->hasFocus());
        QCOMPARE(edPesel->text(), cyfry);
        QCOMPARE(w.findChild<QDateEdit *>(QStringLiteral("deDataUrodzenia"))->date(), data);
        QCOMPARE(w.findChild<QRadioButton *>(QStringLiteral("rbDziewczynka"))->isChecked(), dziewczynka);
        QCOMPARE(w.findChild<QRadioButton *>(QStringLiteral("rbChlopiec"))->isChecked(), !dziewczynka);
        QVERIFY(boxes.shown().isEmpty());
        w.reject();
    }

    // A new child without surname and first name is not saved before a command of a tab: the
    // command's sentence and what is missing are shown, nothing is written and no dialog opens.
    // "&OK" shows only what is missing and keeps the window open.
    void saveFirstNeedsTheName()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieciDodaj w(fac.session());
        QVERIFY(w.Load());
        w.initializeWindow();
        w.show();
        auto *przyjmij = w.findChild<ChildParticipationTab *>()->findChild<QPushButton *>("btnPrzyjmij");
        QVERIFY(!opensModal<T_frmKartotekaDzieciGrupa>([przyjmij] { przyjmij->click(); }));
        QCOMPARE(
            boxes.texts(),
            QStringList{QStringLiteral("Aby przypisać dziecko do grupy, należy zapisać dane dziecka. Aby to "
                                       "zrobić uzupełnij:\r\nPodaj nazwisko i imię dziecka\r\n\r\n")});
        QCOMPARE(w.IdDziecka(), 0);
        button(&w, "btnOK")->click();
        QCOMPARE(boxes.last().Text, QStringLiteral("Podaj nazwisko i imię dziecka\r\n\r\n"));
        QVERIFY(w.isVisible());
        QCOMPARE(dzieci().size(), 6);
        w.reject();
    }

    // The first command of a tab saves a new child: it gets its key and is committed, and the
    // dialog names it. "Anuluj" afterwards undoes only what came later (the period); the list
    // shows the child.
    void cancelAfterSaveFirstKeepsTheChild()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        int klucz = 0;
        QString nazwa;
        int okresyPrzedAnuluj = 0;
        onNextModal<T_frmKartotekaDzieciDodaj>([&](T_frmKartotekaDzieciDodaj *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edNazwisko"))->setText(QStringLiteral("Nowicka"));
            w->findChild<QLineEdit *>(QStringLiteral("edImie"))->setText(QStringLiteral("Maja"));
            auto *tab = w->findChild<ChildParticipationTab *>();
            onNextModal<T_frmKartotekaDzieciGrupa>([&](T_frmKartotekaDzieciGrupa *g) {
                klucz = w->IdDziecka();
                nazwa = g->findChild<QLabel *>(QStringLiteral("lblDziecko"))->text();
                auto *grupa = g->findChild<QComboBox *>(QStringLiteral("cbxGrupa"));
                grupa->setCurrentIndex(grupa->findData(102));
                button(g, "btnOK")->click();
            });
            tab->findChild<QPushButton *>(QStringLiteral("btnPrzyjmij"))->click();
            okresyPrzedAnuluj = tab->findChild<Grid *>(QStringLiteral("grdUczestnictwo"))->visibleRowCount();
            w->findChild<QLineEdit *>(QStringLiteral("edNazwisko"))->setText(QStringLiteral("Zmieniona"));
            button(w, "btnAnuluj")->click();
        });
        button(&list, "btnDodaj")->click();
        QVERIFY(klucz > 0);
        QCOMPARE(nazwa, QStringLiteral("Nowicka Maja"));
        QCOMPARE(okresyPrzedAnuluj, 1);
        QCOMPARE(dzieci(QStringLiteral("IDDZIECKA = %1").arg(klucz)),
                 QStringList{QStringLiteral("%1|Nowicka Maja|0|0").arg(klucz)});
        QCOMPARE(
            fac.committed(QStringLiteral("SELECT COUNT(*) FROM DZIECIGRUPY WHERE IDDZIECKA = %1").arg(klucz)),
            QStringList{QStringLiteral("0")});
        QVERIFY(klucze(list).contains(klucz));
        QCOMPARE(list.currentKey(), klucz);
        QVERIFY(boxes.shown().isEmpty());
    }

    // The participation tab shows the child of the window from the start and after every move:
    // Adamska's one period, then on "Następne dziecko" Bąk's two only; removing Bąk's current
    // period there leaves Adamska's as it was.
    void participationTabFollowsTheChild()
    {
        fac.exec(QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO) "
                                "VALUES (202, 102, '2020-09-01', '2021-06-30')"));
        const QString okresy = QStringLiteral("SELECT IDDZIECKA, IDGRUPY, UCZESTNICZYOD FROM DZIECIGRUPY "
                                              "WHERE IDDZIECKA IN (201, 202) ORDER BY 1, 3");
        const QStringList przed = fac.committed(okresy);
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        QVERIFY(list.locateKey(201));
        Widok a, b, poUsunieciu;
        onNextModal<T_frmKartotekaDzieciDodaj>([&](T_frmKartotekaDzieciDodaj *w) {
            a = widok(w);
            button(w, "btnNastepne")->click();
            b = widok(w);
            auto *tab = w->findChild<ChildParticipationTab *>();
            boxes.answer(mrYes);
            tab->findChild<QPushButton *>(QStringLiteral("btnUsun"))->click();
            poUsunieciu = widok(w);
            button(w, "btnOK")->click();
        });
        button(&list, "btnEdytuj")->click();
        QCOMPARE(a.dzieckoZakladki, 201);
        QCOMPARE(a.grupyZakladki, QStringList{QStringLiteral("Motylki")});
        QCOMPARE(b.idDziecka, 202);
        QCOMPARE(b.dzieckoZakladki, 202);
        QCOMPARE(b.grupyZakladki, (QStringList{QStringLiteral("Biedronki"), QStringLiteral("Żabki")}));
        QCOMPARE(poUsunieciu.grupyZakladki, QStringList{QStringLiteral("Żabki")});
        QStringList po = przed;
        po.removeAt(1); // Bąk's first period, the current row
        QCOMPARE(fac.committed(okresy), po);
        QCOMPARE(boxes.last().Caption, QStringLiteral("Usunięcie dziecka z grupy"));
    }

    // A child added goes to its place in the list's order, not to the end, and is current;
    // "Następne dziecko" from it goes to the next name.
    void addedChildTakesItsPlace()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        onNextModal<T_frmKartotekaDzieciDodaj>([](T_frmKartotekaDzieciDodaj *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edNazwisko"))->setText(QStringLiteral("Aaa"));
            w->findChild<QLineEdit *>(QStringLiteral("edImie"))->setText(QStringLiteral("Zenon"));
            button(w, "btnOK")->click();
        });
        button(&list, "btnDodaj")->click();
        const int zenon = list.currentKey();
        QVERIFY(zenon > 0);
        QCOMPARE(klucze(list), (QList<int>{zenon, 201, 202, 203, 204}));
        int nastepny = 0;
        onNextModal<T_frmKartotekaDzieciDodaj>([&nastepny](T_frmKartotekaDzieciDodaj *w) {
            button(w, "btnNastepne")->click();
            nastepny = w->IdDziecka();
            w->reject();
        });
        button(&list, "btnEdytuj")->click();
        QCOMPARE(nastepny, 201);
        QVERIFY(boxes.shown().isEmpty());
    }

    // "Data urodzenia" is wide enough for its header.
    // The tabs whose rows are not read yet say so, never that the child has nothing; what
    // cannot work on them (filters, commands) is disabled with the reason.
    void tabsNotReadySaySo_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("controls");
        QTest::newRow("Zajęcia dodatkowe")
            << QStringLiteral("Zajęcia dodatkowe") << QStringLiteral("grdZajecia")
            << QStringList{"cbZajeciaWMiesiacu", "cbxZajeciaMiesiac", "seZajeciaRok",
                           "btnPrzypiszDoZajec", "btnEdytujZajecia",  "btnUsunZZajec"};
        QTest::newRow("Dziennik") << QStringLiteral("Dziennik") << QStringLiteral("grdDziennik")
                                  << QStringList{"cbxDziennikMiesiac",  "seDziennikRok",
                                                 "btnDodajWpis",        "btnEdytujWpis",
                                                 "btnKreatorDziennika", "btnZbiorczeNieobecnosci",
                                                 "btnZdarzeniaDziennik"};
        QTest::newRow("Karty zbliżeniowe")
            << QStringLiteral("Karty zbliżeniowe") << QStringLiteral("grdKarty")
            << QStringList{"btnPrzypiszKarte", "btnOdbierzKarte", "btnUsunKarte", "btnZdarzeniaKarty"};
    }

    void tabsNotReadySaySo()
    {
        QFETCH(QString, tab);
        QFETCH(QString, grid);
        QFETCH(QStringList, controls);
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieciDodaj w(fac.session());
        w.initializeWindow();
        QVERIFY(w.setIdDziecka(201));
        w.show();
        auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("pcDziecko"));
        int index = -1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == tab)
                index = i;
        QVERIFY(index >= 0);
        tabs->setCurrentIndex(index);
        auto *g = tabs->widget(index)->findChild<Grid *>(grid);
        QVERIFY(g && g->isVisible());
        QCOMPARE(g->model()->rowCount(), 0);
        QCOMPARE(g->emptyText(), QStringLiteral("<Funkcja w przygotowaniu>"));
        for (const QString &name : controls) {
            auto *c = tabs->widget(index)->findChild<QWidget *>(name);
            QVERIFY2(c && c->isVisible(), qPrintable(name));
            QVERIFY2(!c->isEnabled(), qPrintable(name));
            QCOMPARE(c->toolTip(), QStringLiteral("Funkcja w przygotowaniu"));
        }
        QVERIFY(boxes.shown().isEmpty());
        w.reject();
    }

    // A child without a name yet leaves no separator in the title; a named one is named in it.
    void titleNamesTheChild()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieciDodaj w(fac.session());
        QVERIFY(w.Load());
        w.initializeWindow();
        QCOMPARE(w.windowTitle(), QStringLiteral("Dodawanie/edycja dziecka"));
        QVERIFY(w.setIdDziecka(201));
        QCOMPARE(w.windowTitle(), QStringLiteral("Dodawanie/edycja dziecka - Adamska Ola"));
        w.reject();
    }

    void birthDateHeaderFits()
    {
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        list.show();
        auto *grid = list.findChild<Grid *>(QStringLiteral("grdDzieci"));
        const int kolumna = static_cast<GridTableModel *>(grid->model())->columnIndex("DATAURODZENIA");
        QHeaderView *naglowek = grid->view()->header();
        const int tekst = naglowek->fontMetrics().horizontalAdvance(QStringLiteral("Data urodzenia"));
        const int marginesy = 2 * naglowek->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, naglowek);
        // Room for the sort arrow beside the text.
        const int strzalka = naglowek->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, naglowek);
        QVERIFY2(naglowek->sectionSize(kolumna) >= tekst + marginesy + strzalka,
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(naglowek->sectionSize(kolumna))
                                .arg(tekst + marginesy + strzalka)));
    }

    // "&Następne dziecko" saves the child and loads the next one of the list in the same window;
    // the list follows; at the ends the commands are off. "Anuluj" keeps what was saved.
    void previousAndNextWalkTheList()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        QCOMPARE(klucze(list), (QList<int>{201, 202, 203, 204}));
        QVERIFY(list.locateKey(201));
        QList<Widok> widoki;
        int biezacyWLiscie = 0;
        onNextModal<T_frmKartotekaDzieciDodaj>([&](T_frmKartotekaDzieciDodaj *w) {
            widoki << widok(w);
            w->findChild<QLineEdit *>(QStringLiteral("edNotatka"))->setText(QStringLiteral("po zmianie"));
            button(w, "btnNastepne")->click();
            widoki << widok(w);
            biezacyWLiscie = list.currentKey();
            button(w, "btnNastepne")->click();
            button(w, "btnNastepne")->click();
            widoki << widok(w);
            button(w, "btnPoprzednie")->click();
            widoki << widok(w);
            button(w, "btnAnuluj")->click();
        });
        button(&list, "btnEdytuj")->click();
        QCOMPARE(widoki.size(), 4);
        QCOMPARE(widoki[0].idDziecka, 201);
        QCOMPARE(widoki[0].tytul, QStringLiteral("Dodawanie/edycja dziecka - Adamska Ola"));
        // The participation tab always shows the window's child.
        const QList<QStringList> grupy{
            {QStringLiteral("Motylki")}, {QStringLiteral("Żabki")}, {}, {QStringLiteral("Motylki")}};
        for (int i = 0; i < widoki.size(); ++i) {
            QCOMPARE(widoki[i].dzieckoZakladki, widoki[i].idDziecka);
            QCOMPARE(widoki[i].grupyZakladki, grupy.at(i));
        }
        QVERIFY(!widoki[0].poprzednie);
        QVERIFY(widoki[0].nastepne);
        QCOMPARE(widoki[1].idDziecka, 202);
        QCOMPARE(widoki[1].nazwisko, QStringLiteral("Bąk"));
        QCOMPARE(widoki[1].tytul, QStringLiteral("Dodawanie/edycja dziecka - Bąk Jan"));
        QVERIFY(widoki[1].poprzednie && widoki[1].nastepne && widoki[1].wlaczone);
        QCOMPARE(biezacyWLiscie, 202);
        QCOMPARE(widoki[2].idDziecka, 204);
        QVERIFY(!widoki[2].nastepne);
        QCOMPARE(widoki[3].idDziecka, 203);
        QCOMPARE(fac.committed(QStringLiteral("SELECT NOTATKA FROM DZIECI WHERE IDDZIECKA = 201")),
                 QStringList{QStringLiteral("po zmianie")});
        QVERIFY(boxes.shown().isEmpty());
    }

    // A save the database refuses (a text the WIN1250 columns cannot hold) shows its message and
    // gives the window back, enabled and on the same child, with nothing written.
    void windowStaysEnabledAfterAFailedSave()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        QVERIFY(list.locateKey(201));
        Widok poNastepnym, poOK;
        onNextModal<T_frmKartotekaDzieciDodaj>([&](T_frmKartotekaDzieciDodaj *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edNazwisko"))->setText(QStringLiteral("Adamska 王"));
            button(w, "btnNastepne")->click();
            poNastepnym = widok(w);
            button(w, "btnOK")->click();
            poOK = widok(w);
            button(w, "btnAnuluj")->click();
        });
        button(&list, "btnEdytuj")->click();
        QCOMPARE(poNastepnym.idDziecka, 201);
        QVERIFY(poNastepnym.wlaczone);
        QVERIFY(poNastepnym.widoczne);
        QVERIFY(poNastepnym.nastepne);
        QVERIFY(poOK.wlaczone);
        QVERIFY(poOK.widoczne);
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(dzieci(QStringLiteral("IDDZIECKA = 201")),
                 QStringList{QStringLiteral("201|Adamska Ola|0|0")});
    }

    // Archive, restore and the permanent removal ask first and only mark the row; the archive tab
    // never lists a permanently deleted child; "Nie" changes nothing.
    void archiveRestoreAndPermanentRemoval()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        auto *tab = list.findChild<QTabBar *>(QStringLiteral("tcKartoteka"));
        auto *archiwum = button(&list, "btnArchiwum");
        auto *usun = button(&list, "btnUsunBezpowrotnie");
        QCOMPARE(archiwum->text(), QStringLiteral("Przenieś do archiwum"));
        QVERIFY(!usun->isVisibleTo(&list));

        QVERIFY(list.locateKey(204));
        boxes.answer(mrNo);
        archiwum->click();
        QCOMPARE(klucze(list), (QList<int>{201, 202, 203, 204}));
        boxes.answer(mrYes);
        archiwum->click();
        QCOMPARE(klucze(list), (QList<int>{201, 202, 203}));
        QCOMPARE(
            boxes.last().Text,
            QStringLiteral(
                "Dziecko \"Dudek Piotr\" zostanie przeniesione do archiwum.\r\n\r\nNa pewno kontynuować?"));

        tab->setCurrentIndex(1);
        QCOMPARE(klucze(list), (QList<int>{204, 205}));
        QCOMPARE(archiwum->text(), QStringLiteral("Przywróć"));
        QVERIFY(usun->isVisibleTo(&list));
        QVERIFY(!button(&list, "btnDziennik")->isEnabled());

        QVERIFY(list.locateKey(205));
        boxes.answer(mrYes);
        archiwum->click();
        QCOMPARE(
            boxes.last().Text,
            QStringLiteral(
                "Dziecko \"Ekiert Zofia\" zostanie przywrócone z archiwum.\r\n\r\nNa pewno kontynuować?"));
        QCOMPARE(boxes.last().Caption, QStringLiteral("Przywracanie dziecka z archiwum"));
        QCOMPARE(klucze(list), QList<int>{204});

        QVERIFY(list.locateKey(204));
        boxes.answer(mrYes);
        usun->click();
        QCOMPARE(boxes.last().Text,
                 QStringLiteral(
                     "Dziecko \"Dudek Piotr\" zostanie bezpowrotnie usunięte.\r\n\r\nNa pewno kontynuować?"));
        QCOMPARE(boxes.last().Caption, QStringLiteral("Usuwanie dziecka"));
        QVERIFY(klucze(list).isEmpty());
        list.reload();
        QVERIFY(klucze(list).isEmpty());
        tab->setCurrentIndex(0);
        QCOMPARE(klucze(list), (QList<int>{201, 202, 203, 205}));
        QCOMPARE(dzieci(),
                 (QStringList{"201|Adamska Ola|0|0", "202|Bąk Jan|0|0", "203|Cichy Ewa|0|0",
                              "204|Dudek Piotr|1|1", "205|Ekiert Zofia|0|0", "206|Fijałkowska Hanna|1|1"}));
        QVERIFY(boxes.problems().isEmpty());
    }

    // The filters: no guardian, a group on the day of "(na dzień)" (the group column's hint names
    // that day), the group list with the deleted group last and the choice kept on reload, and the
    // search by name.
    void listFilters()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.initializeWindow();
        auto *naDzien = list.findChild<QDateEdit *>(QStringLiteral("deNaDzien"));
        auto *bezOpiekuna = list.findChild<QCheckBox *>(QStringLiteral("cbTylkoBezOpiekuna"));
        auto *zGrupy = list.findChild<QCheckBox *>(QStringLiteral("cbTylkoZGrupy"));
        auto *grupa = list.findChild<QComboBox *>(QStringLiteral("cbxGrupa"));
        naDzien->setDate(dzis);

        bezOpiekuna->setChecked(true);
        QCOMPARE(klucze(list), QList<int>{204});
        bezOpiekuna->setChecked(false);

        QStringList grupy;
        for (int i = 0; i < grupa->count(); ++i)
            grupy << grupa->itemText(i);
        // A deleted group is marked once, whether its name holds the mark or not.
        QCOMPARE(grupy,
                 (QStringList{"Biedronki", "Motylki", "Żabki", "Alfa (usunięta)", "Omega (usunięta)"}));
        grupa->setCurrentIndex(grupa->findData(101));
        QCOMPARE(klucze(list).size(), 4); // not applied until checked
        zGrupy->setChecked(true);
        QCOMPARE(klucze(list), QList<int>{201});
        naDzien->setDate(dzis.addDays(-1));
        QCOMPARE(klucze(list), (QList<int>{201, 203}));
        const auto *model = static_cast<GridTableModel *>(
            list.findChild<Grid *>(QStringLiteral("grdDzieci"))->model());
        QCOMPARE(
            model->headerData(model->columnIndex("NAZWAGRUPY"), Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("Uczestnictwo w grupie na dzień ")
                + dzis.addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
        list.reload();
        QCOMPARE(grupa->currentData().toInt(), 101);
        QCOMPARE(klucze(list), (QList<int>{201, 203}));

        zGrupy->setChecked(false);
        auto *szukaj = list.findChild<QLineEdit *>(QStringLiteral("edSzukaj"));
        QTest::keyClick(szukaj, Qt::Key_B);
        QTest::sendKeyEvent(QTest::Click, szukaj, Qt::Key_A, QStringLiteral("ą"), Qt::NoModifier);
        QCOMPARE(szukaj->text(), QStringLiteral("bą"));
        QCOMPARE(list.currentKey(), 202);
        QVERIFY(boxes.shown().isEmpty());
    }

    // The districts are those of the chosen province and the communes those of the chosen
    // district; another province clears both; OK stores the keys.
    void placeListsCascade()
    {
        fac.exec(QStringLiteral("DELETE FROM COMMUNE"));
        fac.exec(QStringLiteral(
            "INSERT INTO COMMUNE (IDCOMMUNE, IDDISTRICT, NAME) VALUES (20101, 201, 'Bolesławiec')"));
        fac.exec(QStringLiteral(
            "INSERT INTO COMMUNE (IDCOMMUNE, IDDISTRICT, NAME) VALUES (20201, 202, 'Bielawa')"));
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieciDodaj w(fac.session());
        w.initializeWindow();
        QVERIFY(w.setIdDziecka(204));
        auto *wojewodztwo = w.findChild<QComboBox *>(QStringLiteral("cbxWojewodztwo"));
        auto *powiat = w.findChild<QComboBox *>(QStringLiteral("cbxPowiat"));
        auto *gmina = w.findChild<QComboBox *>(QStringLiteral("cbxGmina"));
        QCOMPARE(powiat->count(), 1); // the empty entry only
        wojewodztwo->setCurrentIndex(wojewodztwo->findData(2));
        QVERIFY(powiat->findData(201) > 0);
        QCOMPARE(gmina->count(), 1);
        powiat->setCurrentIndex(powiat->findData(201));
        QCOMPARE(gmina->count(), 2);
        QCOMPARE(gmina->itemText(1), QStringLiteral("Bolesławiec"));
        gmina->setCurrentIndex(1);

        wojewodztwo->setCurrentIndex(wojewodztwo->findData(14));
        QCOMPARE(powiat->currentData().toInt(), 0);
        QCOMPARE(gmina->currentData().toInt(), 0);
        wojewodztwo->setCurrentIndex(wojewodztwo->findData(2));
        powiat->setCurrentIndex(powiat->findData(202));
        gmina->setCurrentIndex(gmina->findData(20201));
        w.show();
        button(&w, "btnOK")->click();
        QCOMPARE(fac.committed(QStringLiteral(
                     "SELECT IDWOJEWODZTWA, IDPOWIATU, IDGMINY FROM DZIECI WHERE IDDZIECKA = 204")),
                 QStringList{QStringLiteral("2|202|20201")});
        QVERIFY(boxes.shown().isEmpty());
    }

    // A list opened for one guardian gives a new child that guardian and locks the choice.
    void listOfOneGuardian()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaDzieci list(fac.session());
        list.setIdOpiekuna(301);
        list.initializeWindow();
        Widok v;
        onNextModal<T_frmKartotekaDzieciDodaj>([&v](T_frmKartotekaDzieciDodaj *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edNazwisko"))->setText(QStringLiteral("Kowalski"));
            w->findChild<QLineEdit *>(QStringLiteral("edImie"))->setText(QStringLiteral("Tymon"));
            v = widok(w);
            button(w, "btnOK")->click();
        });
        button(&list, "btnDodaj")->click();
        QCOMPARE(v.opiekun, 301);
        QVERIFY(!v.opiekunDostepny);
        QVERIFY(!v.poprzednie && !v.nastepne);
        QCOMPARE(
            fac.committed(QStringLiteral("SELECT IDOPIEKUNA, PLEC FROM DZIECI WHERE NAZWISKO = 'Kowalski'")),
            QStringList{QStringLiteral("301|0")});
        QVERIFY(boxes.shown().isEmpty());
    }

    // The picker offers the active children only (its round trip: test_record_lists).
    void pickerOffersActiveChildrenOnly()
    {
        bool archiwumDostepne = true;
        onNextModal<T_frmKartotekaDzieci>([&archiwumDostepne](T_frmKartotekaDzieci *w) {
            archiwumDostepne = w->findChild<QTabBar *>(QStringLiteral("tcKartoteka"))->isTabEnabled(1);
            w->reject();
        });
        QCOMPARE(pickChild(nullptr, fac.session(), 202), std::nullopt);
        QVERIFY(!archiwumDostepne);
    }
};

FEDMIR_TEST_MAIN(TestChildrenWindow)
#include "test_children_window.moc"
