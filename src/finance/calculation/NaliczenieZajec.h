#pragma once

#include "CalculationContext.h"
#include "LedgerItem.h"

// The charge of one activity enrolment in the calculated month C, described as month
// `opisywany` (C when paid in advance, P in arrears); due on the activity's payment day of C.
// A rate per activity date is multiplied by the activity's dates in C.
class NaliczenieZajec
{
public:
    static LedgerItem nalicz(const CalculationContext &k, const ChildData &dziecko,
                             const AssignmentData &zapis, const ActivityData &zajecia,
                             const CalculationMonth &opisywany);
};
