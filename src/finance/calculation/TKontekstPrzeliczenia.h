#pragma once

#include "TDaneMiesiaca.h"

#include <functional>

// What every rule of one guardian's month needs besides the row it works on: the month's data,
// how children are named in descriptions, and where progress texts go.
struct TKontekstPrzeliczenia
{
    const TDaneMiesiaca &dane;
    bool tylkoImie = false;
    std::function<void(const QString &)> postep;

    QString nazwaDziecka(const TDzieckoDane &dziecko) const
    {
        return tylkoImie ? dziecko.imie : dziecko.nazwiskoImie;
    }
    void pokaz(const QString &tekst) const
    {
        if (postep)
            postep(tekst);
    }
};
