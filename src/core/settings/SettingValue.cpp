/*
 * Converts setting values to and from their stored text. Text that cannot be read ends in fail(),
 * which throws an error quoting it, so callers never get a substitute value.
 */
#include "SettingValue.h"

#include <QTimeZone>

namespace SettingValue {

namespace {

[[noreturn]] void fail(const QString &text, const char *what)
{
    throw SettingConversionError(
        QStringLiteral("Wartość \"%1\" nie jest poprawną wartością %2.").arg(text, QString::fromUtf8(what)));
}

} // namespace

QString fromBool(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool toBool(const QString &text)
{
    bool ok = false;
    // The number is tried first, so "-1" and "7" are both true; words are compared only when that
    // fails.
    const qint64 number = text.toLongLong(&ok);
    if (ok)
        return number != 0;
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    fail(text, "logiczną");
}

QString fromInt(qint64 value)
{
    return QString::number(value);
}

int toInt(const QString &text)
{
    bool ok = false;
    // A number outside the int range fails too: "3000000000" throws here but is read by toInt64.
    const int value = text.toInt(&ok);
    if (!ok)
        fail(text, "całkowitą");
    return value;
}

qint64 toInt64(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        fail(text, "całkowitą");
    return value;
}

QString fromDateTime(const QDateTime &value)
{
    if (!value.date().isValid())
        return {};
    // The wall-clock reading taken as if it were UTC: no zone, no daylight saving.
    const QDateTime asUtc(value.date(), value.time(), QTimeZone::utc());
    return QString::number(asUtc.toSecsSinceEpoch());
}

QDateTime toDateTime(const QString &text)
{
    // Blank text must be caught here, because toInt64 would throw on it.
    if (text.trimmed().isEmpty())
        return {};
    const QDateTime asUtc = QDateTime::fromSecsSinceEpoch(toInt64(text), QTimeZone::utc());
    // Only the date and time are carried over, now as local time: "5400" gives 1970-01-01 01:30 in
    // any zone.
    return QDateTime(asUtc.date(), asUtc.time());
}

} // namespace SettingValue
