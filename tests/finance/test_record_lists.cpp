// The record lists of the records and the fees, each made from its declaration, through their
// windows: "U&suń" asks, refuses a record still in use and deletes (or archives) an unused one;
// every picker opens on the current key and gives the chosen one, nothing when closed.
#include "finance/ui/FeePickers.h"
#include "finance/ui/T_frmSlownikKategoriiOplat.h"
#include "finance/ui/T_frmSlownikTypowOplat.h"
#include "records/ui/Pickers.h"
#include "records/ui/T_frmKartotekaGrupPrzedszkolnych.h"
#include "records/ui/T_frmKartotekaWychowawcow.h"
#include "records/ui/T_frmSlownikSal.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QPushButton>
#include <QTest>

namespace {

using MakeList = std::function<RecordListWindow *(FacilitySession &)>;
using Pick = std::function<std::optional<int>(FacilitySession &, std::optional<int>)>;

// Makes a factory for one window class, so that unrelated classes fit a single test data column of
// type MakeList. The window comes back as a raw pointer from new, and the caller has to take
// ownership of it.
template<typename List>
MakeList lista()
{
    return [](FacilitySession &session) -> RecordListWindow * { return new List(session); };
}

// One room, teacher, fee type, category and group in use and one unused of each; keys from 101.
const char *const Fixture[] = {
    "INSERT INTO SALE (IDSALI, NAZWASALI) VALUES (101, 'Sala żółta')",
    "INSERT INTO SALE (IDSALI, NAZWASALI) VALUES (102, 'Sala niebieska')",
    "INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, IDSALI, USUNIETA) VALUES (101, 'Żabki', 102, 0)",
    "INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (102, 'Biedronki', 0)",
    "INSERT INTO WYCHOWAWCY (IDWYCHOWAWCY, NAZWISKO) VALUES (101, 'Kowalska Anna')",
    "INSERT INTO WYCHOWAWCY (IDWYCHOWAWCY, NAZWISKO) VALUES (103, 'Wiśniewska Ola')",
    "INSERT INTO WYCHOWAWCYGRUPY (IDWYCHOWAWCYGRUPY, IDWYCHOWAWCY, IDGRUPY) VALUES (101, 101, 101)",
    "INSERT INTO TYPYOPLATKATEGORIE (IDKATEGORII, NAZWAKATEGORII, ZNAK) VALUES (301, 'Czesne', 1)",
    "INSERT INTO TYPYOPLATKATEGORIE (IDKATEGORII, NAZWAKATEGORII, ZNAK) VALUES (302, 'Bonifikaty', -1)",
    "INSERT INTO TYPYOPLAT (IDTYPUOPLATY, SYMBOLTYPUOPLATY, NAZWATYPUOPLATY, RODZAJOPLATY, SPOSOBNALICZANIA, "
    "SPOSOBZWROTU, DZIENPLATNOSCI, PLATNEZGORY, IDKATEGORII, USUNIETY) VALUES (201, 'CZ', 'Czesne', 0, 0, 0, "
    "10, "
    "1, 301, 0)",
    "INSERT INTO TYPYOPLAT (IDTYPUOPLATY, SYMBOLTYPUOPLATY, NAZWATYPUOPLATY, RODZAJOPLATY, SPOSOBNALICZANIA, "
    "SPOSOBZWROTU, DZIENPLATNOSCI, PLATNEZGORY, USUNIETY) VALUES (202, 'OB', 'Obiad', 1, 1, 0, 10, 1, 0)",
    "INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, USUNIETY, USUNIETYBEZPOWROTNIE) VALUES (101, 'Nowak', "
    "'Ola', "
    "0, 0)",
    "INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, USUNIETY, USUNIETYBEZPOWROTNIE) VALUES (102, 'Adamska', "
    "'Ewa', "
    "0, 0)",
    "INSERT INTO DZIECIOPLATY (IDDZIECKA, IDTYPUOPLATY, UCZESZCZAOD, UCZESZCZADO, OPLATA) VALUES (101, 201, "
    "'2025-01-01', '2025-01-31 23:59:59.999', 100)",
};

} // namespace

// QTest::addColumn and QFETCH work only with types known to the meta-type system, hence these two
// declarations. The macro specialises a Qt template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(MakeList)
Q_DECLARE_METATYPE(Pick)

class TestRecordLists : public QObject
{
    Q_OBJECT

    TestFacility fac;

    // Puts the key in place of %1 and holds only when the query gives exactly one value, "1". A
    // count of "0" therefore reads as gone.
    bool present(const QString &sql, int key) const
    {
        return fac.committed(sql.arg(key)) == QStringList{QStringLiteral("1")};
    }

private Q_SLOTS:
    // An empty string means the facility opened; QCOMPARE prints whatever other text open returns.
    void initTestCase() { QCOMPARE(fac.open(QStringLiteral("record_lists")), QString()); }
    void cleanupTestCase() { fac.close(); }

