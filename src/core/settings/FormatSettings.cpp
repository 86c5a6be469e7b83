/*
 * Builds a set of date, time and number formats from a QLocale and converts times to and from
 * text. The time patterns and the ":" separator are fixed here, not taken from the locale. Writing
 * follows LongTimeFormat while reading splits on TimeSeparator, so the two fields must agree for a
 * time to survive the round trip.
 */
#include "FormatSettings.h"

#include <QStringList>

FormatSettings FormatSettings::fromLocale(const QLocale &locale)
{
    FormatSettings f;
    f.locale = locale;
    f.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    f.LongDateFormat = locale.dateFormat(QLocale::LongFormat);
    f.TimeSeparator = QLatin1Char(':');
    f.ShortTimeFormat = QStringLiteral("HH:mm");
    f.LongTimeFormat = QStringLiteral("HH:mm:ss");
    f.DateSeparator = QLatin1Char('.');
    // The first non-letter in the short date pattern becomes the separator: "dd/MM/yyyy" gives
    // "/". A pattern of letters only keeps the dot.
    for (const QChar c : f.ShortDateFormat) {
        if (!c.isLetter()) {
            f.DateSeparator = c;
            break;
        }
    }
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    f.DecimalSeparator = decimal.isEmpty() ? QLatin1Char('.') : decimal.at(0);
    f.ThousandSeparator = group.isEmpty() ? QChar() : group.at(0);
    f.CurrencyString = locale.currencySymbol();
    f.CurrencyDecimals = 2;
    return f;
}

FormatSettings FormatSettings::polish()
{
    return fromLocale(QLocale(QLocale::Polish, QLocale::Poland));
}

QString FormatSettings::timeToString(const QTime &time) const
{
    return time.toString(LongTimeFormat);
}

QTime FormatSettings::stringToTime(const QString &text) const
{
    const QStringList parts = text.trimmed().split(TimeSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return {};
    int values[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const QString part = parts.at(i).trimmed();
        values[i] = part.toInt(&ok);
        // toInt accepts a sign, and the upper-bound checks below would let "-5" through.
        const bool signed_ = part.startsWith(QLatin1Char('-')) || part.startsWith(QLatin1Char('+'));
        if (!ok || signed_)
            return {};
    }
    if (values[0] > 23 || values[1] > 59 || values[2] > 59)
        return {};
    return QTime(values[0], values[1], values[2]);
}
