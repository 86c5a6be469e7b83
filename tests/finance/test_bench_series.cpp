// The sizes fedmir-bench measures in one run (--children) and its last line over several sizes.
#include "finance/demo/BenchSeries.h"
#include "support/TestMain.h"

#include <QTest>

using Sizes = QList<int>;
using Ratios = QList<double>;

// Checks BenchSeries with two tables: text that becomes a list of sizes, and ratios that become
// one line of text. A row marked wrong carries an empty list that is not compared. One bad item
// rejects the whole text, so "300,,1000" gives no sizes at all.
class TestBenchSeries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rozmiary_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<bool>("poprawne");
        QTest::addColumn<Sizes>("rozmiary");
        QTest::newRow("one size") << "300" << true << Sizes{300};
        QTest::newRow("list") << "300,1000,3000" << true << Sizes{300, 1000, 3000};
        QTest::newRow("smallest first") << "3000,300,1000" << true << Sizes{300, 1000, 3000};
        QTest::newRow("each once") << "1000,300,1000" << true << Sizes{300, 1000};
        QTest::newRow("spaces") << "300, 1000" << true << Sizes{300, 1000};
        QTest::newRow("empty") << "" << false << Sizes{};
        QTest::newRow("empty item") << "300,,1000" << false << Sizes{};
        QTest::newRow("trailing comma") << "300," << false << Sizes{};
        QTest::newRow("zero") << "0" << false << Sizes{};
        QTest::newRow("negative in list") << "300,-5" << false << Sizes{};
        QTest::newRow("not a number") << "300,tysiąc" << false << Sizes{};
        QTest::newRow("decimal") << "300.5" << false << Sizes{};
    }

    void rozmiary()
    {
        QFETCH(QString, tekst);
        QFETCH(bool, poprawne);
        QFETCH(Sizes, rozmiary);
        const std::optional<Sizes> wynik = BenchSeries::parseSizes(tekst);
        QCOMPARE(wynik.has_value(), poprawne);
        // QCOMPARE leaves the method when has_value() differs from poprawne, so the optional is
        // read only when it holds a list.
        if (poprawne)
            QCOMPARE(*wynik, rozmiary);
    }

    void wzrost_data()
    {
        QTest::addColumn<Ratios>("ratios");
        QTest::addColumn<QString>("wiersz");
        // The last ratio divided by the first, with two decimals: 2.5 / 2.0 = 1.25.
        QTest::newRow("two sizes") << Ratios{2.0, 2.5} << "growth 1.25";
        // The largest against the smallest; the sizes between do not count.
        QTest::newRow("three sizes") << Ratios{1.94, 9.0, 3.17} << "growth 1.63";
        // 2.4 / 3.0 = 0.8, padded to two decimals.
        QTest::newRow("falling") << Ratios{3.0, 2.4} << "growth 0.80";
        // A first ratio of zero cannot be a divisor; the line then shows 0.00.
        QTest::newRow("smallest zero") << Ratios{0.0, 2.0} << "growth 0.00";
    }

    void wzrost()
    {
        QFETCH(Ratios, ratios);
        QFETCH(QString, wiersz);
        QCOMPARE(BenchSeries::growthLine(ratios), wiersz);
    }
};

FEDMIR_TEST_APPLESS_MAIN(TestBenchSeries)
#include "test_bench_series.moc"
