// Rooms: the repository's refusals, the list window's adding and editing through its editor, and
// an editor that cannot be loaded. (Deleting and the picker: test_record_lists.)
#include "core/db/Database.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "records/rooms/RoomRepository.h"
#include "records/ui/T_frmSlownikSal.h"
#include "records/ui/T_frmSlownikSalDodaj.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridTableModel.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestRooms : public QObject
{
    Q_OBJECT

    TestFacility fac;

    static int nazwa(Grid *grid)
    {
        return static_cast<GridTableModel *>(grid->model())->columnIndex("NAZWASALI");
    }

    QStringList sale() const
    {
        return fac.committed(QStringLiteral("SELECT NAZWASALI FROM SALE ORDER BY NAZWASALI"));
    }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(fac.open(QStringLiteral("rooms")), QString()); }
    void cleanupTestCase() { fac.close(); }

    // Keys from 101 up: the generators give the small ones.
    void init()
    {
        fac.exec(QStringLiteral("DELETE FROM GRUPY"));
        fac.exec(QStringLiteral("DELETE FROM SALE"));
        fac.exec(QStringLiteral("INSERT INTO SALE (IDSALI, NAZWASALI) VALUES (101, 'Sala żółta')"));
        fac.exec(QStringLiteral("INSERT INTO SALE (IDSALI, NAZWASALI) VALUES (102, 'Sala niebieska')"));
        fac.exec(QStringLiteral(
            "INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, IDSALI, USUNIETA) VALUES (101, 'Żabki', 102, 0)"));
    }

    // A room a group uses is refused with the group's name and stays; an unused one goes.
    void removeRefusesUsedRoom()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        RoomRepository repo(tr);
        try {
            repo.remove(102);
            QFAIL("a room used by a group was deleted");
        } catch (const RecordInUseError &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Sali \"Sala niebieska\" nie można usunąć, ponieważ korzystają z niej: "
                                    "grupa \"Żabki\"."));
        }
        repo.remove(101);
        tr.commit();
        QCOMPARE(sale(), QStringList{QStringLiteral("Sala niebieska")});
    }

    void saveRefusesEmptyName()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        RoomRecord r{0, QStringLiteral("   ")};
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError, RoomRepository(tr).save(r));
        RoomRecord nowa{0, QStringLiteral(" Sala ruchowa ")};
        QVERIFY(RoomRepository(tr).save(nowa) > 0);
        QCOMPARE(nowa.nazwaSali, QStringLiteral("Sala ruchowa"));
        tr.commit();
        QVERIFY(sale().contains(QStringLiteral("Sala ruchowa")));
    }

    // Adding through the editor commits on OK and lists the new row (current); "Anuluj" after an
    // empty name refused leaves nothing; the search finds "Sala żółta" from "sala Ż".
    void listAddsEditsAndSearches()
    {
        ScriptedMessageBoxes boxes;
        T_frmSlownikSal list(fac.session());
        list.initializeWindow();
        auto *grid = list.findChild<Grid *>(QStringLiteral("grdSale"));
        QVERIFY(grid);
        QCOMPARE(grid->visibleRowCount(), 2);

        onNextModal<T_frmSlownikSalDodaj>([](T_frmSlownikSalDodaj *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edNazwaSali"))->setText(QStringLiteral("Sala ruchowa"));
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        list.findChild<QPushButton *>(QStringLiteral("btnDodaj"))->click();
        QCOMPARE(grid->visibleRowCount(), 3);
        QVERIFY(sale().contains(QStringLiteral("Sala ruchowa")));
        QCOMPARE(grid->model()->index(grid->currentSourceRow(), nazwa(grid)).data().toString(),
                 QStringLiteral("Sala ruchowa"));
        // In its place by name, not at the end.
        QCOMPARE(list.keysInOrder(), (QList<int>{102, list.currentKey(), 101}));

        onNextModal<T_frmSlownikSalDodaj>([](T_frmSlownikSalDodaj *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edNazwaSali"))->clear();
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click(); // refused, stays open
            QVERIFY(w->isVisible());
            w->findChild<QPushButton *>(QStringLiteral("btnAnuluj"))->click();
        });
        list.findChild<QPushButton *>(QStringLiteral("btnEdytuj"))->click();
        QCOMPARE(boxes.last().Text, QStringLiteral("Nazwa sali nie może być pusta."));
        QVERIFY(sale().contains(QStringLiteral("Sala ruchowa")));

        QVERIFY(grid->locateStartingWith(nazwa(grid), QStringLiteral("sala ż")));
        QCOMPARE(list.currentKey(), 101);
    }

    // An editor whose record has gone meanwhile (deleted at another workstation) does not open:
    // the message is shown and the list drops the row. The list goes on.
    void editorOfAGoneRoomDoesNotOpen()
    {
        ScriptedMessageBoxes boxes;
        T_frmSlownikSal list(fac.session());
        list.initializeWindow();
        QVERIFY(list.locateKey(101));
        fac.exec(QStringLiteral("DELETE FROM SALE WHERE IDSALI = 101"));
        QVERIFY(!opensModal<T_frmSlownikSalDodaj>(
            [&list] { list.findChild<QPushButton *>(QStringLiteral("btnEdytuj"))->click(); }));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Sali nie ma już w słowniku sal.")});
        QVERIFY(!list.locateKey(101));
        QCOMPARE(list.findChild<Grid *>(QStringLiteral("grdSale"))->visibleRowCount(), 1);
    }

    // Without a connection the editor's load step fails with the database's message under the
    // window's, and the editor is not shown; nothing was begun.
    void editorWithoutConnectionDoesNotOpen()
    {
        ScriptedMessageBoxes boxes;
        fdb::Database zamknieta;
        FacilitySession bezPolaczenia(zamknieta, fac.session().settings(), fac.session().currentOperator(),
                                      fac.session().workingWeek());
        T_frmSlownikSalDodaj editor(bezPolaczenia, 101);
        QCOMPARE(editor.ShowModal(), int(QDialog::Rejected));
        QVERIFY(!editor.isVisible());
        QVERIFY(!editor.isLoaded());
        QVERIFY(!editor.Transaction().isActive());
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral(
                     "Nie udało się otworzyć okna \"Dodawanie/edycja sali\": odczyt danych nie "
                     "powiódł się.\r\n\r\nBrak połączenia z bazą danych.")});
        // OK of an editor that never loaded writes nothing.
        editor.accept();
        QCOMPARE(sale().size(), 2);
    }
};

FEDMIR_TEST_MAIN(TestRooms)
#include "test_rooms.moc"
