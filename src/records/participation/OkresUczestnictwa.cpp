/*
 * Decides whether a child's period in a group may be stored or cut short, and works out the two
 * periods a transfer leaves behind. The functions work on the values passed in and never touch the
 * database; a refusal comes back as Polish text to show, and an empty optional means consent.
 * przeniesDoGrupy relies on sprawdzDateZakonczenia for the date, so its accepted days change with
 * that function.
 */
#include "OkresUczestnictwa.h"

#include "core/settings/FormatSettings.h"

std::optional<QString> sprawdzOkresUczestnictwa(const ParticipationPeriod &okres,
                                                const QList<ParticipationPeriod> &inne)
{
    if (okres.od > okres.do_)
        return QStringLiteral("Data wypisania/zakończenia uczestnictwa musi być późniejsza niż data "
                              "przyjęcia/rozpoczęcia uczestnictwa");
    for (const ParticipationPeriod &inny : inne) {
        // A period not yet stored has key 0 and skips nothing, so it is compared with all the
        // others; a stored one must not clash with itself.
        if (okres.id != 0 && inny.id == okres.id)
            continue;
        if (okres.nakladaSie(inny))
            return QStringLiteral(
                "Dziecko uczęszcza już do jakiejś grupy w tym okresie. Dziecko może uczęszczać "
                "tylko do jednej grupy jednocześnie.");
    }
    if (okres.idGrupy <= 0)
        return QStringLiteral("Proszę wybrać grupę do jakiej będzie uczęszczało dziecko.");
    return std::nullopt;
}

std::optional<QString> sprawdzDateZakonczenia(const ParticipationPeriod &okres, const QDate &dataZakonczenia)
{
    const QDate najwczesniej = okres.od.addDays(1);
    // For a period from 1 September to 31 August the accepted days are 2 September to 30 August.
    const QDate najpozniej = okres.do_.addDays(-1);
    if (dataZakonczenia.isValid() && dataZakonczenia >= najwczesniej && dataZakonczenia <= najpozniej)
        return std::nullopt;
    const FormatSettings f = FormatSettings::polish();
    return QStringLiteral("Data zakończenia uczestnictwa/wypisania musi być w zakresie od ")
        + najwczesniej.toString(f.ShortDateFormat) + QStringLiteral(" do ")
        + najpozniej.toString(f.ShortDateFormat);
}

CarryOverResult przeniesDoGrupy(const ParticipationPeriod &okres, const QDate &dataZakonczenia,
                                int idNowejGrupy)
{
    CarryOverResult w;
    if (idNowejGrupy <= 0) {
        w.blad = QStringLiteral("Nie wybrano nowej grupy");
        return w;
    }
    if (const auto blad = sprawdzDateZakonczenia(okres, dataZakonczenia)) {
        w.blad = *blad;
        return w;
    }
    CarryOver p;
    p.zakonczony = okres;
    p.zakonczony.do_ = dataZakonczenia;
    p.nowy = okres;
    // Key 0 marks the second period as not stored yet. Cutting 1 September to 31 August on 31
    // January gives a new period from 1 February to 31 August, its end copied from the old one.
    p.nowy.id = 0;
    p.nowy.idGrupy = idNowejGrupy;
    p.nowy.od = dataZakonczenia.addDays(1);
    w.przeniesienie = p;
    return w;
}

int grupaWDniu(const QList<ParticipationPeriod> &okresy, const QDate &dzien)
{
    for (const ParticipationPeriod &o : okresy)
        if (o.obejmuje(dzien))
            return o.idGrupy;
    return 0;
}
