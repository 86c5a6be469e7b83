// The exact money type: parsing what the user types, rounding to grosze, proportional
// shares, the Polish display form, and arithmetic that refuses to overflow or divide by zero.

#include "core/Money.h"
#include "support/TestMain.h"

#include <QTest>

#include <limits>

using Rounding = Money::Rounding;

// Runs Money through rows of exact integers, so no floating-point value enters any comparison. The
// raw number is the amount in ten-thousandths of a zloty: 12 zł is 120000 and one grosz is 100.
// Most slots fetch a row, build a Money with fromRaw, fromScaled or parse, and compare the raw or
// displayed result, often under both rounding modes. Arithmetic at the edges of qint64 goes
// through compute(), which turns an operation's name into a call, so that results and expected
// exceptions share one table.
class TestMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void rounded_data();
    void rounded();
    void mulDiv_data();
    void mulDiv();
    void display_data();
    void display();
    void fromScaled_data();
    void fromScaled();
    void toScaled_data();
    void toScaled();
    void checkedArithmetic_data();
    void checkedArithmetic();
};

void TestMoney::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("raw");

    // Built from their codes because in the source they could not be told from an ordinary blank.
    const QString nbsp(QChar(0x00A0));
    const QString narrow(QChar(0x202F));

    QTest::newRow("whole") << "12" << true << qint64(120000);
    QTest::newRow("Polish comma") << "1234,5" << true << qint64(12345000);
    QTest::newRow("dot") << "-12.3" << true << qint64(-123000);
    QTest::newRow("grouped with spaces") << "1 234,50" << true << qint64(12345000);
    QTest::newRow("grouped with no-break spaces")
        << QString("1" + nbsp + "234" + nbsp + "567,89") << true << qint64(12345678900);
    QTest::newRow("grouped with narrow no-break space")
        << QString("1" + narrow + "234,50") << true << qint64(12345000);
    QTest::newRow("currency suffix") << "1 234,50 zł" << true << qint64(12345000);
    QTest::newRow("currency suffix glued") << "12,30zł" << true << qint64(123000);
    QTest::newRow("surrounding blanks") << "  7  " << true << qint64(70000);
    QTest::newRow("plus sign") << "+5,01" << true << qint64(50100);
    QTest::newRow("minus with grouping and currency") << "-1 234,56 zł" << true << qint64(-12345600);
    // The sign leaves no trace: minus zero is the same raw 0 as zero.
    QTest::newRow("minus zero") << "-0,00" << true << qint64(0);
    QTest::newRow("four decimals kept") << "0,1234" << true << qint64(1234);
    QTest::newRow("trailing comma") << "5," << true << qint64(50000);
    // Digits past the fourth decimal: half even.
    QTest::newRow("fifth decimal half, even stays") << "0,12345" << true << qint64(1234);
    // 0,12355 is 1235.5 units; 1235 is odd, so the tie goes to 1236. In the row before, 1234.5
    // stays at the even 1234.
    QTest::newRow("fifth decimal half, odd goes up") << "0,12355" << true << qint64(1236);
    QTest::newRow("fifth decimal half, negative") << "-0,12355" << true << qint64(-1236);
    // 1234.51 units is past the half, so it goes up although 1234 is even; the tie rule applies to
    // an exact half alone.
    QTest::newRow("just over half") << "0,123451" << true << qint64(1235);
    QTest::newRow("just under half") << "0,123449" << true << qint64(1234);
    // 10000.50001 units: the last digit is what lifts it above the tie. Dropping digits after the
    // eighth place would leave an exact half and give 10000.
    QTest::newRow("half at the ninth place counts") << "1,000050001" << true << qint64(10001);
    // Twelve decimals, but the zeros add nothing, so 10000.5 is a true tie and stays at the even
    // 10000.
    QTest::newRow("exact half after many zeros") << "1,000050000000" << true << qint64(10000);
    // 9999.5 units rounds to 10000, so the carry has to pass from the decimals into the whole
    // part.
    QTest::newRow("rounding carries into the whole") << "0,99995" << true << qint64(10000);
    QTest::newRow("largest NUMERIC(18,4)") << "99 999 999 999 999,9999" << true << qint64(999999999999999999);
    // All 22 digits taken as one integer would not fit 64 bits. The result is
    // 123456789012341234.5678 units, rounded up to end in 235.
    QTest::newRow("largest whole with eight decimals")
        << "12345678901234,12345678" << true << qint64(123456789012341235);

    // From here on the texts are refused; their raw value of 0 is a filler that parse() does not
    // compare.
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blank") << "   " << false << qint64(0);
    QTest::newRow("currency alone") << "zł" << false << qint64(0);
    QTest::newRow("letters") << "abc" << false << qint64(0);
    QTest::newRow("digits and letters") << "12a" << false << qint64(0);
    QTest::newRow("two decimal marks") << "1,2,3" << false << qint64(0);
    // A dot is accepted as a decimal mark, never as a thousands separator, so together with a
    // comma it makes two marks.
    QTest::newRow("dot thousands and comma decimals") << "1.234,50" << false << qint64(0);
    QTest::newRow("two signs") << "--1" << false << qint64(0);
    QTest::newRow("sign alone") << "-" << false << qint64(0);
    QTest::newRow("exponent") << "1e3" << false << qint64(0);
    QTest::newRow("sign after the number") << "12-" << false << qint64(0);
    // The raw value would be 10 to the 18th, which still fits qint64; it is refused because it
    // needs a nineteenth digit, not because of overflow.
    QTest::newRow("too big for NUMERIC(18,4)") << "100000000000000" << false << qint64(0);
    // Unicode counts these characters as digits too, but the parser takes ASCII digits only.
    QTest::newRow("full-width digits") << QString::fromUtf8("１２,５０") << false << qint64(0);
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٣٤") << false << qint64(0);
}

