// The multiple choice from a dictionary: what is ticked from a stored choice, and the three texts
// the choosing windows read back.
#include "records/dictionaries/WyborZeSlownika.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

// Groups as the dictionary query returns them: key 3 before key 7.
QList<DictionaryItem> grupy()
{
    // Each row is a key, a text and a second text, and the keys rise while the names are not in
    // alphabetical order, so a sort by name would show.
    return {{3, QStringLiteral("A"), QStringLiteral("sala 1")},
            {5, QStringLiteral("Żabki"), QStringLiteral("sala 2")},
            {7, QStringLiteral("B"), QStringLiteral("sala 3")}};
}

} // namespace

class TestWyborZeSlownika : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zaznaczenieZapisanych_data()
    {
        QTest::addColumn<QString>("zapisane");
        QTest::addColumn<QString>("wartosci");
        QTest::addColumn<int>("liczba");
        QTest::newRow("in the query's order") << "3 7"
                                              << "3 7" << 2;
        QTest::newRow("in another order") << "7 3"
                                          << "3 7" << 2;
        // Key 99 is dropped without an error and the keys around it still count.
        QTest::newRow("a key no row has") << "7 99 3"
                                          << "3 7" << 2;
        QTest::newRow("extra spaces") << "  5   "
                                      << "5" << 1;
        QTest::newRow("nothing") << ""
                                 << "" << 0;
        // Split at the space this gives "x" and "5;DROP". Neither is a whole number, so row 5 is
        // not ticked.
        QTest::newRow("not a number") << "x 5;DROP"
                                      << "" << 0;
    }

    void zaznaczenieZapisanych()
    {
        QFETCH(QString, zapisane);
        QFETCH(QString, wartosci);
        QFETCH(int, liczba);
        WyborZeSlownika w;
        w.ustawPozycje(grupy());
        // Everything is ticked first, so zaznacz() has to clear what is not in the stored text;
        // with an empty text the count must fall from 3 to 0.
        w.zaznaczWszystkie(true);
        w.zaznacz(zapisane);
        QCOMPARE(w.liczbaZaznaczonych(), liczba);
        QCOMPARE(w.pobierz(QStringLiteral("G.IDGRUPY")).wartosci, wartosci);
    }

    void trzyTeksty()
    {
        WyborZeSlownika w;
        w.ustawPozycje(grupy());
        // The keys are given with 7 first, yet all results below have 3 first: the order is that
        // of the rows, not of the choice.
        w.zaznacz(QList<qint64>{7, 3});
        const WyborZeSlownika::Wynik r = w.pobierz(QStringLiteral("G.IDGRUPY"), QStringLiteral("OR"));
        QCOMPARE(r.wartosci, QStringLiteral("3 7"));
        QCOMPARE(r.opis, QStringLiteral("A, B"));
        QCOMPARE(r.sql, QStringLiteral("G.IDGRUPY=3 OR G.IDGRUPY=7"));
        // Empty because ustawPozycje() was called without its second argument; drugiePole() passes
        // true and gets the rooms.
        QCOMPARE(r.opis2, QString());
        QCOMPARE(r.klucze, (QList<qint64>{3, 7}));
        QCOMPARE(w.tekst(1), QStringLiteral("Żabki"));
    }

    void drugiePole()
    {
        WyborZeSlownika w;
        w.ustawPozycje(grupy(), true);
        // Ticks by row position, not by key: rows 1 and 2 hold keys 5 and 7.
        w.ustawZaznaczenie(1, true);
        w.ustawZaznaczenie(2, true);
        const WyborZeSlownika::Wynik r = w.pobierz(QStringLiteral("DG.IDGRUPY"), QStringLiteral("AND"));
        QCOMPARE(r.opis2, QStringLiteral("sala 2, sala 3"));
        QCOMPARE(r.sql, QStringLiteral("DG.IDGRUPY=5 AND DG.IDGRUPY=7"));
        QCOMPARE(w.tekst(0), QStringLiteral("A (sala 1)"));
    }

    void nicNieZaznaczono()
    {
        WyborZeSlownika w;
        w.ustawPozycje(grupy(), true);
        // With nothing ticked the condition is empty too, so a caller must not add it to a query
        // unchecked.
        const WyborZeSlownika::Wynik r = w.pobierz(QStringLiteral("G.IDGRUPY"));
        QVERIFY(r.wartosci.isEmpty() && r.opis.isEmpty() && r.sql.isEmpty() && r.opis2.isEmpty());
        QVERIFY(r.klucze.isEmpty());
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestWyborZeSlownika)
#include "test_wyborzeslownika.moc"
