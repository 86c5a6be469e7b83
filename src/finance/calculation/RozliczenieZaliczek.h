#pragma once

#include "core/Money.h"
#include "core/db/Query.h"
#include "finance/CalculationMonth.h"

class LedgerWriter;

// Settles open charges from a guardian's unspent advances: every assignment marked to be paid
// from advances that covers the month and whose all-time balance is a debt gets a settlement
// entry (type 9) booked on the month's last day, paid by issues of the advances, oldest first.
class RozliczenieZaliczek
{
public:
    RozliczenieZaliczek(fdb::Transaction &tr, LedgerWriter &zapis);

    // Months from `od` to `do_` (in a run: the calculated month only). Returns the amount settled.
    Money rozlicz(int idOpiekuna, const CalculationMonth &od, const CalculationMonth &do_);

private:
    struct Zaliczka
    {
        int id;
        Money pozostalo;
    };
    Money rozliczMiesiac(int idOpiekuna, const CalculationMonth &m, Money &dostepne);
    void wydaj(int idOpiekuna, Money kwota, int idFinanse, const QDate &data);

    LedgerWriter &m_zapis;
    fdb::Query m_suma;
    fdb::Query m_salda;
    fdb::Query m_zaliczki;
    fdb::Query m_wydanie;
    QList<Zaliczka> m_dostepne;
    bool m_wczytane = false;
};
