#pragma once

#include "DanePrzeliczenia.h"
#include "TPrzeliczenieMiesiaca.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"

#include <QElapsedTimer>
#include <optional>

// The units of work of one month's run: every guardian's month runs under a savepoint, so a
// failure undoes exactly that guardian's writes. In the run's own transaction the finished
// guardians are committed together at a guardian's end once `odstepMs` have passed since the
// transaction began (0: after every guardian); the last ones are committed by zakoncz(), at the
// end of the month or when the run stops early. In the caller's transaction nothing is
// committed here.
//
// Before each commit of the run's own transaction the month is read again in that transaction:
// when it has been closed meanwhile (only a closing that went round the month's lock can do it),
// the group is rolled back, its guardians are reported with the closed-month message, and so is
// every guardian after them.
class WorkUnit
{
public:
    // `blad` (when set) is told of every failure as it is added to the result.
    WorkUnit(fdb::Database &db, fdb::Transaction *zewnetrzna, int odstepMs, const CalculationMonth &miesiac,
             CalculationResult &wynik, TPrzeliczenieMiesiaca::GuardianError blad = {});

    fdb::Transaction &tr() { return m_tr; }
    bool wlasnaTransakcja() const { return m_wlasna.has_value(); }

    void rozpocznij();
    // The guardian's month is done: counted once it is committed (or, in the caller's
    // transaction, at once).
    void zatwierdz(const GuardianData &opiekun, int pozycje);
    // The guardian's month failed: its writes are undone and the failure recorded.
    void wycofaj(const GuardianData &opiekun, const QString &komunikat);
    // Commits what is still pending in the run's own transaction.
    void zakoncz();
    // The month was found closed when a group was to be committed.
    bool miesiacZamknietyWTrakcie() const { return m_zamkniety; }
    // A guardian not calculated because of that: reported with the closed-month message.
    void pomin(const GuardianData &opiekun);
    // Drops everything not committed yet (the month could not even be read).
    void porzuc() noexcept;

private:
    struct Oczekujacy
    {
        GuardianData opiekun;
        int pozycje;
    };
    void zatwierdzTransakcje();
    void utracone(const QString &komunikat);
    void blad(const GuardianData &opiekun, const QString &komunikat);

    std::optional<fdb::Transaction> m_wlasna;
    fdb::Transaction &m_tr;
    int m_odstepMs;
    CalculationMonth m_miesiac;
    CalculationResult &m_wynik;
    TPrzeliczenieMiesiaca::GuardianError m_blad;
    fdb::Query m_punkt;
    fdb::Query m_powrot;
    fdb::Query m_zwolnienie;
    QElapsedTimer m_odPoczatku;
    QList<Oczekujacy> m_oczekujacy;
    bool m_zamkniety = false;
};