    // Runs before each data row, not once per test function, so a record deleted by one row is
    // back for the next.
    void init()
    {
        // Tables that hold keys of others are emptied first: DZIECIOPLATY before DZIECI and
        // TYPYOPLAT, GRUPY before SALE. No row is left pointing at a deleted one on the way.
        for (const char *t : {"DZIECIOPLATY", "DZIECI", "TYPYOPLAT", "TYPYOPLATKATEGORIE", "WYCHOWAWCYGRUPY",
                              "WYCHOWAWCY", "GRUPY", "SALE"})
            fac.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // Inserts run in array order, with a record placed before the rows that refer to it, such
        // as room 102 before group 101. The texts hold Polish letters, so they are read as UTF-8.
        for (const char *sql : Fixture)
            fac.exec(QString::fromUtf8(sql));
    }

    void deleteAsksRefusesUsedDeletesUnused_data()
    {
        // Column names must match the variable names in the QFETCH lines of the test, since values
        // are looked up by name.
        QTest::addColumn<MakeList>("lista");
        QTest::addColumn<int>("uzywany"); // 0: the list refuses nothing
        QTest::addColumn<QString>("odmowa");
        QTest::addColumn<int>("nieuzywany");
        QTest::addColumn<QString>("tytul");
        QTest::addColumn<QString>("pytanie");
        QTest::addColumn<QString>("jest"); // "1" while the record is still listed (%1 its key)
        // Room 102 is in use because group 101 has it in IDSALI; no group names room 101, so that
        // one can go.
        QTest::newRow("rooms") << lista<T_frmSlownikSal>() << 102
                               << QStringLiteral("Sali \"Sala niebieska\" nie można usunąć") << 101
                               << QStringLiteral("Usuwanie sali")
                               << QStringLiteral("Na pewno usunąć salę Sala żółta?")
                               << QStringLiteral("SELECT COUNT(*) FROM SALE WHERE IDSALI = %1");
        // Teacher 101 is tied to group 101 by a row of WYCHOWAWCYGRUPY, while 103 has no such row.
        QTest::newRow("teachers") << lista<T_frmKartotekaWychowawcow>() << 101
                                  << QStringLiteral("Wychowawcy \"Kowalska Anna\" nie można usunąć") << 103
                                  << QStringLiteral("Usuwanie wychowawcy")
                                  << QStringLiteral("Wychowawca \"Wiśniewska Ola\" zostanie usunięty z "
                                                    "programu.\r\n\r\nNa pewno kontynuować?")
                                  << QStringLiteral(
                                         "SELECT COUNT(*) FROM WYCHOWAWCY WHERE IDWYCHOWAWCY = %1");
        // A fee type in use is marked deleted, never refused (test_fee_type_delete).
        QTest::newRow("fee types")
            << lista<T_frmSlownikTypowOplat>() << 0 << QString() << 202
            << QStringLiteral("Usuwanie typu opłaty")
            << QStringLiteral("Typ opłaty \"Obiad\" zostanie usunięty.\r\n(NIE SPOWODUJE to "
                              "usunięcia opłaty tego typu dzieciom które mają ją "
                              "przypisaną)\r\n\r\nNa pewno kontynuować?")
            << QStringLiteral("SELECT COUNT(*) FROM TYPYOPLAT WHERE IDTYPUOPLATY = %1 AND USUNIETY = 0");
        // Fee type 201 carries category 301, which makes it the used one; nothing in the fixture
        // refers to 302.
        QTest::newRow("categories") << lista<T_frmSlownikKategoriiOplat>() << 301
                                    << QStringLiteral("Kategorii opłat \"Czesne\" nie można usunąć") << 302
                                    << QStringLiteral("Usuwanie kategorii opłat")
                                    << QStringLiteral("Kategoria opłat \"Bonifikaty\" zostanie "
                                                      "usunięta.\r\n\r\nNa pewno kontynuować?")
                                    << QStringLiteral(
                                           "SELECT COUNT(*) FROM TYPYOPLATKATEGORIE WHERE IDKATEGORII = %1");
        // A group is archived, never refused.
        QTest::newRow("groups") << lista<T_frmKartotekaGrupPrzedszkolnych>() << 0 << QString() << 102
                                << QStringLiteral("Usuwanie grupy przedszkolnej")
                                << QStringLiteral("Grupa przedszkolna \"Biedronki\" zostanie usunięta z "
                                                  "programu.\r\n\r\nNa pewno kontynuować?")
                                << QStringLiteral(
                                       "SELECT COUNT(*) FROM GRUPY WHERE IDGRUPY = %1 AND USUNIETA = 0");
    }

