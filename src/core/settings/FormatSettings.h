#pragma once

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// The date, time and number formats the settings and the program work with. The patterns are
// Qt's (QLocale/QDateTime format strings). Month and day names come from `locale`.
struct FormatSettings
{
    QLocale locale;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QChar DateSeparator;
    QChar TimeSeparator;
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QString CurrencyString;
    int CurrencyDecimals = 2;

    // The formats of a locale, with ":" as the time separator.
    static FormatSettings fromLocale(const QLocale &locale);
    // The Polish formats (pl_PL): the program's formats whatever the machine's locale is.
    static FormatSettings polish();

    // A time in the long format ("07:30:00").
    QString timeToString(const QTime &time) const;
    // "7:30", "07:30" or "07:30:15" with the time separator; an invalid QTime when the text
    // is not a time.
    QTime stringToTime(const QString &text) const;
};
