// "Zaznacz odpowiednie wartości" over a real dictionary query: stored keys ticked whatever the
// query's order, the three texts read back, the count, and a query that fails.
#include "records/ui/T_frmWyborZeSlownika.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"
#include "ui/messages/ScriptedMessageBoxes.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The key carries the alias G of the queries below, since it also goes as it stands into the
// condition read back.
const QString Klucz = QStringLiteral("G.IDGRUPY");
// The LEFT JOIN keeps group 5, which has no room; an inner join would give two rows and not the
// three expected.
const QString SqlRosnaco = QStringLiteral("SELECT G.IDGRUPY, G.NAZWAGRUPY, S.NAZWASALI FROM GRUPY G "
                                          "LEFT JOIN SALE S ON S.IDSALI = G.IDSALI ORDER BY G.IDGRUPY");
// Differs from the query above only in its direction, so a different result can come only from the
// order of the rows.
const QString SqlMalejaco = QStringLiteral("SELECT G.IDGRUPY, G.NAZWAGRUPY, S.NAZWASALI FROM GRUPY G "
                                           "LEFT JOIN SALE S ON S.IDSALI = G.IDSALI ORDER BY G.IDGRUPY DESC");

// Reads the ticks from the list itself, in row order, and so checks what the user sees
// independently of what the window reports.
QStringList ticked(const QListWidget *lista)
{
    QStringList texts;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked)
            texts << lista->item(i)->text();
    return texts;
}

} // namespace

// The tests here only read the database, so the rows are inserted once for all of them and there
// is no init() between tests.
class TestWyborZeSlownikaWindow : public QObject
{
    Q_OBJECT

