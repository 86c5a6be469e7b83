#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>
#include <stdexcept>

// An amount, or a result of arithmetic on amounts, that 64 bits of ten-thousandths cannot hold:
// refused instead of wrapping around.
class MoneyOverflowError : public std::overflow_error
{
public:
    MoneyOverflowError();
};

// A share of an amount with a zero denominator.
class MoneyDivisionByZeroError : public std::domain_error
{
public:
    MoneyDivisionByZeroError();
};

// An exact amount of money in ten-thousandths of a zloty, as NUMERIC(18,4) stores it.
// Never built from a double except through fromDouble, which rounds to the nearest unit.
// Arithmetic is checked: a result out of range throws MoneyOverflowError, a zero denominator
// MoneyDivisionByZeroError.
class Money
{
public:
    enum class Rounding {
        HalfEven,
        HalfAwayFromZero
    };
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 tenThousandths)
    {
        Money m;
        m.m_raw = tenThousandths;
        return m;
    }
    static constexpr Money fromGrosze(qint64 grosze) { return fromRaw(mul(grosze, 100)); }
    static constexpr Money fromZlote(qint64 zlote) { return fromRaw(mul(zlote, Scale)); }
    // A value with any number of decimal places (scale = number of decimals), rounded half even.
    static Money fromScaled(qint64 value, int decimals);
    static Money fromDouble(double value);
    // Parses "1234,5", "1 234,50", "-12.3", "12,30 zł"; nothing when the text is not an amount.
    static std::optional<Money> parse(const QString &text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    // The value at another scale (decimals), rounded as asked; used for parameters of other scales.
    qint64 toScaled(int decimals, Rounding mode = Rounding::HalfEven) const;

    // Rounded to whole grosze (0.01).
    Money rounded(Rounding mode = Rounding::HalfEven) const;
    // amount * numerator / denominator, with the result rounded to the unit (0.0001) as asked;
    // the product may exceed 64 bits, the result may not.
    Money mulDiv(qint64 numerator, qint64 denominator, Rounding mode = Rounding::HalfEven) const;
    constexpr Money operator*(qint64 factor) const { return fromRaw(mul(m_raw, factor)); }

    constexpr Money operator+(Money o) const { return fromRaw(add(m_raw, o.m_raw)); }
    constexpr Money operator-(Money o) const { return fromRaw(sub(m_raw, o.m_raw)); }
    constexpr Money operator-() const { return fromRaw(sub(0, m_raw)); }
    constexpr Money &operator+=(Money o)
    {
        m_raw = add(m_raw, o.m_raw);
        return *this;
    }
    constexpr Money &operator-=(Money o)
    {
        m_raw = sub(m_raw, o.m_raw);
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr Money abs() const { return m_raw < 0 ? -*this : *this; }

    // "1234.5000": four decimals, dot, no grouping (for files and SQL literals).
    QString toPlainString() const;
    // Polish display: "1 234,50" with two decimals (rounded half even) and a no-break-free space group.
    QString toDisplayString(int decimals = 2) const;
    // "1 234,50 zł"
    QString toCurrencyString() const;

    // Rounds value/divisor to an integer as asked; shared by the rounding helpers. A zero divisor
    // throws MoneyDivisionByZeroError.
    static qint64 divRound(qint64 value, qint64 divisor, Rounding mode);

private:
    [[noreturn]] static void overflow();
    static constexpr qint64 add(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_add_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr qint64 sub(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr qint64 mul(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            overflow();
        return r;
    }

    qint64 m_raw = 0;
};

#include <QMetaType>
Q_DECLARE_METATYPE(Money)
