#pragma once

#include "CalculationContext.h"

class LedgerWriter;

// The fee step of one guardian (after LedgerWriter::usunWygenerowane): for every active
// child it writes, in this order, the charges of fees paid in advance (for C), the charges
// of fees paid in arrears (for P), the refunds settled in arrears (over P) and the refunds
// settled in advance (over C).
class KrokOplat
{
public:
    static void wykonaj(const CalculationContext &k, LedgerWriter &zapis, int idOpiekuna);
};
