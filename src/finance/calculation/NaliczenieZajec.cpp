/*
 * Builds the ledger entry for one activity enrolment and returns it unsaved, with the rate
 * negated. A monthly activity costs the rate once; any other way of charging counts the activity's
 * dates and shows that count in the description.
 */
#include "NaliczenieZajec.h"

#include "DatyZajec.h"
#include "OpisyPrzeliczenia.h"
#include "TypOperacji.h"

LedgerItem NaliczenieZajec::nalicz(const CalculationContext &k, const ChildData &dziecko,
                                   const AssignmentData &zapis, const ActivityData &zajecia,
                                   const CalculationMonth &opisywany)
{
    const CalculationMonth &c = k.dane.biezacy();
    LedgerItem p;
    p.idDziecka = dziecko.id;
    p.opis = OpisyPrzeliczenia::zajecia(k.nazwaDziecka(dziecko), zajecia.nazwa, opisywany);
    k.pokaz(p.opis);
    p.data = c.dzien(zajecia.dzienPlatnosci);
    p.typOperacji = TypOperacji::ZajeciaDodatkowe;
    p.kategoria = zajecia.idKategorii;
    p.idDzieciOplaty = zapis.id;
    if (zajecia.sposobNaliczania == SposobNaliczaniaZajec::Miesiecznie) {
        p.kwota = -zapis.oplata;
    } else {
        // The dates come from C even when the text names P: 4 dates at 20 give -80 and the suffix
        // " (4 * 20 zł)".
        const int liczba = DatyZajec::liczba(k.dane, zajecia, c);
        p.kwota = -(zapis.oplata * liczba);
        p.opis += OpisyPrzeliczenia::dopiszZajecia(liczba, zapis.oplata);
    }
    return p;
}
