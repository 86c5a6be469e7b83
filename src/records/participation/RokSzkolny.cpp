/*
 * Works out which school year a month belongs to, the range and name of that year, and the menu of
 * periods built around it. A school year is known by the calendar year it starts in: rokSzkolny
 * finds that number, and zakres and nazwa take it. The boundary months come from the facility's
 * settings through zUstawien.
 */
#include "RokSzkolny.h"

#include "core/settings/SettingKeys.h"
#include "core/settings/TKonfiguracja.h"

namespace {

// A month outside 1 to 12, such as 0 or 13, gives way to the default.
int miesiacLubDomyslny(int miesiac, int domyslny)
{
    return miesiac >= 1 && miesiac <= 12 ? miesiac : domyslny;
}

} // namespace

RokSzkolny::RokSzkolny(int odMiesiaca, int doMiesiaca)
    : m_od(miesiacLubDomyslny(odMiesiaca, SettingKeys::RokSzkolnyOdMiesiacaDomyslnie)),
      m_do(miesiacLubDomyslny(doMiesiaca, SettingKeys::RokSzkolnyDoMiesiacaDomyslnie))
{ }

RokSzkolny RokSzkolny::zUstawien(IConfiguration &konfiguracja)
{
    using namespace SettingKeys;
    return RokSzkolny(
        konfiguracja.GetOpcja(RokSzkolnyOdMiesiaca, RokSzkolnyOdMiesiacaDomyslnie, Scope::Facility),
        konfiguracja.GetOpcja(RokSzkolnyDoMiesiaca, RokSzkolnyDoMiesiacaDomyslnie, Scope::Facility));
}

int RokSzkolny::rokSzkolny(int miesiac, int rok) const
{
    if (kalendarzowy())
        return rok;
    // With a last month of 8, March 2025 belongs to the year begun in 2024 and September 2025 to
    // the one begun in 2025.
    return miesiac <= m_do ? rok - 1 : rok;
}

TWybranyZakresDat RokSzkolny::zakres(int rokPoczatkowy) const
{
    // With months 9 and 8, the year 2024 gives September 2024 to August 2025; a calendar year
    // starts and ends in the same year.
    return {m_od, m_do, rokPoczatkowy, kalendarzowy() ? rokPoczatkowy : rokPoczatkowy + 1};
}

QString RokSzkolny::nazwa(int rokPoczatkowy) const
{
    if (kalendarzowy())
        return QString::number(rokPoczatkowy);
    return QString::number(rokPoczatkowy) + QLatin1Char('/') + QString::number(rokPoczatkowy + 1);
}

TWybranyZakresDat rokSzkolnyMiesiacaRozliczeniowego(IConfiguration &konfiguracja)
{
    const RokSzkolny rs = RokSzkolny::zUstawien(konfiguracja);
    return rs.zakres(rs.rokSzkolny(konfiguracja.BiezacyMiesiac(), konfiguracja.BiezacyRok()));
}

QList<PeriodMenuItem> okresyRokuSzkolnego(const RokSzkolny &rs, int miesiac, int rok)
{
    const int y = rs.rokSzkolny(miesiac, rok);
    const auto rokSzkolny = [&rs](const QString &ktory, int poczatek) {
        return PeriodMenuItem{ktory + QStringLiteral(" rok szkolny - ") + rs.nazwa(poczatek), poczatek,
                              rs.zakres(poczatek)};
    };
    // With `y` 2024 the coming holidays are July and August 2025 and the previous ones July and
    // August 2024. The first three items carry their starting year as the number, the separator 0
    // and the rest 1 to 5.
    return {
        rokSzkolny(QStringLiteral("Bieżący"), y),
        rokSzkolny(QStringLiteral("Poprzedni"), y - 1),
        rokSzkolny(QStringLiteral("Następny"), y + 1),
        PeriodMenuItem{QStringLiteral("-"), 0, {}},
        PeriodMenuItem{QStringLiteral("Pierwszy miesiąc bieżącego roku szkolnego"), 1, {9, 9, y, y}},
        PeriodMenuItem{QStringLiteral("Bieżący rok szkolny, bez wakacji"), 2, {9, 6, y, y + 1}},
        PeriodMenuItem{
            QStringLiteral("Bieżący rok szkolny od drugiego miesiąca, bez wakacji"), 3, {10, 6, y, y + 1}},
        PeriodMenuItem{QStringLiteral("Przyszłe wakacje"), 4, {7, 8, y + 1, y + 1}},
        PeriodMenuItem{QStringLiteral("Poprzednie wakacje"), 5, {7, 8, y, y}},
    };
}
