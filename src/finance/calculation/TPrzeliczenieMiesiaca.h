#pragma once

#include "attendance/calendar/Kalendarz.h"
#include "finance/CalculationMonth.h"
#include "finance/closing/MonthLock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace fdb {
class Database;
class Transaction;
} // namespace fdb

class GuardianLock;

// How far a progress text reaches: a month of a range, a guardian, or one entry being computed.
enum class ProgressLevel {
    Miesiac,
    Opiekun,
    Pozycja
};

// A guardian whose month could not be calculated; that guardian's month stays as it was.
struct CalculationError
{
    CalculationMonth miesiac;
    int idOpiekuna = 0;
    QString nazwiskoOpiekuna;
    QString komunikat; // the database's (or the closed-month guard's) message
};

struct CalculationResult
{
    int opiekunowie = 0; // guardians calculated and saved
    int pozycje = 0; // ledger entries written by them
    QList<CalculationError> bledy;
    bool przerwane = false; // stopped by przerwij() before every guardian was done

    CalculationResult &operator+=(const CalculationResult &o);
};

// The monthly fee calculation: turns fee assignments, activity enrolments, the attendance
// journal and the days-off calendar into the month's ledger entries, settles open charges from
// advances and carries the month's balance into the next month. Repeatable: a run first deletes
// what an earlier run generated for the guardian and month.
//
// Each guardian's month is one unit of work under a savepoint: a failing statement undoes that
// guardian's month only, never leaving it half deleted and half written; the run reports the
// failure and goes on with the next guardian. Without a transaction of the caller the run
// commits the finished guardians together at the end of a guardian once OdstepZatwierdzania has
// passed since its transaction began (0: after every guardian), and at the end of the month,
// also when it was asked to stop; with the caller's transaction the caller commits.
//
// Everything the run needs comes from its caller: the database (or the caller's transaction)
// and the facility's working week; it reads no settings and no shared transaction, so it may run
// on a thread of its own with an attachment of its own.
//
// Several workstations on one facility: a month is calculated under its MonthLock (the caller's,
// or one the run takes for itself), so a second calculation of the month and its closing are
// refused before anything is written; each guardian's month is written under the guardian's lock
// (GuardianLock), taken first inside the guardian's savepoint, so no payment of that guardian can
// be written meanwhile and the carry-over sums a balance nobody else changes; and in the run's own
// transaction the month is read again before each group of guardians is committed, so a month
// closed meanwhile never gets them.
class TPrzeliczenieMiesiaca
{
public:
    using StatusProc = std::function<void(const QString &tekst, ProgressLevel poziom)>;
    using ProgressProc = std::function<void(int zrobione, int wszystkie)>;
    using GuardianError = std::function<void(const CalculationError &blad)>;

    TPrzeliczenieMiesiaca(fdb::Database &db, const WorkingWeek &tydzien);
    ~TPrzeliczenieMiesiaca();
    TPrzeliczenieMiesiaca(const TPrzeliczenieMiesiaca &) = delete;
    TPrzeliczenieMiesiaca &operator=(const TPrzeliczenieMiesiaca &) = delete;

    // The caller's transaction (none: transactions of the run's own).
    void setTransaction(fdb::Transaction *tr) { fTransaction = tr; }
    // How long the run's own transaction may collect finished guardians before it is committed.
    // Every commit costs several synchronous page writes, so committing every guardian makes a
    // month of a few hundred guardians several times slower on a disk that flushes slowly (the
    // benchmark measures it). By default the finished guardians are committed together once a
    // second: a crash loses at most the last second of finished guardians, which stay exactly as
    // they were before the run (each was written under its savepoint, nothing half-written is
    // ever committed) and are calculated again by the next run.
    static constexpr int DomyslnyOdstepZatwierdzaniaMs = 1000;
    void setOdstepZatwierdzania(int ms) { m_odstepZatwierdzaniaMs = ms; }
    int odstepZatwierdzania() const { return m_odstepZatwierdzaniaMs; }
    bool UzywajTylkoImieniaDziecka() const { return fUzywajTylkoImieniaDziecka; }
    void setUzywajTylkoImieniaDziecka(bool tylkoImie) { fUzywajTylkoImieniaDziecka = tylkoImie; }

