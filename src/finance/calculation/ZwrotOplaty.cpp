/*
 * Calculates what one fee assignment gives back for a month and turns it into a ledger entry.
 * oblicz() chooses the rule from the fee type: a share of the daily amount, a fixed amount per
 * day, or the hourly comparison done by godzinowy(). The result is rounded once, at the end, and
 * only a non-zero amount becomes an entry.
 */
#include "ZwrotOplaty.h"

#include "MinutyPlatne.h"
#include "OpisyPrzeliczenia.h"
#include "TypOperacji.h"

namespace {

// Rate x minutes / 60, kept to four decimals.
Money zaMinuty(Money stawka, qint64 minuty)
{
    // A rate of 10.00 for 50 minutes gives 10.00 x 50 / 60 = 8.3333.
    return stawka.mulDiv(minuty, 60);
}

} // namespace

Money ZwrotOplaty::godzinowy(const MonthData &dane, const ChildData &dziecko, const AssignmentData &przydzial,
                             const CalculationMonth &x)
{
    // The declared hours are read once, for the first day of the month, while the group's hours
    // are looked up for each journal day because the child's group may differ between days.
    const int h = dane.deklarowaneGodziny(dziecko.id, x.pierwszyDzien());
    const qint64 f1 = MinutyPlatne::ms(przydzial.darmoweOd);
    const qint64 f2 = MinutyPlatne::ms(przydzial.darmoweDo);
    Money zwrot;
    for (const JournalEntry &w : dane.wpisy(dziecko.id, x)) {
        const CalculationGroupHours g = dane.godzinyGrupy(dane.grupaWDniu(dziecko.id, w.data));
        const Money planowane = zaMinuty(
            przydzial.oplata,
            MinutyPlatne::planowane(MinutyPlatne::ms(g.start), MinutyPlatne::ms(g.koniec), h, f1, f2));
        if (w.nieobecny == 1) {
            zwrot += planowane;
        } else if (!w.brakCzasow()) {
            // A day whose times nobody recorded counts as the planned day and changes nothing.
            const Money faktyczne = zaMinuty(przydzial.oplata,
                                             MinutyPlatne::rzeczywiste(MinutyPlatne::ms(w.przyjscie),
                                                                       MinutyPlatne::ms(w.wyjscie), f1, f2));
            // Planned 9.00 against recorded 10.50 adds -1.50, so longer stays reduce the sum and
            // can turn it into a surcharge.
            zwrot += planowane - faktyczne;
        }
    }
    return zwrot;
}

std::optional<LedgerItem> ZwrotOplaty::oblicz(const CalculationContext &k, const ChildData &dziecko,
                                              const AssignmentData &przydzial, const FeeTypeData &typ,
                                              const CalculationMonth &x)
{
    QString opis = OpisyPrzeliczenia::zwrotOplaty(k.nazwaDziecka(dziecko), typ.nazwaZwrotu, x);
    // Passed on before anything is calculated, so it also happens for assignments that end without
    // an entry, and without the notes appended below.
    k.pokaz(opis);

    const int n = k.dane.dniRobocze(x);
    // An hourly fee is refunded by its own rule and never needs the base.
    Money podstawa;
    if (typ.sposobNaliczania == SposobNaliczania::Miesieczny)
        podstawa = przydzial.oplata;
    else if (typ.sposobNaliczania == SposobNaliczania::Dzienny)
        podstawa = przydzial.oplata * n;

    Money zwrot;
    const SposobZwrotu sposob = typ.sposobZwrotu;
    switch (sposob) {
    case SposobZwrotu::Brak:
        break;
    case SposobZwrotu::ProporcjonalnieZaNieobecnosc:
    case SposobZwrotu::StawkaZaNieobecnosc:
    case SposobZwrotu::ProporcjonalnieZaOznaczone:
    case SposobZwrotu::StawkaZaOznaczone: {
        const bool zaNieobecnosc = sposob == SposobZwrotu::ProporcjonalnieZaNieobecnosc
            || sposob == SposobZwrotu::StawkaZaNieobecnosc;
        const int dni = zaNieobecnosc ? k.dane.nieobecnosci(dziecko.id, x)
                                      : k.dane.dniDoZwrotu(dziecko.id, przydzial.id, x);
        // A month without working days would divide by zero below; with no days to refund, the
        // description also stays without a day count.
        if (n >= 1 && dni >= 1) {
            if (sposob == SposobZwrotu::ProporcjonalnieZaNieobecnosc
                || sposob == SposobZwrotu::ProporcjonalnieZaOznaczone) {
                // With 400.00 over 20 working days the daily amount is 20.00; 3 days at 50% then
                // give 20.00 x 1500000 / 1000000 = 30.00.
                const Money dzienna = podstawa.mulDiv(1, n);
                // percentage / 100 x days x daily amount, the percentage being in ten-thousandths
                zwrot = dzienna.mulDiv(przydzial.procentZwrotu.raw() * dni, 100 * Money::Scale);
            } else {
                zwrot = przydzial.zwrot * dni;
            }
            opis += OpisyPrzeliczenia::dopiszDniZwrotu(dni);
        }
        break;
    }
    case SposobZwrotu::Godzinowy:
        zwrot = godzinowy(k.dane, dziecko, przydzial, x);
        break;
    }

    // Rounding comes before the zero test, so a remainder such as 0.0040 leaves no entry.
    zwrot = zwrot.rounded(Money::Rounding::HalfEven);
    if (zwrot.isZero())
        return std::nullopt;
    // The amount itself stays negative in the entry; only the description changes.
    if (sposob == SposobZwrotu::Godzinowy && zwrot.isNegative())
        opis += OpisyPrzeliczenia::dopiszDoplate();

    LedgerItem p;
    p.idDziecka = dziecko.id;
    p.opis = opis;
    p.data = k.dane.biezacy().pierwszyDzien();
    p.kwota = zwrot;
    p.typOperacji = TypOperacji::OplataZwrot;
    p.kategoria = typ.idKategoriiZwrotu;
    p.idDzieciOplaty = przydzial.id;
    return p;
}
