#pragma once

#include <QDate>
#include <functional>

// Today's date read just before and just after some work that reads the clock itself: one day,
// or two when midnight passed meanwhile. What the work took from the clock must fit one of them,
// so a test that runs over midnight or a month's end still passes.
struct AroundToday
{
    QDate before;
    QDate after;

    // Whether `value` is what `of` (a function of a QDate) makes of either day.
    template<typename T, typename Of>
    bool fits(const T &value, Of of) const
    {
        return value == of(before) || value == of(after);
    }
};

inline AroundToday aroundToday(const std::function<void()> &work)
{
    AroundToday days;
    days.before = QDate::currentDate();
    work();
    days.after = QDate::currentDate();
    return days;
}
