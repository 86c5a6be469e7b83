// Teachers: deleting one still in use is refused and deletes nothing, links to archived groups
// go with the teacher; the teacher's cards and
// taking one away ("Anuluj" gives it back); the list's find panel and count; the teachers'
// register printed with the groups and activities of each teacher.
#include "core/db/Database.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "records/teachers/TeacherRepository.h"
#include "records/ui/T_frmKartotekaWychowawcow.h"
#include "records/ui/T_frmKartotekaWychowawcowDodaj.h"
#include "reports/teachers/TeachersReport.h"
#include "reports/ui/Tfr4PreviewManager.h"
#include "support/ModalDriver.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/grid/Grid.h"
#include "ui/grid/GridTableModel.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The texts of the template's items of one name, page after page.
QStringList itemTexts(const report::PreparedReport &r, const QString &name)
{
    // Walks pages, bands and items in the order they are stored, so the result can be compared as
    // one whole list in print order. Items of another kind are passed over even when the name
    // fits, and a name printed nowhere gives an empty list.
    QStringList texts;
    for (const report::PreparedPage &p : r.pages)
        for (const report::PreparedBand &b : p.bands)
            for (const report::PreparedItem &i : b.items)
                if (i.kind == report::PreparedItem::Text && i.name == name)
                    texts << i.text;
    return texts;
}

// The same walk as itemTexts() without the test of the name, for texts a test looks for anywhere
// in the register, such as "wtorek" or the final count.
QStringList allTexts(const report::PreparedReport &r)
{
    QStringList texts;
    for (const report::PreparedPage &p : r.pages)
        for (const report::PreparedBand &b : p.bands)
            for (const report::PreparedItem &i : b.items)
                if (i.kind == report::PreparedItem::Text)
                    texts << i.text;
    return texts;
}

} // namespace

// Qt Test calls init() before each test function and before each data row, so every run starts
// from the same three teachers whatever the one before deleted or added. The facility is opened
// once and shared by all of them.
class TestTeachers : public QObject
{
    Q_OBJECT

    TestFacility fac;

    // Each row comes back as one string with its columns joined by "|"; a column without a value
    // leaves its place empty, so two such columns read as "|".
    QStringList committed(const QString &sql) const { return fac.committed(sql); }

private Q_SLOTS:
    // open() gives back an error text, empty on success. When this compare fails, Qt Test runs
    // none of the test functions, so they can rely on an open facility.
    void initTestCase() { QCOMPARE(fac.open(QStringLiteral("teachers")), QString()); }
    void cleanupTestCase() { fac.close(); }

