/*
 * Converts exact amounts, held as 64-bit counts of ten-thousandths, to and from other scales,
 * doubles and text, and computes rounded shares of them. A change of scale multiplies through the
 * checked mul when decimals are gained and goes through divRound when they are lost. mulDiv rounds
 * by the same rules but on a 128-bit product. A result that mul or mulDiv cannot fit into 64 bits
 * throws through overflow().
 */
#include "Money.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

MoneyOverflowError::MoneyOverflowError() : std::overflow_error("Kwota przekracza dopuszczalny zakres.")
{ }

MoneyDivisionByZeroError::MoneyDivisionByZeroError() : std::domain_error("Dzielenie kwoty przez zero.")
{ }

void Money::overflow()
{
    throw MoneyOverflowError();
}

// Truncates first, then moves one unit away from zero if the remainder calls for it. With 25 / 10,
// q is 2 and r is 5, an exact tie: HalfEven keeps 2, HalfAwayFromZero gives 3. With -35 / 10, q is
// -3, which is odd, so both modes give -4.
qint64 Money::divRound(qint64 value, qint64 divisor, Rounding mode)
{
    if (divisor == 0)
        throw MoneyDivisionByZeroError();
    // Makes the divisor positive so the tie test can compare it directly with twice the remainder;
    // the checked sub refuses a value that has no negative.
    if (divisor < 0) {
        value = sub(0, value);
        divisor = sub(0, divisor);
    }
    qint64 q = value / divisor;
    qint64 r = value % divisor; // same sign as value
    if (r == 0)
        return q;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    // The sign comes from value, because a quotient truncated to 0 has lost it.
    const int sign = value < 0 ? -1 : 1;
    bool up;
    if (twice > divisor)
        up = true;
    else if (twice < divisor)
        up = false;
    else
        up = (mode == Rounding::HalfAwayFromZero) || (q % 2 != 0);
    return up ? q + sign : q;
}

Money Money::fromScaled(qint64 value, int decimals)
{
    if (decimals == 4)
        return fromRaw(value);
    if (decimals < 4) {
        qint64 f = 1;
        for (int i = decimals; i < 4; ++i)
            f *= 10;
        // 1234 with 2 decimals gets f = 100 and becomes raw 123400, that is 12.34.
        return fromRaw(mul(value, f));
    }
    qint64 d = 1;
    for (int i = 4; i < decimals; ++i)
        d *= 10;
    return fromRaw(divRound(value, d, Rounding::HalfEven));
}

qint64 Money::toScaled(int decimals, Rounding mode) const
{
    if (decimals >= 4) {
        qint64 f = 1;
        for (int i = 4; i < decimals; ++i)
            f = mul(f, 10);
        return mul(m_raw, f);
    }
    qint64 d = 1;
    for (int i = decimals; i < 4; ++i)
        d *= 10;
    return divRound(m_raw, d, mode);
}

Money Money::fromDouble(double value)
{
    // std::round takes halves away from zero. The range is tested before the cast, since
    // converting a double that does not fit is undefined.
    const double units = std::round(value * double(Scale));
    // 2^63 is exact as a double; anything from it up (or NaN) has no 64-bit value.
    if (!(units >= -9223372036854775808.0 && units < 9223372036854775808.0))
        overflow();
    return fromRaw(qint64(units));
}

std::optional<Money> Money::parse(const QString &input)
{
    QString t = input.trimmed();
    if (t.endsWith(QStringLiteral("zł")))
        t.chop(2);
    // Spaces go wherever they stand, both group separators and the one left before a removed "zł":
    // "1 234,50 zł" ends up as "1234.50".
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.remove(QChar(0x202F));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d+)(?:\\.(\\d*))?$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(2);
    const QString frac = m.captured(3);
    // Fourteen digits times Scale stay below 10^18, so the sum that follows fits in 64 bits.
    if (whole.size() > 14)
        return std::nullopt;
    // The first four decimals are exact; the digits past them are rounded half even, like any
    // other conversion to money. They are compared as text, so no number of them can overflow.
    qint64 raw = whole.toLongLong() * Scale + frac.left(4).leftJustified(4, QLatin1Char('0')).toLongLong();
    if (frac.size() > 4) {
        const int first = frac.at(4).digitValue();
        bool moreAfterHalf = false;
        for (const QChar c : QStringView(frac).mid(5))
            moreAfterHalf = moreAfterHalf || c != QLatin1Char('0');
        // "0.00015" has raw 1 and an exact half after it, so it rounds to 2, while "0.00005" stays
        // at the even 0 and "0.000051" rises to 1.
        if (first > 5 || (first == 5 && (moreAfterHalf || raw % 2 != 0)))
            ++raw;
    }
    // The sign is applied after rounding, so negative texts round as mirror images of positive
    // ones.
    Money r = fromRaw(raw);
    if (m.captured(1) == QLatin1String("-"))
        r = -r;
    return r;
}

Money Money::rounded(Rounding mode) const
{
    // Raw 12350 is 123 and a half grosze, which half even takes to 124 and so to raw 12400.
    return fromRaw(mul(divRound(m_raw, 100, mode), 100));
}

Money Money::mulDiv(qint64 numerator, qint64 denominator, Rounding mode) const
{
    if (denominator == 0)
        throw MoneyDivisionByZeroError();
    // 128-bit intermediate so that rate * days never overflows.
    const __int128 p = static_cast<__int128>(m_raw) * numerator;
    __int128 q = p / denominator;
    __int128 r = p % denominator;
    if (r != 0) {
        __int128 ar = r < 0 ? -r : r;
        __int128 ad = denominator < 0 ? -denominator : denominator;
        // Taken from the operands, not from q, which may have been truncated to 0.
        const bool negative = (p < 0) != (denominator < 0);
        bool up;
        if (2 * ar > ad)
            up = true;
        else if (2 * ar < ad)
            up = false;
        else
            up = mode == Rounding::HalfAwayFromZero || (q % 2 != 0);
        if (up)
            q += negative ? -1 : 1;
    }
    if (q < std::numeric_limits<qint64>::min() || q > std::numeric_limits<qint64>::max())
        overflow();
    return fromRaw(static_cast<qint64>(q));
}

QString Money::toPlainString() const
{
    // The sign is written separately because the whole part of -0.5 is 0 and would lose it.
    const qint64 a = m_raw < 0 ? -m_raw : m_raw;
    return QStringLiteral("%1%2.%3")
        .arg(m_raw < 0 ? QStringLiteral("-") : QString())
        .arg(a / Scale)
        .arg(a % Scale, 4, 10, QLatin1Char('0'));
}

QString Money::toDisplayString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    qint64 v = toScaled(decimals, Rounding::HalfEven);
    // Tested after rounding, so an amount that rounds to zero shows no minus.
    const bool neg = v < 0;
    if (neg)
        v = -v;
    qint64 pow = 1;
    for (int i = 0; i < decimals; ++i)
        pow *= 10;
    QString whole = QString::number(v / pow);
    // Working from the right keeps the remaining positions valid: "1234567" becomes "1234 567",
    // then "1 234 567".
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(' '));
    QString s = (neg ? QStringLiteral("-") : QString()) + whole;
    if (decimals > 0)
        s += QLatin1Char(',') + QStringLiteral("%1").arg(v % pow, decimals, 10, QLatin1Char('0'));
    return s;
}

QString Money::toCurrencyString() const
{
    return toDisplayString(2) + QStringLiteral(" zł");
}
