// Rooms: the repository's refusals and the list window's add/edit/delete through its editor.
#include "core/db/Database.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "records/rooms/RoomRepository.h"
#include "records/ui/Pickers.h"
#include "records/ui/T_frmSlownikSal.h"
#include "records/ui/T_frmSlownikSalDodaj.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestRooms : public QObject
{
    Q_OBJECT

    TestFacility fac;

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
        TScriptedMessageBoxes boxes;
        T_frmSlownikSal list(fac.session());
        list.InitializeWindow();
        auto *grid = list.findChild<TGrid *>(QStringLiteral("grdSale"));
        QVERIFY(grid);
        QCOMPARE(grid->visibleRowCount(), 2);

        onNextModal<T_frmSlownikSalDodaj>([](T_frmSlownikSalDodaj *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edNazwaSali"))->setText(QStringLiteral("Sala ruchowa"));
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        list.findChild<QPushButton *>(QStringLiteral("btnDodaj"))->click();
        QCOMPARE(grid->visibleRowCount(), 3);
        QVERIFY(sale().contains(QStringLiteral("Sala ruchowa")));
        QCOMPARE(grid->model()->index(grid->currentSourceRow(), RoomTableModel::NazwaSali).data().toString(),
                 QStringLiteral("Sala ruchowa"));

        onNextModal<T_frmSlownikSalDodaj>([](T_frmSlownikSalDodaj *w) {
            w->findChild<QLineEdit *>(QStringLiteral("edNazwaSali"))->clear();
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click(); // refused, stays open
            QVERIFY(w->isVisible());
            w->findChild<QPushButton *>(QStringLiteral("btnAnuluj"))->click();
        });
        list.findChild<QPushButton *>(QStringLiteral("btnEdytuj"))->click();
        QCOMPARE(boxes.Last().Text, QStringLiteral("Nazwa sali nie może być pusta."));
        QVERIFY(sale().contains(QStringLiteral("Sala ruchowa")));

        QVERIFY(grid->locateStartingWith(RoomTableModel::NazwaSali, QStringLiteral("sala ż")));
        QCOMPARE(list.CurrentKey(), 101);
    }

    void deleteAsksAndRefusesUsedRoom()
    {
        TScriptedMessageBoxes boxes;
        T_frmSlownikSal list(fac.session());
        list.InitializeWindow();
        QVERIFY(list.LocateKey(102));
        boxes.Answer(mrYes);
        list.actUsunExecute();
        QCOMPARE(boxes.Shown().first().Text, QStringLiteral("Na pewno usunąć salę Sala niebieska?"));
        QVERIFY(boxes.Last().Text.startsWith(QStringLiteral("Sali \"Sala niebieska\" nie można usunąć")));
        QCOMPARE(sale().size(), 2);

        QVERIFY(list.LocateKey(101));
        boxes.Answer(mrYes);
        list.actUsunExecute();
        QCOMPARE(sale(), QStringList{QStringLiteral("Sala niebieska")});
        QCOMPARE(list.findChild<TGrid *>(QStringLiteral("grdSale"))->visibleRowCount(), 1);
    }

    // The picker returns the chosen room's key, and nothing when closed.
    void pickerReturnsChosenKey()
    {
        onNextModal<T_frmSlownikSal>([](T_frmSlownikSal *w) {
            QVERIFY(w->findChild<QPushButton *>(QStringLiteral("btnWybierz"))->isVisible());
            w->LocateKey(102);
            w->findChild<QPushButton *>(QStringLiteral("btnWybierz"))->click();
        });
        QCOMPARE(pickRoom(nullptr, fac.session()), std::optional<int>(102));
        onNextModal<T_frmSlownikSal>([](T_frmSlownikSal *w) { w->reject(); });
        QCOMPARE(pickRoom(nullptr, fac.session(), 101), std::nullopt);
    }
};

FEDMIR_TEST_MAIN(TestRooms)
#include "test_rooms.moc"
