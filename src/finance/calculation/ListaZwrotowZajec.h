#pragma once

#include "core/Money.h"

#include <QList>
#include <QString>

// One tier of an activity's extended refund: tier i applies when i dates were missed in a month
// (the last tier also to any larger number). Type "%" is a percentage of the missed dates'
// value; any other type is a fixed total for the month.
struct TZajeciaDodatkoweZwrot
{
    Money WartoscZwrotu;
    QString SposobZwrotu;

    bool procentowy() const { return SposobZwrotu == QLatin1String("%"); }
    bool operator==(const TZajeciaDodatkoweZwrot &) const = default;
};

// The text form of a tier list: tiers separated by ";", each "amount^type" with the amount
// written with two decimals and "." ("50.00^%;100.00^%"). The empty text is the empty list.
class ListaZwrotowZajec
{
public:
    // Empty entries (a trailing ";") are skipped; an amount that is not a number counts as 0.
    static QList<TZajeciaDodatkoweZwrot> zTekstu(const QString &tekst);
    static QString naTekst(const QList<TZajeciaDodatkoweZwrot> &zwroty);
};
