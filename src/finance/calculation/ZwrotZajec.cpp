/*
 * Calculates the refund for activity dates a child missed and books it as a ledger entry. oblicz()
 * reduces the child's enrolments to distinct sets of conditions, takes the rate and rule from the
 * lowest one, counts the missed dates and applies either the rate per date or a refund threshold.
 * zwrot() runs it for the previous month and dates the entry in the current one.
 */
#include "ZwrotZajec.h"

#include "DatyZajec.h"
#include "ListaZwrotowZajec.h"
#include "OpisyPrzeliczenia.h"
#include "TypOperacji.h"

#include <algorithm>
#include <tuple>

namespace {

// The enrolment columns the refund reads; the distinct combinations of them form the rows the
// refund is counted over, ordered with nulls first.
struct Warunki
{
    const AssignmentData *zapis;

    auto klucz() const
    {
        // Each negated flag is false for a null column, and false sorts before true, so a null fee
        // precedes a fee of 0.00 and stays distinct from it.
        return std::make_tuple(!zapis->oplataNull, zapis->oplata, !zapis->zwrotRozszerzonyNull,
                               zapis->zwrotRozszerzony, !zapis->sposobZwrotuNull, zapis->sposobZwrotu);
    }
};

bool opuszczona(const MonthData &dane, int idDziecka, const ActivityData &zajecia, const QDate &data)
{
    // One cancellation of any of the day's terms makes the date missed, once.
    if (dane.liczbaOkienek(zajecia.id, data) >= 1)
        return true;
    return zajecia.zwrotZaNieobecnosc && dane.nieobecny(idDziecka, data);
}

} // namespace

Money ZwrotZajec::oblicz(const MonthData &dane, int idDziecka, const ActivityData &zajecia,
                         const CalculationMonth &x)
{
    if (!zajecia.aktywne)
        return {};
    QList<Warunki> wiersze;
    for (const AssignmentData &z : dane.przydzialy.value(idDziecka)) {
        if (z.idZajec != zajecia.id || !z.pokrywa(x))
            continue;
        const Warunki w{&z};
        const bool jest = std::any_of(wiersze.cbegin(), wiersze.cend(),
                                      [&](const Warunki &i) { return i.klucz() == w.klucz(); });
        // The number of rows multiplies the missed dates below, so two enrolments with equal
        // conditions must count as one row.
        if (!jest)
            wiersze.append(w);
    }
    if (wiersze.isEmpty())
        return {};
    const AssignmentData &pierwszy =
        *std::min_element(wiersze.cbegin(), wiersze.cend(), [](const Warunki &a, const Warunki &b) {
             return a.klucz() < b.klucz();
         })->zapis;

    const int daty = DatyZajec::liczba(dane, zajecia, x);
    Money stawka = pierwszy.oplata;
    if (zajecia.sposobNaliczania == SposobNaliczaniaZajec::Miesiecznie) {
        // The monthly fee is spread over the month's dates, 120.00 over 8 dates being 15.00 each;
        // without dates there is nothing to divide by.
        if (daty == 0)
            return {};
        stawka = pierwszy.oplata.mulDiv(1, daty);
    }

    QList<int> dni;
    // Several terms may fall on one weekday; without this step their dates would be counted once
    // per term.
    for (const int d : zajecia.dniTerminow) {
        if (!dni.contains(d))
            dni.append(d);
    }
    qint64 opuszczone = 0;
    for (const int d : dni) {
        // A weekday occurs at most five times in a month. Where the fifth is missing, the date is
        // invalid and is skipped.
        for (int i = 1; i <= 5; ++i) {
            const QDate data = x.wystapienieDniaTygodnia(d, i);
            if (data.isValid() && opuszczona(dane, idDziecka, zajecia, data))
                ++opuszczone;
        }
    }
    // 3 missed dates with 2 distinct rows count as 6, and this product also selects the threshold
    // below.
    opuszczone *= wiersze.size();
    if (opuszczone == 0)
        return {};

    if (pierwszy.zwrotRozszerzony == 1) {
        const QList<TZajeciaDodatkoweZwrot> progi = ListaZwrotowZajec::zTekstu(pierwszy.sposobZwrotu);
        if (progi.isEmpty())
            return {};
        // Threshold 1 is for one missed date, and counts past the end use the last: with 3
        // thresholds, 2 dates take index 1 and 5 dates take index 2. The early returns above keep
        // the index from falling below 0.
        const TZajeciaDodatkoweZwrot &prog = progi.at(int(std::min<qint64>(opuszczone, progi.size())) - 1);
        // A percentage applies to the rate of all missed dates, so 15.00 x 4 at 50% gives 30.00; a
        // fixed value is the whole refund and is not multiplied by the dates.
        const Money zwrot = prog.procentowy()
            ? stawka.mulDiv(opuszczone * prog.WartoscZwrotu.raw(), 100 * Money::Scale)
            : prog.WartoscZwrotu;
        return zwrot.rounded(Money::Rounding::HalfEven);
    }
    return (stawka * opuszczone).rounded(Money::Rounding::HalfEven);
}

std::optional<LedgerItem> ZwrotZajec::zwrot(const CalculationContext &k, const ChildData &dziecko,
                                            const AssignmentData &zapis, const ActivityData &zajecia)
{
    const CalculationMonth &p = k.dane.poprzedni();
    const Money kwota = oblicz(k.dane, dziecko.id, zajecia, p);
    if (kwota <= Money())
        return std::nullopt;
    LedgerItem pozycja;
    pozycja.idDziecka = dziecko.id;
    pozycja.opis = OpisyPrzeliczenia::zwrotZajec(k.nazwaDziecka(dziecko), zajecia.nazwa, p);
    pozycja.data = k.dane.biezacy().pierwszyDzien();
    pozycja.kwota = kwota;
    pozycja.typOperacji = TypOperacji::ZajeciaDodatkoweZwrot;
    pozycja.kategoria = zajecia.idKategoriiZwrotu;
    // The enrolment passed in supplies only this link; the amount comes from all the child's
    // enrolments in the activity that cover the month, so it is the same whichever of them is
    // given.
    pozycja.idDzieciOplaty = zapis.id;
    return pozycja;
}
