/*
 * Maps each kind of remembered text to a setting name with its default, then reads or stores it in
 * user scope.
 */
#include "OstatnieWybory.h"

#include "core/settings/SettingKeys.h"
#include "core/settings/TKonfiguracja.h"

namespace OstatnieWybory {

namespace {

std::pair<QString, QString> klucz(Rodzaj rodzaj)
{
    using namespace SettingKeys;
    switch (rodzaj) {
    case Rodzaj::TypZwrotu:
        return {OstatniTypZwrotu, OstatniTypZwrotuDomyslnie};
    case Rodzaj::CelZaliczki:
        return {OstatniCelZaliczki, OstatniCelZaliczkiDomyslnie};
    case Rodzaj::TypWplaty:
        break;
    }
    // TypWplaty leaves the switch to end here, so this pair is also the fallback.
    return {OstatniTypWplaty, OstatniTypWplatyDomyslnie};
}

} // namespace

QString odczytaj(IConfiguration &ustawienia, Rodzaj rodzaj)
{
    const auto [nazwa, domyslna] = klucz(rodzaj);
    const QString tekst = ustawienia.GetOpcja(nazwa, domyslna, SettingKeys::Scope::User);
    // A setting stored as empty text also yields the default.
    return tekst.isEmpty() ? domyslna : tekst;
}

void zapamietaj(IConfiguration &ustawienia, Rodzaj rodzaj, const QString &tekst)
{
    // A blank text keeps the previous choice; any other is stored untrimmed.
    if (!tekst.trimmed().isEmpty())
        ustawienia.SetOpcja(klucz(rodzaj).first, tekst, SettingKeys::Scope::User);
}

} // namespace OstatnieWybory