void TestMoney::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, raw);
    const std::optional<Money> m = Money::parse(text);
    // A mismatch returns from the slot here, so m is not dereferenced below when parsing gave no
    // value.
    QCOMPARE(m.has_value(), valid);
    if (valid)
        QCOMPARE(m->raw(), raw);
}

void TestMoney::rounded_data()
{
    // Rounding is to whole grosze, so the results are multiples of 100 and the remainder 50 is the
    // tie.
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<qint64>("halfEven");
    QTest::addColumn<qint64>("halfAway");

    QTest::newRow("already whole grosze") << qint64(12300) << qint64(12300) << qint64(12300);
    QTest::newRow("below half") << qint64(12349) << qint64(12300) << qint64(12300);
    QTest::newRow("above half") << qint64(12351) << qint64(12400) << qint64(12400);
    // 122.5 grosze: half even goes to 122, half away from zero to 123. With 123.5 in the next row
    // both modes meet at 124.
    QTest::newRow("half, even below") << qint64(12250) << qint64(12200) << qint64(12300);
    QTest::newRow("half, odd below") << qint64(12350) << qint64(12400) << qint64(12400);
    // Negative amounts mirror the positive ones: half away goes down to -12300, while half even
    // still picks the even 122 grosze.
    QTest::newRow("negative half, even below") << qint64(-12250) << qint64(-12200) << qint64(-12300);
    QTest::newRow("negative half, odd below") << qint64(-12350) << qint64(-12400) << qint64(-12400);
    QTest::newRow("negative below half") << qint64(-12349) << qint64(-12300) << qint64(-12300);
    QTest::newRow("negative above half") << qint64(-12351) << qint64(-12400) << qint64(-12400);
    QTest::newRow("half a grosz") << qint64(50) << qint64(0) << qint64(100);
    // Half even gives a plain 0 here; half away from zero gives a full grosz below zero.
    QTest::newRow("minus half a grosz") << qint64(-50) << qint64(0) << qint64(-100);
    QTest::newRow("one and a half grosze") << qint64(150) << qint64(200) << qint64(200);
    QTest::newRow("zero") << qint64(0) << qint64(0) << qint64(0);
}

