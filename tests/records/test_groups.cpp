// Groups of children: the list's query and search, archiving, the group window's teacher links
// (written in its own transaction and taken back by "Anuluj"), its checks, and the operator
// assignments written only where they changed. (The list's "Usuń" and picker: test_record_lists.)
#include "core/db/Database.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/users/TUzytkownik.h"
#include "records/groups/GroupRepository.h"
#include "records/ui/T_frmKartotekaGrupPrzedszkolnych.h"
#include "records/ui/T_frmKartotekaGrupPrzedszkolnychDodaj.h"
#include "records/ui/T_frmKartotekaWychowawcow.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridTableModel.h"
#include "ui/grid/GridView.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

namespace {

// Ends in an empty line, like the text after it, so that joining the two with + gives the message
// with both parts one below the other. The tests compare the whole string, line breaks included.
const QString BrakNazwy = QStringLiteral("Nazwa grupy przedszkolnej nie może być pusta\r\n\r\n");
const QString BrakWychowawcy = QStringLiteral("Nie wybrano wychowawcy grupy\r\n\r\n");

// Finds the model column by its field name, so the tests don't depend on the order of the columns.
// The cast is not checked: the grid must have a GridTableModel as its model.
int kolumna(Grid *grid, const char *name)
{
    return static_cast<GridTableModel *>(grid->model())->columnIndex(QLatin1String(name));
}

// Chooses the teacher `key` in the teachers picker the next command opens.
void chooseTeacherNext(int key)
{
    // Has to be registered before the click that opens the picker, because that click returns only
    // after the modal window has closed. The key is captured by value, since this function has
    // already returned when the handler runs.
    onNextModal<T_frmKartotekaWychowawcow>([key](T_frmKartotekaWychowawcow *w) {
        // The picker returns its current row, so the row must be found before "btnWybierz" is
        // clicked. A failed QVERIFY leaves just this handler, not the test that registered it.
        QVERIFY(w->locateKey(key));
        w->findChild<QPushButton *>(QStringLiteral("btnWybierz"))->click();
    });
}

} // namespace

// The slots share one database, opened once, and init() rebuilds its rows before each test and
// each data row. A test may therefore commit what it likes, but anything it changes in the session
// itself it has to give back.
class TestGroups : public QObject
{
    Q_OBJECT

    TestFacility fac;

    // Gives one string for each row, with the fields joined by "|" and a null field left empty. It
    // sees committed data, which is how the tests tell a window's pending work from stored work.
    QStringList committed(const QString &sql) const { return fac.committed(sql); }
    // Meant for a COUNT(*) query. A result without rows gives 0 as well, because value(0) is then
    // an empty string and toInt() makes 0 of it.
    int count(const QString &sql) const { return committed(sql).value(0).toInt(); }

private Q_SLOTS:
    // open() returns an error text, so an empty string means success. When this check fails, Qt
    // Test runs none of the test functions.
    void initTestCase() { QCOMPARE(fac.open(QStringLiteral("groups")), QString()); }
    void cleanupTestCase() { fac.close(); }

