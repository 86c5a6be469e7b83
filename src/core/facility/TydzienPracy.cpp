/*
 * Reads the seven weekday settings and the holiday setting at facility scope, each with its own
 * default.
 */
#include "TydzienPracy.h"

#include "core/settings/SettingKeys.h"
#include "core/settings/TKonfiguracja.h"

#include <algorithm>

WorkingWeek WorkingWeek::wczytaj(IConfiguration &konfiguracja)
{
    using namespace SettingKeys;
    WorkingWeek t;
    for (int dzien = 0; dzien < 7; ++dzien)
        t.dniTygodnia[dzien] = konfiguracja.GetOpcja(SettingKeys::pracujeWDzienTygodnia(dzien),
                                                     pracujeWDzienTygodniaDomyslnie(dzien), Scope::Facility);
    t.pracujeWSwieta = konfiguracja.GetOpcja(PracujeWDniSwiateczne, false, Scope::Facility);
    return t;
}

bool WorkingWeek::zadenDzienRoboczy() const
{
    // With every weekday off, a facility that works on holidays still has possible working days,
    // so both parts must fail.
    return !pracujeWSwieta && std::none_of(dniTygodnia.begin(), dniTygodnia.end(), [](bool b) { return b; });
}