void TestMoney::rounded()
{
    QFETCH(qint64, raw);
    QFETCH(qint64, halfEven);
    QFETCH(qint64, halfAway);
    // Called without a mode to pin the default, which must agree with an explicit HalfEven on the
    // next line.
    QCOMPARE(Money::fromRaw(raw).rounded().raw(), halfEven);
    QCOMPARE(Money::fromRaw(raw).rounded(Rounding::HalfEven).raw(), halfEven);
    QCOMPARE(Money::fromRaw(raw).rounded(Rounding::HalfAwayFromZero).raw(), halfAway);
}

void TestMoney::mulDiv_data()
{
    // The result is raw * numerator / denominator, rounded once to a whole raw unit and not to
    // grosze.
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<qint64>("halfEven");
    QTest::addColumn<qint64>("halfAway");

    QTest::newRow("exact") << qint64(1000000) << qint64(3) << qint64(4) << qint64(750000) << qint64(750000);
    QTest::newRow("a third") << qint64(1000000) << qint64(1) << qint64(3) << qint64(333333) << qint64(333333);
    QTest::newRow("two thirds") << qint64(1000000) << qint64(2) << qint64(3) << qint64(666667)
                                << qint64(666667);
    // 350 zł for 7 days of 30: 24500000 / 30 is 816666.67, which gives 816667, or 81,6667 zł.
    QTest::newRow("days of a month") << qint64(3500000) << qint64(7) << qint64(30) << qint64(816667)
                                     << qint64(816667);
    // 5 / 2 is 2.5, so the modes part into 2 and 3; 7 / 2 in the next row is 3.5 and both give 4.
    QTest::newRow("half, even below") << qint64(5) << qint64(1) << qint64(2) << qint64(2) << qint64(3);
    QTest::newRow("half, odd below") << qint64(7) << qint64(1) << qint64(2) << qint64(4) << qint64(4);
    QTest::newRow("negative amount half") << qint64(-5) << qint64(1) << qint64(2) << qint64(-2) << qint64(-3);
    // The rounding follows the sign of the quotient, wherever the minus stands: in the amount, the
    // numerator or the denominator it is -2.5, and with two of them 2.5 again.
    QTest::newRow("negative numerator half")
        << qint64(5) << qint64(-1) << qint64(2) << qint64(-2) << qint64(-3);
    QTest::newRow("negative denominator half")
        << qint64(5) << qint64(1) << qint64(-2) << qint64(-2) << qint64(-3);
    QTest::newRow("both negative half") << qint64(-5) << qint64(1) << qint64(-2) << qint64(2) << qint64(3);
    QTest::newRow("negative odd half") << qint64(-7) << qint64(1) << qint64(2) << qint64(-4) << qint64(-4);
    // The product does not fit 64 bits; the result does.
    QTest::newRow("large intermediate") << qint64(900000000000000000) << qint64(31) << qint64(31)
                                        << qint64(900000000000000000) << qint64(900000000000000000);
    QTest::newRow("zero numerator") << qint64(12345) << qint64(0) << qint64(7) << qint64(0) << qint64(0);
}

void TestMoney::mulDiv()
{
    QFETCH(qint64, raw);
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    QFETCH(qint64, halfEven);
    QFETCH(qint64, halfAway);
    QCOMPARE(Money::fromRaw(raw).mulDiv(numerator, denominator).raw(), halfEven);
    QCOMPARE(Money::fromRaw(raw).mulDiv(numerator, denominator, Rounding::HalfAwayFromZero).raw(), halfAway);
}

