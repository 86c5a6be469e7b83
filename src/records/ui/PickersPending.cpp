// Pickers whose list windows are being built; each moves to its list window's file with it.
#include "Pickers.h"

std::optional<int> pickChild(QWidget *, FacilitySession &, std::optional<int>)
{
    return std::nullopt;
}
