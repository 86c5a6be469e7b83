// Pickers whose list windows are being built; each moves to its list window's file with it.
#include "Pickers.h"

std::optional<int> pickGroup(QWidget *, FacilitySession &, std::optional<int>)
{
    return std::nullopt;
}

std::optional<int> pickTeacher(QWidget *, FacilitySession &, std::optional<int>)
{
    return std::nullopt;
}