    TestFacility fac;

private Q_SLOTS:
    // Groups 3 "A" (room "Sala 1"), 5 "Żabki" and 7 "B" (room "Sala 3").
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("wyborzeslownika")), QString());
        fac.exec(QStringLiteral("INSERT INTO SALE (IDSALI, NAZWASALI) VALUES (1, 'Sala 1')"));
        fac.exec(QStringLiteral("INSERT INTO SALE (IDSALI, NAZWASALI) VALUES (3, 'Sala 3')"));
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, IDSALI) VALUES (3, 'A', 1)"));
        // Left without a room on purpose, so the queries also meet a row whose second field has no
        // value.
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY) VALUES (5, 'Żabki')"));
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, IDSALI) VALUES (7, 'B', 3)"));
    }
    void cleanupTestCase() { fac.close(); }

    // The stored keys {7, 3} tick both groups whatever order the query gives them in; the texts
    // come back in the query's order.
    void storedKeysTickedInAnyOrder_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("wartosci");
        QTest::addColumn<QString>("opis");
        QTest::addColumn<QString>("warunek");
        QTest::newRow("query 3 before 7") << SqlRosnaco << "3 7"
                                          << "A, B"
                                          << "G.IDGRUPY=3 OR G.IDGRUPY=7";
        // The stored text is "7 3" in both data rows; here it only happens to agree with the order
        // of the query.
        QTest::newRow("query 7 before 3") << SqlMalejaco << "7 3"
                                          << "B, A"
                                          << "G.IDGRUPY=7 OR G.IDGRUPY=3";
    }

    void storedKeysTickedInAnyOrder()
    {
        QFETCH(QString, sql);
        QFETCH(QString, wartosci);
        QFETCH(QString, opis);
        QFETCH(QString, warunek);
        T_frmWyborZeSlownika w(fac.session());
        w.initializeWindow();
        // The stored keys go in together with the query, so the rows are loaded and ticked in one
        // call. It returns false when the query fails, as queryErrorLeavesListEmpty() shows.
        QVERIFY(w.UstawWartosci(Klucz, QStringLiteral("NAZWAGRUPY"), QStringLiteral("7 3"), sql));
        auto *lista = w.findChild<QListWidget *>(QStringLiteral("lbWartosci"));
        QCOMPARE(lista->count(), 3);
        QCOMPARE(ticked(lista).size(), 2);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblLiczba"))->text(), QStringLiteral("2"));

        QString aWartosci, aOpis, aSQL, aOpis2;
        // The four texts come back through reference parameters. No second field was named when
        // loading, so the last one stays empty.
        w.PobierzWartosci(aWartosci, aOpis, Klucz, QStringLiteral("OR"), aSQL, aOpis2);
        QCOMPARE(aWartosci, wartosci);
        QCOMPARE(aOpis, opis);
        QCOMPARE(aSQL, warunek);
        QCOMPARE(aOpis2, QString());
        QCOMPARE(w.klucze().size(), 2);
        // The first character is enough for the first key because the keys here have one digit: "7
        // 3" gives 7.
        QCOMPARE(w.klucze().first(), wartosci.left(1).toLongLong());
    }

    // A second field shows as "name (room)" and comes back joined; another output field and
    // conjunction go into the condition.
    void secondFieldAndOutputField()
    {
        T_frmWyborZeSlownika w(fac.session());
        w.initializeWindow();
        // The field to show is given with its alias here and without it in the other tests; both
        // find the column.
        QVERIFY(w.UstawWartosci(Klucz, QStringLiteral("G.NAZWAGRUPY"), QStringLiteral("3 7"), SqlRosnaco,
                                QStringLiteral("NAZWASALI")));
        auto *lista = w.findChild<QListWidget *>(QStringLiteral("lbWartosci"));
        QCOMPARE(ticked(lista), (QStringList{QStringLiteral("A (Sala 1)"), QStringLiteral("B (Sala 3)")}));
        QString aWartosci, aOpis, aSQL, aOpis2;
        // The field of the condition is chosen on reading, apart from the key used for loading, so
        // one choice can serve a query with another alias.
        w.PobierzWartosci(aWartosci, aOpis, QStringLiteral("DG.IDGRUPY"), QStringLiteral("AND"), aSQL,
                          aOpis2);
        QCOMPARE(aSQL, QStringLiteral("DG.IDGRUPY=3 AND DG.IDGRUPY=7"));
        QCOMPARE(aOpis2, QStringLiteral("Sala 1, Sala 3"));
        // Without a field name the key as given.
        w.PobierzWartosci(aWartosci, aOpis, QString(), QStringLiteral("OR"), aSQL, aOpis2);
        // The empty name falls back to the key given to UstawWartosci(). The same ticks are read a
        // second time, so reading does not change them.
        QCOMPARE(aSQL, QStringLiteral("G.IDGRUPY=3 OR G.IDGRUPY=7"));
    }

    // The count follows the ticks and the all/none buttons; with nothing ticked the texts are empty.
    void countAndNothingTicked()
    {
        T_frmWyborZeSlownika w(fac.session());
        w.initializeWindow();
        // An empty stored text ticks nothing, though all three rows are listed.
        QVERIFY(w.UstawWartosci(Klucz, QStringLiteral("NAZWAGRUPY"), QString(), SqlRosnaco));
        auto *lista = w.findChild<QListWidget *>(QStringLiteral("lbWartosci"));
        auto *liczba = w.findChild<QLabel *>(QStringLiteral("lblLiczba"));
        QCOMPARE(liczba->text(), QStringLiteral("0"));
        // Ticks the item directly, as a user would in the list; the label has to follow without
        // any further call to the window.
        lista->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(liczba->text(), QStringLiteral("1"));
        w.findChild<QPushButton *>(QStringLiteral("btnZaznaczWszystkie"))->click();
        QCOMPARE(liczba->text(), QStringLiteral("3"));
        QCOMPARE(ticked(lista).size(), 3);
        w.findChild<QPushButton *>(QStringLiteral("btnOdznaczWszystkie"))->click();
        QCOMPARE(liczba->text(), QStringLiteral("0"));
        // Filled with "x" so that the empty texts expected below show that the call overwrites
        // them and does not just leave them alone.
        QString aWartosci = QStringLiteral("x"), aOpis = QStringLiteral("x"), aSQL = QStringLiteral("x"),
                aOpis2;
        w.PobierzWartosci(aWartosci, aOpis, Klucz, QStringLiteral("OR"), aSQL, aOpis2);
        QCOMPARE(aWartosci, QString());
        QCOMPARE(aOpis, QString());
        QCOMPARE(aSQL, QString());
    }

    // A query the database refuses: the message of the window and an empty list.
    void queryErrorLeavesListEmpty()
    {
        ScriptedMessageBoxes boxes;
        T_frmWyborZeSlownika w(fac.session());
        w.initializeWindow();
        // A good query first fills the list and ticks group 3. Without it the empty list and zero
        // count at the end would prove nothing about clearing.
        QVERIFY(w.UstawWartosci(Klucz, QStringLiteral("NAZWAGRUPY"), QStringLiteral("3"), SqlRosnaco));
        const QString zle = QStringLiteral("SELECT IDGRUPY, NAZWAGRUPY FROM NIEMA");
        // The same window is used again, so the failure has to remove the rows and the tick of the
        // call before.
        QVERIFY(!w.UstawWartosci(Klucz, QStringLiteral("NAZWAGRUPY"), QStringLiteral("3"), zle));
        // One message for both calls: the good query shows none and the refused one is reported
        // once.
        QCOMPARE(boxes.shown().size(), 1);
        const QString text = boxes.last().Text;
        // The parts of the message follow one another with no break between them, so the expected
        // start is put together the same way, with the query's text in the middle.
        QVERIFY2(text.startsWith(QStringLiteral("Błąd przy otwarciu zapytania.Treść zapytania : ") + zle
                                 + QStringLiteral("Opis błędu : ")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("NIEMA")));
        QCOMPARE(w.findChild<QListWidget *>(QStringLiteral("lbWartosci"))->count(), 0);
        QCOMPARE(w.liczbaZaznaczonych(), 0);
    }
};

FEDMIR_TEST_MAIN(TestWyborZeSlownikaWindow)
#include "test_wyborzeslownika_window.moc"
