#include "KrokZajec.h"

#include "NaliczenieZajec.h"
#include "TZapisFinansow.h"
#include "ZwrotZajec.h"

namespace {

// The child's enrolments in active (not archived) activities covering `m` that pass `warunek`.
template<typename Warunek>
QList<QPair<const TPrzydzialDane *, const TZajeciaDane *>> zapisy(const TDaneMiesiaca &dane, int idDziecka,
                                                                  const TMiesiac &m, Warunek warunek)
{
    QList<QPair<const TPrzydzialDane *, const TZajeciaDane *>> wynik;
    const auto it = dane.przydzialy.constFind(idDziecka);
    if (it == dane.przydzialy.cend())
        return wynik;
    for (const TPrzydzialDane &p : *it) {
        if (!p.pokrywa(m))
            continue;
        const TZajeciaDane *z = dane.zajeciaDodatkowe(p.idZajec);
        if (z && z->aktywne && warunek(*z))
            wynik.append(qMakePair(&p, z));
    }
    return wynik;
}

} // namespace

void KrokZajec::wykonaj(const TKontekstPrzeliczenia &k, TZapisFinansow &zapis, int idOpiekuna)
{
    const TMiesiac &c = k.dane.biezacy();
    const TMiesiac &p = k.dane.poprzedni();

    for (const TDzieckoDane &dziecko : k.dane.dzieciOpiekuna.value(idOpiekuna)) {
        for (const auto &[z, zajecia] :
             zapisy(k.dane, dziecko.id, c, [](const auto &a) { return a.platneZGory == true; }))
            zapis.dodaj(idOpiekuna, NaliczenieZajec::nalicz(k, dziecko, *z, *zajecia, c));
        for (const auto &[z, zajecia] :
             zapisy(k.dane, dziecko.id, p, [](const auto &a) { return a.platneZGory == false; }))
            zapis.dodaj(idOpiekuna, NaliczenieZajec::nalicz(k, dziecko, *z, *zajecia, p));
        for (const auto &[z, zajecia] : zapisy(k.dane, dziecko.id, p, [](const auto &) { return true; })) {
            if (const auto zwrot = ZwrotZajec::zwrot(k, dziecko, *z, *zajecia))
                zapis.dodaj(idOpiekuna, *zwrot);
        }
    }
}
