#pragma once

#include "Wplaty.h"
#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace fdb {
class Transaction;
}

// The advance as the advance dialog exchanges it.
struct TZaliczka
{
    int ParentID = 0; // the guardian; 0 = to be chosen in the dialog
    Money Amount;
    Money AmountLeft; // POZOSTALO, 0 for a new advance
    Money AmountSpent; // WYDANO, 0 for a new advance
    QString Purpose;
    QDateTime IncomeDate;
};

// An advance as stored (ZALICZKI). WYDANO, POZOSTALO and DATA_ZWROTU come from its issues.
struct AdvanceRecord
{
    int idZaliczki = 0;
    int idOpiekuna = 0;
    Money kwota;
    QString cel;
    QDate dataPrzyjecia;
    QDate dataZwrotu;
    Money wydano;
    Money pozostalo;

    TZaliczka zaliczka() const;
};

// One use of an advance (ZALICZKIWYDANIA): it pays a ledger entry (idFinanse above 0), or it
// returns the advance's rest to the guardian ("Zwrot zaliczki").
struct AdvanceIssueRecord
{
    int idWydania = 0;
    int idZaliczki = 0;
    int idFinanse = 0;
    Money kwota;
    QDate dataRozdysponowania;
    QString opis; // the paid entry's description, or "Zwrot zaliczki"
    QDate dataPrzyjecia; // the advance's
    QString cel; // the advance's purpose
};

struct AdvanceFilter
{
    // Received between these dates, when both are valid.
    QDate od;
    QDate do_;
    bool ukryjRozliczone = false; // POZOSTALO > 0 only
};

// Advances and their issues in the caller's transaction. Every write locks the guardian first
// (ZablokujOpiekuna, GuardianBusyError while another workstation writes the account); refusals
// are RecordRefusedError / RecordInUseError with the Polish text; nothing is written then.
class AdvanceRepository
{
public:
    explicit AdvanceRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // The checks of the advance dialog's OK, each failed one with a line break, in this order:
    // no amount, no purpose, no guardian, less than already spent. Empty when it may be saved.
    static QString sprawdz(const TZaliczka &z);

    // A guardian's advances by the date received, then key.
    QList<AdvanceRecord> list(int idOpiekuna, const AdvanceFilter &filtr = {}) const;
    std::optional<AdvanceRecord> load(int idZaliczki) const;
    // The first advance of the facility something was issued from (the window gallery shows one).
    std::optional<AdvanceRecord> firstWithIssues() const;
    // The guardian's undisposed advances: the sum of POZOSTALO.
    Money pozostale(int idOpiekuna) const;

    // Inserts (idZaliczki 0) or changes an advance: guardian, amount, purpose, date received.
    // The checks above, the amount spent read again under the lock. Returns the key.
    int save(int idZaliczki, const TZaliczka &z);
    // Deletes an advance nothing was issued from; log kind 9.
    void remove(int idZaliczki, const LedgerAuthor &kto);
    // Returns the advance's whole rest to the guardian: one issue of POZOSTALO on `data`.
    void zwroc(int idZaliczki, const QDate &data);

    // The issues that paid a ledger entry, and the issues of an advance (by date).
    QList<AdvanceIssueRecord> issuesOfEntry(int idFinanse) const;
    QList<AdvanceIssueRecord> issuesOfAdvance(int idZaliczki) const;
    // Deletes an issue. One that paid a ledger entry needs ur_KartotekaOpiekunow_FinanseUsuwanieWplat
    // (BrakPrawaError) and is refused when that entry lies in a closed month; the database then
    // gives the amount back to the advance and lowers (or deletes) the entry.
    void removeIssue(int idWydania, const TUzytkownik &op);

private:
    int guardianOf(int idZaliczki) const;
    // The advance with its guardian locked, read under the lock; refused when it is gone.
    AdvanceRecord loadLocked(int idZaliczki) const;
    fdb::Transaction &m_tr;
};
