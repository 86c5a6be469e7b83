/*
 * Builds the ledger entry for one fee assignment and hands it back without saving it. The rate is
 * taken with a minus sign, and how it is multiplied depends on the fee type: not at all, by the
 * working days of the month, or by paid hours that come from the child's group, the declared stay
 * and the free period. The two counted kinds also append their arithmetic to the description.
 */
#include "NaliczenieOplaty.h"

#include "MinutyPlatne.h"
#include "OpisyPrzeliczenia.h"
#include "TypOperacji.h"

qint64 NaliczenieOplaty::godzinyRaw(int dniRobocze, qint64 minutyDziennie)
{
    // Scaling before the division keeps four decimals: 21 days of 45 minutes are 945 minutes, and
    // 945 * 10000 / 60 = 157500, which is 15.75 hours.
    return Money::divRound(qint64(dniRobocze) * minutyDziennie * Money::Scale, 60, Money::Rounding::HalfEven);
}

LedgerItem NaliczenieOplaty::nalicz(const CalculationContext &k, const ChildData &dziecko,
                                    const AssignmentData &przydzial, const FeeTypeData &typ,
                                    const CalculationMonth &opisywany)
{
    const CalculationMonth &c = k.dane.biezacy();
    const QString nazwa = k.nazwaDziecka(dziecko);
    const QDate termin = c.dzien(typ.dzienPlatnosci);
    k.pokaz(OpisyPrzeliczenia::postepOplaty(nazwa, typ.nazwa, opisywany));

    LedgerItem p;
    p.idDziecka = dziecko.id;
    p.data = termin;
    p.typOperacji = typ.rodzajOplaty == RodzajOplaty::Posilek ? TypOperacji::Posilek : TypOperacji::Oplata;
    p.kategoria = typ.idKategorii;
    p.idDzieciOplaty = przydzial.id;
    p.opis = OpisyPrzeliczenia::oplata(nazwa, typ.nazwa, opisywany);

    switch (typ.sposobNaliczania) {
    case SposobNaliczania::Miesieczny:
        p.kwota = -przydzial.oplata;
        break;
    case SposobNaliczania::Dzienny: {
        const int n = k.dane.dniRobocze(c);
        p.kwota = -(przydzial.oplata * n);
        p.opis += OpisyPrzeliczenia::dopiszDzienna(n, przydzial.oplata);
        break;
    }
    case SposobNaliczania::Godzinowy: {
        const int n = k.dane.dniRobocze(c);
        // Group and declared hours are read for the due date alone and applied to every working
        // day, so a change of group on another day does not alter the charge. Without a
        // participation on that date the group runs from 00:00 to 00:00 and the declared hours are
        // 0.
        const CalculationGroupHours g = k.dane.godzinyGrupy(k.dane.grupaWDniu(dziecko.id, termin));
        const qint64 minuty = MinutyPlatne::planowane(MinutyPlatne::ms(g.start), MinutyPlatne::ms(g.koniec),
                                                      k.dane.deklarowaneGodziny(dziecko.id, termin),
                                                      MinutyPlatne::ms(przydzial.darmoweOd),
                                                      MinutyPlatne::ms(przydzial.darmoweDo));
        const qint64 godziny = godzinyRaw(n, minuty);
        // Dividing by Scale takes the hours back out of ten-thousandths: a rate of 5 with 157500
        // gives 5 * 15.75 = 78.75, entered as -78.75.
        p.kwota = -przydzial.oplata.mulDiv(godziny, Money::Scale);
        p.opis += OpisyPrzeliczenia::dopiszGodzinowa(godziny, przydzial.oplata);
        break;
    }
    }
    return p;
}
