#pragma once

#include "MonthData.h"

#include <functional>

// What every rule of one guardian's month needs besides the row it works on: the month's data,
// how children are named in descriptions, and where progress texts go.
struct CalculationContext
{
    const MonthData &dane;
    bool tylkoImie = false;
    std::function<void(const QString &)> postep;

    QString nazwaDziecka(const ChildData &dziecko) const
    {
        return tylkoImie ? dziecko.imie : dziecko.nazwiskoImie;
    }
    void pokaz(const QString &tekst) const
    {
        if (postep)
            postep(tekst);
    }
};
