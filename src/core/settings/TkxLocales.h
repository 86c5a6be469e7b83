#pragma once

#include "FormatSettings.h"

#include <QString>

// Polish words and formats shared by the whole program.
class TkxLocales
{
public:
    TkxLocales();

    // A copy of the program's formats (Polish, whatever the machine's locale is).
    FormatSettings GetFormatSettings() const { return fFormatSettings; }

    // The Polish plural form for a count: OnePiece for 1, TwoPieces for 2-4, 22-24, 32-34 ...,
    // FivePieces for 0, 5-21, 25-31 ... and for 1 in the last two digits of a larger number.
    // A negative count has no form: the result is an empty text.
    static QString PolishDeclination(const QString &OnePiece, const QString &TwoPieces,
                                     const QString &FivePieces, qint64 Amount);

    // Every "," becomes "." and every space (also the no-break spaces numbers are grouped
    // with) is removed, so a typed or displayed amount can be parsed as a plain number.
    static QString ChangeComasToDots(const QString &aStringToConvert);

    // "styczeń" ... "grudzień" (nominative) for 1-12; empty for anything else.
    static QString MonthName(int month);

private:
    FormatSettings fFormatSettings;
};

// The program's locale object.
TkxLocales &locales();
