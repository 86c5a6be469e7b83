// A fee type deleted while a child has it, as the user meets it: "U&suń" in the fee types list
// asks the question and the type leaves the list and the fee window's type list, the child keeps
// the fee on the child window's fees tab (an edit of it still shows its type), and the next
// calculation still charges it.
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "finance/CalculationMonth.h"
#include "finance/calculation/TPrzeliczenieMiesiaca.h"
#include "finance/fees/ChildFeeRepository.h"
#include "finance/ui/ChildFeesTab.h"
#include "finance/ui/FinanceCommands.h"
#include "finance/ui/T_frmKartotekaDzieciDodajOplate.h"
#include "finance/ui/T_frmSlownikTypowOplat.h"
#include "records/ui/T_frmKartotekaDzieciDodaj.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

// Guardian 1 ("Kowalska") with child 101 (Ola), who has fee type 201 "CZ" (monthly, 400 zł, due
// on the 10th in advance) from September to December 2024; fee type 202 "OB" stays active.
constexpr int Dziecko = 101, Typ = 201, InnyTyp = 202;

} // namespace

class TestFeeTypeDelete : public QObject
{
    Q_OBJECT

    TestFacility fac;

    static QStringList items(const QComboBox *c)
    {
        QStringList t;
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("fee_type_delete")), QString());
        fac.exec(QStringLiteral("INSERT INTO TYPYOPLATKATEGORIE (IDKATEGORII, NAZWAKATEGORII, ZNAK) "
                                "VALUES (301, 'Czesne', 1)"));
        for (const auto &[id, symbol, nazwa] :
             {std::tuple{Typ, "CZ", "Czesne"}, std::tuple{InnyTyp, "OB", "Obiady"}})
            fac.exec(
                QStringLiteral("INSERT INTO TYPYOPLAT (IDTYPUOPLATY, SYMBOLTYPUOPLATY, NAZWATYPUOPLATY, "
                               "RODZAJOPLATY, SPOSOBNALICZANIA, SPOSOBZWROTU, DZIENPLATNOSCI, PLATNEZGORY, "
                               "ZWROTPLATNYZGORY, IDKATEGORII, USUNIETY) VALUES (:ID, :S, :N, 0, 0, 0, 10, "
                               "1, 0, 301, 0)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("S"), QString::fromUtf8(symbol)},
                 {QStringLiteral("N"), QString::fromUtf8(nazwa)}});
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIE (IDOPIEKUNA, USUNIETY) VALUES (1, 0)"));
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNA, NAZWISKO, IMIE, OPIEKUNDOMYSLNY) "
                                "VALUES (1, 'Kowalska', 'Anna', 1)"));
        fac.exec(QStringLiteral("INSERT INTO DZIECI (IDDZIECKA, IDOPIEKUNA, NAZWISKO, IMIE, USUNIETY, "
                                "USUNIETYBEZPOWROTNIE) VALUES (101, 1, 'Kowalska', 'Ola', 0, 0)"));
        fac.exec(
            QStringLiteral("INSERT INTO DZIECIOPLATY (IDDZIECKA, IDTYPUOPLATY, UCZESZCZAOD, UCZESZCZADO, "
                           "OPLATA, ZWROT, PROCENTZWROTU) VALUES (101, 201, '2024-09-01', "
                           "'2024-12-31 23:59:59.999', 400, 0, 100)"));
        const CalculationMonth pazdziernik(2024, 10);
        for (int d = 1; d <= pazdziernik.liczbaDni(); ++d) {
            const QDate data(2024, 10, d);
            fac.exec(
                QStringLiteral("INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY) VALUES (:D, 0, :R)"),
                {{QStringLiteral("D"), data}, {QStringLiteral("R"), data.dayOfWeek() <= 5 ? 1 : 0}});
        }
        registerFinanceWindows();
    }
    void cleanupTestCase() { fac.close(); }

    void deletedTypeKeptForTheChild()
    {
        // 1. "U&suń" in the list: the Part's question, then the type is gone from the list.
        {
            ScriptedMessageBoxes boxes;
            T_frmSlownikTypowOplat list(fac.session());
            list.initializeWindow();
            auto *grid = list.findChild<Grid *>(QStringLiteral("grdTypyOplat"));
            QCOMPARE(grid->visibleRowCount(), 2);
            QVERIFY(list.locateKey(Typ));
            boxes.answer(mrYes);
            list.findChild<QPushButton *>(QStringLiteral("btnUsun"))->click();
            QCOMPARE(
                boxes.texts(),
                QStringList{QStringLiteral(
                    "Typ opłaty \"Czesne\" zostanie usunięty.\r\n(NIE SPOWODUJE to usunięcia opłaty tego "
                    "typu dzieciom które mają ją przypisaną)\r\n\r\nNa pewno kontynuować?")});
            QCOMPARE(boxes.last().Caption, QStringLiteral("Usuwanie typu opłaty"));
            QCOMPARE(grid->visibleRowCount(), 1);
            QVERIFY(!list.locateKey(Typ));
        }
        QCOMPARE(fac.committed(QStringLiteral("SELECT USUNIETY FROM TYPYOPLAT WHERE IDTYPUOPLATY = 201")),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(fac.committed(QStringLiteral("SELECT COUNT(*) FROM DZIECIOPLATY WHERE IDTYPUOPLATY = 201")),
                 QStringList{QStringLiteral("1")});

        // 2. The fee window offers it no more, except to the fee that has it.
        {
            fdb::Transaction tr(fac.session().database());
            tr.start();
            T_frmKartotekaDzieciDodajOplate nowa(fac.session(), tr);
            QVERIFY(nowa.Load());
            QCOMPARE(items(nowa.findChild<QComboBox *>(QStringLiteral("cbxOplata"))), QStringList{"OB"});
            T_frmKartotekaDzieciDodajOplate edycja(fac.session(), tr);
            QVERIFY(edycja.Load());
            const auto oplata = ChildFeeRepository(tr).list(Dziecko).value(0);
            edycja.setOplata(oplata);
            QCOMPARE(items(edycja.findChild<QComboBox *>(QStringLiteral("cbxOplata"))),
                     (QStringList{"CZ", "OB"}));
            QCOMPARE(edycja.IdTypuOplaty(), Typ);
            tr.rollback();
        }

        // 3. The child keeps the fee on the fees tab of the child window.
        {
            T_frmKartotekaDzieciDodaj okno(fac.session());
            okno.setIdDziecka(Dziecko);
            okno.initializeWindow();
            auto *tab = okno.findChild<ChildFeesTab *>();
            QVERIFY(tab);
            auto *grid = tab->findChild<Grid *>(QStringLiteral("grdOplaty"));
            QCOMPARE(grid->visibleRowCount(), 1);
            okno.reject();
        }

        // 4. The next calculation charges it.
        TPrzeliczenieMiesiaca p(fac.session().database(), WorkingWeek());
        p.PrzeliczMiesiac(0, CalculationMonth(2024, 10));
        QCOMPARE(
            fac.committed(QStringLiteral("SELECT TYPOPERACJI, KWOTA, OPIS FROM FINANSE WHERE IDDZIECKA = 101 "
                                         "AND TYPOPERACJI = 4")),
            QStringList{QStringLiteral("4|-400.0000|Kowalska Ola - Czesne za październik 2024")});
    }
};

FEDMIR_TEST_MAIN(TestFeeTypeDelete)
#include "test_fee_type_delete.moc"
