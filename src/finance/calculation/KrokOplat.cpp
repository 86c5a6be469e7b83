/*
 * Writes one guardian's fee charges and refunds to the ledger, child by child. Each of the four
 * passes selects the assignments that cover its month and whose fee type has the wanted payment
 * flag, has the amount worked out by the charge or refund calculator, and hands the entry to the
 * writer. Charges always produce an entry, while a refund may produce none.
 */
#include "KrokOplat.h"

#include "LedgerWriter.h"
#include "NaliczenieOplaty.h"
#include "ZwrotOplaty.h"

namespace {

// The child's fee assignments (not activity enrolments) of a type that exists, covering `m`,
// whose type passes `warunek`.
template<typename Warunek>
QList<QPair<const AssignmentData *, const FeeTypeData *>> oplaty(const MonthData &dane, int idDziecka,
                                                                 const CalculationMonth &m, Warunek warunek)
{
    QList<QPair<const AssignmentData *, const FeeTypeData *>> wynik;
    const auto it = dane.przydzialy.constFind(idDziecka);
    if (it == dane.przydzialy.cend())
        return wynik;
    // The result holds pointers to these elements, so the loop must bind by reference to the list
    // stored in the month data; pointers into a copy would dangle after the return.
    for (const AssignmentData &p : *it) {
        // An assignment that starts or ends inside the month does not cover it and is left out
        // entirely, with no partial charge.
        if (p.idTypuOplaty <= 0 || !p.pokrywa(m))
            continue;
        const FeeTypeData *typ = dane.typOplaty(p.idTypuOplaty);
        if (typ && warunek(*typ))
            wynik.append(qMakePair(&p, typ));
    }
    return wynik;
}

} // namespace

void KrokOplat::wykonaj(const CalculationContext &k, LedgerWriter &zapis, int idOpiekuna)
{
    const CalculationMonth &c = k.dane.biezacy();
    const CalculationMonth &p = k.dane.poprzedni();

    // A guardian with no children in the data yields an empty list, so nothing is written.
    for (const ChildData &dziecko : k.dane.dzieciOpiekuna.value(idOpiekuna)) {
        const auto zapiszJesli = [&](const std::optional<LedgerItem> &pozycja) {
            if (pozycja)
                zapis.dodaj(idOpiekuna, *pozycja);
        };
        // Comparing the optional with true, and with false below, leaves out a type whose flag is
        // empty; testing only its truth would treat empty as arrears.
        for (const auto &[przydzial, typ] :
             oplaty(k.dane, dziecko.id, c, [](const auto &t) { return t.platneZGory == true; }))
            zapis.dodaj(idOpiekuna, NaliczenieOplaty::nalicz(k, dziecko, *przydzial, *typ, c));
        for (const auto &[przydzial, typ] :
             oplaty(k.dane, dziecko.id, p, [](const auto &t) { return t.platneZGory == false; }))
            zapis.dodaj(idOpiekuna, NaliczenieOplaty::nalicz(k, dziecko, *przydzial, *typ, p));
        // Refunds follow their own flag, so one fee type can be charged in advance for the current
        // month and refunded in arrears over the previous one.
        for (const auto &[przydzial, typ] :
             oplaty(k.dane, dziecko.id, p, [](const auto &t) { return t.zwrotPlatnyZGory == false; }))
            zapiszJesli(ZwrotOplaty::oblicz(k, dziecko, *przydzial, *typ, p));
        for (const auto &[przydzial, typ] :
             oplaty(k.dane, dziecko.id, c, [](const auto &t) { return t.zwrotPlatnyZGory == true; }))
            zapiszJesli(ZwrotOplaty::oblicz(k, dziecko, *przydzial, *typ, c));
    }
}
