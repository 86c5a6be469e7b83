/*
 * Writes one guardian's activity charges and absence refunds to the ledger, child by child.
 * Enrolments are filtered by the month they cover and by the state of their activity, then passed
 * to the charge or refund calculator, whose entries go to the writer. The current month serves
 * charges in advance; the previous one serves charges in arrears and the refunds.
 */
#include "KrokZajec.h"

#include "LedgerWriter.h"
#include "NaliczenieZajec.h"
#include "ZwrotZajec.h"

namespace {

// The child's enrolments in active (not archived) activities covering `m` that pass `warunek`.
template<typename Warunek>
QList<QPair<const AssignmentData *, const ActivityData *>> zapisy(const MonthData &dane, int idDziecka,
                                                                  const CalculationMonth &m, Warunek warunek)
{
    QList<QPair<const AssignmentData *, const ActivityData *>> wynik;
    const auto it = dane.przydzialy.constFind(idDziecka);
    if (it == dane.przydzialy.cend())
        return wynik;
    // Elements are bound by reference because their addresses are returned and must point into the
    // month data.
    for (const AssignmentData &p : *it) {
        if (!p.pokrywa(m))
            continue;
        const ActivityData *z = dane.zajeciaDodatkowe(p.idZajec);
        // An assignment whose activity key is not found is passed over, as is one for an archived
        // activity, whose refunds therefore stop together with its charges.
        if (z && z->aktywne && warunek(*z))
            wynik.append(qMakePair(&p, z));
    }
    return wynik;
}

} // namespace

void KrokZajec::wykonaj(const CalculationContext &k, LedgerWriter &zapis, int idOpiekuna)
{
    const CalculationMonth &c = k.dane.biezacy();
    const CalculationMonth &p = k.dane.poprzedni();

    for (const ChildData &dziecko : k.dane.dzieciOpiekuna.value(idOpiekuna)) {
        for (const auto &[z, zajecia] :
             zapisy(k.dane, dziecko.id, c, [](const auto &a) { return a.platneZGory == true; }))
            zapis.dodaj(idOpiekuna, NaliczenieZajec::nalicz(k, dziecko, *z, *zajecia, c));
        for (const auto &[z, zajecia] :
             zapisy(k.dane, dziecko.id, p, [](const auto &a) { return a.platneZGory == false; }))
            zapis.dodaj(idOpiekuna, NaliczenieZajec::nalicz(k, dziecko, *z, *zajecia, p));
        // The filter accepts every activity regardless of its payment flag, so one charged neither
        // in advance nor in arrears still reaches the refund calculation.
        for (const auto &[z, zajecia] : zapisy(k.dane, dziecko.id, p, [](const auto &) { return true; })) {
            // An empty result means there is nothing to refund, and no entry is written.
            if (const auto zwrot = ZwrotZajec::zwrot(k, dziecko, *z, *zajecia))
                zapis.dodaj(idOpiekuna, *zwrot);
        }
    }
}