    // Keys from 101 up. Kowalska leads "Żabki" (room "Sala żółta", 07:30–16:00) and teaches
    // "Angielski" on Tuesdays 10:00–10:45; Nowak holds a card; Wiśniewska has nothing.
    void init()
    {
        // Rows that point at others go first: terms before activities, cards and group links
        // before teachers, and rooms last, because both groups and terms name one.
        for (const char *t : {"ZAJECIADODATKOWETERMINY", "ZAJECIADODATKOWE", "KARTYZBLIZENIOWE",
                              "WYCHOWAWCYGRUPY", "GRUPY", "WYCHOWAWCY", "SALE"})
            fac.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The room is written first since the group and the activity's term below both carry its
        // key.
        fac.exec(QStringLiteral("INSERT INTO SALE (IDSALI, NAZWASALI) VALUES (101, 'Sala żółta')"));
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, IDSALI, GODZINAROZPOCZECIA, "
                           "GODZINAZAKONCZENIA, USUNIETA) VALUES (101, 'Żabki', 101, '07:30', '16:00', 0)"));
        fac.exec(
            QStringLiteral("INSERT INTO WYCHOWAWCY (IDWYCHOWAWCY, NAZWISKO, MAIL, TELEFON, KOMENTARZ) VALUES "
                           "(101, 'Kowalska Anna', 'anna@przedszkole.pl', '600 100 200', 'Dyżur w piątki')"));
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCY (IDWYCHOWAWCY, NAZWISKO) VALUES (102, 'Nowak Ewa')"));
        fac.exec(
            QStringLiteral("INSERT INTO WYCHOWAWCY (IDWYCHOWAWCY, NAZWISKO) VALUES (103, 'Wiśniewska Ola')"));
        // This link is what makes "Żabki" Kowalska's group; GRUPY itself holds no teacher.
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCYGRUPY (IDWYCHOWAWCYGRUPY, IDWYCHOWAWCY, IDGRUPY) "
                                "VALUES (101, 101, 101)"));
        fac.exec(
            QStringLiteral("INSERT INTO ZAJECIADODATKOWE (IDZAJEC, NAZWAZAJEC, IDPROWADZACEGO, USUNIETY) "
                           "VALUES (101, 'Angielski', 101, 0)"));
        // Day 3 stands for Tuesday, so the week is counted from Sunday as 1. The register test
        // expects "wtorek" from this row.
        fac.exec(
            QStringLiteral("INSERT INTO ZAJECIADODATKOWETERMINY (ID, IDZAJECDODATKOWYCH, DZIENTYGODNIA, "
                           "GODZINAROZPOCZECIA, GODZINAZAKONCZENIA, IDSALI) VALUES (101, 101, 3, '10:00', "
                           "'10:45', 101)"));
        // Owner kind 3 marks a teacher; removeIgnoresCardsNotHeld() uses kind 1 with the same
        // owner key to show that the key alone does not tie a card to a teacher.
        card(101, QStringLiteral("0a1b2c3d4e"), 102, 3, 0);
    }

    // Although it stands among the private slots, Qt Test does not run it as a test, because it
    // takes parameters.
    void card(int id, const QString &numer, int wlasciciel, int rodzaj, int usunieta)
    {
        // :ID occurs twice in the statement and is bound once, so the card's own key also serves
        // as its key in the readers.
        fac.exec(QStringLiteral(
                     "INSERT INTO KARTYZBLIZENIOWE (IDKARTYZBLIZENIOWEJ, NUMERKARTY, IDKARTYWCZYTNIKACH, "
                     "IDWLASCICIELA, RODZAJWLASCICIELA, USUNIETA) VALUES (:ID, :N, :ID, :W, :R, :U)"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("N"), numer},
                  {QStringLiteral("W"), wlasciciel},
                  {QStringLiteral("R"), rodzaj},
                  {QStringLiteral("U"), usunieta}});
    }

    // A teacher linked to a group, an activity or a card is refused with what uses them and
    // stays, links included; one without any goes.
    void removeRefusesTeacherInUse_data()
    {
        // The column names and types here must match the QFETCH lines of
        // removeRefusesTeacherInUse(), which looks them up by name.
        QTest::addColumn<int>("wychowawca");
        QTest::addColumn<QString>("komunikat");
        // What uses the teacher is listed in one message, groups before activities, separated by
        // commas.
        QTest::newRow("group and activity")
            << 101
            << QStringLiteral("Wychowawcy \"Kowalska Anna\" nie można usunąć, ponieważ są z nim powiązane: "
                              "grupa \"Żabki\", zajęcia dodatkowe \"Angielski\".");
        // The number is stored as "0a1b2c3d4e" and shown in upper case, in pairs parted by dashes.
        QTest::newRow("card") << 102
                              << QStringLiteral(
                                     "Wychowawcy \"Nowak Ewa\" nie można usunąć, ponieważ są z nim "
                                     "powiązane: karta zbliżeniowa \"0A-1B-2C-3D-4E\".");
    }

    void removeRefusesTeacherInUse()
    {
        QFETCH(int, wychowawca);
        QFETCH(QString, komunikat);
        // Whole rows are kept, not just keys, so the later compare would also notice a teacher who
        // stayed but was changed.
        const QStringList przed = committed(QStringLiteral("SELECT * FROM WYCHOWAWCY ORDER BY IDWYCHOWAWCY"));
        try {
            // The refusal is thrown inside the lambda and has to pass out through
            // inOwnTransaction() to reach the catch below.
            fdb::inOwnTransaction(fac.session().database(), [wychowawca](fdb::Transaction &tr) {
                TeacherRepository(tr).remove(wychowawca);
            });
            // Reached only when remove() did not throw; QFAIL then ends the test here, before the
            // checks after the catch.
            QFAIL("a teacher in use was deleted");
        } catch (const RecordInUseError &e) {
            QCOMPARE(e.message(), komunikat);
        }
        QCOMPARE(committed(QStringLiteral("SELECT * FROM WYCHOWAWCY ORDER BY IDWYCHOWAWCY")), przed);
        // The one link is Kowalska's to "Żabki". It must outlive a refusal in both data rows, so
        // links may not be lost on the way to refusing.
        QCOMPARE(committed(QStringLiteral("SELECT COUNT(*) FROM WYCHOWAWCYGRUPY")),
                 QStringList{QStringLiteral("1")});
    }

    // An archived group is in no list, so its link cannot hold a teacher back: a teacher linked
    // only to archived groups goes, with those links; a group in use still refuses, and the
    // refusal names only the groups in use.
    void archivedGroupsDoNotHoldTeacher()
    {
        // USUNIETA = 1 is what makes this group archived; "Żabki" from init() has 0.
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, IDSALI, USUNIETA) "
                                "VALUES (102, 'Biedronki (usunięta)', 101, 1)"));
        // Wiśniewska, who has nothing after init(), now has a link to the archived group and no
        // other.
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCYGRUPY (IDWYCHOWAWCYGRUPY, IDWYCHOWAWCY, IDGRUPY) "
                                "VALUES (102, 103, 102)"));
        // Kowalska now has two links: 101 to the group in use and 103 to the archived one.
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCYGRUPY (IDWYCHOWAWCYGRUPY, IDWYCHOWAWCY, IDGRUPY) "
                                "VALUES (103, 101, 102)"));
        fdb::inOwnTransaction(fac.session().database(), [](fdb::Transaction &tr) {
            // Asked before the removal, while the link to the archived group still exists, so the
            // empty answer comes from leaving that group out and not from a missing link. A
            // compare that fails here returns from the lambda only, not from the test.
            QCOMPARE(TeacherRepository(tr).usedBy(103), QStringList());
            TeacherRepository(tr).remove(103);
        });
        QCOMPARE(committed(QStringLiteral("SELECT IDWYCHOWAWCY FROM WYCHOWAWCY ORDER BY 1")),
                 (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
        // Link 102 went with teacher 103. Link 103 points at the same archived group but belongs
        // to Kowalska, so it stays: links are removed by teacher, not by group.
        QCOMPARE(committed(QStringLiteral("SELECT IDWYCHOWAWCYGRUPY FROM WYCHOWAWCYGRUPY ORDER BY 1")),
                 (QStringList{QStringLiteral("101"), QStringLiteral("103")}));
        try {
            fdb::inOwnTransaction(fac.session().database(),
                                  [](fdb::Transaction &tr) { TeacherRepository(tr).remove(101); });
            QFAIL("a teacher of a group in use was deleted");
        } catch (const RecordInUseError &e) {
            // "Biedronki (usunięta)" is linked to her too but is not named; the text is the same
            // as with "Żabki" alone.
            QCOMPARE(e.message(),
                     QStringLiteral("Wychowawcy \"Kowalska Anna\" nie można usunąć, ponieważ są z nim "
                                    "powiązane: grupa \"Żabki\", zajęcia dodatkowe \"Angielski\"."));
        }
        // Links 101 and 103 are both still there, so a refused removal does not take even the link
        // to the archived group.
        QCOMPARE(committed(QStringLiteral("SELECT COUNT(*) FROM WYCHOWAWCYGRUPY")),
                 QStringList{QStringLiteral("2")});
    }

    // A removed card, another owner kind with the same key, and a card taken away do not hold
    // a teacher back.
    void removeIgnoresCardsNotHeld()
    {
        // Nowak's only card is marked as removed but keeps her as its owner, so only the mark can
        // free her.
        fac.exec(QStringLiteral("UPDATE KARTYZBLIZENIOWE SET USUNIETA = 1 WHERE IDKARTYZBLIZENIOWEJ = 101"));
        // Owner key 102 is Nowak's as well, but kind 1 is not a teacher, so this card must not
        // count as hers.
        card(102, QStringLiteral("AABBCCDDEE"), 102, 1, 0);
        // A card in use that really is Wiśniewska's; it would refuse her removal until it is taken
        // away below.
        card(103, QStringLiteral("1122334455"), 103, 3, 0);
        fdb::inOwnTransaction(fac.session().database(), [](fdb::Transaction &tr) {
            TeacherRepository repo(tr);
            QCOMPARE(repo.cards(103).size(), 1);
            // Has to come before remove(103). Both run in the same transaction, so the removal
            // already sees the card without an owner although nothing is committed yet.
            repo.takeCardAway(103);
            repo.remove(102);
            repo.remove(103);
        });
        QCOMPARE(committed(QStringLiteral("SELECT NAZWISKO FROM WYCHOWAWCY")),
                 QStringList{QStringLiteral("Kowalska Anna")});
        // Taking a card away empties both the owner's key and the owner's kind, and the card's row
        // remains after the teacher is deleted.
        QCOMPARE(committed(QStringLiteral("SELECT IDWLASCICIELA, RODZAJWLASCICIELA FROM KARTYZBLIZENIOWE "
                                          "WHERE IDKARTYZBLIZENIOWEJ = 103")),
                 QStringList{QStringLiteral("|")});
    }

    // Adding through the editor stores the trimmed texts and lists the teacher as current.
    void editorAddsTeacher()
    {
        T_frmKartotekaWychowawcow list(fac.session());
        list.initializeWindow();
        // The handler is set before the click on "btnDodaj", because that click opens the editor
        // modally and comes back only after the editor has closed.
        onNextModal<T_frmKartotekaWychowawcowDodaj>([](T_frmKartotekaWychowawcowDodaj *w) {
            // The spaces at both ends are there to be trimmed; the stored name is expected without
            // them.
            w->findChild<QLineEdit *>(QStringLiteral("edNazwisko"))->setText(QStringLiteral(" Zając Maria "));
            w->findChild<QLineEdit *>(QStringLiteral("edMail"))->setText(QStringLiteral("maria@example.pl"));
            w->findChild<QLineEdit *>(QStringLiteral("edTelefon"))->setText(QStringLiteral("601 222 333"));
            // A comment of two lines must come back with its line break.
            w->findChild<QPlainTextEdit *>(QStringLiteral("mmKomentarz"))
                ->setPlainText(QStringLiteral("Zastępstwa\nśrody"));
            w->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        list.findChild<QPushButton *>(QStringLiteral("btnDodaj"))->click();
        // The row is looked up by the list's current key, so this checks at once what was stored
        // and that the new teacher became the current one.
        QCOMPARE(
            committed(QStringLiteral(
                          "SELECT NAZWISKO, MAIL, TELEFON, KOMENTARZ FROM WYCHOWAWCY WHERE IDWYCHOWAWCY = %1")
                          .arg(list.currentKey())),
            QStringList{QStringLiteral("Zając Maria|maria@example.pl|601 222 333|Zastępstwa\nśrody")});
        // Three teachers from init() and the added one.
        QCOMPARE(list.findChild<QLabel *>(QStringLiteral("lblPozycji"))->text(),
                 QStringLiteral("Pozycji: 4"));
    }

    // Taking a card away asks with a warning; it is written in the window's transaction, so
    // "Anuluj" gives the card back and OK makes it stand. Assigning a card and its events wait
    // for the card windows.
    void takingCardAway_data()
    {
        // The second column is the card's owner as committed after the window closes: "102|3" is
        // Nowak as a teacher, "|" is a card without an owner.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("wlasciciel");
        QTest::newRow("Anuluj gives it back") << false << QStringLiteral("102|3");
        QTest::newRow("OK takes it") << true << QStringLiteral("|");
    }

    void takingCardAway()
    {
        QFETCH(bool, ok);
        QFETCH(QString, wlasciciel);
        ScriptedMessageBoxes boxes;
        // The editor is driven directly and not through ShowModal(), so the test itself calls
        // Load() and then initializeWindow() before it uses the controls.
        T_frmKartotekaWychowawcowDodaj editor(fac.session(), 102);
        QVERIFY(editor.Load());
        editor.initializeWindow();
        auto *karty = editor.findChild<Grid *>(QStringLiteral("grdKarty"));
        QCOMPARE(karty->visibleRowCount(), 1);
        // The grid's model gives the number as it is shown, in dashed pairs, not as it is stored.
        QCOMPARE(karty->model()
                     ->index(0, static_cast<GridTableModel *>(karty->model())->columnIndex("NUMERKARTY"))
                     .data()
                     .toString(),
                 QStringLiteral("0A-1B-2C-3D-4E"));
        // These two buttons stay disabled even though the teacher has a card, and their tooltip
        // says why.
        for (const char *name : {"btnPrzypiszKarte", "btnPokazZdarzenia"}) {
            auto *b = editor.findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(!b->isEnabled());
            QCOMPARE(b->toolTip(), notReadyTooltip());
        }
        auto *odbierz = editor.findChild<QPushButton *>(QStringLiteral("btnOdbierzKarte"));
        QVERIFY(odbierz->isEnabled());
        // The answer is given before the click, since the question is asked and answered while
        // click() runs. "No" must leave the card in the grid.
        boxes.answer(mrNo);
        odbierz->click();
        QCOMPARE(karty->visibleRowCount(), 1);
        QCOMPARE(boxes.last().Text,
                 QStringLiteral("Na pewno odebrać kartę pracownikowi?\r\n\r\nUwaga!\r\nPamiętaj, "
                                "aby usunąć tej karcie uprawnienia w czytnikach, jeśli karta będzie "
                                "nieużywana."));
        QCOMPARE(boxes.last().Caption, QStringLiteral("Odebranie karty pracownikowi"));
        QVERIFY(boxes.last().Kind == MsgDlgType::mtWarning);
        boxes.answer(mrYes);
        odbierz->click();
        // After "Yes" the row leaves the grid at once, before anything is committed, and with no
        // card left there is nothing for the button to take.
        QCOMPARE(karty->visibleRowCount(), 0);
        QVERIFY(!odbierz->isEnabled());
        // Up to here both data rows do the same; only the closing button decides whether the
        // change is committed or dropped.
        editor.findChild<QPushButton *>(QLatin1String(ok ? "btnOK" : "btnAnuluj"))->click();
        // No condition is needed: init() leaves exactly one card, so one row comes back.
        QCOMPARE(committed(QStringLiteral("SELECT IDWLASCICIELA, RODZAJWLASCICIELA FROM KARTYZBLIZENIOWE")),
                 QStringList{wlasciciel});
    }

    // Whether the find panel was open is kept for the next time the list opens.
    void findPanelRemembered()
    {
        // Both states are tried one after the other, so neither can pass just by being the state a
        // new list starts with.
        for (const bool visible : {true, false}) {
            {
                // The block destroys the first list before the second is made, so the second can
                // know the state only from what was stored.
                T_frmKartotekaWychowawcow list(fac.session());
                list.initializeWindow();
                list.findChild<Grid *>(QStringLiteral("grdWychowawcy"))->setFindPanelVisible(visible);
                list.finishWindow();
            }
            T_frmKartotekaWychowawcow list(fac.session());
            list.initializeWindow();
            QCOMPARE(list.findChild<Grid *>(QStringLiteral("grdWychowawcy"))->isFindPanelVisible(), visible);
        }
    }

    // The register: each teacher with their data, Kowalska with her group (its hours and room)
    // and her activity's term, the teachers without anything saying so.
    void registerListsGroupsAndActivities()
    {
        // The folder is new and empty, so no template left by another run can change what is
        // printed.
        QTemporaryDir folder;
        fdb::Transaction tr(fac.session().database());
        tr.start();
        const report::PrepareResult r = report::TeachersReport::prepare(tr,
                                                                        report::TemplateStore(folder.path()));
        // Committed before the checks, because a failed check returns from the test at once.
        tr.commit();
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(itemTexts(r.report, QStringLiteral("Nazwisko")),
                 (QStringList{QStringLiteral("Kowalska Anna"), QStringLiteral("Nowak Ewa"),
                              QStringLiteral("Wiśniewska Ola")}));
        QCOMPARE(itemTexts(r.report, QStringLiteral("Mail")).first(), QStringLiteral("anna@przedszkole.pl"));
        // Only Kowalska has a comment, and one text is expected: an empty comment prints no item,
        // not an empty one.
        QCOMPARE(itemTexts(r.report, QStringLiteral("Komentarz")),
                 QStringList{QStringLiteral("Dyżur w piątki")});
        // One entry for each thing a teacher leads, the group before the activity. The hours and
        // rooms below follow the same order.
        QCOMPARE(itemTexts(r.report, QStringLiteral("Rodzaj")),
                 (QStringList{QStringLiteral("Grupa"), QStringLiteral("Zajęcia dodatkowe")}));
        QCOMPARE(itemTexts(r.report, QStringLiteral("Grupa")), QStringList{QStringLiteral("Żabki")});
        QCOMPARE(itemTexts(r.report, QStringLiteral("ZajeciaNazwa")),
                 QStringList{QStringLiteral("Angielski")});
        QCOMPARE(itemTexts(r.report, QStringLiteral("Godziny")),
                 (QStringList{QStringLiteral("07:30–16:00"), QStringLiteral("10:00–10:45")}));
        // The same room twice: once for the group and once for the activity's term.
        QCOMPARE(itemTexts(r.report, QStringLiteral("Sala")),
                 (QStringList{QStringLiteral("Sala żółta"), QStringLiteral("Sala żółta")}));
        const QStringList texts = allTexts(r.report);
        QVERIFY(texts.contains(QStringLiteral("wtorek")));
        // Nowak and Wiśniewska. Nowak's card does not count as something she leads.
        QCOMPARE(texts.count(QStringLiteral("Wychowawca nie prowadzi żadnej grupy ani zajęć dodatkowych.")),
                 2);
        QVERIFY(texts.contains(QStringLiteral("Liczba wychowawców: 3")));
    }

    // "Drukuj" prepares the same register for the preview.
    void printFromList()
    {
        T_frmKartotekaWychowawcow list(fac.session());
        list.initializeWindow();
        QStringList nazwiska;
        QString blad;
        // Takes the place of showing the preview, so no window waits for the user. The lambda
        // writes to locals of this test, which is sound because it runs during the click below.
        list.setPreviewRunner([&](Tfr4PreviewManager &manager, QWidget *) {
            const report::PrepareResult r = manager.PrepareReport();
            blad = r.error;
            nazwiska = itemTexts(r.report, QStringLiteral("Nazwisko"));
            return 0;
        });
        list.findChild<QPushButton *>(QStringLiteral("btnDrukuj"))->click();
        QCOMPARE(blad, QString());
        // Also proves that the runner was called: without it the error text would be empty just
        // the same, but there would be no names.
        QCOMPARE(nazwiska.size(), 3);
    }

    // In the picker a double click edits the teacher and chooses nothing.
    void pickerDoubleClickEdits()
    {
        T_frmKartotekaWychowawcow list(fac.session());
        // Set before initializeWindow(), so the window is set up as a picker from the start.
        list.setPickerMode(true);
        list.initializeWindow();
        QVERIFY(list.locateKey(103));
        bool edytowano = false;
        onNextModal<T_frmKartotekaWychowawcowDodaj>([&edytowano](T_frmKartotekaWychowawcowDodaj *w) {
            // Rejecting closes the editor unsaved; the flag records that it was opened at all.
            edytowano = true;
            w->reject();
        });
        auto *grid = list.findChild<Grid *>();
        // The signal is emitted directly in place of a real double click, with the row that
        // locateKey(103) made current.
        Q_EMIT grid->rowActivated(grid->currentSourceRow());
        QVERIFY(edytowano);
        QCOMPARE(list.chosenKey(), std::nullopt);
    }
};

FEDMIR_TEST_MAIN(TestTeachers)
#include "test_teachers.moc"
