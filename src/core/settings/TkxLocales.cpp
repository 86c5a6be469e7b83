/*
 * Picks Polish plural forms, cleans up number texts and names months, and keeps one shared object
 * with the Polish formats.
 */
#include "TkxLocales.h"

TkxLocales::TkxLocales() : fFormatSettings(FormatSettings::polish())
{ }

QString TkxLocales::PolishDeclination(const QString &OnePiece, const QString &TwoPieces,
                                      const QString &FivePieces, qint64 Amount)
{
    if (Amount < 0)
        return {};
    // From 102 up only the last two digits count: 102 gives 2 and TwoPieces, 112 gives 12 and
    // FivePieces. 101 stays whole and gets FivePieces from its last digit.
    const qint64 a = Amount < 102 ? Amount : Amount % 100;
    // Both 1 and 201 arrive here as 1, but only the former is singular.
    if (a == 1)
        return Amount == 1 ? OnePiece : FivePieces;
    if (a == 0 || (a >= 5 && a <= 21))
        return FivePieces;
    if (a >= 2 && a <= 4)
        return TwoPieces;
    // 22-101
    const qint64 last = a % 10;
    return (last >= 2 && last <= 4) ? TwoPieces : FivePieces;
}

QString TkxLocales::ChangeComasToDots(const QString &aStringToConvert)
{
    QString result;
    result.reserve(aStringToConvert.size());
    for (const QChar c : aStringToConvert) {
        if (c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F))
            continue;
        result += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    return result;
}

QString TkxLocales::MonthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QLocale(QLocale::Polish, QLocale::Poland).standaloneMonthName(month, QLocale::LongFormat);
}

TkxLocales &locales()
{
    static TkxLocales locales;
    return locales;
}
