#pragma once

#include "core/db/Transaction.h"
#include "core/facility/Workstation.h"

#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

namespace fdb {
class Database;
}

// What the holder of a month does with it.
enum class MonthWork {
    Calculation, // a calculation of the month is running
    Closing // the month is being closed
};

// What holds a month, as the monitoring tables show its transaction's context variable.
struct MonthHolder
{
    MonthWork work = MonthWork::Calculation;
    Workstation who;
};

// A month another transaction holds (a calculation running, or a closing being written); what
// was asked for was refused before anything was written. message():
//   "Miesiąc marzec 2024 jest właśnie przeliczany na innym stanowisku (komputer: ..., program:
//   ..., operator: ...)." ("zamykany" for a closing, "przeliczany lub zamykany" when the holder
//   did not say), then for a refused calculation " Przeliczanie nie zostało rozpoczęte; spróbuj
//   ponownie, gdy tamto stanowisko skończy pracę z tym miesiącem." and for a refused closing
//   " Miesiąc nie został zamknięty; spróbuj ponownie, gdy tamto stanowisko skończy pracę z tym
//   miesiącem."
class MonthBusyError : public std::runtime_error
{
public:
    MonthBusyError(int month, int year, MonthWork refused, std::optional<MonthHolder> holder);
    int month() const { return m_month; }
    int year() const { return m_year; }
    MonthWork refused() const { return m_refused; }
    const std::optional<MonthHolder> &holder() const { return m_holder; }
    const QString &message() const { return m_message; }

private:
    int m_month;
    int m_year;
    MonthWork m_refused;
    std::optional<MonthHolder> m_holder;
    QString m_message;
};

// One calculation of a month at a time. The lock is the month's row of ZAMKNIETE_MIESIACE,
// inserted in a transaction of the lock's own that is never committed: every other transaction
// still reads the month as open (it sees committed rows only), while the table's unique key makes
// another lock of the month, and a closing of it, fail at once (every transaction is NOWAIT).
// The lock ends when its transaction is rolled back: by release(), by the destructor, and by the
// engine when the program's attachment ends, also when the program is killed. Commits of other
// transactions (the calculation's groups of guardians) do not touch it.
//
// The transaction also carries, as a context variable that the monitoring tables show to other
// attachments, what the holder does and who it is, so that a refused workstation is told.
class MonthLock
{
public:
    explicit MonthLock(fdb::Database &db);
    ~MonthLock();
    MonthLock(const MonthLock &) = delete;
    MonthLock &operator=(const MonthLock &) = delete;

    // Takes every month from `from`'s month to `to`'s month that is not closed (a closed month
    // needs no lock: it stays closed). Throws MonthBusyError (`work` says what was refused) when
    // another transaction holds one of them; nothing is held then. A lock held before is released
    // first.
    void lock(const QDate &from, const QDate &to, MonthWork work, const Workstation &who);
    void release() noexcept;
    bool isHeld() const { return m_tr.isActive(); }
    // Whether `date`'s month lies in the held range (locked, or closed when it was taken).
    bool covers(const QDate &date) const;

private:
    fdb::Transaction m_tr;
    int m_first = 0; // month indexes (year * 12 + month - 1) of the range held
    int m_last = -1;
};

// Marks `tr` as working on the months from `from` to `to` (MonthLock's context variable); a
// transaction that writes a month's row of ZAMKNIETE_MIESIACE calls it first.
void markMonthWork(fdb::Transaction &tr, const QDate &from, const QDate &to, MonthWork work,
                   const Workstation &who);

// Writes the month's row of ZAMKNIETE_MIESIACE in `tr` (after markMonthWork). `closing`: the row
// is written as the closing does it (UPDATE OR INSERT ... MATCHING, so a closed month is matched
// and nothing changes); otherwise it is inserted. Returns false when the month was closed already.
// Throws MonthBusyError (`refused` says what was asked for) when another transaction holds the
// month, fdb::DbError for any other failure.
bool takeMonth(fdb::Transaction &tr, int month, int year, MonthWork refused, bool closing);

// The holder of a month, as the monitoring tables show its transaction's context variable; no
// value when none holds it or the holder did not say. Read in a transaction of its own on `db`;
// the variable of transaction `except` (the one refused) is left out.
std::optional<MonthHolder> findMonthHolder(fdb::Database &db, int month, int year, qint64 except = 0);