    // The current progress text; writing it also hands it to the status receiver at once.
    const QString &StatusPrzetwarzania() const { return fStatusPrzetwarzania; }
    void setStatusPrzetwarzania(const QString &tekst, ProgressLevel poziom = ProgressLevel::Pozycja);
    void setStatusLabel(StatusProc status) { m_status = std::move(status); }
    // Guardians done out of all guardians of the month being calculated.
    void setPostep(ProgressProc postep) { m_postep = std::move(postep); }
    const ProgressProc &postep() const { return m_postep; }
    // Told of every guardian whose month was not calculated, when it is known (the same rows,
    // in the same order, as the result's `bledy`).
    void setBladOpiekuna(GuardianError blad) { m_blad = std::move(blad); }

    // The lock of the months the caller holds for the whole run (PrzeliczanieZakresu takes one for
    // the range); a month it does not cover is locked by PrzeliczMiesiac for its own run.
    void setBlokada(const MonthLock *blokada) { m_blokada = blokada; }
    const MonthLock *blokada() const { return m_blokada; }
    // Who the lock names to a workstation it refuses (by default this computer and program).
    void setStanowisko(const Workstation &kto) { m_stanowisko = kto; }
    const Workstation &stanowisko() const { return m_stanowisko; }

    // A guardian another workstation is writing (a payment being saved) is tried again this often,
    // this long apart, before its month is given up with GuardianBusyError's message.
    static constexpr int ProbyBlokadyOpiekuna = 20;
    static constexpr int OdstepProbBlokadyMs = 100;

    // Asks the run to stop before its next guardian (safe from another thread).
    void przerwij() { m_przerwij = true; }
    // A stop request of the caller's own, asked before every guardian (on the run's thread).
    void setCzyPrzerwac(std::function<bool()> czyPrzerwac) { m_czyPrzerwac = std::move(czyPrzerwac); }
    bool przerwano() const { return m_przerwij || (m_czyPrzerwac && m_czyPrzerwac()); }

    // One month: `aIdOpiekuna` greater than 0 limits the run to that guardian; `aOdDaty` and
    // `aDoDaty` are the first and the last moment of one calendar month. Throws
    // MiesiacZamknietyError when the month is closed, MonthBusyError when another workstation
    // calculates or closes it, fdb::DbError when the month's inputs cannot be read,
    // NieznanyKodError when a fee type or an activity has a code the calculation does not know;
    // no ledger entry is written then.
    CalculationResult PrzeliczMiesiac(int aIdOpiekuna, const QDateTime &aOdDaty, const QDateTime &aDoDaty);
    CalculationResult PrzeliczMiesiac(int aIdOpiekuna, const CalculationMonth &miesiac);

    int IdOpiekuna() const { return fIdOpiekuna; }
    const QDateTime &OdDaty() const { return OdDaty_; }
    const QDateTime &DoDaty() const { return DoDaty_; }

private:
    void usunOkienkaWSwieta(fdb::Transaction &tr, const CalculationMonth &c);
    void zablokujOpiekuna(GuardianLock &blokada, int idOpiekuna);

    fdb::Database &m_db;
    WorkingWeek m_tydzien;
    fdb::Transaction *fTransaction = nullptr;
    int fIdOpiekuna = 0;
    bool fUzywajTylkoImieniaDziecka = false;
    int m_odstepZatwierdzaniaMs = DomyslnyOdstepZatwierdzaniaMs;
    QDateTime OdDaty_;
    QDateTime DoDaty_;
    QString fStatusPrzetwarzania;
    StatusProc m_status;
    ProgressProc m_postep;
    GuardianError m_blad;
    std::function<bool()> m_czyPrzerwac;
    std::atomic<bool> m_przerwij{false};
    const MonthLock *m_blokada = nullptr;
    Workstation m_stanowisko;
};
