/*
 * Works out the paid minutes of a day as the time before the free hours plus the time after them,
 * for planned and recorded hours alike.
 */
#include "MinutyPlatne.h"

qint64 MinutyPlatne::calkowiteMinuty(qint64 odMs, qint64 doMs)
{
    const qint64 roznica = doMs - odMs;
    // Division drops any started minute, so 59999 ms counts as 0.
    return (roznica < 0 ? -roznica : roznica) / 60000;
}

qint64 MinutyPlatne::planowane(qint64 startMs, qint64 koniecMs, qint64 deklarowaneGodziny, qint64 darmoweOdMs,
                               qint64 darmoweDoMs)
{
    if (deklarowaneGodziny > 0)
        koniecMs = startMs + deklarowaneGodziny * 3600000;
    // A start at 7:00 with 9 declared hours ends at 16:00; with free hours from 8:00 to 13:00 that
    // is 180 minutes late and 60 early, 240 in all.
    const qint64 pozno = koniecMs >= darmoweDoMs ? calkowiteMinuty(darmoweDoMs, koniecMs) : 0;
    const qint64 wczesnie = darmoweOdMs >= startMs ? calkowiteMinuty(startMs, darmoweOdMs) : 0;
    return pozno + wczesnie;
}

qint64 MinutyPlatne::rzeczywiste(qint64 przyjscieMs, qint64 wyjscieMs, qint64 darmoweOdMs, qint64 darmoweDoMs)
{
    const qint64 pozno = wyjscieMs >= darmoweDoMs ? calkowiteMinuty(darmoweDoMs, wyjscieMs) : 0;
    const qint64 wczesnie = darmoweOdMs >= przyjscieMs ? calkowiteMinuty(przyjscieMs, darmoweOdMs) : 0;
    return pozno + wczesnie;
}
