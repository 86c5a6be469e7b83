#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>

// One ledger entry (FINANSE row) the calculation writes; both dates of the row take `data`.
struct LedgerItem
{
    int idDziecka = 0;
    QString opis;
    QDate data;
    Money kwota;
    int typOperacji = 0;
    bool tylkoDoOdczytu = true;
    int kategoria = 0; // stored only when greater than 0, otherwise left null
    int idDzieciOplaty = 0;

    bool operator==(const LedgerItem &) const = default;
};
