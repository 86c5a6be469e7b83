/*
 * Numbers the rights so that each has a fixed place in an operator's rights string. TUzytkownik
 * turns a value into its ordinal, looks at the character one index lower and reads "1" as held;
 * requireRight builds the command guard on that and takes the right's displayName for the message
 * shown on refusal. Three things have to agree: the last value of the enum, Count, which sizes a
 * new operator's string, and the reserved range, which isReserved repeats as plain numbers.
 */
#pragma once

#include <QString>

// The rights an operator can hold. The ordinal is the position (counted from 1) of the right's
// character in the stored rights string, so the values are part of the stored data: never
// renumber them. 0 stands for no right and is never checked; 23 to 25 are reserved (kept in
// stored strings, checked by nothing, not in the rights tree).
enum class TRights : int {
    // HaveRight answers true for an ordinal below 1 before it looks at the string, so a command
    // guarded by this value is open to every operator. SetRight and RemoveRight do nothing for it.
    ur_NoUseRight = 0,
    ur_DodawanieUzytkownikow = 1,
    ur_UsuwanieUzytkownikow = 2,
    ur_ZmianaUprawnienUzytkownika = 3,
    ur_ZmianaDanychUzytkownikaBezZnajomosciPoprzedniegoHasla = 4,
    ur_TworzenieKopiiZapasowej = 5,
    ur_OdtwarzanieKopiiZapasowej = 6,
    ur_ZmianaUpowaznionychDoGrupyPrzedszkolnej = 7,
    ur_EdycjaDanychPlacowki = 8,
    ur_ZarzadzanieKontamiPocztowymiSMTP = 9,
    ur_PozostaleUstawienia = 10,
    // The identifier holds a Polish letter, so the source encoding matters wherever it is spelled
    // this way. The alias at the end of the enum has the same value 11, so one switch cannot have
    // a case for both names.
    ur_KonfiguracjaCzytnikowKartZbliżeniowych = 11,
    ur_PobieranieZdarzenCzytnikow = 12,
    ur_PrzegladanieKartotekiZdarzenCzytnikow = 13,
    ur_ModyfikowanieZnaczeniaZdarzenCzytnikow = 14,
    ur_DodawanieKartZblizeniowych = 15,
    ur_UsuwanieKartZblizeniowych = 16,
    ur_NadawanieIModyfikacjaPrawKartyZblizeniowej = 17,
    ur_PrzypisywanieKartWychowawcom = 18,
    ur_PrzypisywanieKartWlasnymDzieciom = 19,
    ur_PrzypisywanieKartObcymDzieciom = 20,
    ur_PrzypisywanieKartOpiekunom = 21,
    ur_UsunieciePrzypisaniaKarty = 22,
    // These three keep their characters (indexes 22 to 24) occupied, so that 26 still finds its
    // own at index 25. Closing the gap would shift every later right onto its neighbour's stored
    // character. HaveRight does not treat them specially; only isReserved and isCheckable set them
    // apart.
    ur_Reserved23 = 23,
    ur_Reserved24 = 24,
    ur_Reserved25 = 25,
    ur_AktualizacjaProgramu = 26,
    ur_KartotekaDzieci_Dodawanie = 27,
    // From 28 to 33 the Wlasnych and Obcych forms of a right lie three apart (28 and 31, 29 and
    // 32, 30 and 33), but 34 and 35 are neighbours. Name the value needed instead of computing one
    // from the other.
    ur_KartotekaDzieci_PrzenoszenieWlasnychDzieciDoArchiwum = 28,
    ur_KartotekaDzieci_PrzywracanieWlasnychDzieciZArchiwum = 29,
    ur_KartotekaDzieci_EdycjaDanychWlasnychDzieci = 30,
    ur_KartotekaDzieci_PrzenoszenieObcychDzieciDoArchiwum = 31,
    ur_KartotekaDzieci_PrzywracanieObcychDzieciZArchiwum = 32,
    ur_KartotekaDzieci_EdycjaDanychObcychDzieci = 33,
    ur_KartotekaDzieci_UsuwanieBezpowrotneWlasnychDzieci = 34,
    ur_KartotekaDzieci_UsuwanieBezpowrotneObcychDzieci = 35,
    ur_KartotekaDzieci_Przegladanie = 36,
    ur_KartotekaOpiekunow_Przegladanie = 37,
    ur_KartotekaOpiekunow_Dodawanie = 38,
    ur_KartotekaOpiekunow_Usuwanie = 39,
    ur_KartotekaOpiekunow_UsuwanieBezpowrotne = 40,
    ur_KartotekaOpiekunow_PrzywracanieUsunietych = 41,
    ur_KartotekaOpiekunow_DzieciDodawanieIEdycja = 42,
    ur_KartotekaOpiekunow_DzieciUsuwanie = 43,
    ur_KartotekaOpiekunow_FinansePrzegladanie = 44,
    ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat = 45,
    ur_KartotekaOpiekunow_FinanseZwracanieIEdycjaSrodkow = 46,
    ur_KartotekaOpiekunow_FinanseUsuwanieWplat = 47,
    ur_KartotekaOpiekunow_FinansePrzeliczanieMiesiaca = 48,
    ur_KartotekaOpiekunow_ZaliczkiPrzegladanie = 49,
    ur_KartotekaOpiekunow_ZaliczkiPlacenieZaliczka = 50,
    ur_KartotekaOpiekunow_ZaliczkiDodawanieIEdycja = 51,
    ur_KartotekaOpiekunow_ZaliczkiUsuwanie = 52,
    ur_KartotekaOpiekunow_ZaliczkiZwracanie = 53,
    ur_KartotekaOpiekunow_ZaliczkiWydania = 54,
    ur_Raporty_KartaRodzica = 55,
    ur_Raporty_RozliczenieFinansoweRodzicow = 56,
    ur_Raporty_RozliczenieFinansoweDzieci = 57,
    ur_Raporty_RozliczenieZaliczek = 58,
    ur_Raporty_FinanseWydrukListyOperacji = 59,
    ur_Raporty_AktywnoscOperatorow = 60,
    ur_Raporty_RozliczenieFinansoweRodzicowEksport = 61,
    // Position follows the stored string, not the subject: this right stands apart from the other
    // KartotekaOpiekunow values at 37 to 54. A new right likewise goes after the last value,
    // whatever its prefix.
    ur_KartotekaOpiekunow_Edycja = 62,
    // From here to 100 the rights come in pairs, the odd ordinal for Wlasne and the following even
    // one for Obce. The value alone says nothing about a particular group; HaveOwnGroupRight joins
    // a right with the operator's own groups.
    ur_KartotekaDzieci_WlasneEdycjaDanychOsobowych = 63,
    ur_KartotekaDzieci_ObceEdycjaDanychOsobowych = 64,
    ur_KartotekaDzieci_WlasneEdycjaKrotkiejNotatki = 65,
    ur_KartotekaDzieci_ObceEdycjaKrotkiejNotatki = 66,
    ur_KartotekaDzieci_WlasneUczeszczaniePrzyjecieDoGrupyPlacowki = 67,
    ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki = 68,
    ur_KartotekaDzieci_WlasneUczeszczaniePrzeniesienieDoInnejGrupy = 69,
    ur_KartotekaDzieci_ObceUczeszczaniePrzeniesienieDoInnejGrupy = 70,
    ur_KartotekaDzieci_WlasneWypisanieZGrupyPlacowki = 71,
    ur_KartotekaDzieci_ObceWypisanieZGrupyPlacowki = 72,
    ur_KartotekaDzieci_WlasneUsuniecieZGrupy = 73,
    ur_KartotekaDzieci_ObceUsuniecieZGrupy = 74,
    ur_KartotekaDzieci_WlasneEdycjaUczestnictwaWGrupie = 75,
    ur_KartotekaDzieci_ObceEdycjaUczestnictwaWGrupie = 76,
    ur_KartotekaDzieci_WlasneOplatyDodawanieOplatyCyklicznej = 77,
    ur_KartotekaDzieci_ObceOplatyDodawanieOplatyCyklicznej = 78,
    ur_KartotekaDzieci_WlasneDodawanieOplatyJednorazowej = 79,
    ur_KartotekaDzieci_ObceDodawanieOplatyJednorazowej = 80,
    ur_KartotekaDzieci_WlasneUsuwanieOplaty = 81,
    ur_KartotekaDzieci_ObceUsuwanieOplaty = 82,
    ur_KartotekaDzieci_WlasneEdycjaOplaty = 83,
    ur_KartotekaDzieci_ObceEdycjaOplaty = 84,
    ur_KartotekaDzieci_WlasneZajeciaDodatkowePrzypisywanieDoZajec = 85,
    ur_KartotekaDzieci_ObceZajeciaDodatkowePrzypisywanieDoZajec = 86,
    ur_KartotekaDzieci_WlasneUsuwanieZZajec = 87,
    ur_KartotekaDzieci_ObceUsuwanieZZajec = 88,
    ur_KartotekaDzieci_WlasneEdycjaZajec = 89,
    ur_KartotekaDzieci_ObceEdycjaZajec = 90,
    ur_KartotekaDzieci_WlasnePrzegladanieDziennikaDziecka = 91,
    ur_KartotekaDzieci_ObcePrzegladanieDziennikaDziecka = 92,
    ur_KartotekaDzieci_WlasneDziennikDodawanieWpisu = 93,
    ur_KartotekaDzieci_ObceDziennikDodawanieWpisu = 94,
    ur_KartotekaDzieci_WlasneDziennikEdycjaWpisu = 95,
    ur_KartotekaDzieci_ObceDziennikEdycjaWpisu = 96,
    ur_KartotekaDzieci_WlasneZbiorczeDodawanieNieobecnosci = 97,
    ur_KartotekaDzieci_ObceZbiorczeDodawanieNieobecnosci = 98,
    ur_KartotekaDzieci_WlasneUwagi = 99,
    ur_KartotekaDzieci_ObceUwagi = 100,
    ur_ZajeciaDodatkowe_Przegladanie = 101,
    ur_ZajeciaDodatkowe_Dodawanie = 102,
    ur_ZajeciaDodatkowe_Edycja = 103,
    ur_ZajeciaDodatkowe_PrzenoszenieDoArchiwum = 104,
    ur_ZajeciaDodatkowe_PrzywracanieZArchiwum = 105,
    ur_ZajeciaDodatkowe_ZajeciaNieodbyte = 106,
    ur_ZajeciaDodatkowe_Wydruk = 107,
    ur_GrupyDzieci_Przegladanie = 108,
    ur_GrupyDzieci_Dodawanie = 109,
    ur_GrupyDzieci_Edycja = 110,
    ur_GrupyDzieci_Usuwanie = 111,
    ur_Wychowawcy_Przegladanie = 112,
    ur_Wychowawcy_Dodawanie = 113,
    ur_Wychowawcy_Edycja = 114,
    ur_Wychowawcy_Usuwanie = 115,
    ur_Wychowawcy_Wydruk = 116,
    ur_TypyOplat_Przegladanie = 117,
    ur_TypyOplat_Dodawanie = 118,
    ur_TypyOplat_Edycja = 119,
    ur_TypyOplat_Usuwanie = 120,
    ur_TypyOplat_DodawanieOplatyDzieckuLubGrupie = 121,
    ur_Sale_Przegladanie = 122,
    ur_Sale_Dodawanie = 123,
    ur_Sale_Edycja = 124,
    ur_Sale_Usuwanie = 125,
    ur_Sale_Wydruk = 126,
    ur_KalendarzDniWolnych_Przegladanie = 127,
    ur_KalendarzDniWolnych_Dodawanie = 128,
    ur_KalendarzDniWolnych_Edycja = 129,
    ur_KalendarzDniWolnych_Usuwanie = 130,
    ur_TypyWplat_Przegladanie = 131,
    ur_TypyWplat_Dodawanie = 132,
    ur_TypyWplat_Edycja = 133,
    ur_TypyWplat_Usuwanie = 134,
    ur_Dziennik_Przegladanie = 135,
    ur_Dziennik_Wydruk = 136,
    ur_Dziennik_ObecnosciDzieci = 137,
    ur_Dziennik_ZwrotyNiezalezneOdObecnosci = 138,
    ur_Dziennik_NotatkaPubliczna = 139,
    ur_Dziennik_NotatkaPrywatna = 140,
    ur_Dziennik_ZapisDziennejPracyDydaktycznej = 141,
    ur_Dziennik_RamowyRozkladDnia = 142,
    ur_Dziennik_TygodniowyRozkladZajecDodatkowych = 143,
    // The last position, equal to Count. A right 145 added without raising Count would lie past
    // the end of a new operator's 144 characters: HaveRight would report it as held and
    // RemoveRight could not take it away.
    ur_NarzedziaWysylkaMaila = 144,
    // The same right under a name without the Polish letter.
    ur_KonfiguracjaCzytnikowKartZblizeniowych = ur_KonfiguracjaCzytnikowKartZbliżeniowych,
};

namespace Rights {

// The number of rights a full rights string holds (ordinals 1 to 144).
inline constexpr int Count = 144;

// A scoped enum does not convert to int by itself. The result counts from 1, so subtract 1 before
// indexing the rights string.
constexpr int ordinal(TRights right)
{
    return static_cast<int>(right);
}

// True for 23, 24 and 25.
constexpr bool isReserved(int ordinal)
{
    return ordinal >= 23 && ordinal <= 25;
}

// True for 1 to 144 but the reserved ones: the rights something can check.
constexpr bool isCheckable(int ordinal)
{
    // For example 22 and 144 pass, while 0, 24 and 145 do not. HaveRight does not consult this.
    return ordinal >= 1 && ordinal <= Count && !isReserved(ordinal);
}

// The name shown in the rights tree and in the missing-right message; empty for 0, the reserved
// ordinals and anything out of range.
QString displayName(TRights right);
QString displayName(int ordinal);

} // namespace Rights
