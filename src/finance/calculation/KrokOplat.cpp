#include "KrokOplat.h"

#include "NaliczenieOplaty.h"
#include "TZapisFinansow.h"
#include "ZwrotOplaty.h"

namespace {

// The child's fee assignments (not activity enrolments) of a type that exists, covering `m`,
// whose type passes `warunek`.
template<typename Warunek>
QList<QPair<const TPrzydzialDane *, const TTypOplatyDane *>> oplaty(const TDaneMiesiaca &dane, int idDziecka,
                                                                    const TMiesiac &m, Warunek warunek)
{
    QList<QPair<const TPrzydzialDane *, const TTypOplatyDane *>> wynik;
    const auto it = dane.przydzialy.constFind(idDziecka);
    if (it == dane.przydzialy.cend())
        return wynik;
    for (const TPrzydzialDane &p : *it) {
        if (p.idTypuOplaty <= 0 || !p.pokrywa(m))
            continue;
        const TTypOplatyDane *typ = dane.typOplaty(p.idTypuOplaty);
        if (typ && warunek(*typ))
            wynik.append(qMakePair(&p, typ));
    }
    return wynik;
}

} // namespace

void KrokOplat::wykonaj(const TKontekstPrzeliczenia &k, TZapisFinansow &zapis, int idOpiekuna)
{
    const TMiesiac &c = k.dane.biezacy();
    const TMiesiac &p = k.dane.poprzedni();

    for (const TDzieckoDane &dziecko : k.dane.dzieciOpiekuna.value(idOpiekuna)) {
        const auto zapiszJesli = [&](const std::optional<TPozycjaFinansowa> &pozycja) {
            if (pozycja)
                zapis.dodaj(idOpiekuna, *pozycja);
        };
        for (const auto &[przydzial, typ] :
             oplaty(k.dane, dziecko.id, c, [](const auto &t) { return t.platneZGory == true; }))
            zapis.dodaj(idOpiekuna, NaliczenieOplaty::nalicz(k, dziecko, *przydzial, *typ, c));
        for (const auto &[przydzial, typ] :
             oplaty(k.dane, dziecko.id, p, [](const auto &t) { return t.platneZGory == false; }))
            zapis.dodaj(idOpiekuna, NaliczenieOplaty::nalicz(k, dziecko, *przydzial, *typ, p));
        for (const auto &[przydzial, typ] :
             oplaty(k.dane, dziecko.id, p, [](const auto &t) { return t.zwrotPlatnyZGory == false; }))
            zapiszJesli(ZwrotOplaty::oblicz(k, dziecko, *przydzial, *typ, p));
        for (const auto &[przydzial, typ] :
             oplaty(k.dane, dziecko.id, c, [](const auto &t) { return t.zwrotPlatnyZGory == true; }))
            zapiszJesli(ZwrotOplaty::oblicz(k, dziecko, *przydzial, *typ, c));
    }
}
