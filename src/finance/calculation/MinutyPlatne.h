#pragma once

#include <QTime>

// Paid minutes of an hourly fee: the part of a day outside the child's free hours.
// Times are milliseconds from midnight so that a group end moved past midnight by the declared
// hours stays later than the free hours instead of wrapping round.
class MinutyPlatne
{
public:
    static qint64 ms(const QTime &czas) { return czas.isValid() ? czas.msecsSinceStartOfDay() : 0; }

    // Whole minutes between two moments: the absolute difference, truncated.
    static qint64 calkowiteMinuty(qint64 odMs, qint64 doMs);

    // Planned paid minutes of a day: the group starts at `start` and ends at `koniec`; with
    // declared hours above 0 the day ends that many hours after the start instead. Paid are the
    // minutes from the end of the free hours to the day's end and from the day's start to the
    // beginning of the free hours.
    static qint64 planowane(qint64 startMs, qint64 koniecMs, qint64 deklarowaneGodziny, qint64 darmoweOdMs,
                            qint64 darmoweDoMs);

    // Actual paid minutes of a journal day with the child's arrival and departure.
    static qint64 rzeczywiste(qint64 przyjscieMs, qint64 wyjscieMs, qint64 darmoweOdMs, qint64 darmoweDoMs);
};