void TestMoney::display_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("thousands") << qint64(12345000) << 2 << "1 234,50";
    QTest::newRow("no grouping below a thousand") << qint64(9990000) << 2 << "999,00";
    QTest::newRow("one grosz below zero") << qint64(-100) << 2 << "-0,01";
    QTest::newRow("zero") << qint64(0) << 2 << "0,00";
    // -40 units round to 0 grosze, so the sign has to be decided after rounding, or the text would
    // be "-0,00".
    QTest::newRow("tiny negative shows no sign") << qint64(-40) << 2 << "0,00";
    QTest::newRow("half a grosz, even") << qint64(50) << 2 << "0,00";
    QTest::newRow("one and a half grosze") << qint64(150) << 2 << "0,02";
    // 99999.5 grosze becomes 100000. Grouping before rounding would miss the new thousands group.
    QTest::newRow("rounding carries into a new group") << qint64(9999950) << 2 << "1 000,00";
    QTest::newRow("negative thousands") << qint64(-1000000000) << 2 << "-100 000,00";
    QTest::newRow("millions") << qint64(12345678900000) << 2 << "1 234 567 890,00";
    // Rounding up gives fifteen whole digits, one more than parse() accepts.
    QTest::newRow("largest NUMERIC(18,4)") << qint64(999999999999999999) << 2 << "100 000 000 000 000,00";
    QTest::newRow("largest value") << std::numeric_limits<qint64>::max() << 2 << "922 337 203 685 477,58";
    // The magnitude of the smallest qint64 has no positive counterpart in that type, so a display
    // that simply negated the amount would overflow here.
    QTest::newRow("smallest value") << std::numeric_limits<qint64>::min() << 2 << "-922 337 203 685 477,58";
    QTest::newRow("four decimals") << qint64(12345678) << 4 << "1 234,5678";
    // 2.5 zlote goes to the even 2 and 3.5 in the next row to 4; no comma is written when there
    // are no decimals.
    QTest::newRow("no decimals, half even") << qint64(25000) << 0 << "2";
    QTest::newRow("no decimals, half odd") << qint64(35000) << 0 << "4";
}

void TestMoney::display()
{
    QFETCH(qint64, raw);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    const Money m = Money::fromRaw(raw);
    QCOMPARE(m.toDisplayString(decimals), expected);
    // The currency text has a fixed two decimals, so it is compared for those rows alone. The
    // bounds on raw below leave the three largest amounts out of the read-back, since their text
    // is past what parse() takes.
    if (decimals == 2) {
        QCOMPARE(m.toCurrencyString(), expected + QStringLiteral(" zł"));
        // What is shown reads back as the amount rounded to grosze.
        if (raw > -100000000000000000 && raw < 100000000000000000)
            QCOMPARE(Money::parse(m.toCurrencyString()), std::optional<Money>(m.rounded()));
    }
}

void TestMoney::fromScaled_data()
{
    // An integer with the given number of decimals is brought to four: 12345 with 2 decimals is
    // 123,45 and becomes 1234500.
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("raw");

    QTest::newRow("whole zlote") << qint64(5) << 0 << qint64(50000);
    QTest::newRow("grosze") << qint64(12345) << 2 << qint64(1234500);
    QTest::newRow("negative grosze") << qint64(-1) << 2 << qint64(-100);
    QTest::newRow("own scale") << qint64(12345) << 4 << qint64(12345);
    // With more than four decimals digits are lost and rounding sets in: 123456 with 5 decimals is
    // 12345.6 units, giving 12346.
    QTest::newRow("five decimals, above half") << qint64(123456) << 5 << qint64(12346);
    QTest::newRow("five decimals, half, odd goes up") << qint64(123455) << 5 << qint64(12346);
    QTest::newRow("five decimals, half, even stays") << qint64(123445) << 5 << qint64(12344);
    QTest::newRow("five decimals, negative half") << qint64(-123455) << 5 << qint64(-12346);
    // Half a unit goes to the even 0, and one and a half in the next row to 2.
    QTest::newRow("eight decimals, below a unit") << qint64(5000) << 8 << qint64(0);
    QTest::newRow("eight decimals, one and a half units") << qint64(15000) << 8 << qint64(2);
}

void TestMoney::fromScaled()
{
    QFETCH(qint64, value);
    QFETCH(int, decimals);
    QFETCH(qint64, raw);
    QCOMPARE(Money::fromScaled(value, decimals).raw(), raw);
}

