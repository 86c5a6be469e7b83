#pragma once

#include "core/Money.h"
#include "core/db/Query.h"
#include "finance/TMiesiac.h"

class TZapisFinansow;

// Carries a guardian's balance of the calculated month into the first day of the next month
// as one entry ("Nadpłata za ..." / "Niedopłata za ..."); a zero balance carries nothing. The
// carry-over written by an earlier run is gone already (TZapisFinansow::usunWygenerowane).
class PrzeniesienieSalda
{
public:
    PrzeniesienieSalda(fdb::Transaction &tr, TZapisFinansow &zapis);
    // Returns the balance carried (0 when nothing was written).
    Money przenies(int idOpiekuna, const TMiesiac &c);

private:
    TZapisFinansow &m_zapis;
    fdb::Query m_suma;
};
