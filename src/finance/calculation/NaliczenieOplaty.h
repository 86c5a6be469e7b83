#pragma once

#include "CalculationContext.h"
#include "LedgerItem.h"

// The charge of one fee assignment in the calculated month C, described as month `opisywany`
// (C for fees paid in advance, P for fees paid in arrears). The due date and the day count
// always belong to C.
class NaliczenieOplaty
{
public:
    static LedgerItem nalicz(const CalculationContext &k, const ChildData &dziecko,
                             const AssignmentData &przydzial, const FeeTypeData &typ,
                             const CalculationMonth &opisywany);

    // Hours of an hourly fee in C: working days x planned paid minutes / 60, in ten-thousandths.
    static qint64 godzinyRaw(int dniRobocze, qint64 minutyDziennie);
};
