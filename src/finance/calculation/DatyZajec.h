#pragma once

class MonthData;
class CalculationMonth;
struct ActivityData;

// The dates an activity is held in a month: for every weekly term each occurrence of its weekday,
// leaving out public holidays unless the activity is held on them. Two terms on the same
// weekday count that weekday twice.
class DatyZajec
{
public:
    static int liczba(const MonthData &dane, const ActivityData &zajecia, const CalculationMonth &miesiac);
};