    // Keys from 101 up: the generators give the small ones. Groups "Żabki" (teachers Kowalska
    // and Nowak, room "Sala żółta") and "Biedronki" (no teacher); operator 2 is authorised for
    // Żabki, the main operator for nothing.
    void init()
    {
        // Rows that refer to others go first: the assignments and teacher links name a group, and
        // a group names its room. At no step does a row point at one already deleted, so the order
        // also holds with foreign keys in place.
        for (const char *t : {"GRUPYPRAWA", "WYCHOWAWCYGRUPY", "GRUPY", "WYCHOWAWCY", "SALE"})
            fac.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // Operator 1, listed as "Administrator", stays. With the two added below, each test starts
        // with exactly three operators.
        fac.exec(QStringLiteral("DELETE FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA > 1"));
        fac.exec(QStringLiteral("INSERT INTO SALE (IDSALI, NAZWASALI) VALUES (101, 'Sala żółta')"));
        // These hours differ from the 7:00 and 17:00 which the window offers for a new group, so a
        // default can't be mistaken for a stored value.
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, IDSALI, GODZINAROZPOCZECIA, "
                           "GODZINAZAKONCZENIA, USUNIETA) VALUES (101, 'Żabki', 101, '07:30', '16:00', 0)"));
        // Has no room, hours or teacher, so those columns are null. The tests use it as the group
        // that fails the teacher check.
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (102, 'Biedronki', 0)"));
        fac.exec(
            QStringLiteral("INSERT INTO WYCHOWAWCY (IDWYCHOWAWCY, NAZWISKO) VALUES (101, 'Kowalska Anna')"));
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCY (IDWYCHOWAWCY, NAZWISKO) VALUES (102, 'Nowak Ewa')"));
        // Belongs to no group, which leaves her free for the tests that add a link.
        fac.exec(
            QStringLiteral("INSERT INTO WYCHOWAWCY (IDWYCHOWAWCY, NAZWISKO) VALUES (103, 'Wiśniewska Ola')"));
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCYGRUPY (IDWYCHOWAWCYGRUPY, IDWYCHOWAWCY, IDGRUPY) "
                                "VALUES (101, 101, 101)"));
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCYGRUPY (IDWYCHOWAWCYGRUPY, IDWYCHOWAWCY, IDGRUPY) "
                                "VALUES (102, 102, 101)"));
        fac.exec(QStringLiteral("INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, HASLO, PRAWA, USUNIETY) "
                                "VALUES (2, 'Bąk Jan', '', '', 0)"));
        fac.exec(QStringLiteral("INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, HASLO, PRAWA, USUNIETY) "
                                "VALUES (3, 'Cichy Piotr', '', '', 0)"));
        // The assignments get fixed keys so that a test can tell a row left alone from one deleted
        // and inserted again. The second one belongs to the other group and must survive a save of
        // the operators of Żabki.
        fac.exec(QStringLiteral(
            "INSERT INTO GRUPYPRAWA (IDGRUPYPRAWA, IDGRUPY, IDUZYTKOWNIKA) VALUES (101, 101, 2)"));
        fac.exec(QStringLiteral(
            "INSERT INTO GRUPYPRAWA (IDGRUPYPRAWA, IDGRUPY, IDUZYTKOWNIKA) VALUES (102, 102, 3)"));
    }

    // The list's one query: each group once, all its teachers in one cell, its room and hours;
    // an archived group is not listed.
    void listShowsTeachersInOneCell()
    {
        // With this row GRUPY holds three groups, so a list of two shows that the archived one was
        // left out.
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (103, 'Stara', 1)"));
        const QList<GroupRecord> grupy = fdb::inOwnTransaction(
            fac.session().database(), [](fdb::Transaction &tr) { return GroupRepository(tr).list(); });
        // Żabki has two teachers. One row for each link would give 3 rows here: two for Żabki and
        // one for Biedronki.
        QCOMPARE(grupy.size(), 2);
        const auto zabki = std::find_if(grupy.cbegin(), grupy.cend(),
                                        [](const GroupRecord &g) { return g.idGrupy == 101; });
        QVERIFY(zabki != grupy.cend());
        // The names come joined by commas. They are sorted before the comparison, so the test
        // doesn't depend on their order within the cell.
        QStringList nazwiska = zabki->nazwiskaWychowawcow.split(QLatin1Char(','));
        nazwiska.sort();
        QCOMPARE(nazwiska, (QStringList{QStringLiteral("Kowalska Anna"), QStringLiteral("Nowak Ewa")}));
        QCOMPARE(zabki->nazwaSali, QStringLiteral("Sala żółta"));
        QCOMPARE(zabki->godzinaRozpoczecia, QTime(7, 30));
        QCOMPARE(zabki->godzinaZakonczenia, QTime(16, 0));
    }

    // Both texts in one message when both are missing, in this order; each alone otherwise.
    void checksGiveTextsTogether_data()
    {
        // "grupa" is the key under which the teacher links are looked up, and an empty "braki"
        // means that the group passes the checks.
        QTest::addColumn<QString>("nazwa");
        QTest::addColumn<int>("grupa");
        QTest::addColumn<QString>("braki");
        // A name of spaces alone counts as missing.
        QTest::newRow("no name, no teacher") << "  " << 102 << BrakNazwy + BrakWychowawcy;
        QTest::newRow("no name") << "" << 101 << BrakNazwy;
        // The result depends on the links of the key given, not on the name: 102 has no link, 101
        // has two.
        QTest::newRow("no teacher") << "Biedronki" << 102 << BrakWychowawcy;
        // Key 0 stands for a group that has reserved no key yet. No link can belong to it, so the
        // teacher is reported as missing.
        QTest::newRow("new group without a key") << "Motylki" << 0 << BrakWychowawcy;
        QTest::newRow("both there") << "Żabki" << 101 << QString();
    }

    void checksGiveTextsTogether()
    {
        QFETCH(QString, nazwa);
        QFETCH(int, grupa);
        QFETCH(QString, braki);
        fdb::Transaction tr(fac.session().database());
        tr.start();
        GroupRepository repo(tr);
        GroupRecord g;
        g.idGrupy = grupa;
        g.nazwaGrupy = nazwa;
        // The record carries just a key and a name, so the repository has to read the teachers
        // from the database, within this transaction.
        QCOMPARE(repo.missing(g), braki);
        // Rows with an expected text also go to save(), which must refuse them with the same text
        // that missing() gave. The valid row is not saved.
        if (!braki.isEmpty()) {
            try {
                // QFAIL is reached only when save() returns normally. An exception of another type
                // is not caught here and fails the test too.
                repo.save(g);
                QFAIL("a group the checks refuse was saved");
            } catch (const RecordRefusedError &e) {
                QCOMPARE(e.message(), braki);
            }
        }
        tr.rollback();
    }

    // A new group saved under its reserved key keeps the links made before it was stored.
    void newGroupKeepsReservedKey()
    {
        // Reserving the key, linking the teacher and saving the group happen in one transaction.
        // The link therefore exists before its group row does, and the teacher check in save() has
        // to see it uncommitted.
        fdb::Transaction tr(fac.session().database());
        tr.start();
        GroupRepository repo(tr);
        GroupRecord g;
        g.idGrupy = repo.reserveKey();
        // The spaces around the name are there to be trimmed: the row read back below holds
        // "Motylki".
        g.nazwaGrupy = QStringLiteral(" Motylki ");
        QVERIFY(repo.addTeacher(g.idGrupy, 103));
        // Copied before save(), so that the comparison is with the reserved key whatever save()
        // does to the record.
        const int key = g.idGrupy;
        QCOMPARE(repo.save(g), key);
        tr.commit();
        // Nothing follows the "|" because IDSALI is null: no room was chosen.
        QCOMPARE(
            committed(QStringLiteral("SELECT NAZWAGRUPY, IDSALI FROM GRUPY WHERE IDGRUPY = %1").arg(key)),
            QStringList{QStringLiteral("Motylki|")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM WYCHOWAWCYGRUPY WHERE IDGRUPY = %1").arg(key)),
                 1);
    }

    // addTeacher() tells whether it made a link. Teacher 101 is linked by the fixture, so the
    // answer is false; 103 gives true, then false, although her first link is not committed yet.
    // That makes 2 + 1 = 3 teachers.
    void teacherAddedOnce()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        GroupRepository repo(tr);
        QVERIFY(!repo.addTeacher(101, 101));
        QVERIFY(repo.addTeacher(101, 103));
        QVERIFY(!repo.addTeacher(101, 103));
        QCOMPARE(repo.teachers(101).size(), 3);
        tr.commit();
        QCOMPARE(count(QStringLiteral(
                     "SELECT COUNT(*) FROM WYCHOWAWCYGRUPY WHERE IDGRUPY = 101 AND IDWYCHOWAWCY = 103")),
                 1);
    }

    // Archiving marks the name and the flag; the group leaves the list, its row stays. A name as
    // long as the column loses its last letters to the mark.
    void archiveMarksGroup()
    {
        // The mark " (usunięta)" takes 11 characters, so a name of 100 keeps its first 89: 89 + 11
        // = 100. "Żabki" is short enough to stay whole.
        const QString dluga(100, QLatin1Char('x'));
        fac.exec(QStringLiteral("UPDATE GRUPY SET NAZWAGRUPY = :N WHERE IDGRUPY = 102"),
                 {{QStringLiteral("N"), dluga}});
        fdb::inOwnTransaction(fac.session().database(), [](fdb::Transaction &tr) {
            GroupRepository repo(tr);
            repo.archive(101);
            repo.archive(102);
        });
        QCOMPARE(committed(QStringLiteral("SELECT NAZWAGRUPY, USUNIETA FROM GRUPY ORDER BY IDGRUPY")),
                 (QStringList{QStringLiteral("Żabki (usunięta)|1"),
                              dluga.left(89) + QStringLiteral(" (usunięta)|1")}));
        // QCOMPARE wants the same type on both sides, hence qsizetype(0) to match size(). Both
        // groups are archived by now, so nothing is left to list.
        QCOMPARE(
            fdb::inOwnTransaction(fac.session().database(),
                                  [](fdb::Transaction &tr) { return GroupRepository(tr).list().size(); }),
            qsizetype(0));
    }

    // Only what changed is written: an untouched assignment keeps its row (and key), one
    // unticked row is deleted, one ticked is inserted; another group's rows stay.
    void operatorsWriteOnlyChangedRows()
    {
        // Gives Żabki a second assignment, so that one can be kept while the other is removed.
        fac.exec(QStringLiteral(
            "INSERT INTO GRUPYPRAWA (IDGRUPYPRAWA, IDGRUPY, IDUZYTKOWNIKA) VALUES (103, 101, 3)"));
        fdb::Transaction tr(fac.session().database());
        tr.start();
        GroupRepository repo(tr);
        // Returns the operators without an assignment too, with "checked" false. They have to be
        // in the list for the user to tick them.
        QList<GroupOperatorChoice> choices = repo.operators(101);
        QStringList names;
        for (const GroupOperatorChoice &c : choices)
            names << c.nazwisko + (c.checked ? QStringLiteral("+") : QString());
        // Also fixes the order by name, on which the indexes used next depend: 0 is Administrator,
        // 2 is Cichy Piotr.
        QCOMPARE(names,
                 (QStringList{QStringLiteral("Administrator"), QStringLiteral("Bąk Jan+"),
                              QStringLiteral("Cichy Piotr+")}));
        choices[0].checked = true; // Administrator: inserted
        choices[2].checked = false; // Cichy: deleted
        // The result counts the rows written: one insert and one delete. Bąk Jan, ticked before
        // and after, adds nothing.
        QCOMPARE(repo.saveOperators(choices), 2);
        tr.commit();
        // Row 101 still has its key, which it would have lost in a delete and insert. Row 103 is
        // gone, and row 102 of the other group is as it was.
        QCOMPARE(committed(QStringLiteral("SELECT IDGRUPYPRAWA, IDGRUPY, IDUZYTKOWNIKA FROM GRUPYPRAWA "
                                          "WHERE IDGRUPYPRAWA IN (101, 102, 103) ORDER BY IDGRUPYPRAWA")),
                 (QStringList{QStringLiteral("101|101|2"), QStringLiteral("102|102|3")}));
        // The new row's key comes from the generator and is not known here, so the row is found by
        // leaving out the three fixed keys.
        QCOMPARE(committed(QStringLiteral("SELECT IDGRUPY, IDUZYTKOWNIKA FROM GRUPYPRAWA "
                                          "WHERE IDGRUPYPRAWA NOT IN (101, 102, 103)")),
                 QStringList{QStringLiteral("101|1")});
    }

    // "Anuluj" after two teachers were added to a new group leaves no link and no group, and the
    // generator's key is not reused by anything.
    void cancelNewGroupLeavesNothing()
    {
        ScriptedMessageBoxes boxes;
        // The totals are taken beforehand so that a link or group left under some other key would
        // be noticed too.
        const int grupyPrzed = count(QStringLiteral("SELECT COUNT(*) FROM GRUPY"));
        const int linkiPrzed = count(QStringLiteral("SELECT COUNT(*) FROM WYCHOWAWCYGRUPY"));
        T_frmKartotekaGrupPrzedszkolnych list(fac.session());
        list.initializeWindow();
        int klucz = 0;
        // The handler runs inside the click on "btnDodaj" further down. That click returns after
        // the window has closed, so the captured reference stays valid and klucz is set by then.
        onNextModal<T_frmKartotekaGrupPrzedszkolnychDodaj>(
            [&klucz](T_frmKartotekaGrupPrzedszkolnychDodaj *w) {
                // The window has its key as soon as it opens. The links need it, since they are
                // written before the group is stored.
                klucz = w->groupKey();
                w->findChild<QLineEdit *>(QStringLiteral("edNazwaGrupy"))->setText(QStringLiteral("Motylki"));
                chooseTeacherNext(101);
                w->findChild<QPushButton *>(QStringLiteral("btnDodajWychowawce"))->click();
                chooseTeacherNext(103);
                w->findChild<QPushButton *>(QStringLiteral("btnDodajWychowawce"))->click();
                // Both links are visible inside the window's own transaction, so the cancel really
                // has something to take back.
                QCOMPARE(w->findChild<Grid *>(QStringLiteral("grdWychowawcy"))->visibleRowCount(), 2);
                w->findChild<QPushButton *>(QStringLiteral("btnAnuluj"))->click();
            });
        list.findChild<QPushButton *>(QStringLiteral("btnDodaj"))->click();
        // Without this check a window that never opened would leave klucz at 0, and the count for
        // that key would be 0 as well.
        QVERIFY(klucz > 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM WYCHOWAWCYGRUPY WHERE IDGRUPY = %1").arg(klucz)),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM WYCHOWAWCYGRUPY")), linkiPrzed);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM GRUPY")), grupyPrzed);
        QCOMPARE(list.findChild<Grid *>(QStringLiteral("grdGrupy"))->visibleRowCount(), 2);
        QVERIFY(boxes.shown().isEmpty());
    }

    // A new group: the default hours; OK with nothing gives both texts in one box and keeps the
    // window; with a name and a teacher it is stored, listed and current.
    void newGroupThroughWindow()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaGrupPrzedszkolnych list(fac.session());
        list.initializeWindow();
        int klucz = 0;
        onNextModal<T_frmKartotekaGrupPrzedszkolnychDodaj>([&](T_frmKartotekaGrupPrzedszkolnychDodaj *w) {
            klucz = w->groupKey();
            QCOMPARE(w->findChild<QTimeEdit *>(QStringLiteral("teGodzinaRozpoczecia"))->time(), QTime(7, 0));
            QCOMPARE(w->findChild<QTimeEdit *>(QStringLiteral("teGodzinaZakonczenia"))->time(), QTime(17, 0));
            // The name and the teachers are still empty here, so this OK must be refused. The
            // window stays usable and the same handler goes on to fill it in.
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            QVERIFY(w->isVisible());
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.last().Text, BrakNazwy + BrakWychowawcy);

            w->findChild<QLineEdit *>(QStringLiteral("edNazwaGrupy"))->setText(QStringLiteral("Motylki"));
            chooseTeacherNext(102);
            w->findChild<QPushButton *>(QStringLiteral("btnDodajWychowawce"))->click();
            // The same teacher again: still one link.
            chooseTeacherNext(102);
            w->findChild<QPushButton *>(QStringLiteral("btnDodajWychowawce"))->click();
            QCOMPARE(w->findChild<Grid *>(QStringLiteral("grdWychowawcy"))->visibleRowCount(), 1);
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        list.findChild<QPushButton *>(QStringLiteral("btnDodaj"))->click();
        // Still the one box from the refused OK: neither the repeated teacher nor the successful
        // save showed another.
        QCOMPARE(boxes.shown().size(), 1);
        // The join gives one row for each link, so a single row also proves that the teacher
        // chosen twice was stored once.
        QCOMPARE(committed(QStringLiteral(
                               "SELECT G.NAZWAGRUPY, G.GODZINAROZPOCZECIA, G.GODZINAZAKONCZENIA, "
                               "W.IDWYCHOWAWCY FROM GRUPY G JOIN WYCHOWAWCYGRUPY W ON W.IDGRUPY = G.IDGRUPY "
                               "WHERE G.IDGRUPY = %1")
                               .arg(klucz)),
                 QStringList{QStringLiteral("Motylki|07:00:00|17:00:00|102")});
        QCOMPARE(list.currentKey(), klucz);
        auto *grid = list.findChild<Grid *>(QStringLiteral("grdGrupy"));
        QCOMPARE(grid->visibleRowCount(), 3);
        // currentSourceRow() is a row of the model, so it can index the model directly whatever
        // order the view shows. The cell must already contain the teacher linked in the window.
        QCOMPARE(grid->model()
                     ->index(grid->currentSourceRow(), kolumna(grid, "NAZWISKAWYCHOWAWCOW"))
                     .data()
                     .toString(),
                 QStringLiteral("Nowak Ewa"));
    }

    // Removing a teacher asks with both names; "Nie" keeps the link, "Tak" removes it (in the
    // window's transaction: committed only with OK).
    void removeTeacherAsks()
    {
        ScriptedMessageBoxes boxes;
        T_frmKartotekaGrupPrzedszkolnychDodaj editor(fac.session(), 101);
        QVERIFY(editor.Load());
        editor.initializeWindow();
        auto *grid = editor.findChild<Grid *>(QStringLiteral("grdWychowawcy"));
        QCOMPARE(grid->visibleRowCount(), 2);
        QVERIFY(grid->setCurrentSourceRow(0)); // Kowalska Anna, by name
        // The answer is set before the command, because the question is asked and answered inside
        // that call.
        boxes.answer(mrNo);
        editor.actUsunWychowawceExecute();
        QCOMPARE(boxes.last().Text,
                 QStringLiteral("Wychowawca \"Kowalska Anna\" zostanie usunięty z grupy "
                                "\"Żabki\".\r\n\r\nNa pewno kontynuować?"));
        QCOMPARE(boxes.last().Caption, QStringLiteral("Usuwanie wychowawcy"));
        QCOMPARE(grid->visibleRowCount(), 2);
        boxes.answer(mrYes);
        editor.actUsunWychowawceExecute();
        QCOMPARE(grid->visibleRowCount(), 1);
        // The grid already shows one teacher while the committed data still has two: the deletion
        // waits in the window's transaction until OK.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM WYCHOWAWCYGRUPY WHERE IDGRUPY = 101")), 2);
        editor.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        QCOMPARE(committed(QStringLiteral("SELECT IDWYCHOWAWCY FROM WYCHOWAWCYGRUPY WHERE IDGRUPY = 101")),
                 QStringList{QStringLiteral("102")});
    }

    // The operators page ticks the authorised operators; OK writes the one tick the user changed.
    // Without the right the list is disabled and the warning shown.
    void operatorsPage()
    {
        ScriptedMessageBoxes boxes;
        {
            // This editor lives in its own block, so it is gone before a second one opens on the
            // same group.
            T_frmKartotekaGrupPrzedszkolnychDodaj editor(fac.session(), 101);
            QVERIFY(editor.Load());
            editor.initializeWindow();
            auto *lista = editor.findChild<QListWidget *>(QStringLiteral("lbOperatorzy"));
            QVERIFY(lista->isEnabled());
            QVERIFY(editor.findChild<QLabel *>(QStringLiteral("lblBrakUprawnien"))->isHidden());
            QCOMPARE(lista->count(), 3);
            QCOMPARE(lista->item(1)->text(), QStringLiteral("Bąk Jan"));
            QCOMPARE(lista->item(1)->checkState(), Qt::Checked);
            // Cichy Piotr is assigned to group 102 only. A tick here would mean that assignments
            // of other groups were being counted.
            QCOMPARE(lista->item(2)->checkState(), Qt::Unchecked);
            lista->item(2)->setCheckState(Qt::Checked);
            editor.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        }
        QCOMPARE(
            committed(QStringLiteral("SELECT IDUZYTKOWNIKA, IDGRUPYPRAWA FROM GRUPYPRAWA WHERE IDGRUPY = 101 "
                                     "ORDER BY IDUZYTKOWNIKA"))
                .size(),
            2);
        // The assignment of Bąk Jan still has key 101, so the save did not write it again.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM GRUPYPRAWA WHERE IDGRUPYPRAWA = 101")), 1);

        TUzytkownik &op = fac.session().currentOperator();
        op.RemoveRight(TRights::ur_ZmianaUpowaznionychDoGrupyPrzedszkolnej);
        T_frmKartotekaGrupPrzedszkolnychDodaj editor(fac.session(), 101);
        QVERIFY(editor.Load());
        editor.initializeWindow();
        // The states are read into variables and the right is given back before they are checked,
        // because a failing QVERIFY leaves the test at once. The operator belongs to the session,
        // and init() does not restore its rights.
        const bool wylaczona = !editor.findChild<QListWidget *>(QStringLiteral("lbOperatorzy"))->isEnabled();
        const bool ostrzezenie = !editor.findChild<QLabel *>(QStringLiteral("lblBrakUprawnien"))->isHidden();
        op.SetRight(TRights::ur_ZmianaUpowaznionychDoGrupyPrzedszkolnej);
        QVERIFY(wylaczona);
        QVERIFY(ostrzezenie);
    }

    // The search box moves to the first group that begins with the text in any letter case, in
    // the column chosen by a header click; "Od" leaves no column to search.
    void searchIgnoresLetterCase()
    {
        // A second group that begins with "Ż" and has the same room, so that both searches have to
        // pick the first of two matches.
        fac.exec(QStringLiteral(
            "INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, IDSALI, USUNIETA) VALUES (103, 'Żyrafy', 101, 0)"));
        T_frmKartotekaGrupPrzedszkolnych list(fac.session());
        list.initializeWindow();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto *szukaj = list.findChild<QLineEdit *>(QStringLiteral("edSzukaj"));
        // Starts on Biedronki, which neither search matches, so that finding 101 means the current
        // row has moved.
        QVERIFY(list.locateKey(102));
        szukaj->setText(QStringLiteral("ż"));
        QCOMPARE(list.currentKey(), 101); // "Żabki" sorts before "Żyrafy"
        szukaj->setText(QStringLiteral("ŻY"));
        QCOMPARE(list.currentKey(), 103);

        auto *grid = list.findChild<Grid *>(QStringLiteral("grdGrupy"));
        auto *header = grid->view()->header();
        // Emits the header's signal directly instead of aiming a mouse click, with the column
        // index as the section.
        Q_EMIT header->sectionClicked(kolumna(grid, "NAZWASALI"));
        QCOMPARE(list.searchColumn(), kolumna(grid, "NAZWASALI"));
        QVERIFY(list.locateKey(102));
        // Żabki and Żyrafy share this room, and the first of them is taken. The text mixes a small
        // "s" with a capital "Ż" against the stored "Sala żółta".
        szukaj->setText(QStringLiteral("sala Ż"));
        QCOMPARE(list.currentKey(), 101);
        Q_EMIT header->sectionClicked(kolumna(grid, "GODZINAROZPOCZECIA"));
        QCOMPARE(list.searchColumn(), -1);
        // "bied" would find Biedronki if names were still searched. Staying on 101 shows that no
        // column is.
        szukaj->setText(QStringLiteral("bied"));
        QCOMPARE(list.currentKey(), 101);
        QCOMPARE(grid->columnBand(kolumna(grid, "GODZINAZAKONCZENIA")), QStringLiteral("Godziny pracy"));
    }
};

// Supplies main(). The moc file is included after it because the Q_OBJECT class is defined in this
// source file and not in a header.
FEDMIR_TEST_MAIN(TestGroups)
#include "test_groups.moc"
