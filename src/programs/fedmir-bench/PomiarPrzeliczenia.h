#pragma once

#include "attendance/calendar/Kalendarz.h"
#include "finance/CalculationMonth.h"

namespace fdb {
class Database;
}

// The benchmark's two measurements on one facility database.
class PomiarPrzeliczenia
{
public:
    struct Wynik
    {
        int opiekunowie = 0;
        int pozycje = 0; // ledger entries the calculation wrote
        int bledy = 0;
        double sekundy = 0;
    };

    // One month for all guardians, as a run without a caller's transaction that commits its own
    // transaction every `odstepMs`.
    static Wynik przeliczenie(fdb::Database &db, const CalculationMonth &miesiac, const WorkingWeek &tydzien,
                              int odstepMs);

    // The floor: the month's inputs read with one plain query per table, then `pozycje` ledger
    // entries inserted in one transaction and committed. The inserted rows are removed again
    // afterwards (not timed). Returns seconds.
    static double podloga(fdb::Database &db, const CalculationMonth &miesiac, int pozycje);
};
