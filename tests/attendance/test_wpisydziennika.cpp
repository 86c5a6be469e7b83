// The journal filler on a real facility: working days only, a child or a group's children (the
// days of a period that begins or ends inside the range), existing entries kept or overwritten,
// refund marks, days off cleared. Each case starts from an empty journal.
#include "attendance/journal/WpisyDziennika.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/facility/TDM.h"
#include "support/TestFacility.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

// Monday 3 March 2025 to Sunday 9 March 2025; Wednesday 5 March is a day off.
const QDate Pon(2025, 3, 3);
const QDate Nd(2025, 3, 9);
const QDate Sroda(2025, 3, 5);

} // namespace

class TestWpisyDziennika : public QObject
{
    Q_OBJECT

    TestFacility fac;

    QStringList wpisy(int dziecko)
    {
        return fac.committed(QStringLiteral("SELECT DATAOBECNOSCI, NIEOBECNY, COALESCE(OBECNEODGODZINY, ''), "
                                            "COALESCE(NOTATKA, '') FROM DZIENNIKOBECNOSC WHERE IDDZIECKA = ")
                             + QString::number(dziecko) + QStringLiteral(" ORDER BY DATAOBECNOSCI"));
    }

    void wypelnij(const JournalEntries &w)
    {
        fdb::Transaction tr(fac.dm().DB());
        tr.start();
        UtworzWpisyDziennika(tr, WorkingWeek(), w);
        tr.commit();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(fac.open(QStringLiteral("dziennik"), TestFacility::LoggedIn::Nobody), QString());
        fac.exec(QStringLiteral("INSERT INTO SWIETA (DATASWIETA, SWIETO, DZIENROBOCZY) VALUES (:D, 1, 0)"),
                 {{QStringLiteral("D"), Sroda}});
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY) VALUES (1, 'A')"));
        fac.exec(QStringLiteral("INSERT INTO GRUPY (IDGRUPY, NAZWAGRUPY) VALUES (2, 'B')"));
        // Ola and Jan attend A; Ewa attends B; Adam attended A but is archived; Ola from Thursday;
        // Kuba attends A until Thursday.
        for (const auto &[id, usuniety] : {std::pair{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 0}})
            fac.exec(QStringLiteral(
                         "INSERT INTO DZIECI (IDDZIECKA, NAZWISKO, USUNIETY, USUNIETYBEZPOWROTNIE) VALUES "
                         "(:ID, 'x', :U, 0)"),
                     {{QStringLiteral("ID"), id}, {QStringLiteral("U"), usuniety}});
        const auto okres = [this](int dziecko, int grupa, const QDate &od, const QDate &do_ = {2025, 6, 30}) {
            fac.exec(
                QStringLiteral("INSERT INTO DZIECIGRUPY (IDDZIECKA, IDGRUPY, UCZESTNICZYOD, UCZESTNICZYDO) "
                               "VALUES (:D, :G, :OD, :DO)"),
                {{QStringLiteral("D"), dziecko},
                 {QStringLiteral("G"), grupa},
                 {QStringLiteral("OD"), od},
                 {QStringLiteral("DO"), do_}});
        };
        okres(1, 1, QDate(2025, 3, 6));
        okres(2, 1, QDate(2024, 9, 1));
        okres(3, 2, QDate(2024, 9, 1));
        okres(4, 1, QDate(2024, 9, 1));
        okres(5, 1, QDate(2024, 9, 1), QDate(2025, 3, 6));
        // Jan's fee whose refund works by the journal (refund method 3).
        fac.exec(
            QStringLiteral("INSERT INTO TYPYOPLAT (IDTYPUOPLATY, NAZWATYPUOPLATY, SPOSOBZWROTU) VALUES (1, "
                           "'Wyżywienie', 3)"));
        fac.exec(
            QStringLiteral("INSERT INTO DZIECIOPLATY (IDDZIECIOPLATY, IDDZIECKA, IDTYPUOPLATY, UCZESZCZAOD, "
                           "UCZESZCZADO) VALUES (1, 2, 1, '2025-03-01 00:00', '2025-03-31 23:59:59.999')"));
    }

    void cleanupTestCase() { fac.close(); }

    void init()
    {
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKOBECNOSC"));
        fac.exec(QStringLiteral("DELETE FROM DZIENNIKODLICZENIA"));
    }

    void grupaWDniRobocze()
    {
        JournalEntries w;
        w.idGrupy = 1;
        w.od = Pon;
        w.do_ = Nd;
        w.przyjscie = QTime(7, 30);
        w.wyjscie = QTime(15, 0);
        wypelnij(w);
        // Jan: Monday, Tuesday, Thursday, Friday (Wednesday off, no weekend); Ola only since
        // Thursday; Kuba until Thursday, his last day; Ewa's group was not asked; archived Adam
        // never.
        QCOMPARE(wpisy(2),
                 (QStringList{"2025-03-03|0|07:30:00.0000|", "2025-03-04|0|07:30:00.0000|",
                              "2025-03-06|0|07:30:00.0000|", "2025-03-07|0|07:30:00.0000|"}));
        QCOMPARE(wpisy(1), (QStringList{"2025-03-06|0|07:30:00.0000|", "2025-03-07|0|07:30:00.0000|"}));
        QCOMPARE(wpisy(5),
                 (QStringList{"2025-03-03|0|07:30:00.0000|", "2025-03-04|0|07:30:00.0000|",
                              "2025-03-06|0|07:30:00.0000|"}));
        QVERIFY(wpisy(3).isEmpty());
        QVERIFY(wpisy(4).isEmpty());
        // Jan's refund marks for the same days, not set.
        QCOMPARE(fac.committed(
                     QStringLiteral("SELECT DATAZWROTU, ZWROT FROM DZIENNIKODLICZENIA WHERE IDDZIECKA = 2 "
                                    "ORDER BY DATAZWROTU")),
                 (QStringList{"2025-03-03|0.0000", "2025-03-04|0.0000", "2025-03-06|0.0000",
                              "2025-03-07|0.0000"}));
    }

    void istniejaceZostajaAlboSaNadpisane()
    {
        // Jan's Tuesday as the group's filling left it, with a note added by hand.
        fac.exec(QStringLiteral("INSERT INTO DZIENNIKOBECNOSC (IDDZIECKA, DATAOBECNOSCI, NIEOBECNY, "
                                "OBECNEODGODZINY, NOTATKA) VALUES (2, '2025-03-04', 0, '07:30', 'katar')"));
        const QString zwrot = QStringLiteral(
            "SELECT ZWROT FROM DZIENNIKODLICZENIA WHERE IDDZIECKA = 2 AND DATAZWROTU = '2025-03-04'");
        JournalEntries w;
        w.idDziecka = 2;
        w.nieobecny = true;
        w.zwrot = true;
        w.od = QDate(2025, 3, 4);
        w.do_ = QDate(2025, 3, 4);
        wypelnij(w);
        QCOMPARE(wpisy(2), QStringList{"2025-03-04|0|07:30:00.0000|katar"});
        QVERIFY(fac.committed(zwrot).isEmpty());
        w.nadpisz = true;
        wypelnij(w);
        QCOMPARE(wpisy(2), QStringList{"2025-03-04|1||katar"});
        QCOMPARE(fac.committed(zwrot), QStringList{"1.0000"});
    }

    void dzieckoBezGrupyIDzienWolny()
    {
        // A child given by key gets its entries whether or not it attends a group that day.
        fac.exec(QStringLiteral("INSERT INTO DZIENNIKOBECNOSC (IDDZIECKA, DATAOBECNOSCI) VALUES (3, :D)"),
                 {{QStringLiteral("D"), Sroda}});
        JournalEntries w;
        w.idDziecka = 3;
        w.od = QDate(2024, 8, 29);
        w.do_ = QDate(2024, 8, 29);
        wypelnij(w);
        QCOMPARE(wpisy(3).first(), QStringLiteral("2024-08-29|0||"));
        // The day off keeps its entry unless clearing is asked for.
        w.od = w.do_ = Sroda;
        wypelnij(w);
        QVERIFY(wpisy(3).contains(QStringLiteral("2025-03-05|0||")));
        w.wyczyscDniWolne = true;
        wypelnij(w);
        QVERIFY(!wpisy(3).contains(QStringLiteral("2025-03-05|0||")));
        // An end before the start changes nothing.
        w.od = Nd;
        w.do_ = Pon;
        wypelnij(w);
        QCOMPARE(wpisy(3).size(), 1);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestWpisyDziennika)
#include "test_wpisydziennika.moc"