void TestMoney::toScaled_data()
{
    QTest::addColumn<qint64>("raw");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("halfEven");
    QTest::addColumn<qint64>("halfAway");

    // The reverse of fromScaled: 12250 units are 122.5 grosze, so the two modes differ.
    QTest::newRow("to grosze, half even") << qint64(12250) << 2 << qint64(122) << qint64(123);
    QTest::newRow("to grosze, negative half") << qint64(-12250) << 2 << qint64(-122) << qint64(-123);
    QTest::newRow("to zlote") << qint64(25000) << 0 << qint64(2) << qint64(3);
    // Going to more decimals multiplies by 100 and loses nothing, so both modes agree.
    QTest::newRow("to six decimals") << qint64(-12345) << 6 << qint64(-1234500) << qint64(-1234500);
}

void TestMoney::toScaled()
{
    QFETCH(qint64, raw);
    QFETCH(int, decimals);
    QFETCH(qint64, halfEven);
    QFETCH(qint64, halfAway);
    QCOMPARE(Money::fromRaw(raw).toScaled(decimals), halfEven);
    QCOMPARE(Money::fromRaw(raw).toScaled(decimals, Rounding::HalfAwayFromZero), halfAway);
}

namespace {

// Runs the operation a row names. The meaning of b depends on it: a raw amount for sums and
// differences, a plain factor for "*", the numerator for "mulDiv", the divisor for "divRound" and
// the number of decimals for the scale conversions; c is used by "mulDiv" alone.
Money compute(const QString &op, qint64 a, qint64 b, qint64 c)
{
    const Money m = Money::fromRaw(a);
    if (op == QLatin1String("+"))
        return m + Money::fromRaw(b);
    // The in-place operators change their left side, so they work on a copy of the const m.
    if (op == QLatin1String("+=")) {
        Money r = m;
        r += Money::fromRaw(b);
        return r;
    }
    if (op == QLatin1String("-"))
        return m - Money::fromRaw(b);
    if (op == QLatin1String("-=")) {
        Money r = m;
        r -= Money::fromRaw(b);
        return r;
    }
    if (op == QLatin1String("*"))
        return m * b;
    if (op == QLatin1String("negate"))
        return -m;
    if (op == QLatin1String("abs"))
        return m.abs();
    if (op == QLatin1String("mulDiv"))
        return m.mulDiv(b, c);
    // divRound and toScaled give a bare integer; it is wrapped as a raw amount so that each branch
    // returns Money.
    if (op == QLatin1String("divRound"))
        return Money::fromRaw(Money::divRound(a, b, Rounding::HalfEven));
    if (op == QLatin1String("fromZlote"))
        return Money::fromZlote(a);
    if (op == QLatin1String("fromScaled"))
        return Money::fromScaled(a, int(b));
    if (op == QLatin1String("toScaled"))
        return Money::fromRaw(m.toScaled(int(b)));
    // Ends the program, so a misspelt operation in a row cannot pass for an expected exception.
    qFatal("unknown operation");
}

} // namespace

