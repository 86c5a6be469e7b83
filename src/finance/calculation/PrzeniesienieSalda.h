#pragma once

#include "core/Money.h"
#include "core/db/Query.h"
#include "finance/CalculationMonth.h"

class LedgerWriter;

// Carries a guardian's balance of the calculated month into the first day of the next month
// as one entry ("Nadpłata za ..." / "Niedopłata za ..."); a zero balance carries nothing. The
// carry-over written by an earlier run is gone already (LedgerWriter::usunWygenerowane).
class PrzeniesienieSalda
{
public:
    // `planOpiekuna` ends the sum of one guardian's month (GuardianLedgerPlan::clause).
    PrzeniesienieSalda(fdb::Transaction &tr, LedgerWriter &zapis, const QString &planOpiekuna);
    // Returns the balance carried (0 when nothing was written).
    Money przenies(int idOpiekuna, const CalculationMonth &c);

private:
    LedgerWriter &m_zapis;
    fdb::Query m_suma;
};
