#pragma once

#include "LedgerItem.h"
#include "core/db/Query.h"
#include "finance/CalculationMonth.h"

#include <QSet>
#include <optional>

namespace fdb {
class Transaction;
}

// The ledger writes of the monthly calculation, as prepared statements kept for the whole run:
// the insert of an entry and the deletions of what an earlier run generated. Every write first
// passes the closed-month guard for the month it touches (asked once per month); the only
// exception is the carry-over into the month let through by dopuscPrzeniesienie().
class LedgerWriter
{
public:
    // `planOpiekuna` ends the deletion of one guardian's entries (GuardianLedgerPlan::clause).
    LedgerWriter(fdb::Transaction &tr, const QString &planOpiekuna);

    // Refuses (MiesiacZamknietyError) a month that is closed; `przeliczenie` words the refusal
    // as the recalculation of that month.
    void sprawdzMiesiac(const CalculationMonth &miesiac, bool przeliczenie = false);
    // Lets the carry-over entries into `miesiac` (type 6: the one written and the one an earlier
    // run wrote) through without asking: the carry-over of a calculated month opens the next
    // month even when that one is closed. Every other write into `miesiac` is still guarded.
    void dopuscPrzeniesienie(const CalculationMonth &miesiac) { m_przeniesienieDo = miesiac.indeks(); }

    // Inserts the entry for the guardian and returns its IDFINANSE. Throws MiesiacZamknietyError
    // when the entry's month is closed (and the entry is not the carry-over let through).
    int dodaj(int idOpiekuna, const LedgerItem &pozycja);

    // What an earlier run of month `c` generated, in one statement: the fee, meal, refund and
    // generated settlement entries of C that are not locked (types 4, 7, 5, 8, and 9 when
    // read-only), the activity charges and refunds of C locked or not (types 2, 3), and the
    // carry-over entries (type 6) of the month after C. None of the month's steps reads what
    // another step deletes here, so deleting all of it first is the same as deleting each part
    // just before its step writes.
    void usunWygenerowane(int idOpiekuna, const CalculationMonth &c);

    int liczbaDodanych() const { return m_dodane; }

private:
    bool przeniesienieDopuszczone(const CalculationMonth &miesiac) const
    {
        return m_przeniesienieDo == miesiac.indeks();
    }

    fdb::Transaction &m_tr;
    fdb::Query m_insert;
    fdb::Query m_usun;
    QSet<int> m_otwarte; // months the guard found open
    std::optional<int> m_przeniesienieDo;
    int m_dodane = 0;
};
