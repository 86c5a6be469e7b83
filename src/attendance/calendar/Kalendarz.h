#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

#include "core/facility/TydzienPracy.h"

namespace fdb {
class Transaction;
}

// The working-day test for one date: a holiday when SWIETA has SWIETO = 1 for it, then the rule
// of the working week. The stored DZIENROBOCZY column is never read here.
bool DzienRoboczy(fdb::Transaction &tr, const QDate &data, const WorkingWeek &tydzien);

// Next / previous working day after (before) a date, searched on the database. With
// `tenSamMiesiac` a day in another month than `data` gives nothing (a null date). Without it the
// search stops after KalendarzLimitDni days and gives a null date: no working day exists then.
inline constexpr int KalendarzLimitDni = 366;
QDate NastepnyDzienRoboczy(fdb::Transaction &tr, const WorkingWeek &tydzien, bool tenSamMiesiac,
                           const QDate &data);
QDate PoprzedniDzienRoboczy(fdb::Transaction &tr, const WorkingWeek &tydzien, bool tenSamMiesiac,
                            const QDate &data);

// The calendar of a date range, read with one query: for routines that ask about many days
// (the monthly calculation, journal fills) so that no day costs a query of its own.
class WorkingDayCalendar
{
public:
    // Reads SWIETA between `od` and `do_` (inclusive) in `tr`.
    WorkingDayCalendar(fdb::Transaction &tr, const QDate &od, const QDate &do_, const WorkingWeek &tydzien);
    // A calendar from days off already known (no database).
    WorkingDayCalendar(const QDate &od, const QDate &do_, const QList<QDate> &swieta,
                       const WorkingWeek &tydzien);

    const QDate &od() const { return m_od; }
    const QDate &do_() const { return m_do; }
    bool zawiera(const QDate &data) const { return data >= m_od && data <= m_do; }
    const WorkingWeek &tydzien() const { return m_tydzien; }

    // Throw std::out_of_range for a date outside the range that was read.
    bool swieto(const QDate &data) const;
    QString opisSwieta(const QDate &data) const;
    bool DzienRoboczy(const QDate &data) const;
    // The stored DZIENROBOCZY of a date (false when the calendar has no row for it).
    bool dzienRoboczyWKalendarzu(const QDate &data) const;

    // Working days between two dates (inclusive, clipped to the range) by the rule above.
    int liczbaDniRoboczych(const QDate &od, const QDate &do_) const;
    QList<QDate> dniRobocze(const QDate &od, const QDate &do_) const;
    // Rows with stored DZIENROBOCZY = 1 between two dates (inclusive, clipped to the range).
    int liczbaDniRoboczychWKalendarzu(const QDate &od, const QDate &do_) const;

    // Next (previous) working day after (before) `data` inside the range; nothing when none
    // exists up to the range's end (start), or, with `tenSamMiesiac`, within the month of `data`.
    std::optional<QDate> NastepnyDzienRoboczy(bool tenSamMiesiac, const QDate &data) const;
    std::optional<QDate> PoprzedniDzienRoboczy(bool tenSamMiesiac, const QDate &data) const;

private:
    struct Dzien
    {
        bool swieto = false;
        bool dzienRoboczy = false; // as stored
        QString opis;
    };
    void sprawdzZakres(const QDate &data) const;
    QDate m_od, m_do;
    WorkingWeek m_tydzien;
    QHash<QDate, Dzien> m_dni;
};

// The yearly calendar fill: every year that has fewer than 300 rows in SWIETA gets one row per
// date (UPDATE OR INSERT ... MATCHING (DATASWIETA)) with DZIENROBOCZY by the working-day rule;
// existing rows keep their key, SWIETO and OPIS. `postep` receives "Proszę czekać. Trwa
// jednorazowe uaktualnianie kalendarza dni roboczych." once and "Przetwarzany rok: " + year
// for each year. Returns the years filled (empty: nothing to do). The caller commits.
using CalendarProgress = std::function<void(const QString &)>;
QList<int> UzupelnijKalendarz(fdb::Transaction &tr, const WorkingWeek &tydzien,
                              const CalendarProgress &postep = {});
