/*
 * Gives the Polish name of a right from its ordinal. The names are written once, as UTF-16
 * literals in a constant table; the first lookup copies them into an array indexed by ordinal, and
 * later lookups read that array directly. Both public overloads go through the same check, so an
 * ordinal that is not checkable never reaches the array. RightsTree takes its node texts from here
 * and PasswordStore quotes one name in its message, so a changed wording shows in both places.
 */
#include "TRights.h"

#include <array>

namespace {

// Each row carries its own right, so the order of the rows has no effect on lookups or on the
// tree, whose order is set in RightsTree::build(). Names are not unique: "Przeglądanie dziennika"
// stands in three rows, for own children, for other children and for the journal itself. In the
// tree only the group above tells them apart, so a name cannot be used to find a right.
struct RightProperty
{
    // Decides the slot the name is copied to. If two rows gave the same right, the later name
    // would replace the earlier one.
    TRights right;
    const char16_t *name;
};

// RightProperties: every right that can be checked, with the name the operator sees.
constexpr RightProperty RightProperties[] = {
    {TRights::ur_DodawanieUzytkownikow, u"Dodawanie / edycja danych operatorów"},
    {TRights::ur_UsuwanieUzytkownikow, u"Usuwanie operatorów"},
    {TRights::ur_ZmianaUprawnienUzytkownika, u"Zmiana uprawnień operatora"},
    {TRights::ur_ZmianaDanychUzytkownikaBezZnajomosciPoprzedniegoHasla,
     u"Zmiana danych operatora bez znajomości hasła"},
    {TRights::ur_TworzenieKopiiZapasowej, u"Tworzenie kopii zapasowej"},
    {TRights::ur_OdtwarzanieKopiiZapasowej, u"Odtwarzanie danych placówki z kopii zapasowej"},
    {TRights::ur_ZmianaUpowaznionychDoGrupyPrzedszkolnej,
     u"Możliwość definiowania operatorów upoważnionych dla grupy dzieci"},
    {TRights::ur_EdycjaDanychPlacowki, u"Edycja danych placówki"},
    {TRights::ur_ZarzadzanieKontamiPocztowymiSMTP, u"Zarządzanie kontami pocztowymi (SMTP)"},
    {TRights::ur_PozostaleUstawienia, u"Pozostałe ustawienia"},
    {TRights::ur_KonfiguracjaCzytnikowKartZbliżeniowych, u"Konfiguracja czytników kart zbliżeniowych"},
    {TRights::ur_PobieranieZdarzenCzytnikow, u"Pobieranie zdarzeń z czytników"},
    {TRights::ur_PrzegladanieKartotekiZdarzenCzytnikow, u"Przeglądanie kartoteki zdarzeń z czytników"},
    {TRights::ur_ModyfikowanieZnaczeniaZdarzenCzytnikow, u"Modyfikowanie znaczenia zdarzeń z czytników"},
    {TRights::ur_DodawanieKartZblizeniowych, u"Dodanie nowej karty zbliżeniowej do systemu"},
    {TRights::ur_UsuwanieKartZblizeniowych, u"Usunięcie karty zbliżeniowej z systemu"},
    {TRights::ur_NadawanieIModyfikacjaPrawKartyZblizeniowej,
     u"Nadawanie, usuwanie i modyfikacja praw karty w czytniku"},
    {TRights::ur_PrzypisywanieKartWychowawcom, u"Przypisywanie kart wychowawcom"},
    {TRights::ur_PrzypisywanieKartWlasnymDzieciom, u"Przypisywanie kart dzieciom z własnych grup"},
    {TRights::ur_PrzypisywanieKartObcymDzieciom, u"Przypisywanie kart pozostałym dzieciom"},
    {TRights::ur_PrzypisywanieKartOpiekunom, u"Przypisywanie kart opiekunom dzieci"},
    {TRights::ur_UsunieciePrzypisaniaKarty, u"Odebranie karty dotychczasowemu właścicielowi"},
    {TRights::ur_AktualizacjaProgramu, u"Aktualizacja programu do najnowszej wersji"},
    {TRights::ur_KartotekaDzieci_Dodawanie, u"Dodawanie dzieci"},
    {TRights::ur_KartotekaDzieci_PrzenoszenieWlasnychDzieciDoArchiwum, u"Przenoszenie dzieci do archiwum"},
    {TRights::ur_KartotekaDzieci_PrzywracanieWlasnychDzieciZArchiwum, u"Przywracanie dzieci z archiwum"},
    {TRights::ur_KartotekaDzieci_EdycjaDanychWlasnychDzieci, u"Edycja danych dzieci"},
    {TRights::ur_KartotekaDzieci_PrzenoszenieObcychDzieciDoArchiwum, u"Przenoszenie dzieci do archiwum"},
    {TRights::ur_KartotekaDzieci_PrzywracanieObcychDzieciZArchiwum, u"Przywracanie dzieci z archiwum"},
    {TRights::ur_KartotekaDzieci_EdycjaDanychObcychDzieci, u"Edycja danych dzieci"},
    {TRights::ur_KartotekaDzieci_UsuwanieBezpowrotneWlasnychDzieci, u"Bezpowrotne usuwanie dzieci"},
    {TRights::ur_KartotekaDzieci_UsuwanieBezpowrotneObcychDzieci, u"Bezpowrotne usuwanie dzieci"},
    {TRights::ur_KartotekaDzieci_Przegladanie, u"Przeglądanie listy dzieci"},
    {TRights::ur_KartotekaOpiekunow_Przegladanie, u"Przeglądanie listy opiekunów"},
    {TRights::ur_KartotekaOpiekunow_Dodawanie, u"Dodawanie opiekuna"},
    {TRights::ur_KartotekaOpiekunow_Usuwanie, u"Przenoszenie opiekuna do archiwum"},
    {TRights::ur_KartotekaOpiekunow_UsuwanieBezpowrotne, u"Bezpowrotne usuwanie opiekuna"},
    {TRights::ur_KartotekaOpiekunow_PrzywracanieUsunietych, u"Przywracanie opiekuna z archiwum"},
    {TRights::ur_KartotekaOpiekunow_DzieciDodawanieIEdycja, u"Przypisywanie dzieci opiekunowi"},
    {TRights::ur_KartotekaOpiekunow_DzieciUsuwanie, u"Usuwanie przypisanego dziecka od opiekuna"},
    {TRights::ur_KartotekaOpiekunow_FinansePrzegladanie, u"Przeglądanie listy finansów opiekuna"},
    {TRights::ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat,
     u"Dodawanie wpłat opiekunowi i edycja tych wpłat"},
    {TRights::ur_KartotekaOpiekunow_FinanseZwracanieIEdycjaSrodkow,
     u"Zwracanie środków opiekunowi i edycja tych zwrotów"},
    {TRights::ur_KartotekaOpiekunow_FinanseUsuwanieWplat,
     u"Usuwanie wpłat, rozliczonych zaliczek i zwrotów środków opiekunowi"},
    {TRights::ur_KartotekaOpiekunow_FinansePrzeliczanieMiesiaca, u"Przeliczanie miesiąca"},
    {TRights::ur_KartotekaOpiekunow_ZaliczkiPrzegladanie, u"Przeglądanie listy zaliczek"},
    {TRights::ur_KartotekaOpiekunow_ZaliczkiPlacenieZaliczka, u"Płacenie zaliczką"},
    {TRights::ur_KartotekaOpiekunow_ZaliczkiDodawanieIEdycja, u"Dodawanie i edycja zaliczek"},
    {TRights::ur_KartotekaOpiekunow_ZaliczkiUsuwanie, u"Usuwanie zaliczek"},
    {TRights::ur_KartotekaOpiekunow_ZaliczkiZwracanie, u"Zwracanie zaliczek"},
    {TRights::ur_KartotekaOpiekunow_ZaliczkiWydania, u"Lista opłat pokrytych z zaliczki"},
    {TRights::ur_Raporty_KartaRodzica, u"Karta rodzica"},
    {TRights::ur_Raporty_RozliczenieFinansoweRodzicow, u"Rozliczenie finansowe rodziców"},
    {TRights::ur_Raporty_RozliczenieFinansoweDzieci, u"Rozliczenie finansowe dzieci"},
    {TRights::ur_Raporty_RozliczenieZaliczek, u"Rozliczenie zaliczek"},
    {TRights::ur_Raporty_FinanseWydrukListyOperacji, u"Lista operacji finansowych opiekuna"},
    {TRights::ur_Raporty_AktywnoscOperatorow, u"Aktywność operatorów"},
    {TRights::ur_Raporty_RozliczenieFinansoweRodzicowEksport, u"Eksport rozliczenia finansowego rodziców"},
    {TRights::ur_KartotekaOpiekunow_Edycja, u"Edycja danych opiekuna"},
    {TRights::ur_KartotekaDzieci_WlasneEdycjaDanychOsobowych, u"Edycja danych osobowych"},
    {TRights::ur_KartotekaDzieci_ObceEdycjaDanychOsobowych, u"Edycja danych osobowych"},
    {TRights::ur_KartotekaDzieci_WlasneEdycjaKrotkiejNotatki, u"Przeglądanie i edycja krótkiej notatki"},
    {TRights::ur_KartotekaDzieci_ObceEdycjaKrotkiejNotatki, u"Przeglądanie i edycja krótkiej notatki"},
    {TRights::ur_KartotekaDzieci_WlasneUczeszczaniePrzyjecieDoGrupyPlacowki, u"Przyjęcie do grupy/placówki"},
    {TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki, u"Przyjęcie do grupy/placówki"},
    {TRights::ur_KartotekaDzieci_WlasneUczeszczaniePrzeniesienieDoInnejGrupy,
     u"Przeniesienie do innej grupy"},
    {TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzeniesienieDoInnejGrupy, u"Przeniesienie do innej grupy"},
    {TRights::ur_KartotekaDzieci_WlasneWypisanieZGrupyPlacowki,
     u"Wypisanie z grupy/placówki (zakończenie uczestnictwa)"},
    {TRights::ur_KartotekaDzieci_ObceWypisanieZGrupyPlacowki,
     u"Wypisanie z grupy/placówki (zakończenie uczestnictwa)"},
    {TRights::ur_KartotekaDzieci_WlasneUsuniecieZGrupy, u"Usunięcie z grupy"},
    {TRights::ur_KartotekaDzieci_ObceUsuniecieZGrupy, u"Usunięcie z grupy"},
    {TRights::ur_KartotekaDzieci_WlasneEdycjaUczestnictwaWGrupie, u"Edycja uczestnictwa w grupie"},
    {TRights::ur_KartotekaDzieci_ObceEdycjaUczestnictwaWGrupie, u"Edycja uczestnictwa w grupie"},
    {TRights::ur_KartotekaDzieci_WlasneOplatyDodawanieOplatyCyklicznej, u"Dodawanie opłaty cyklicznej"},
    {TRights::ur_KartotekaDzieci_ObceOplatyDodawanieOplatyCyklicznej, u"Dodawanie opłaty cyklicznej"},
    {TRights::ur_KartotekaDzieci_WlasneDodawanieOplatyJednorazowej, u"Dodawanie opłaty jednorazowej"},
    {TRights::ur_KartotekaDzieci_ObceDodawanieOplatyJednorazowej, u"Dodawanie opłaty jednorazowej"},
    {TRights::ur_KartotekaDzieci_WlasneUsuwanieOplaty, u"Usuwanie opłaty"},
    {TRights::ur_KartotekaDzieci_ObceUsuwanieOplaty, u"Usuwanie opłaty"},
    {TRights::ur_KartotekaDzieci_WlasneEdycjaOplaty, u"Edycja opłaty"},
    {TRights::ur_KartotekaDzieci_ObceEdycjaOplaty, u"Edycja opłaty"},
    {TRights::ur_KartotekaDzieci_WlasneZajeciaDodatkowePrzypisywanieDoZajec,
     u"Przypisanie do zajęć dodatkowych"},
    {TRights::ur_KartotekaDzieci_ObceZajeciaDodatkowePrzypisywanieDoZajec,
     u"Przypisanie do zajęć dodatkowych"},
    {TRights::ur_KartotekaDzieci_WlasneUsuwanieZZajec, u"Usuwanie z zajęć dodatkowych"},
    {TRights::ur_KartotekaDzieci_ObceUsuwanieZZajec, u"Usuwanie z zajęć dodatkowych"},
    {TRights::ur_KartotekaDzieci_WlasneEdycjaZajec, u"Edycja uczestnictwa w zajęciach dodatkowych"},
    {TRights::ur_KartotekaDzieci_ObceEdycjaZajec, u"Edycja uczestnictwa w zajęciach dodatkowych"},
    {TRights::ur_KartotekaDzieci_WlasnePrzegladanieDziennikaDziecka, u"Przeglądanie dziennika"},
    {TRights::ur_KartotekaDzieci_ObcePrzegladanieDziennikaDziecka, u"Przeglądanie dziennika"},
    {TRights::ur_KartotekaDzieci_WlasneDziennikDodawanieWpisu, u"Dodawanie wpisu do dziennika"},
    {TRights::ur_KartotekaDzieci_ObceDziennikDodawanieWpisu, u"Dodawanie wpisu do dziennika"},
    {TRights::ur_KartotekaDzieci_WlasneDziennikEdycjaWpisu, u"Edycja wpisów dziennika"},
    {TRights::ur_KartotekaDzieci_ObceDziennikEdycjaWpisu, u"Edycja wpisów dziennika"},
    {TRights::ur_KartotekaDzieci_WlasneZbiorczeDodawanieNieobecnosci, u"Zbiorcze dodawanie nieobecności"},
    {TRights::ur_KartotekaDzieci_ObceZbiorczeDodawanieNieobecnosci, u"Zbiorcze dodawanie nieobecności"},
    {TRights::ur_KartotekaDzieci_WlasneUwagi, u"Przeglądanie/dodawanie i edycja uwag o dziecku"},
    {TRights::ur_KartotekaDzieci_ObceUwagi, u"Przeglądanie/dodawanie i edycja uwag o dziecku"},
    {TRights::ur_ZajeciaDodatkowe_Przegladanie, u"Przeglądanie listy zajęć dodatkowych"},
    {TRights::ur_ZajeciaDodatkowe_Dodawanie, u"Dodawanie zajęć dodatkowych"},
    {TRights::ur_ZajeciaDodatkowe_Edycja, u"Edycja zajęć dodatkowych"},
    {TRights::ur_ZajeciaDodatkowe_PrzenoszenieDoArchiwum, u"Przenoszenie zajęć dodatkowych do archiwum"},
    {TRights::ur_ZajeciaDodatkowe_PrzywracanieZArchiwum, u"Przywracanie zajęć dodatkowych z archiwum"},
    {TRights::ur_ZajeciaDodatkowe_ZajeciaNieodbyte, u"Wprowadzanie zajęć nieodbytych (okienek)"},
    {TRights::ur_ZajeciaDodatkowe_Wydruk, u"Wydruk listy zajęć dodatkowych"},
    {TRights::ur_GrupyDzieci_Przegladanie, u"Przeglądanie listy grup"},
    {TRights::ur_GrupyDzieci_Dodawanie, u"Dodawanie grupy"},
    {TRights::ur_GrupyDzieci_Edycja, u"Edycja grupy"},
    {TRights::ur_GrupyDzieci_Usuwanie, u"Usuwanie grupy"},
    {TRights::ur_Wychowawcy_Przegladanie, u"Przeglądanie listy wychowawców"},
    {TRights::ur_Wychowawcy_Dodawanie, u"Dodawanie wychowawcy"},
    {TRights::ur_Wychowawcy_Edycja, u"Edycja wychowawcy"},
    {TRights::ur_Wychowawcy_Usuwanie, u"Usuwanie wychowawcy"},
    {TRights::ur_Wychowawcy_Wydruk, u"Wydruk listy wychowawców"},
    {TRights::ur_TypyOplat_Przegladanie, u"Przeglądanie listy typów opłat"},
    {TRights::ur_TypyOplat_Dodawanie, u"Dodawanie typu opłaty"},
    {TRights::ur_TypyOplat_Edycja, u"Edycja typu opłaty"},
    {TRights::ur_TypyOplat_Usuwanie, u"Usuwanie typu opłaty"},
    {TRights::ur_TypyOplat_DodawanieOplatyDzieckuLubGrupie, u"Dodawanie opłaty dziecku lub grupie"},
    {TRights::ur_Sale_Przegladanie, u"Przeglądanie listy sal"},
    {TRights::ur_Sale_Dodawanie, u"Dodawanie sali"},
    {TRights::ur_Sale_Edycja, u"Edycja sali"},
    {TRights::ur_Sale_Usuwanie, u"Usuwanie sali"},
    {TRights::ur_Sale_Wydruk, u"Wydruk obłożenia sal"},
    {TRights::ur_KalendarzDniWolnych_Przegladanie, u"Przeglądanie kalendarza dni wolnych"},
    {TRights::ur_KalendarzDniWolnych_Dodawanie, u"Dodawanie dni wolnych"},
    {TRights::ur_KalendarzDniWolnych_Edycja, u"Edycja dni wolnych"},
    {TRights::ur_KalendarzDniWolnych_Usuwanie, u"Usuwanie dni wolnych"},
    {TRights::ur_TypyWplat_Przegladanie, u"Przeglądanie listy typów wpłat"},
    {TRights::ur_TypyWplat_Dodawanie, u"Dodawanie typu wpłaty"},
    {TRights::ur_TypyWplat_Edycja, u"Edycja typu wpłaty"},
    {TRights::ur_TypyWplat_Usuwanie, u"Usuwanie typu wpłaty"},
    {TRights::ur_Dziennik_Przegladanie, u"Przeglądanie dziennika"},
    {TRights::ur_Dziennik_Wydruk, u"Wydruk dziennika"},
    {TRights::ur_Dziennik_ObecnosciDzieci, u"Obecności dzieci"},
    {TRights::ur_Dziennik_ZwrotyNiezalezneOdObecnosci, u"Zwroty niezależne od obecności"},
    {TRights::ur_Dziennik_NotatkaPubliczna, u"Przeglądanie i edycja notatki publicznej"},
    {TRights::ur_Dziennik_NotatkaPrywatna, u"Przeglądanie i edycja notatki prywatnej"},
    {TRights::ur_Dziennik_ZapisDziennejPracyDydaktycznej, u"Zapis dziennej pracy dydaktycznej"},
    {TRights::ur_Dziennik_RamowyRozkladDnia, u"Ramowy rozkład dnia"},
    {TRights::ur_Dziennik_TygodniowyRozkladZajecDodatkowych, u"Tygodniowy rozkład zajęć dodatkowych"},
    {TRights::ur_NarzedziaWysylkaMaila, u"Wysyłanie wiadomości e-mail"},
};

// The table has 141 rows, so Rights::Count must be 144 for this to compile. A new right that
// raises Count therefore needs a row here, or the build stops. Only the number is compared: a
// right entered twice in place of another still passes, and the one left out then has an empty
// name. RightsTree::build() is not covered by this check; a new right has to be added there as
// well to become visible.
static_assert(std::size(RightProperties) == Rights::Count - 3,
              "every right but the reserved ones has a name");

// One slot more than Count, 145 for 144 rights, so that an ordinal up to Count is an index as it
// stands, without subtracting one. The reference stays valid for the callers because the array is
// static.
const std::array<QString, Rights::Count + 1> &names()
{
    // Filled at the first call and not at program start, so the 141 conversions are made once and
    // only when a name is needed. The language guarantees that simultaneous first calls wait for a
    // single initialisation. Being const, the array can then be read from several threads without
    // a lock.
    static const std::array<QString, Rights::Count + 1> table = [] {
        // Every slot starts as a null QString. Slots that no row fills stay that way and read as
        // an empty text.
        std::array<QString, Rights::Count + 1> t;
        // The literals end with a zero character, so fromUtf16() finds the length by itself. The
        // index is not checked, which means that each right in the table must have an ordinal from
        // 0 to Count.
        for (const RightProperty &p : RightProperties)
            t[std::size_t(Rights::ordinal(p.right))] = QString::fromUtf16(p.name);
        return t;
    }();
    return table;
}

} // namespace

namespace Rights {

// An ordinal that isCheckable() refuses gives an empty string and no error.
// RightsTree::addRights() does not test for that, so a wrong ordinal in build() would show up as a
// node without text.
QString displayName(int ordinal)
{
    // Must stay ahead of the lookup, because operator[] of std::array does no range check. A
    // negative ordinal would otherwise turn into a huge index in the cast to size_t: -1 becomes
    // the largest value the type can hold.
    if (!isCheckable(ordinal))
        return {};
    // Returns a QString by value, which is cheap: Qt strings share their data, so the text itself
    // is not copied.
    return names()[std::size_t(ordinal)];
}

// Lets callers that know the right by name, such as PasswordStore::unreadableMessage(), avoid the
// number; RightsTree, which works with ordinals, uses the other overload.
QString displayName(TRights right)
{
    // Here ordinal is the function from Rights, while in the overload above a parameter of the
    // same name hides it. Its int result selects that overload, so the check for checkable rights
    // applies here too.
    return displayName(ordinal(right));
}

} // namespace Rights
