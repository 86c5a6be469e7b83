// Children and guardians from a spreadsheet: the file's encodings and separators, families under
// one account, every bad line failing the whole file with its line and column and storing
// nothing, and a second import of the same file adding nothing.
#include "core/db/Transaction.h"
#include "records/import/ChildrenImport.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"

#include <QStringEncoder>
#include <QTest>

namespace {

// Valid numbers: a boy born 14.05.2020, a girl born 02.03.2021, a girl born 30.11.2019.
const QString Jas = QStringLiteral("20251412353");
// PESEL codes the century in the month: 23 is March with 20 added, so 212302 reads as 2.03.2021.
// An even tenth digit, here 2, means a girl.
const QString Zosia = QStringLiteral("21230245623");
const QString Ala = QStringLiteral("19313078947");

// Only the bytes go to the import, without a hint about their encoding, so the variant without the
// mark shows that UTF-8 is also recognised from the text alone.
QByteArray utf8(const QString &s, bool bom)
{
    return (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + s.toUtf8();
}

// This encoding has no mark of its own; the import has to tell it from UTF-8 by the bytes of
// letters such as "ś" and "Ł".
QByteArray cp1250(const QString &s)
{
    QStringEncoder e("windows-1250");
    return e(s);
}

// Lines joined as a spreadsheet saves them.
QString csv(const QStringList &lines)
{
    // The last line is ended as well, so a test can append one more row straight to the finished
    // text.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

const QString Naglowek = QStringLiteral(
    "Nazwisko;Imię;PESEL;Płeć;Grupa;Od;Do;Ulica;Kod pocztowy;Miejscowość;Opiekun nazwisko;Opiekun imię;"
    "Opiekun telefon;Opiekun e-mail");

// Two siblings under one mother (the same e-mail) and a child of another family.
const QString Rodzenstwo = csv({
    Naglowek,
    QStringLiteral(
        "Kowalski;Jaś;%1;M;Motylki;01.09.2025;30.06.2026;Leśna 1;00-001;Łódź;Kowalska;Anna;;anna@x.pl")
        .arg(Jas),
    QStringLiteral("Kowalska;Zosia;%1;K;Biedronki;2025-09-01;;Leśna 1;00-001;Łódź;Kowalska;Anna;600 100 200;"
                   "ANNA@x.pl")
        .arg(Zosia),
    QStringLiteral("Nowak;Ala;%1;dziewczynka;motylki;01.09.2025;30.06.2026;;;;Nowak;Piotr;601000000;")
        .arg(Ala),
});

} // namespace

// Builds whole files in memory, runs them through reading and storing as one import, and compares
// the returned counts with the rows in the tables. The groups are stored once for the class;
// children, guardians, periods and the journal are emptied before each test, so every first import
// starts from nothing.
class TestChildrenImport : public QObject
{
    Q_OBJECT

    TestFacility fac;

    // The text is pasted after FROM as it stands, so callers can pass a table with a WHERE clause
    // or a whole subquery with its alias, not just a name.
    int ile(const QString &tabela) const
    {
        return fac.committed(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).value(0).toInt();
    }

    // Reading and storing share one transaction. When either throws, the commit is never reached
    // and the exception goes on to the caller, which is what the tests of bad files rely on.
    ChildrenImportSummary importuj(const QByteArray &plik)
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        // With this school year a start on 1.09.2025 without an end is closed on 30.06.2026, as
        // zapisaneDane checks.
        const ChildrenImportSummary s = importChildren(tr, readChildrenImportFile(plik),
                                                       fac.session().workingWeek(), RokSzkolny(9, 6));
        tr.commit();
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("childrenimport")), QString());
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (101, 'Motylki', 0)"));
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (102, 'Biedronki', 0)"));
    }
    void cleanupTestCase() { fac.close(); }

    void init()
    {
        // The journal and the periods go first, then the children, then the guardians, so no row
        // is deleted while another may still point to it. GRUPY is left alone because only
        // initTestCase fills it.
        for (const char *t :
             {"DZIENNIKOBECNOSC", "DZIECIGRUPY", "DZIECI", "OPIEKUNOWIEDETAIL", "OPIEKUNOWIE"})
            fac.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }

    // Each file either stores the counts given or fails with a message holding every fragment
    // given and stores nothing.
    void plik_data()
    {
        QTest::addColumn<QByteArray>("plik");
        // An empty list means the file must be accepted. For a refused file "dodane" stays empty,
        // and plik() returns before it would index it.
        QTest::addColumn<QStringList>("blad");
        QTest::addColumn<QList<int>>("dodane"); // children, guardians, admissions

        // Three children, two accounts, three admissions: the siblings share an account although
        // the mother's e-mail differs in letter case and only one row has her phone.
        QTest::newRow("UTF-8 z BOM, średniki, rodzeństwo u jednej matki")
            << utf8(Rodzenstwo, true) << QStringList() << QList<int>{3, 2, 3};
        QTest::newRow("UTF-8 bez BOM") << utf8(Rodzenstwo, false) << QStringList() << QList<int>{3, 2, 3};
        QString przecinki = Rodzenstwo;
        przecinki.replace(u';', u',');
        // The address now holds a comma inside quotation marks. Read as a separator, it would push
        // every later column of both siblings' rows one place on.
        przecinki.replace(QStringLiteral("Leśna 1"), QStringLiteral("\"Leśna 1, m. 2\""));
        QTest::newRow("Windows-1250, przecinki, pole w cudzysłowie")
            << cp1250(przecinki) << QStringList() << QList<int>{3, 2, 3};
        // Without an e-mail or phone the address decides: the two children at Polna 3 share an
        // account, while Igor's guardian of the same name at Polna 9 gets another, hence 2
        // guardians. The header also has "imie" without its accent.
        QTest::newRow("rodzeństwo bez kontaktu, ten sam adres")
            << utf8(csv({QStringLiteral("nazwisko;imie;grupa;od;ulica;opiekun nazwisko;opiekun imie"),
                         QStringLiteral("Wiśniewski;Adam;Motylki;01.09.2025;Polna 3;Wiśniewska;Ewa"),
                         QStringLiteral("Wiśniewska;Ola;Motylki;01.09.2025;Polna 3;Wiśniewska;Ewa"),
                         QStringLiteral("Wiśniewski;Igor;Motylki;01.09.2025;Polna 9;Wiśniewska;Ewa")}),
                    false)
            << QStringList() << QList<int>{3, 2, 3};

        QString zlyPesel = Rodzenstwo;
        // Only the last digit changes, from 7 to 8, so the birth date stays valid and the check
        // digit alone is wrong.
        zlyPesel.replace(Ala, QStringLiteral("19313078948"));
        QTest::newRow("zły PESEL w wierszu 4")
            << utf8(zlyPesel, false) << QStringList{QStringLiteral("Wiersz 4"), QStringLiteral("„pesel”")}
            << QList<int>{};
        QString plec = Rodzenstwo;
        // The number is part of the searched text so that only Jaś's row changes; his PESEL says
        // boy while the column now says girl.
        plec.replace(QStringLiteral("%1;M;").arg(Jas), QStringLiteral("%1;K;").arg(Jas));
        QTest::newRow("płeć inna niż z numeru PESEL")
            << utf8(plec, false) << QStringList{QStringLiteral("Wiersz 2"), QStringLiteral("„płeć”")}
            << QList<int>{};
        QTest::newRow("brak wymaganej kolumny")
            << utf8(csv({QStringLiteral("nazwisko;imię;od;opiekun nazwisko;opiekun imię"),
                         QStringLiteral("Nowak;Ala;01.09.2025;Nowak;Piotr")}),
                    false)
            << QStringList{QStringLiteral("Wiersz 1"), QStringLiteral("„grupa”")} << QList<int>{};
        QString nieznanaGrupa = Rodzenstwo;
        nieznanaGrupa.replace(QStringLiteral("Biedronki"), QStringLiteral("Pszczółki"));
        QTest::newRow("nieznana grupa")
            << utf8(nieznanaGrupa, false)
            << QStringList{QStringLiteral("Wiersz 3"), QStringLiteral("„grupa”"), QStringLiteral("Pszczółki")}
            << QList<int>{};
        QTest::newRow("nakładające się przyjęcia")
            << utf8(Rodzenstwo
                        + QStringLiteral(
                              "Nowak;Ala;%1;K;Biedronki;01.06.2026;31.08.2026;;;;Nowak;Piotr;601000000;\r\n")
                              .arg(Ala),
                    false)
            << QStringList{QStringLiteral("Wiersz 5"), QStringLiteral("„do”")} << QList<int>{};
        // September has 30 days: the date has the right form but does not exist, and it must be
        // refused, not moved to 1 October.
        QTest::newRow("zła data") << utf8(
            csv({QStringLiteral("nazwisko;imię;grupa;od;opiekun nazwisko;opiekun imię"),
                 QStringLiteral("Nowak;Ala;Motylki;31.09.2025;Nowak;Piotr")}),
            false)
                                  << QStringList{QStringLiteral("Wiersz 2"), QStringLiteral("„od”"),
                                                 QStringLiteral("31.09.2025")}
                                  << QList<int>{};
    }
    void plik()
    {
        QFETCH(QByteArray, plik);
        QFETCH(QStringList, blad);
        QFETCH(QList<int>, dodane);

        QString komunikat;
        ChildrenImportSummary s;
        // Only the import's own error is caught; any other exception escapes and fails the test.
        try {
            s = importuj(plik);
        } catch (const ChildrenImportError &e) {
            komunikat = e.message();
        }
        if (!blad.isEmpty()) {
            // If a bad file was accepted, komunikat is empty and contains no fragment, so this
            // check fails too.
            for (const QString &fragment : blad)
                QVERIFY2(komunikat.contains(fragment), qPrintable(komunikat));
            QCOMPARE(ile(QStringLiteral("DZIECI")), 0);
            QCOMPARE(ile(QStringLiteral("OPIEKUNOWIE")), 0);
            QCOMPARE(ile(QStringLiteral("OPIEKUNOWIEDETAIL")), 0);
            QCOMPARE(ile(QStringLiteral("DZIECIGRUPY")), 0);
            return;
        }
        QCOMPARE(komunikat, QString());
        QCOMPARE((QList<int>{s.dzieci, s.opiekunowie, s.przyjecia}), dodane);
        QCOMPARE(ile(QStringLiteral("DZIECI")), dodane[0]);
        QCOMPARE(ile(QStringLiteral("OPIEKUNOWIE")), dodane[1]);
        // Compared with the number of accounts, since each account from these files has exactly
        // one person.
        QCOMPARE(ile(QStringLiteral("OPIEKUNOWIEDETAIL")), dodane[1]);
        QCOMPARE(ile(QStringLiteral("DZIECIGRUPY")), dodane[2]);
        // Every account's one person is its main, legal guardian.
        QCOMPARE(ile(QStringLiteral("OPIEKUNOWIEDETAIL WHERE OPIEKUNDOMYSLNY = 1 AND OPIEKUNPRAWNY = 1")),
                 dodane[1]);
    }

    // What the sibling file stores: the text as typed (also from Windows-1250), the siblings under
    // one account, the sex and birth date from the number, the missing end at the school year's
    // end, the journal filled.
    void zapisaneDane()
    {
        QString przecinki = Rodzenstwo;
        przecinki.replace(u';', u',');
        importuj(cp1250(przecinki));
        // Sorting by PESEL fixes the order as Ala (19...), Jaś (20...), Zosia (21...). Sex is 1
        // for a girl and 0 for a boy, and Ala's empty town leaves nothing between the bars.
        QCOMPARE(fac.committed(QStringLiteral("SELECT D.NAZWISKO, D.IMIE, D.PLEC, D.DATAURODZENIA, D.POCZTA, "
                                              "OD.NAZWISKO, OD.IMIE FROM DZIECI D "
                                              "JOIN OPIEKUNOWIEDETAIL OD ON OD.IDOPIEKUNA = D.IDOPIEKUNA "
                                              "ORDER BY D.PESEL")),
                 (QStringList{QStringLiteral("Nowak|Ala|1|2019-11-30||Nowak|Piotr"),
                              QStringLiteral("Kowalski|Jaś|0|2020-05-14|Łódź|Kowalska|Anna"),
                              QStringLiteral("Kowalska|Zosia|1|2021-03-02|Łódź|Kowalska|Anna")}));
        // STARTING 'Kowal' covers both Kowalski and Kowalska; one distinct key means the siblings
        // hang on the same account.
        QCOMPARE(
            ile(QStringLiteral("(SELECT DISTINCT IDOPIEKUNA FROM DZIECI WHERE NAZWISKO STARTING 'Kowal') X")),
            1);
        QCOMPARE(fac.committed(QStringLiteral("SELECT UCZESTNICZYDO FROM DZIECIGRUPY G JOIN DZIECI D "
                                              "ON D.IDDZIECKA = G.IDDZIECKA WHERE D.IMIE = 'Zosia'")),
                 QStringList{QStringLiteral("2026-06-30")});
        QVERIFY(ile(QStringLiteral("DZIENNIKOBECNOSC")) > 0);
    }

    // The same file twice adds nothing; a later file with a new child of a stored guardian (the
    // same name and e-mail) adds the child to that account.
    void drugiImport()
    {
        importuj(utf8(Rodzenstwo, true));
        // Taken after the first import, so the later comparison shows that the repeated file adds
        // no journal entries either.
        const int wpisy = ile(QStringLiteral("DZIENNIKOBECNOSC"));
        const ChildrenImportSummary s = importuj(utf8(Rodzenstwo, true));
        // All three children are counted in juzByly and none as added.
        QCOMPARE((QList<int>{s.dzieci, s.opiekunowie, s.przyjecia, s.juzByly}), (QList<int>{0, 0, 0, 3}));
        QCOMPARE(ile(QStringLiteral("DZIECI")), 3);
        QCOMPARE(ile(QStringLiteral("OPIEKUNOWIE")), 2);
        QCOMPARE(ile(QStringLiteral("DZIECIGRUPY")), 3);
        QCOMPARE(ile(QStringLiteral("DZIENNIKOBECNOSC")), wpisy);

        // The guardian is typed in small letters and must still match the stored Kowalska Anna.
        const ChildrenImportSummary t = importuj(utf8(
            csv({QStringLiteral("nazwisko;imię;grupa;od;opiekun nazwisko;opiekun imię;opiekun e-mail;uwagi"),
                 QStringLiteral("Kowalski;Staś;Motylki;01.09.2025;kowalska;anna;anna@x.pl;bliźniak")}),
            false));
        QCOMPARE((QList<int>{t.dzieci, t.opiekunowie, t.przyjecia, t.juzByly}), (QList<int>{1, 0, 1, 0}));
        // An unknown column gives a warning and is skipped; the child in the row is still stored.
        QCOMPARE(t.ostrzezenia, QStringList{QStringLiteral("Pominięto nieznane kolumny: „uwagi”.")});
        QCOMPARE(
            ile(QStringLiteral("(SELECT DISTINCT IDOPIEKUNA FROM DZIECI WHERE NAZWISKO STARTING 'Kowal') X")),
            1);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestChildrenImport)
#include "test_children_import.moc"
