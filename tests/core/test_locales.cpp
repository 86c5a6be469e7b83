// Polish plural forms, month names and the formats the settings are read with.
#include "core/settings/FormatSettings.h"
#include "core/settings/TkxLocales.h"
#include "support/TestMain.h"

#include <QTest>

// Checks the Polish text helpers of TkxLocales and the time parsing and formatting of
// FormatSettings against fixed expected values. Plural forms, comma replacement and time parsing
// run from data rows, where each _data slot feeds the slot of the same name; month names and
// formats are checked directly. Refused input is expected to give an empty string or an invalid
// QTime, not an error.
class TestLocales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void polishDeclination_data();
    void polishDeclination();
    void changeComasToDots_data();
    void changeComasToDots();
    void monthNames();
    void formats();
    void stringToTime_data();
    void stringToTime();
};

void TestLocales::polishDeclination_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("word");

    const QString one = QStringLiteral(" mail oczekuje");
    const QString two = QStringLiteral(" maile oczekują");
    const QString five = QStringLiteral(" maili oczekuje");
    QTest::newRow("0") << qint64(0) << five;
    QTest::newRow("1") << qint64(1) << one;
    QTest::newRow("2") << qint64(2) << two;
    QTest::newRow("3") << qint64(3) << two;
    QTest::newRow("4") << qint64(4) << two;
    QTest::newRow("5") << qint64(5) << five;
    // The last digit alone does not choose the form: 12 and 112 end in 2 but take the third form,
    // while 22, 102 and 122 take the second.
    QTest::newRow("12") << qint64(12) << five;
    // The singular belongs to the count 1 itself; 21, 101 and 201 end in 1 and take the third
    // form.
    QTest::newRow("21") << qint64(21) << five;
    QTest::newRow("22") << qint64(22) << two;
    QTest::newRow("25") << qint64(25) << five;
    QTest::newRow("100") << qint64(100) << five;
    QTest::newRow("101") << qint64(101) << five;
    QTest::newRow("102") << qint64(102) << two;
    QTest::newRow("111") << qint64(111) << five;
    QTest::newRow("112") << qint64(112) << five;
    QTest::newRow("122") << qint64(122) << two;
    QTest::newRow("201") << qint64(201) << five;
    QTest::newRow("1004") << qint64(1004) << two;
    QTest::newRow("negative has no form") << qint64(-3) << QString();
}

void TestLocales::polishDeclination()
{
    QFETCH(qint64, count);
    QFETCH(QString, word);
    // The forms go in the order for 1, for 2 to 4 and for 5, each with its leading blank, and must
    // stay the same texts as in the data slot.
    const QString result = TkxLocales::PolishDeclination(QStringLiteral(" mail oczekuje"),
                                                         QStringLiteral(" maile oczekują"),
                                                         QStringLiteral(" maili oczekuje"), count);
    QCOMPARE(result, word);
}

void TestLocales::changeComasToDots_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");

    QTest::newRow("decimal comma") << QStringLiteral("12,50") << QStringLiteral("12.50");
    QTest::newRow("typed grouping") << QStringLiteral("1 234,5") << QStringLiteral("1234.5");
    // The no-break space is written as an escape because it looks like a plain blank in the
    // source; both kinds are dropped from the number.
    QTest::newRow("displayed grouping") << QString::fromUtf8("1\u00A0234,50") << QStringLiteral("1234.50");
    // The text is converted without being judged as a number, so 1.2.3 comes back although it is
    // none.
    QTest::newRow("every comma") << QStringLiteral("1,2,3") << QStringLiteral("1.2.3");
    QTest::newRow("already plain") << QStringLiteral("-7.25") << QStringLiteral("-7.25");
    QTest::newRow("empty") << QString() << QString();
}

void TestLocales::changeComasToDots()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QCOMPARE(TkxLocales::ChangeComasToDots(input), output);
}

void TestLocales::monthNames()
{
    const QStringList expected = {
        QStringLiteral("styczeń"),     QStringLiteral("luty"),     QStringLiteral("marzec"),
        QStringLiteral("kwiecień"),    QStringLiteral("maj"),      QStringLiteral("czerwiec"),
        QStringLiteral("lipiec"),      QStringLiteral("sierpień"), QStringLiteral("wrzesień"),
        QStringLiteral("październik"), QStringLiteral("listopad"), QStringLiteral("grudzień")};
    // Months count from 1 and the list from 0, hence m - 1; the numbers just outside, 0 and 13,
    // must give an empty name.
    for (int m = 1; m <= 12; ++m)
        QCOMPARE(TkxLocales::MonthName(m), expected.at(m - 1));
    QVERIFY(TkxLocales::MonthName(0).isEmpty());
    QVERIFY(TkxLocales::MonthName(13).isEmpty());
}

void TestLocales::formats()
{
    // Polish whatever the machine's locale is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The default locale set above stays in force for the slots that run after this one.
    const FormatSettings f = TkxLocales().GetFormatSettings();
    QCOMPARE(f.TimeSeparator, QLatin1Char(':'));
    QCOMPARE(f.DecimalSeparator, QLatin1Char(','));
    QCOMPARE(f.DateSeparator, QLatin1Char('.'));
    QCOMPARE(f.CurrencyString, QStringLiteral("zł"));
    QCOMPARE(f.CurrencyDecimals, 2);
    // The hour is padded to two digits and the seconds are written even when they are zero.
    QCOMPARE(f.timeToString(QTime(7, 30)), QStringLiteral("07:30:00"));
    // The standalone name is the nominative; the form used inside a Polish date would be
    // "września".
    QCOMPARE(f.locale.standaloneMonthName(9), QStringLiteral("wrzesień"));
}

void TestLocales::stringToTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");

    QTest::newRow("default free hours") << QStringLiteral("08:00") << QTime(8, 0);
    QTest::newRow("long format") << QStringLiteral("07:30:00") << QTime(7, 30);
    QTest::newRow("one digit hour") << QStringLiteral("7:05") << QTime(7, 5);
    QTest::newRow("seconds kept") << QStringLiteral("13:00:15") << QTime(13, 0, 15);
    QTest::newRow("hour too big") << QStringLiteral("24:00") << QTime();
    QTest::newRow("minutes too big") << QStringLiteral("12:60") << QTime();
    // The colon is required: four digits are not split into hours and minutes.
    QTest::newRow("no separator") << QStringLiteral("0800") << QTime();
    QTest::newRow("word") << QStringLiteral("rano") << QTime();
    QTest::newRow("negative") << QStringLiteral("-1:00") << QTime();
    // A part left empty makes the whole time invalid; it is not read as zero minutes.
    QTest::newRow("empty part") << QStringLiteral("8:") << QTime();
}

void TestLocales::stringToTime()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    const QTime parsed = FormatSettings::polish().stringToTime(text);
    // Validity is compared first, so a refused text that parses after all fails here; the value
    // matters only for rows with a valid time.
    QCOMPARE(parsed.isValid(), time.isValid());
    if (time.isValid())
        QCOMPARE(parsed, time);
}

FEDMIR_TEST_GUILESS_MAIN(TestLocales)
#include "test_locales.moc"
