#pragma once

#include "CalculationContext.h"
#include "LedgerItem.h"

#include <optional>

// The refund of a child's activity enrolment for the dates it missed in a month: dates on which
// the activity was cancelled, and, when the activity refunds absences, days the child was absent.
class ZwrotZajec
{
public:
    // The refund over month `x`, rounded to 0.01. The enrolment's rate and refund rule are
    // those of the child's enrolments in the activity that cover `x` (the lowest rate first when
    // there are several, each of them counting the missed dates once more).
    static Money oblicz(const MonthData &dane, int idDziecka, const ActivityData &zajecia,
                        const CalculationMonth &x);

    // The refund entry of an enrolment covering P, booked on the first day of C; nothing unless
    // the refund is above 0.
    static std::optional<LedgerItem> zwrot(const CalculationContext &k, const ChildData &dziecko,
                                           const AssignmentData &zapis, const ActivityData &zajecia);
};
