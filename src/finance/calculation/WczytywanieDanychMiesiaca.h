#pragma once

#include "MonthData.h"
#include "core/facility/TydzienPracy.h"

namespace fdb {
class Transaction;
}

// Reads the inputs of one calculated month with one query per table: the guardians, their
// active children with assignments, group participation, journal and refund marks of P and C,
// which guardians have advances, the fee types, activities with their terms and cancellations,
// groups and the calendar.
// `idOpiekuna` greater than 0 limits the guardian-bound rows to that guardian; `tydzien` is the
// facility's working week, read by the caller before the run. A code of a fee type or an
// activity that the calculation does not know throws NieznanyKodError.
class WczytywanieDanychMiesiaca
{
public:
    static std::unique_ptr<MonthData> wczytaj(fdb::Transaction &tr, const CalculationMonth &biezacy,
                                              int idOpiekuna, const WorkingWeek &tydzien);
};
