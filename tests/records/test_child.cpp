// Own and other children: the group test every own/other right pair starts from.
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "records/children/TChild.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"

#include <QTest>

// Checks TChild::ChildBelongToMyGroups, which tells whether a child attends one of the given
// groups on a given day. initTestCase fills one database with groups, children and periods that
// wlasneIObce only reads. wlasneIObce runs once for each row of wlasneIObce_data and compares the
// answer for the fixed day dzis. bezWlasnychGrupNieMaZapytania works apart from that database, on
// a connection of its own that was never opened.
class TestChild : public QObject
{
    Q_OBJECT

    TestFacility fac;
    // A fixed day, so that the periods from 1.09.2024 to 30.06.2025 contain it whenever the test
    // is run.
    const QDate dzis = QDate(2025, 3, 17);

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("child"), TestFacility::LoggedIn::Nobody), QString());
        // Groups A (1), B (2), C (3). Ola attends A today, Jan attends C, Ewa left A yesterday and
        // attends nothing since.
        for (const auto &[id, nazwa] : {std::pair{1, "A"}, {2, "B"}, {3, "C"}})
            fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY) VALUES (:ID, :N)"),
                     {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QString::fromUtf8(nazwa)}});
        // Only the first element names std::pair; the others take their type from it, and the
        // names stay const char * until fromUtf8 makes a QString of them.
        for (const auto &[id, nazwisko] : {std::pair{1, "Ola"}, {2, "Jan"}, {3, "Ewa"}})
            fac.exec(
                QStringLiteral("INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, USUNIETY, USUNIETYBEZPOWROTNIE) "
                               "VALUES (:ID, :N, 0, 0)"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QString::fromUtf8(nazwisko)}});
        const auto okres = [this](int dziecko, int grupa, const QDate &od, const QDate &do_) {
            fac.exec(
                QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO) "
                               "VALUES (:D, :G, :OD, :DO)"),
                {{QStringLiteral("D"), dziecko},
                 {QStringLiteral("G"), grupa},
                 {QStringLiteral("OD"), od},
                 {QStringLiteral("DO"), do_}});
        };
        okres(1, 1, QDate(2024, 9, 1), QDate(2025, 6, 30));
        okres(2, 3, QDate(2024, 9, 1), QDate(2025, 6, 30));
        // The period ends on 16.03.2025, one day before dzis, so a check that ignored
        // UCZESTNICZYDO would still count Ewa in A.
        okres(3, 1, QDate(2024, 9, 1), dzis.addDays(-1));
    }

    void cleanupTestCase() { fac.close(); }

    void wlasneIObce_data()
    {
        QTest::addColumn<int>("dziecko");
        QTest::addColumn<QList<int>>("grupy");
        QTest::addColumn<bool>("wlasne");
        QTest::newRow("own group A, child in A today") << 1 << QList<int>{1} << true;
        QTest::newRow("own group A, child in C") << 2 << QList<int>{1} << false;
        QTest::newRow("own group A, child left A yesterday") << 3 << QList<int>{1} << false;
        QTest::newRow("own groups A and B, child in C") << 2 << QList<int>{1, 2} << false;
        // Without the parentheses Ola's row in A would make Jan an own child.
        QTest::newRow("own groups B and A, child in C") << 2 << QList<int>{2, 1} << false;
        QTest::newRow("own groups A and C, child in C") << 2 << QList<int>{1, 3} << true;
        // All three groups are given, so the answer can be false only because child 99 has no
        // period in any of them.
        QTest::newRow("no such child") << 99 << QList<int>{1, 2, 3} << false;
    }

    void wlasneIObce()
    {
        QFETCH(int, dziecko);
        QFETCH(QList<int>, grupy);
        QFETCH(bool, wlasne);
        fdb::Transaction tr(fac.dm().DB());
        tr.start();
        QCOMPARE(TChild::ChildBelongToMyGroups(tr, dziecko, grupy, dzis), wlasne);
        tr.commit();
    }

    void bezWlasnychGrupNieMaZapytania()
    {
        // A transaction on a connection that is not open: any query would throw.
        fdb::Database zamknieta;
        fdb::Transaction tr(zamknieta);
        // The empty list has to be answered before the database is touched; with no group to look
        // for, the answer is false even for a child who attends one.
        QVERIFY(!TChild::ChildBelongToMyGroups(tr, 1, {}, dzis));
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestChild)
#include "test_child.moc"
