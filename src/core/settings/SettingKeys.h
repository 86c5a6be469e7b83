#pragma once

#include <QString>

// The names of the settings kept in the SYSTEM table, with their scope and default.
// A name is part of the stored data: never change its text.
namespace SettingKeys {

// Scopes passed to IConfiguration.
namespace Scope {
inline constexpr int User = 0; // the logged-in operator
inline constexpr int Computer = 1; // this workstation
inline constexpr int Facility = 2; // the whole facility
} // namespace Scope

// user, integer 1-12, default today's month
inline const QString BiezacyMiesiac = QStringLiteral("Bieżący miesiąc");
// user, integer, default today's year
inline const QString BiezacyRok = QStringLiteral("Bieżący rok");
// facility, boolean, default false
inline const QString ZamykanieMiesiaca = QStringLiteral("Zamykanie miesiąca");
// computer, integer, default 1
inline const QString OstatnioZalogowanyUzytkownik = QStringLiteral("Ostatnio zalogowany użytkownik");
// facility, text, created when missing (a GUID without braces)
inline const QString UUID = QStringLiteral("UUID");
// computer, boolean, default true
inline const QString SprawdzajAktualizacje = QStringLiteral("Sprawdzaj aktualizacje programu przy starcie");
// facility, boolean, default false
inline const QString PobierajWersjeBeta = QStringLiteral("Pobieraj wersje beta");
// facility, boolean, default false
inline const QString PobierajWersjeAlpha = QStringLiteral("Pobieraj wersje alpha");
// computer, boolean, default true
inline const QString ArchiwizacjaAutomatyczna = QStringLiteral("Archiwizacja automatyczna");
// computer, text, default the backup folder
inline const QString FolderKopiiZapasowej = QStringLiteral("Folder kopii zapasowej");
// facility, integer 1-12, default 9
inline const QString RokSzkolnyOdMiesiaca = QStringLiteral("Rok szkolny od miesiąca");
inline constexpr int RokSzkolnyOdMiesiacaDomyslnie = 9;
// facility, integer 1-12, default 6
inline const QString RokSzkolnyDoMiesiaca = QStringLiteral("Rok szkolny do miesiąca");
inline constexpr int RokSzkolnyDoMiesiacaDomyslnie = 6;
// facility, boolean, default false
inline const QString PracujeWDniSwiateczne = QStringLiteral("Placówka pracuje w dni świąteczne");
// facility, boolean; followed by the weekday number 0 (Sunday) ... 6 (Saturday)
inline const QString PracujeWDzienTygodniaPrefix = QStringLiteral("Placówka pracuje w dzień tygodnia ");
inline QString pracujeWDzienTygodnia(int weekday)
{
    return PracujeWDzienTygodniaPrefix + QString::number(weekday);
}
// Monday to Friday work unless the user says otherwise; Saturday and Sunday do not.
inline constexpr bool pracujeWDzienTygodniaDomyslnie(int weekday)
{
    return weekday >= 1 && weekday <= 5;
}
// facility, time as text, default "08:00"
inline const QString GodzinyBezplatneOd = QStringLiteral("Godziny bezpłatne od");
inline const QString GodzinyBezplatneOdDomyslnie = QStringLiteral("08:00");
// facility, time as text, default "13:00"
inline const QString GodzinyBezplatneDo = QStringLiteral("Godziny bezpłatne do");
inline const QString GodzinyBezplatneDoDomyslnie = QStringLiteral("13:00");
// facility, boolean, default false
inline const QString SmtpWysylajUkrytaKopie = QStringLiteral("SMTP wysyłaj ukrytą kopię");
// facility, text, default empty
inline const QString SmtpAdresUkrytejKopii = QStringLiteral("SMTP adres ukrytej kopii");
// computer, boolean, default false
inline const QString Rcp78wr = QStringLiteral("RCP78WR");
// computer, integer, default -1 (no port)
inline const QString Rcp78wrPort = QStringLiteral("RCP78WR port");
inline constexpr int Rcp78wrPortDomyslnie = -1;
// computer, boolean, default false
inline const QString Rcp78wrSynchronizacjaCzasu = QStringLiteral("RCP78WR synchronizacja czasu czytników");
// computer, boolean, default true in the readers window, false in the start-up step
inline const QString Rcp78wrOdczytujZdarzenia = QStringLiteral("RCP78WR odczytuj zdarzenia czytników");
// facility, boolean, default false
inline const QString Rcp78wrCzasNaPrzebranie = QStringLiteral("RCP78WR uwzględniaj czas na przebranie się");
// facility, integer, default 5
inline const QString Rcp78wrMinutyNaPrzebranie = QStringLiteral("RCP78WR ilość minut na przebranie się");
inline constexpr int Rcp78wrMinutyNaPrzebranieDomyslnie = 5;
// facility, boolean, default true
inline const QString Rcp78wrZaokraglaj = QStringLiteral(
    "RCP78WR zaokrąglaj w dzienniku czas do pełnych godzin");
// facility, boolean, default true
inline const QString Rcp78wrTolerancja = QStringLiteral(
    "RCP78WR tolerancja przy zaokrąglaniu w dzienniku czasu do pełnych godzin");
// facility, integer, default 15
inline const QString Rcp78wrMinutyTolerancji = QStringLiteral(
    "RCP78WR ilość minut tolerancji zaokrąglania w dzienniku czasu do pełnych godzin");
inline constexpr int Rcp78wrMinutyTolerancjiDomyslnie = 15;
// user, boolean, default true
inline const QString PokazujInformacjeOKreatorze = QStringLiteral(
    "Pokazuj informację o kreatorze dziennika obecności");
// user, text
inline const QString OstatniTypWplaty = QStringLiteral("ostatni typ wpłaty");
inline const QString OstatniTypWplatyDomyslnie = QStringLiteral("Należność za przedszkole");
// user, text
inline const QString OstatniCelZaliczki = QStringLiteral("ostatni cel zaliczki");
inline const QString OstatniCelZaliczkiDomyslnie = QStringLiteral("Zaliczka na poczet przyszłych zobowiązań");
// user, text
inline const QString OstatniTypZwrotu = QStringLiteral("ostatni typ zwrotu należności opiekunowi");
inline const QString OstatniTypZwrotuDomyslnie = QStringLiteral("Zwrot środków opiekunowi - nadpłata");
// computer, text
inline const QString SzablonRozliczeniaRodzicow = QStringLiteral(
    "Szablon domyślny - Raport rozliczenie finansowe rodziców");
inline const QString SzablonRozliczeniaRodzicowDomyslnie = QStringLiteral("rozliczenie finansowe");
// computer, text, default the user program-data folder + EksportFolder (created when missing)
inline const QString FolderEksportuFinansow = QStringLiteral("Folder eksportu danych finansowych");
inline const QString EksportFolder = QStringLiteral("Eksport/");

// Read directly by the data module, not through the settings class.
inline const QString WersjaBazy = QStringLiteral("Wersja bazy");

} // namespace SettingKeys