void TestMoney::checkedArithmetic_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("c");
    QTest::addColumn<QString>("error"); // empty: the result fits
    // Compared only when the error is empty; the zeros in the failing rows are fillers.
    QTest::addColumn<qint64>("raw");

    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();

    QTest::newRow("sum at the top fits") << "+" << max - 1 << qint64(1) << qint64(0) << QString() << max;
    QTest::newRow("sum past the top") << "+" << max << qint64(1) << qint64(0) << "overflow" << qint64(0);
    QTest::newRow("sum past the bottom") << "+" << min << qint64(-1) << qint64(0) << "overflow" << qint64(0);
    // Both operands are at the limit, so the sum misses by far more than one.
    QTest::newRow("added in place past the top")
        << "+=" << max << max << qint64(0) << "overflow" << qint64(0);
    QTest::newRow("difference at the bottom fits")
        << "-" << min + 1 << qint64(1) << qint64(0) << QString() << min;
    QTest::newRow("difference past the bottom")
        << "-" << min << qint64(1) << qint64(0) << "overflow" << qint64(0);
    QTest::newRow("difference past the top")
        << "-" << max << qint64(-1) << qint64(0) << "overflow" << qint64(0);
    QTest::newRow("taken in place past the bottom")
        << "-=" << min << max << qint64(0) << "overflow" << qint64(0);
    // The largest value leaves a remainder of 1 when divided by 3, so the product is one below it.
    // One more in the factor, as in the next row, lands two above it.
    QTest::newRow("product fits") << "*" << max / 3 << qint64(3) << qint64(0) << QString() << max / 3 * 3;
    QTest::newRow("product past the top")
        << "*" << max / 3 + 1 << qint64(3) << qint64(0) << "overflow" << qint64(0);
    // The range reaches one further down than up, so the smallest value times -1 has no result;
    // negation and abs() below meet the same limit.
    QTest::newRow("product past the bottom")
        << "*" << min << qint64(-1) << qint64(0) << "overflow" << qint64(0);
    QTest::newRow("negated bottom") << "negate" << min << qint64(0) << qint64(0) << "overflow" << qint64(0);
    QTest::newRow("absolute bottom") << "abs" << min << qint64(0) << qint64(0) << "overflow" << qint64(0);
    // Here the quotient itself, one and a half times the largest value, is out of range, not just
    // the product on the way.
    QTest::newRow("share past the top")
        << "mulDiv" << max << qint64(3) << qint64(2) << "overflow" << qint64(0);
    QTest::newRow("share past the bottom")
        << "mulDiv" << max << qint64(-3) << qint64(2) << "overflow" << qint64(0);
    // The product needs more than 64 bits, but dividing by 7 brings it back to exactly the largest
    // value, so this must not be reported as overflow.
    QTest::newRow("share with a large product fits")
        << "mulDiv" << max << qint64(7) << qint64(7) << QString() << max;
    // A zero amount must not short-cut to 0: the zero denominator is still an error.
    QTest::newRow("share of nothing by zero")
        << "mulDiv" << qint64(0) << qint64(1) << qint64(0) << "division" << qint64(0);
    QTest::newRow("share by zero") << "mulDiv" << qint64(10000) << qint64(3) << qint64(0) << "division"
                                   << qint64(0);
    QTest::newRow("rounded division by zero")
        << "divRound" << qint64(10000) << qint64(0) << qint64(0) << "division" << qint64(0);
    // The first whole number of zlote that overflows: 922337203685478 times 10000 is just past the
    // largest value.
    QTest::newRow("zlote past the top")
        << "fromZlote" << max / 10000 + 1 << qint64(0) << qint64(0) << "overflow" << qint64(0);
    // Two decimals to four multiplies by 100, so one above max / 100 is the first value that
    // fails; toScaled to six decimals below has the same factor.
    QTest::newRow("grosze scale past the top")
        << "fromScaled" << max / 100 + 1 << qint64(2) << qint64(0) << "overflow" << qint64(0);
    QTest::newRow("six decimals past the top")
        << "toScaled" << max / 100 + 1 << qint64(6) << qint64(0) << "overflow" << qint64(0);
}

void TestMoney::checkedArithmetic()
{
    QFETCH(QString, op);
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, c);
    QFETCH(QString, error);
    QFETCH(qint64, raw);
    // Overflow and division by zero are separate exception types, and each row accepts just the
    // one it names.
    if (error == QLatin1String("overflow"))
        QVERIFY_THROWS_EXCEPTION(MoneyOverflowError, compute(op, a, b, c));
    else if (error == QLatin1String("division"))
        QVERIFY_THROWS_EXCEPTION(MoneyDivisionByZeroError, compute(op, a, b, c));
    else
        QCOMPARE(compute(op, a, b, c).raw(), raw);
}

FEDMIR_TEST_APPLESS_MAIN(TestMoney)
#include "test_money.moc"
