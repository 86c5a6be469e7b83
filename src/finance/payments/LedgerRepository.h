#pragma once

#include "Wplaty.h"
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace fdb {
class Transaction;
}

// A row of a guardian's ledger (FINANSE) as the account window's finance tab shows it.
struct LedgerRow
{
    int idFinanse = 0;
    int idOpiekuna = 0;
    int typOperacji = 0;
    Money kwota;
    QString opis;
    QDate dataOperacji; // DATANALEZNOSCI
    QDate dataRozliczenia; // DATAKSIEGOWANIA
    bool tylkoDoOdczytu = false; // written by the calculation
    bool blokada = false;
    QString opisPrzelewu; // the linked transfer's title

    // A hand-made entry (payment, settlement from advances, refund): edited and deleted by hand.
    bool reczny() const { return !tylkoDoOdczytu; }
    // The entry as the payment dialog edits it.
    ManualEntry wpis() const { return {idOpiekuna, typOperacji, kwota, opis, dataOperacji, dataRozliczenia}; }
};

struct LedgerFilter
{
    bool wgDatyRozliczenia = true; // by DATAKSIEGOWANIA, otherwise by DATANALEZNOSCI
    QDate od; // with both valid: only rows dated in this range
    QDate do_;
    bool ignorujSalda = true; // month carry-overs (type 6) left out
};

// A guardian's ledger, read in the caller's transaction.
class LedgerRepository
{
public:
    explicit LedgerRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // Ordered by the filter's date column, then key.
    QList<LedgerRow> list(int idOpiekuna, const LedgerFilter &filtr = {}) const;
    std::optional<LedgerRow> load(int idFinanse) const;
    // The first hand-made entry of a type in the facility (the window gallery shows one).
    std::optional<LedgerRow> firstManual(int typOperacji) const;

private:
    fdb::Transaction &m_tr;
};
