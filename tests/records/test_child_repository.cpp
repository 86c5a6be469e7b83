// Children records without windows: the list and its filters in one query, saving, the archive and
// the permanent removal (marks, never a deleted row), and the lists the child window chooses from.
#include "core/db/Database.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "records/children/ChildLookups.h"
#include "records/children/ChildRepository.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"

#include <QTest>

// Runs ChildRepository and ChildLookups against a test database and checks both what they return
// and what they leave in the tables. init empties the tables and puts in the same six children
// before each test, so a test may change them freely and does not depend on the tests run before
// it. Lists are read through lista and nazwiska, each read in its own transaction; writes are
// committed first and then checked with plain SQL through fac.committed.
class TestChildRepository : public QObject
{
    Q_OBJECT

    TestFacility fac;
    // The real current day, because listRowsCarryGroupGuardianAndTeachers leaves naDzien unset and
    // still expects Jan, whose period ended yesterday, to have no group. Every date init stores is
    // counted from it.
    const QDate dzis = QDate::currentDate();

    QList<ChildListItem> lista(const ChildListFilter &f)
    {
        return fdb::inOwnTransaction(fac.session().database(),
                                     [&f](fdb::Transaction &tr) { return ChildRepository(tr).list(f); });
    }
    // Keeps the rows in the order the query gave them, so a comparison with the result checks the
    // sorting as well as the selection.
    QStringList nazwiska(const ChildListFilter &f)
    {
        QStringList n;
        for (const ChildListItem &i : lista(f))
            n << i.child.nazwiskoImie;
        return n;
    }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(fac.open(QStringLiteral("child_repository")), QString()); }
    void cleanupTestCase() { fac.close(); }

    // Groups A (101, teachers Nowak and Lis), B (102, deleted); the guardian 301 (Kowalska Anna);
    // children: Żak Ola in A today, Adamski Jan in A until yesterday, Łuczak Ewa without guardian
    // and group, Mazur Adam, Bąk Piotr archived, Cis Hanna permanently deleted.
    void init()
    {
        // Tables whose rows carry another table's key are emptied before the table they point to:
        // periods before children and groups, children before guardians. In the reverse order a
        // foreign key could refuse the delete.
        for (const char *t : {"DZIECIGRUPY", "DZIECI", "WYCHOWAWCYGRUPY", "WYCHOWAWCY", "GRUPY",
                              "OPIEKUNOWIEDETAIL", "OPIEKUNOWIE"})
            fac.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (101, 'Żabki', 0)"));
        fac.exec(
            QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY, USUNIETA) VALUES (102, 'Biedronki', 1)"));
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCY (IDWYCHOWAWCY, NAZWISKO) VALUES (401, 'Nowak')"));
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCY (IDWYCHOWAWCY, NAZWISKO) VALUES (402, 'Lis')"));
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCYGRUPY (IDWYCHOWAWCY, IDGRUPY) VALUES (401, 101)"));
        // A second teacher in the same group: the list must join both names into one text and
        // still give Ola a single row.
        fac.exec(QStringLiteral("INSERT INTO WYCHOWAWCYGRUPY (IDWYCHOWAWCY, IDGRUPY) VALUES (402, 101)"));
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIE (IDOPIEKUNA, USUNIETY) VALUES (301, 0)"));
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNA, NAZWISKO, IMIE, OPIEKUNDOMYSLNY) "
                                "VALUES (301, 'Kowalska', 'Anna', 1)"));
        // The guardian is a QVariant so that an empty one can be stored as null, the state the
        // filter for children without a guardian looks for; a plain int could not express it.
        const auto dziecko = [this](int id, const char *nazwisko, const char *imie, QVariant opiekun,
                                    int usuniety, int bezpowrotnie) {
            fac.exec(QStringLiteral("INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, IMIE, IDOPIEKUNA, USUNIETY, "
                                    "USUNIETYBEZPOWROTNIE) VALUES (:ID, :N, :I, :O, :U, :B)"),
                     {{QStringLiteral("ID"), id},
                      {QStringLiteral("N"), QString::fromUtf8(nazwisko)},
                      {QStringLiteral("I"), QString::fromUtf8(imie)},
                      {QStringLiteral("O"), opiekun},
                      {QStringLiteral("U"), usuniety},
                      {QStringLiteral("B"), bezpowrotnie}});
        };
        // The rows go in out of alphabetical order, Żak first, so a list that merely followed the
        // table would fail the order checks.
        dziecko(201, "Żak", "Ola", 301, 0, 0);
        dziecko(202, "Adamski", "Jan", 301, 0, 0);
        dziecko(203, "Łuczak", "Ewa", QVariant(), 0, 0);
        dziecko(204, "Bąk", "Piotr", 301, 1, 0);
        // Both marks are set on a permanently deleted child, so a filter that looked at USUNIETY
        // alone would show Cis in the archive.
        dziecko(205, "Cis", "Hanna", 301, 1, 1);
        dziecko(206, "Mazur", "Adam", 301, 0, 0);
        const auto okres = [this](int dziecko, const QDate &od, const QDate &do_) {
            fac.exec(
                QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO) "
                               "VALUES (:D, 101, :OD, :DO)"),
                {{QStringLiteral("D"), dziecko}, {QStringLiteral("OD"), od}, {QStringLiteral("DO"), do_}});
        };
        okres(201, dzis.addDays(-30), dzis.addDays(200));
        // The last day counts as attended: Jan is in the group for yesterday but not for today,
        // while Ola's period covers both days.
        okres(202, dzis.addDays(-30), dzis.addDays(-1));
    }

    // Polish order ("Ł" between "L" and "M", "Ż" last), whatever the table's own order.
    void listFilters_data()
    {
        QTest::addColumn<bool>("archiwum");
        QTest::addColumn<bool>("bezOpiekuna");
        // 0 means no group filter, so those rows list children with and without a group.
        QTest::addColumn<int>("grupa");
        QTest::addColumn<int>("dni"); // the day, from today
        QTest::addColumn<QStringList>("dzieci");
        QTest::newRow("active") << false << false << 0 << 0
                                << QStringList{"Adamski Jan", "Łuczak Ewa", "Mazur Adam", "Żak Ola"};
        QTest::newRow("archive without the permanently deleted")
            << true << false << 0 << 0 << QStringList{"Bąk Piotr"};
        QTest::newRow("no guardian") << false << true << 0 << 0 << QStringList{"Łuczak Ewa"};
        QTest::newRow("group today") << false << false << 101 << 0 << QStringList{"Żak Ola"};
        // With dni = -1 the day asked for is the last day of Jan's period, so he appears beside
        // Ola.
        QTest::newRow("group yesterday")
            << false << false << 101 << -1 << QStringList{"Adamski Jan", "Żak Ola"};
        // Both conditions must hold at once. Ewa has no guardian but no group either, and Ola is
        // in the group but has a guardian, so nobody is left.
        QTest::newRow("group with no guardian") << false << true << 101 << 0 << QStringList{};
        QTest::newRow("a group nobody attends") << false << false << 102 << 0 << QStringList{};
    }
    void listFilters()
    {
        QFETCH(bool, archiwum);
        QFETCH(bool, bezOpiekuna);
        QFETCH(int, grupa);
        QFETCH(int, dni);
        QFETCH(QStringList, dzieci);
        ChildListFilter f;
        f.archiwum = archiwum;
        f.tylkoBezOpiekuna = bezOpiekuna;
        f.idGrupy = grupa;
        f.naDzien = dzis.addDays(dni);
        QCOMPARE(nazwiska(f), dzieci);
    }

    // The row carries the guardian's name, the group of the day and the group's teachers; one
    // child read again follows the same filter.
    void listRowsCarryGroupGuardianAndTeachers()
    {
        // Nothing is set in the filter: the defaults must give the active children of all groups,
        // with the group taken for today.
        ChildListFilter f;
        const QList<ChildListItem> rows = lista(f);
        QCOMPARE(rows.size(), 4);
        // Index 3 is the last of the four rows, as Żak sorts after Adamski, Łuczak and Mazur.
        const ChildListItem &ola = rows.at(3);
        QCOMPARE(ola.child.idDziecka, 201);
        QCOMPARE(ola.nazwiskoOpiekuna, QStringLiteral("Kowalska Anna"));
        QCOMPARE(ola.idGrupy, 101);
        QCOMPARE(ola.nazwaGrupy, QStringLiteral("Żabki"));
        // The order of the joined names is not part of what is checked, so they are split and
        // sorted before the comparison.
        QStringList wychowawcy = ola.nazwiskaWychowawcow.split(QStringLiteral(", "));
        wychowawcy.sort();
        QCOMPARE(wychowawcy, (QStringList{"Lis", "Nowak"}));
        QCOMPARE(rows.at(0).idGrupy, 0); // Jan left yesterday
        QVERIFY(rows.at(0).nazwaGrupy.isEmpty());
        QVERIFY(rows.at(1).nazwiskoOpiekuna.isEmpty());

        // The key narrows the filter and does not replace it: 201 is active and gives one row,
        // while 204 exists but fails the archive condition and gives none.
        f.idDziecka = 201;
        QCOMPARE(lista(f).size(), 1);
        f.idDziecka = 204; // archived: not on the active tab
        QVERIFY(lista(f).isEmpty());
    }

    // A new child gets its key from the generator and its NAZWISKOIMIE from the database; empty
    // texts of the address stay empty, empty keys stay null; an update keeps the key.
    void saveInsertsAndUpdates()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ChildRepository repo(tr);
        ChildRecord c;
        // The spaces around the surname must be gone both from the stored column and from the
        // joined name that is checked below.
        c.nazwisko = QStringLiteral(" Wiśniewska ");
        c.imie = QStringLiteral("Zofia");
        c.plec = 1;
        c.pesel = QStringLiteral("152-708-036-24");
        c.dataUrodzenia = QDate(2015, 7, 8);
        c.idWojewodztwa = 2;
        c.idPowiatu = 201;
        c.notatka = QStringLiteral("alergia na orzechy");
        c.uwagi = QStringLiteral("Odbiera babcia.\nPo 15:00.");
        // save also writes into the record it is given: the new key lands in idDziecka and the
        // database's joined name in nazwiskoImie, so c can be compared with a fresh load later.
        const int key = repo.save(c);
        QVERIFY(key > 0);
        QCOMPARE(c.idDziecka, key);
        QCOMPARE(c.nazwiskoImie, QStringLiteral("Wiśniewska Zofia"));
        tr.commit();
        // A null shows as nothing between the bars: the three bars after the date enclose the null
        // IDOPIEKUNA and IDGMINY, and the PESEL keeps the dashes it was given.
        QCOMPARE(
            fac.committed(QStringLiteral("SELECT NAZWISKO, PLEC, PESEL, DATAURODZENIA, IDOPIEKUNA, IDGMINY, "
                                         "USUNIETY, USUNIETYBEZPOWROTNIE FROM DZIECI WHERE IDDZIECKA = %1")
                              .arg(key)),
            QStringList{QStringLiteral("Wiśniewska|1|152-708-036-24|2015-07-08|||0|0")});

        // The same transaction object is started again after its commit, so the load reads the
        // stored row in a new transaction.
        tr.start();
        const auto loaded = ChildRepository(tr).load(key);
        QVERIFY(loaded);
        QCOMPARE(*loaded, c);
        ChildRecord zmieniony = *loaded;
        zmieniony.imie = QStringLiteral("Zosia");
        zmieniony.idOpiekuna = 301;
        // 0 stands for no district, and the update must turn the stored 201 back into null; the
        // result below therefore ends with a bare bar.
        zmieniony.idPowiatu = 0;
        QCOMPARE(ChildRepository(tr).save(zmieniony), key);
        QCOMPARE(zmieniony.nazwiskoImie, QStringLiteral("Wiśniewska Zosia"));
        tr.commit();
        QCOMPARE(fac.committed(QStringLiteral("SELECT NAZWISKOIMIE, IDOPIEKUNA, IDPOWIATU FROM DZIECI "
                                              "WHERE IDDZIECKA = %1")
                                   .arg(key)),
                 QStringList{QStringLiteral("Wiśniewska Zosia|301|")});
    }

    // Nothing is written for a child without a name, for a text WIN1250 cannot hold, or for a child
    // that is no longer in the table.
    void saveRefuses()
    {
        fdb::Transaction tr(fac.session().database());
        tr.start();
        ChildRecord bezNazwiska;
        bezNazwiska.nazwisko = QStringLiteral("  ");
        // Caught by hand because the message is checked too; QFAIL is reached only when save does
        // not throw.
        try {
            ChildRepository(tr).save(bezNazwiska);
            QFAIL("a child without a name was saved");
        } catch (const RecordRefusedError &e) {
            QCOMPARE(e.message(), QStringLiteral("Podaj nazwisko i imię dziecka"));
        }
        ChildRecord znaki;
        znaki.nazwisko = QStringLiteral("王");
        QVERIFY_THROWS_EXCEPTION(fdb::TextEncodingError, ChildRepository(tr).save(znaki));
        ChildRecord usuniety;
        // A key that is not 0 makes this an update. No row has 999, and the save must refuse
        // instead of quietly changing nothing or inserting a new child.
        usuniety.idDziecka = 999;
        usuniety.nazwisko = QStringLiteral("Nikt");
        QVERIFY_THROWS_EXCEPTION(RecordRefusedError, ChildRepository(tr).save(usuniety));
        QCOMPARE(bezNazwiska.idDziecka, 0);
        // Committed in spite of the refusals, so that anything a refused save had already written
        // would show in the count, which must stay at the six children from init.
        tr.commit();
        QCOMPARE(fac.committed(QStringLiteral("SELECT COUNT(*) FROM DZIECI")),
                 QStringList{QStringLiteral("6")});
    }

    // The marks leave every row in the table; a permanently deleted child is never restored.
    void archiveRestoreAndPermanentRemoval()
    {
        fdb::inOwnTransaction(fac.session().database(), [](fdb::Transaction &tr) {
            ChildRepository repo(tr);
            repo.archive(201);
            repo.restore(204);
            // Ewa was active, not archived: the permanent removal sets both marks in one step, so
            // her row reads 1|1.
            repo.removePermanently(203);
            repo.restore(205);
        });
        QCOMPARE(fac.committed(QStringLiteral("SELECT IDDZIECKA, USUNIETY, USUNIETYBEZPOWROTNIE FROM DZIECI "
                                              "ORDER BY IDDZIECKA")),
                 (QStringList{"201|1|0", "202|0|0", "203|1|1", "204|0|0", "205|1|1", "206|0|0"}));
        // Of the children marked USUNIETY only Ola is left here: Piotr was restored, and Ewa and
        // Hanna carry the permanent mark.
        ChildListFilter archiwum;
        archiwum.archiwum = true;
        QCOMPARE(nazwiska(archiwum), QStringList{QStringLiteral("Żak Ola")});
    }

    // The place lists cascade by their keys; the guardians are the accounts that are not archived,
    // with the child's own archived one kept.
    void lookups()
    {
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIE (IDOPIEKUNA, USUNIETY) VALUES (302, 1)"));
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNA, NAZWISKO, IMIE, OPIEKUNDOMYSLNY) "
                                "VALUES (302, 'Bielska', 'Ewa', 1)"));
        // A second person on account 301, not the main one: the account must still give one entry
        // under Kowalska, not a second one under Kowalski.
        fac.exec(QStringLiteral("INSERT INTO OPIEKUNOWIEDETAIL (IDOPIEKUNA, NAZWISKO, IMIE, OPIEKUNDOMYSLNY) "
                                "VALUES (301, 'Kowalski', 'Adam', 0)"));
        // A failed check inside the lambda returns only from the lambda, so the rest of its checks
        // are skipped.
        fdb::inOwnTransaction(fac.session().database(), [](fdb::Transaction &tr) {
            const QList<LookupItem> wojewodztwa = ChildLookups::wojewodztwa(tr);
            QCOMPARE(wojewodztwa.size(), 16);
            QVERIFY(wojewodztwa.contains(LookupItem{2, QStringLiteral("dolnośląskie"), QString()}));
            const QList<LookupItem> powiaty = ChildLookups::powiaty(tr, 2);
            QVERIFY(powiaty.contains(LookupItem{201, QStringLiteral("bolesławiecki"), QString()}));
            // A district key begins with its province's key: 201 / 100 = 2, so a district of
            // another province would fail here.
            for (const LookupItem &p : powiaty)
                QVERIFY(p.key / 100 == 2);
            // 0 is the empty choice of the list above, and it must give no entries rather than all
            // districts or communes.
            QVERIFY(ChildLookups::powiaty(tr, 0).isEmpty());
            QVERIFY(ChildLookups::gminy(tr, 0).isEmpty());
            QVERIFY(!ChildLookups::typyMiejscowosci(tr).isEmpty());

            // 301 has five children, archived and permanently deleted ones included.
            QCOMPARE(
                ChildLookups::opiekunowie(tr),
                (QList<GuardianLookupItem>{GuardianLookupItem{301, QStringLiteral("Kowalska Anna"), 5}}));
            // Passing 302 brings the archived account back, at its place by name and with no
            // children; without it the same account was left out.
            QCOMPARE(
                ChildLookups::opiekunowie(tr, 302),
                (QList<GuardianLookupItem>{GuardianLookupItem{302, QStringLiteral("Bielska Ewa"), 0},
                                           GuardianLookupItem{301, QStringLiteral("Kowalska Anna"), 5}}));
            const QList<GroupLookupItem> grupy = ChildLookups::grupy(tr);
            QCOMPARE(grupy.size(), 2);
            QCOMPARE(grupy.last().nazwaGrupy, QStringLiteral("Biedronki")); // deleted: last
            QVERIFY(grupy.last().usunieta);
        });
    }
};

FEDMIR_TEST_MAIN(TestChildRepository)
#include "test_child_repository.moc"
