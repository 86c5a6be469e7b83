// PESEL numbers as the child window reads them: the date and sex they carry, or nothing.
#include "records/children/Pesel.h"
#include "support/TestMain.h"

#include <QTest>

class TestPesel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The tenth digit gives the sex, odd for a boy and even for a girl. Rows without a date carry
    // 0 as a filler that is not compared.
    void odczytaj_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QDate>("data"); // null: the number gives nothing
        QTest::addColumn<int>("plec"); // 0 boy, 1 girl

        QTest::newRow("1900s, boy") << "44051401359" << QDate(1944, 5, 14) << 0;
        QTest::newRow("1900s, girl") << "02070803628" << QDate(1902, 7, 8) << 1;
        QTest::newRow("2000s, girl") << "00300100044" << QDate(2000, 10, 1) << 1;
        // The month carries the century: 32 is 12 plus 20 for the 2000s, 81 is 1 plus 80 for the
        // 1800s.
        QTest::newRow("month 32 is December 20yy") << "02320100019" << QDate(2002, 12, 1) << 0;
        QTest::newRow("month 81 is the 1800s") << "81810101231" << QDate(1881, 1, 1) << 0;
        QTest::newRow("29 February 2000") << "00222900016" << QDate(2000, 2, 29) << 0;
        // Month 42 means February 2100, which is not a leap year. The check digit is right, so the
        // calendar alone rejects it.
        QTest::newRow("29 February 2100 does not exist") << "00422900012" << QDate() << 0;
        QTest::newRow("typed with spaces and dashes") << " 440514-013 59 " << QDate(1944, 5, 14) << 0;
        QTest::newRow("wrong check digit") << "44051401358" << QDate() << 0;
        // Passes the check digit, since the weighted sum is 0; month 00 rejects it.
        QTest::newRow("all zeros") << "00000000000" << QDate() << 0;
        QTest::newRow("ten digits") << "4405140135" << QDate() << 0;
        QTest::newRow("twelve digits") << "440514013590" << QDate() << 0;
        // This row and the next two have correct check digits, so month or day must be what fails.
        QTest::newRow("month 13") << "44131401350" << QDate() << 0;
        QTest::newRow("month 93 (no century)") << "44931401354" << QDate() << 0;
        QTest::newRow("day 32") << "44053201353" << QDate() << 0;
        QTest::newRow("empty") << "" << QDate() << 0;
    }

    void odczytaj()
    {
        QFETCH(QString, tekst);
        QFETCH(QDate, data);
        QFETCH(int, plec);
        const std::optional<Pesel::Dane> d = Pesel::odczytaj(tekst);
        // A null expected date means that no result at all may come back.
        QCOMPARE(d.has_value(), data.isValid());
        if (d) {
            QCOMPARE(d->dataUrodzenia, data);
            QCOMPARE(int(d->plec), plec);
        }
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestPesel)
#include "test_pesel.moc"
