// Periods of a child in a group: admission checks, transfer, the group on a day.
#include "records/participation/OkresUczestnictwa.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

// The tests compare messages in full, so a change of wording in the checks has to be repeated
// here.
const QString Naklada = QStringLiteral(
    "Dziecko uczęszcza już do jakiejś grupy w tym okresie. Dziecko może uczęszczać tylko do jednej grupy "
    "jednocześnie.");

// The child's stored period: group 1, 1 September 2024 - 30 June 2025.
ParticipationPeriod zapisany()
{
    // The order is id, group, first day, last day. Id 10 is what the edited row below uses to
    // refer to this same period.
    return {10, 1, QDate(2024, 9, 1), QDate(2025, 6, 30)};
}

} // namespace

// The functions under test get their periods as arguments, so each case is built from plain values
// and no row depends on another.
class TestOkresUczestnictwa : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void przyjecie_data()
    {
        // 0 stands for a period not stored yet; 10 is the id of the stored one.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("grupa");
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("do_");
        QTest::addColumn<QString>("blad"); // empty: accepted

        // Starts on 1 July, the day after the stored period ends, so adjoining periods are
        // accepted.
        QTest::newRow("after the stored one")
            << qint64(0) << 2 << QDate(2025, 7, 1) << QDate(2025, 8, 31) << "";
        // Equal dates pass; the end is refused only when it falls before the start, as in the next
        // row.
        QTest::newRow("one day") << qint64(0) << 2 << QDate(2025, 7, 1) << QDate(2025, 7, 1) << "";
        QTest::newRow("end before start")
            << qint64(0) << 2 << QDate(2025, 8, 1) << QDate(2025, 7, 1)
            << "Data wypisania/zakończenia uczestnictwa musi być późniejsza niż data przyjęcia/rozpoczęcia "
               "uczestnictwa";
        QTest::newRow("inside it") << qint64(0) << 2 << QDate(2024, 10, 1) << QDate(2024, 10, 31) << Naklada;
        QTest::newRow("around it") << qint64(0) << 2 << QDate(2024, 8, 1) << QDate(2025, 7, 31) << Naklada;
        // Both ends of a period belong to it: sharing the single day 1 September 2024 is already
        // an overlap, and so is 30 June 2025 in the next row.
        QTest::newRow("across its start")
            << qint64(0) << 2 << QDate(2024, 8, 1) << QDate(2024, 9, 1) << Naklada;
        QTest::newRow("across its end")
            << qint64(0) << 2 << QDate(2025, 6, 30) << QDate(2025, 7, 31) << Naklada;
        // These dates lie inside the stored period, yet pass because the id is the same: a period
        // isn't checked against its own earlier version.
        QTest::newRow("the stored one edited")
            << qint64(10) << 1 << QDate(2024, 9, 2) << QDate(2025, 6, 29) << "";
        QTest::newRow("no group") << qint64(0) << 0 << QDate(2025, 7, 1) << QDate(2025, 8, 31)
                                  << "Proszę wybrać grupę do jakiej będzie uczęszczało dziecko.";
        QTest::newRow("the same days")
            << qint64(0) << 2 << QDate(2024, 9, 1) << QDate(2025, 6, 30) << Naklada;
        // The checks come in this order: the dates, the other periods, the group.
        QTest::newRow("end before start, overlapping, no group")
            << qint64(0) << 0 << QDate(2025, 6, 30) << QDate(2024, 9, 1)
            << "Data wypisania/zakończenia uczestnictwa musi być późniejsza niż data przyjęcia/rozpoczęcia "
               "uczestnictwa";
        QTest::newRow("overlapping, no group")
            << qint64(0) << 0 << QDate(2024, 9, 1) << QDate(2025, 6, 30) << Naklada;
    }

    void przyjecie()
    {
        QFETCH(qint64, id);
        QFETCH(int, grupa);
        QFETCH(QDate, od);
        QFETCH(QDate, do_);
        QFETCH(QString, blad);
        const std::optional<QString> wynik = sprawdzOkresUczestnictwa({id, grupa, od, do_}, {zapisany()});
        // No error becomes an empty string, which matches the empty blad of the accepted rows.
        QCOMPARE(wynik.value_or(QString()), blad);
    }

    void przeniesienie_data()
    {
        QTest::addColumn<QDate>("dzien");
        QTest::addColumn<QString>("blad");
        // The allowed range is one day narrower at each end than the stored period, 1.09.2024 to
        // 30.06.2025. The chosen day is the last in the old group, so choosing 30 June would leave
        // the new period starting on 1 July, after its own end.
        const QString zakres = QStringLiteral(
            "Data zakończenia uczestnictwa/wypisania musi być w zakresie od 2.09.2024 do 29.06.2025");
        QTest::newRow("15 March") << QDate(2025, 3, 15) << "";
        QTest::newRow("the second day") << QDate(2024, 9, 2) << "";
        QTest::newRow("the first day") << QDate(2024, 9, 1) << zakres;
        QTest::newRow("the last day") << QDate(2025, 6, 30) << zakres;
        QTest::newRow("outside") << QDate(2025, 8, 1) << zakres;
    }

    void przeniesienie()
    {
        QFETCH(QDate, dzien);
        QFETCH(QString, blad);
        const CarryOverResult w = przeniesDoGrupy(zapisany(), dzien, 2);
        QCOMPARE(w.blad, blad);
        // A result carries either an error or the pair of periods, never both and never neither.
        // Refused rows stop below, before the optional is dereferenced.
        QCOMPARE(w.przeniesienie.has_value(), blad.isEmpty());
        if (!w.przeniesienie)
            return;
        // For 15 March the old period keeps its id and start and ends that day; the new one has id
        // 0, starts on 16 March and takes over the old end, 30 June 2025.
        const CarryOver &p = *w.przeniesienie;
        QCOMPARE(p.zakonczony.id, qint64(10));
        QCOMPARE(p.zakonczony.idGrupy, 1);
        QCOMPARE(p.zakonczony.od, QDate(2024, 9, 1));
        QCOMPARE(p.zakonczony.do_, dzien);
        QCOMPARE(p.nowy.id, qint64(0));
        QCOMPARE(p.nowy.idGrupy, 2);
        QCOMPARE(p.nowy.od, dzien.addDays(1));
        QCOMPARE(p.nowy.do_, QDate(2025, 6, 30));
        // The two periods meet without a gap or a day in common.
        QVERIFY(!p.zakonczony.nakladaSie(p.nowy));
        // The :: is needed because the test slot of the same name hides the free function inside
        // this class.
        QCOMPARE(::grupaWDniu({p.zakonczony, p.nowy}, dzien), 1);
        QCOMPARE(::grupaWDniu({p.zakonczony, p.nowy}, dzien.addDays(1)), 2);
    }

    void przeniesienieBezGrupy()
    {
        // The day is one accepted above, so the missing group, 0, is the only reason left to
        // refuse.
        QCOMPARE(przeniesDoGrupy(zapisany(), QDate(2025, 3, 15), 0).blad,
                 QStringLiteral("Nie wybrano nowej grupy"));
    }

    void grupaWDniu()
    {
        // The two periods leave July and August 2025 uncovered, so 15 July gives 0, meaning no
        // group. The first two checks use the first and last day of the stored period, which both
        // count as attended.
        const QList<ParticipationPeriod> okresy{zapisany(), {11, 4, QDate(2025, 9, 1), QDate(2026, 6, 30)}};
        QCOMPARE(::grupaWDniu(okresy, QDate(2024, 9, 1)), 1);
        QCOMPARE(::grupaWDniu(okresy, QDate(2025, 6, 30)), 1);
        QCOMPARE(::grupaWDniu(okresy, QDate(2025, 7, 15)), 0);
        QCOMPARE(::grupaWDniu(okresy, QDate(2026, 1, 10)), 4);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included here, after the
// full definition it needs.
FEDMIR_TEST_GUILESS_MAIN(TestOkresUczestnictwa)
#include "test_okresuczestnictwa.moc"
