/*
 * Turns typed cell values into display text, puts them in order and reads edited input back into
 * typed values. The column kind picks the rules for showing, aligning and editing, while comparing
 * looks only at the types stored in the two variants. Display and editing share one set of date
 * and time patterns, and one test of emptiness serves display, comparing and editing. No state is
 * kept between calls, so they may come in any order.
 */
#include "GridColumn.h"

#include "core/Money.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {
// Used both to write and to parse, so changing a pattern changes what the user must type as well
// as what is shown.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm");
// Seconds are not in the pattern: 07:30:45 is shown as 07:30, and parsing that text back gives
// 07:30:00.
const QString kDateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm");

// Bool counts as integral here, so callers that must tell flags from numbers have to test for Bool
// first.
bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Needs only operator<; two values of which neither is less count as equal.
template<class T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

namespace GridFormat {

// Matches the stored type exactly and converts nothing, so a number or the text "12" is not money.
bool isMoney(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Money>();
}

bool isEmpty(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // In Qt 6 isNull() does not look inside a stored QString, so empty text needs its own test.
    // Zero and text made of spaces are not empty.
    return value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
}

QString displayText(GridColumnKind kind, const QVariant &value, const QString &suffix)
{
    if (isEmpty(value) || kind == GridColumnKind::Flag)
        return {};
    QString text;
    switch (kind) {
    case GridColumnKind::Money:
        if (isMoney(value))
            text = value.value<Money>().toDisplayString();
        else if (isIntegral(value))
            text = Money::fromZlote(value.toLongLong()).toDisplayString();
        else
            text = value.toString();
        break;
    case GridColumnKind::Date:
        text = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().date().toString(kDateFormat)
                                                             : value.toDate().toString(kDateFormat);
        break;
    case GridColumnKind::Time:
        text = value.metaType().id() == QMetaType::QDateTime ? value.toDateTime().time().toString(kTimeFormat)
                                                             : value.toTime().toString(kTimeFormat);
        break;
    case GridColumnKind::DateTime:
        text = value.toDateTime().toString(kDateTimeFormat);
        break;
    case GridColumnKind::Integer:
        // Going through qint64 makes a stored true appear as "1" rather than "true".
        text = isIntegral(value) ? QString::number(value.toLongLong()) : value.toString();
        break;
    case GridColumnKind::Text:
    case GridColumnKind::Flag:
        text = value.toString();
        break;
    }
    // A value that cannot be read as the kind, such as the text "abc" in a date column, ends up as
    // empty text here and must not leave a lone suffix.
    return text.isEmpty() ? text : text + suffix;
}

Qt::Alignment alignment(GridColumnKind kind)
{
    switch (kind) {
    case GridColumnKind::Integer:
    case GridColumnKind::Money:
        return Qt::AlignRight | Qt::AlignVCenter;
    case GridColumnKind::Flag:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

int defaultWidth(GridColumnKind kind)
{
    switch (kind) {
    case GridColumnKind::Text:
        return 160;
    case GridColumnKind::Integer:
        return 70;
    case GridColumnKind::Money:
        return 100;
    case GridColumnKind::Date:
        return 90;
    case GridColumnKind::Time:
        return 60;
    case GridColumnKind::DateTime:
        return 125;
    case GridColumnKind::Flag:
        return 50;
    }
    return 100;
}

GridColumnKind kindOf(const QVariant &value)
{
    if (isMoney(value))
        return GridColumnKind::Money;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return GridColumnKind::Date;
    case QMetaType::QTime:
        return GridColumnKind::Time;
    case QMetaType::QDateTime:
        return GridColumnKind::DateTime;
    // Has to come before the default branch, where isIntegral() would accept a Bool and make it an
    // Integer.
    case QMetaType::Bool:
        return GridColumnKind::Flag;
    default:
        return isIntegral(value) ? GridColumnKind::Integer : GridColumnKind::Text;
    }
}

int compare(const QVariant &a, const QVariant &b, const QCollator *collator)
{
    const bool emptyA = isEmpty(a);
    const bool emptyB = isEmpty(b);
    // Two empty values tie even when one is null and the other is "".
    if (emptyA || emptyB)
        return emptyA == emptyB ? 0 : (emptyA ? -1 : 1);
    if (isMoney(a) && isMoney(b))
        return threeWay(a.value<Money>(), b.value<Money>());
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    if (ta == tb && ta == QMetaType::QDate)
        return threeWay(a.toDate(), b.toDate());
    if (ta == tb && ta == QMetaType::QTime)
        return threeWay(a.toTime(), b.toTime());
    // A date without a time counts as midnight, so 05.03.2024 sorts before 05.03.2024 07:30.
    if ((ta == QMetaType::QDateTime || ta == QMetaType::QDate)
        && (tb == QMetaType::QDateTime || tb == QMetaType::QDate))
        return threeWay(a.toDateTime(), b.toDateTime());
    // Integer pairs are settled before the double branch because a double is exact only up to
    // 2^53: 9007199254740992 and 9007199254740993 would tie there.
    if (isIntegral(a) && isIntegral(b))
        return threeWay(a.toLongLong(), b.toLongLong());
    if ((isIntegral(a) || isFloating(a)) && (isIntegral(b) || isFloating(b)))
        return threeWay(a.toDouble(), b.toDouble());
    const QString sa = a.toString();
    const QString sb = b.toString();
    const int c = collator ? collator->compare(sa, sb) : QString::compare(sa, sb, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::optional<QVariant> fromEdit(GridColumnKind kind, const QVariant &edited)
{
    // Handled before the empty test, so a flag edit gives 0 or 1 and is never refused; an invalid
    // value gives 0.
    if (kind == GridColumnKind::Flag)
        return QVariant(edited.toBool() || edited.toInt() == Qt::Checked ? 1 : 0);
    // Text is kept as typed, spaces included, and only a null variant clears the cell.
    if (kind == GridColumnKind::Text)
        return edited.isNull() ? QVariant() : QVariant(edited.toString());
    // Spaces alone clear the cell too. Without this test they would reach the parsers below and be
    // refused.
    if (isEmpty(edited)
        || (edited.metaType().id() == QMetaType::QString && edited.toString().trimmed().isEmpty()))
        return QVariant();
    const bool isText = edited.metaType().id() == QMetaType::QString;
    const QString text = edited.toString().trimmed();
    switch (kind) {
    case GridColumnKind::Money: {
        if (isMoney(edited))
            return edited;
        if (isIntegral(edited))
            return QVariant::fromValue(Money::fromZlote(edited.toLongLong()));
        const std::optional<Money> m = Money::parse(text);
        if (!m)
            return std::nullopt;
        return QVariant::fromValue(*m);
    }
    case GridColumnKind::Integer: {
        bool ok = false;
        // Typed numbers also pass through their text, so the result is a qint64 whatever came in:
        // 3.0 becomes "3" and is accepted, 2.5 is refused.
        const qint64 v = text.toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    case GridColumnKind::Date: {
        // Text must fit the display pattern and name a real day: "2024-03-05" and "31.02.2024" are
        // both refused.
        const QDate d = isText ? QDate::fromString(text, kDateFormat) : edited.toDate();
        return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    case GridColumnKind::Time: {
        const QTime t = isText ? QTime::fromString(text, kTimeFormat) : edited.toTime();
        return t.isValid() ? std::optional<QVariant>(QVariant(t)) : std::nullopt;
    }
    case GridColumnKind::DateTime: {
        const QDateTime dt = isText ? QDateTime::fromString(text, kDateTimeFormat) : edited.toDateTime();
        return dt.isValid() ? std::optional<QVariant>(QVariant(dt)) : std::nullopt;
    }
    case GridColumnKind::Text:
    case GridColumnKind::Flag:
        break;
    }
    return edited;
}

} // namespace GridFormat
