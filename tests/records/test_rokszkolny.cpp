// The school year of a settlement month and the school-year period menu.
#include "records/participation/RokSzkolny.h"
#include "support/TestMain.h"

#include <QTest>

class TestRokSzkolny : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // od and do_ are the first and last month of the school year, miesiac and rok the settlement
    // month, and the rest is the expected range and name.
    void rokSzkolny_data()
    {
        QTest::addColumn<int>("od");
        QTest::addColumn<int>("do_");
        QTest::addColumn<int>("miesiac");
        QTest::addColumn<int>("rok");
        QTest::addColumn<QDate>("pierwszy");
        QTest::addColumn<QDate>("ostatni");
        QTest::addColumn<QString>("nazwa");

        // June comes before the first month, 9, so it belongs to the year that began in the
        // previous calendar year, 2023. July is past the last month, 6, and already counts towards
        // the year starting in September 2024.
        QTest::newRow("June: the year that ends")
            << 9 << 6 << 6 << 2024 << QDate(2023, 9, 1) << QDate(2024, 6, 30) << "2023/2024";
        QTest::newRow("July: the year that starts")
            << 9 << 6 << 7 << 2024 << QDate(2024, 9, 1) << QDate(2025, 6, 30) << "2024/2025";
        QTest::newRow("January") << 9 << 6 << 1 << 2025 << QDate(2024, 9, 1) << QDate(2025, 6, 30)
                                 << "2024/2025";
        QTest::newRow("September to August, August")
            << 9 << 8 << 8 << 2024 << QDate(2023, 9, 1) << QDate(2024, 8, 31) << "2023/2024";
        // The year runs from March 2023 to February 2024. Its last day has to follow the length of
        // the month in the closing year, which gives 29 February.
        QTest::newRow("leap February as the last month")
            << 3 << 2 << 1 << 2024 << QDate(2023, 3, 1) << QDate(2024, 2, 29) << "2023/2024";
        // A nursery that works by the calendar year: one year, not twenty-four months.
        QTest::newRow("calendar year, January")
            << 1 << 12 << 1 << 2024 << QDate(2024, 1, 1) << QDate(2024, 12, 31) << "2024";
        QTest::newRow("calendar year, December")
            << 1 << 12 << 12 << 2024 << QDate(2024, 1, 1) << QDate(2024, 12, 31) << "2024";
        QTest::newRow("one month") << 5 << 5 << 5 << 2024 << QDate(2024, 5, 1) << QDate(2024, 5, 31)
                                   << "2024";
        // Neither 0 nor 13 is a month, so the result is the same as in the first row.
        QTest::newRow("settings outside 1-12 count as 9 and 6")
            << 0 << 13 << 6 << 2024 << QDate(2023, 9, 1) << QDate(2024, 6, 30) << "2023/2024";
    }

    void rokSzkolny()
    {
        QFETCH(int, od);
        QFETCH(int, do_);
        QFETCH(int, miesiac);
        QFETCH(int, rok);
        QFETCH(QDate, pierwszy);
        QFETCH(QDate, ostatni);
        QFETCH(QString, nazwa);
        const RokSzkolny rs(od, do_);
        // y is the calendar year in which the school year starts, for example 2023 for June 2024.
        // Both zakres() and nazwa() take that number, and the name is a single year when the range
        // stays within one.
        const int y = rs.rokSzkolny(miesiac, rok);
        QCOMPARE(rs.zakres(y).pierwszyDzien(), pierwszy);
        QCOMPARE(rs.zakres(y).ostatniDzien(), ostatni);
        QCOMPARE(rs.nazwa(y), nazwa);
    }

    void menuOkresow()
    {
        const QList<PeriodMenuItem> menu = okresyRokuSzkolnego(RokSzkolny(9, 6), 6, 2024);
        QStringList tytuly;
        for (const PeriodMenuItem &p : menu)
            tytuly << p.tytul;
        QCOMPARE(tytuly,
                 (QStringList{"Bieżący rok szkolny - 2023/2024", "Poprzedni rok szkolny - 2022/2023",
                              "Następny rok szkolny - 2024/2025", "-",
                              "Pierwszy miesiąc bieżącego roku szkolnego", "Bieżący rok szkolny, bez wakacji",
                              "Bieżący rok szkolny od drugiego miesiąca, bez wakacji", "Przyszłe wakacje",
                              "Poprzednie wakacje"}));
        // The tag of this item is the starting year, while the items after the separator carry the
        // fixed numbers 1 to 5.
        QCOMPARE(menu[0].tag, 2023);
        // The fields are first month, last month, first year and last year.
        QCOMPARE(menu[0].zakres, (TWybranyZakresDat{9, 6, 2023, 2024}));
        QCOMPARE(menu[1].zakres, (TWybranyZakresDat{9, 6, 2022, 2023}));
        QCOMPARE(menu[2].zakres, (TWybranyZakresDat{9, 6, 2024, 2025}));
        QVERIFY(menu[3].separator());
        QCOMPARE(menu[4].zakres, (TWybranyZakresDat{9, 9, 2023, 2023}));
        QCOMPARE(menu[5].zakres, (TWybranyZakresDat{9, 6, 2023, 2024}));
        // Starts one month after the school year does, October instead of September, and ends with
        // it.
        QCOMPARE(menu[6].zakres, (TWybranyZakresDat{10, 6, 2023, 2024}));
        // The coming summer follows the end of 2023/2024, so it falls in 2024; the previous one
        // came before its start, in 2023.
        QCOMPARE(menu[7].zakres, (TWybranyZakresDat{7, 8, 2024, 2024}));
        QCOMPARE(menu[8].zakres, (TWybranyZakresDat{7, 8, 2023, 2023}));
        QCOMPARE((QList<int>{menu[4].tag, menu[5].tag, menu[6].tag, menu[7].tag, menu[8].tag}),
                 (QList<int>{1, 2, 3, 4, 5}));
    }

    void menuRokuKalendarzowego()
    {
        // The school-year items follow the settings; the fixed items keep their months.
        const QList<PeriodMenuItem> menu = okresyRokuSzkolnego(RokSzkolny(1, 12), 3, 2024);
        QCOMPARE(menu[0].tytul, QStringLiteral("Bieżący rok szkolny - 2024"));
        QCOMPARE(menu[0].zakres, (TWybranyZakresDat{1, 12, 2024, 2024}));
        QCOMPARE(menu[1].zakres, (TWybranyZakresDat{1, 12, 2023, 2023}));
        // The item for the first month stays on September even though this year starts in January;
        // only its calendar year, 2024, comes from the settings and the settlement month.
        QCOMPARE(menu[4].zakres, (TWybranyZakresDat{9, 9, 2024, 2024}));
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestRokSzkolny)
#include "test_rokszkolny.moc"
