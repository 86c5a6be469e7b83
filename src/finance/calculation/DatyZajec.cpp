/*
 * Counts how many times an activity takes place in a month by trying each term's weekday against
 * the month's calendar.
 */
#include "DatyZajec.h"

#include "MonthData.h"

int DatyZajec::liczba(const MonthData &dane, const ActivityData &zajecia, const CalculationMonth &miesiac)
{
    int n = 0;
    for (const int dzien : zajecia.dniTerminow) {
        // A weekday falls four or five times in a month, so a missing fifth occurrence comes back
        // invalid and is skipped.
        for (int i = 1; i <= 5; ++i) {
            const QDate data = miesiac.wystapienieDniaTygodnia(dzien, i);
            if (!data.isValid())
                continue;
            if (dane.swieto(data) && !zajecia.odbywajaSieWSwieta)
                continue;
            ++n;
        }
    }
    return n;
}
