#pragma once

#include "CalculationContext.h"
#include "LedgerItem.h"

#include <optional>

// The refund (or, for hourly fees, the surcharge) of one fee assignment over month X, which is
// P for refunds settled in arrears and C for those settled in advance. It is booked on the
// first day of the calculated month C either way.
class ZwrotOplaty
{
public:
    // Nothing when the refund rounds to 0.
    static std::optional<LedgerItem> oblicz(const CalculationContext &k, const ChildData &dziecko,
                                            const AssignmentData &przydzial, const FeeTypeData &typ,
                                            const CalculationMonth &x);

    // Method 5: planned against recorded paid hours of every journal day of X, unrounded.
    static Money godzinowy(const MonthData &dane, const ChildData &dziecko, const AssignmentData &przydzial,
                           const CalculationMonth &x);
};