    // Goes through three answers on one open window: No on the unused record, Yes on the used one,
    // Yes on the unused one. The real deletion comes last because the earlier steps still need
    // that record.
    void deleteAsksRefusesUsedDeletesUnused()
    {
        // From here the local variable hides the function template of the same name, so the call
        // below goes to the factory of the current row.
        QFETCH(MakeList, lista);
        QFETCH(int, uzywany);
        QFETCH(QString, odmowa);
        QFETCH(int, nieuzywany);
        QFETCH(QString, tytul);
        QFETCH(QString, pytanie);
        QFETCH(QString, jest);
        // Declared before the window, so it is destroyed after it and is there for the window's
        // whole life.
        ScriptedMessageBoxes boxes;
        const std::unique_ptr<RecordListWindow> list(lista(fac.session()));
        list->initializeWindow();
        auto *usun = list->findChild<QPushButton *>(QStringLiteral("btnUsun"));

        QVERIFY(list->locateKey(nieuzywany));
        // The answer is set before the click because click() runs the connected slots at once, and
        // the question is put inside that call.
        boxes.answer(mrNo);
        usun->click();
        QCOMPARE(boxes.last().Text, pytanie);
        QCOMPARE(boxes.last().Caption, tytul);
        QVERIFY(present(jest, nieuzywany));
        QVERIFY(list->keysInOrder().contains(nieuzywany));

        // A row with 0 here skips the refusal step, as with fee types and groups.
        if (uzywany > 0) {
            QVERIFY(list->locateKey(uzywany));
            // Even with Yes on offer the record has to stay, and the last box shown has to be the
            // refusal.
            boxes.answer(mrYes);
            usun->click();
            // Only the beginning of the refusal is compared, so the message may go on after it; on
            // failure the whole text is printed.
            QVERIFY2(boxes.last().Text.startsWith(odmowa), qPrintable(boxes.last().Text));
            QVERIFY(present(jest, uzywany));
            QVERIFY(list->keysInOrder().contains(uzywany));
        }

        // The step above may have moved the current row to the used record, so the unused one is
        // located again.
        QVERIFY(list->locateKey(nieuzywany));
        boxes.answer(mrYes);
        usun->click();
        // The database and the open list are checked separately: a row could be deleted yet still
        // be shown in a list that was not refreshed.
        QVERIFY(!present(jest, nieuzywany));
        QVERIFY(!list->keysInOrder().contains(nieuzywany));
        QVERIFY(boxes.problems().isEmpty());
    }

    // The picker opens on the current key; "&Wybierz" gives the row chosen, closing gives nothing.
    void pickerRoundTrip_data()
    {
        QTest::addColumn<Pick>("wybierz");
        QTest::addColumn<int>("biezacy");
        QTest::addColumn<int>("wybrany");
        // Wraps a picker function in the common Pick type and supplies a null parent. The generic
        // parameter lets pickers with different function types go through the same lambda.
        const auto pick = [](auto picker) -> Pick {
            return [picker](FacilitySession &s, std::optional<int> current) {
                return picker(nullptr, s, current);
            };
        };
        // Current and chosen keys differ in each row, so a picker that merely hands back the key
        // it was given fails. Teachers and categories go from the higher key to the lower.
        QTest::newRow("rooms") << pick(pickRoom) << 101 << 102;
        QTest::newRow("groups") << pick(pickGroup) << 101 << 102;
        QTest::newRow("teachers") << pick(pickTeacher) << 103 << 101;
        QTest::newRow("children") << pick(pickChild) << 101 << 102;
        QTest::newRow("fee types") << pick(pickFeeType) << 201 << 202;
        QTest::newRow("categories") << pick(pickFeeCategory) << 302 << 301;
    }

    void pickerRoundTrip()
    {
        QFETCH(Pick, wybierz);
        QFETCH(int, biezacy);
        QFETCH(int, wybrany);
        // No fixture record has key 0, so the comparison with biezacy fails if the handler never
        // ran.
        int polozenie = 0;
        // The handler is set up before the picker is called, because the picker returns only once
        // its window is closed. Capturing locals by reference works since the call ends within
        // this function.
        onNextModal<RecordListWindow>([&](RecordListWindow *w) {
            polozenie = w->currentKey();
            // On failure QVERIFY returns from the lambda, not from the test, which is also why the
            // lambda must return void.
            QVERIFY(w->locateKey(wybrany));
            w->findChild<QPushButton *>(QStringLiteral("btnWybierz"))->click();
        });
        QCOMPARE(wybierz(fac.session(), biezacy), std::optional<int>(wybrany));
        QCOMPARE(polozenie, biezacy);
        // A handler serves one window, so the second opening needs its own. Closing must give
        // nullopt although a current key was passed in, so callers can tell a cancel from a choice
        // of the same record.
        onNextModal<RecordListWindow>([](RecordListWindow *w) { w->reject(); });
        QCOMPARE(wybierz(fac.session(), biezacy), std::nullopt);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output is included after the definition.
FEDMIR_TEST_MAIN(TestRecordLists)
#include "test_record_lists.moc"
