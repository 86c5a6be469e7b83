/*
 * Holds the fixed table of main window commands, finds a command by its action name and decides
 * how it is offered. The table is built on first use and stays constant, while the hook table
 * beside it is one shared, changeable object that must be filled before the states are worked out.
 * The action string joins the two: mainCommandState looks it up among the openers and answers with
 * either an enabled command and its own hints or a disabled one with the not-ready text. Rights
 * are only carried along here; no function below checks them.
 */
#include "MainWindowCommands.h"

#include <QHash>

namespace {

// Decodes the literals as UTF-8, because captions and hints contain Polish letters such as "ł" and
// "ę" that Latin-1 cannot hold. In a table row {} for the key means no shortcut, and std::nullopt
// means that the command asks for no right.
MainCommand cmd(const char *action, const char *caption, const char *category, QKeySequence key,
                const char *hint, std::optional<TRights> right, const char *icon)
{
    // The braces fill MainCommand by position, so this list has to follow the order of the
    // struct's fields. The first three are all strings: swapping two of them would still compile
    // and would put, say, the category where the action name is expected.
    return {QString::fromUtf8(action),   QString::fromUtf8(caption),
            QString::fromUtf8(category), key,
            QString::fromUtf8(hint),     right,
            QString::fromUtf8(icon)};
}

} // namespace

// The list is a constant static of the function, so it is built once and its elements stay at the
// same address until the program ends. The pointers that findMainCommand hands out rely on this.
const QList<MainCommand> &mainCommands()
{
    using R = TRights;
    // The two long hints stand outside the rows to keep the table readable. Being static, they can
    // be used in the lambda below without a capture, but they have to be declared before the list,
    // whose making reads them.
    static const QString readersHint = QStringLiteral(
        "Pobieranie zdarzeń z czytników kart zbliżeniowych podłączonych do tego komputera przez konwertrer "
        "RCP78WR.\n"
        "Przez \"zdarzenie\" rozumiemy zarejestrowane przez czytnik zbliżenie uprawnionej karty lub "
        "breloka.\n"
        "Na podstawie tych zdarzeń można określić, kiedy dziecko przyszło do placówki i kiedy z niej "
        "wyszło.");
    static const QString readersConfigHint = QStringLiteral(
        "Konfiguracja czytników kart zbliżeniowych.\n"
        "Czytniki konfiguruje się na komputerze, do którego podłączony jest konwerter.");
    // The lambda runs once and lets the rows be completed while the list can still be changed;
    // afterwards it is constant. Shortcuts must stay distinct between the rows: Qt treats two
    // equal ones in the same window as ambiguous and triggers neither action.
    static const QList<MainCommand> list = [] {
        QList<MainCommand> l{
            cmd("actKartotekaDzieci", "Dzieci", "Kartoteki", QKeySequence(Qt::Key_F2), "Dzieci",
                R::ur_KartotekaDzieci_Przegladanie, "user-identity"),
            cmd("actKartotekaOpiekunow", "Opiekunowie", "Kartoteki", QKeySequence(Qt::Key_F3), "Opiekunowie",
                R::ur_KartotekaOpiekunow_Przegladanie, "system-users"),
            cmd("actKartotekaZajecDodatkowych", "Zajęcia dodatkowe", "Kartoteki", QKeySequence(Qt::Key_F4),
                "Zajęcia dodatkowe", R::ur_ZajeciaDodatkowe_Przegladanie, "games-config-options"),
            cmd("actKartotekaGrupPrzedszkolnych", "Grupy dzieci", "Kartoteki", QKeySequence(Qt::Key_F5),
                "Grupy dzieci", R::ur_GrupyDzieci_Przegladanie, "group"),
            cmd("actKartotekaWychowawcow", "Wychowawcy", "Kartoteki", QKeySequence(Qt::Key_F6), "Wychowawcy",
                R::ur_Wychowawcy_Przegladanie, "im-user"),
            cmd("actTypyOplat", "Typy opłat", "Słowniki", {}, "Typy opłat uiszczanych przez rodziców",
                R::ur_TypyOplat_Przegladanie, "view-financial-list"),
            cmd("actKategorieOplat", "Kategorie opłat", "Słowniki", {},
                "Kategorie opłat służą do grupowania opłat w raportach", std::nullopt, "view-categories"),
            cmd("actKartyZblizeniowe", "Karty zbliżeniowe", "Słowniki", {},
                "Słownik kart i breloków zbliżeniowych", std::nullopt, "auth-sim"),
            cmd("actSale", "Sale", "Słowniki", {}, "Sale", R::ur_Sale_Przegladanie, "go-home"),
            cmd("actKalendarzDniWolnych", "Kalendarz dni wolnych", "Słowniki", {}, "Kalendarz dni wolnych",
                R::ur_KalendarzDniWolnych_Przegladanie, "view-calendar"),
            cmd("actTypyWplat", "Typy wpłat", "Słowniki", {}, "Typy wpłat od opiekunów",
                R::ur_TypyWplat_Przegladanie, "view-financial-category-income"),
            cmd("actDziennik", "Dziennik", "Eksploatacja", QKeySequence(Qt::Key_F8),
                "Dziennik zajęć - dziennik obecności, definiowanie ramowego planu dnia, zapis dziennej pracy "
                "wychowawczo-dydaktycznej",
                R::ur_Dziennik_Przegladanie, "view-calendar-day"),
            cmd("actPrzelewy", "Przelewy", "Eksploatacja", QKeySequence(Qt::Key_F9), "Przelewy bankowe",
                std::nullopt, "view-bank"),
            cmd("actDodajWplate", "Dodaj wpłatę", "Eksploatacja", QKeySequence(Qt::CTRL | Qt::Key_W),
                "Księgowanie wpłaty od opiekuna", R::ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat,
                "list-add"),
            cmd("actDodajZaliczke", "Dodaj zaliczkę", "Eksploatacja", {}, "",
                R::ur_KartotekaOpiekunow_ZaliczkiDodawanieIEdycja, "wallet-open"),
            cmd("actZbiorczeDodawanieNieobecnosci", "Zbiorcze dodawanie nieobecnosci", "Eksploatacja", {}, "",
                std::nullopt, "view-calendar-list"),
            cmd("actPrzeliczMiesiac", "Przelicz miesiąc", "Eksploatacja", {}, "Przelicz miesiąc",
                R::ur_KartotekaOpiekunow_FinansePrzeliczanieMiesiaca, "accessories-calculator"),
            cmd("actZajeciaNieodbyte", "Zajęcia nieodbyte", "Eksploatacja", {}, "Zajęcia nieodbyte",
                R::ur_ZajeciaDodatkowe_ZajeciaNieodbyte, "edit-delete-remove"),
            cmd("actPobierzZdarzenia", "Pobierz zdarzenia z czytników", "Eksploatacja", {}, "",
                R::ur_PobieranieZdarzenCzytnikow, "download"),
            cmd("actKartotekaZdarzen", "Kartoteka zdarzeń", "Eksploatacja", {},
                "Kartoteka zawiera wszystkie zdarzenia zarejestrowane w czytnikach kart zbliżeniowych.",
                R::ur_PrzegladanieKartotekiZdarzenCzytnikow, "view-history"),
            cmd("actRaportKartaRodzica", "Karta rodzica", "Raporty", {}, "Wydruk karty rodzica",
                R::ur_Raporty_KartaRodzica, "document-print-preview"),
            cmd("actRaportRozliczenieFinansoweRodzicow", "Rozliczenie finansowe rodziców", "Raporty", {},
                "Wydruk rozliczenia finansowego rodziców", R::ur_Raporty_RozliczenieFinansoweRodzicow,
                "office-report"),
            cmd("actRaportRozliczenieFinansoweDzieci", "Rozliczenie finansowe dzieci", "Raporty", {},
                "Wydruk rozliczenia finansowego dzieci", R::ur_Raporty_RozliczenieFinansoweDzieci,
                "view-statistics"),
            cmd("actRaportRozliczenieFinansoweDzieciKategoriami", "Rozliczenie finansowe dzieci kategoriami",
                "Raporty", {}, "Wydruk rozliczenia finansowego dzieci w podziale na kategorie opłat",
                R::ur_Raporty_RozliczenieFinansoweDzieci, "view-list-details"),
            cmd("actRaportZaliczek", "Rozliczenie zaliczek", "Raporty", {},
                "Wydruk rozliczenia zaliczek wpłacanych przez opiekunów", R::ur_Raporty_RozliczenieZaliczek,
                "view-financial-transfer"),
            cmd("actRaportAktywnosci", "Aktywność operatorów", "Raporty", {},
                "Wydruk raportu czynności wykonywanych przez operatorów systemu",
                R::ur_Raporty_AktywnoscOperatorow, "view-process-users"),
            cmd("actRaportKartotekaWychowawcow", "Wydruk kartoteki wychowawców", "Raporty", {},
                "Wydruk kartoteki wychowawców", R::ur_Wychowawcy_Wydruk, "document-print"),
            cmd("actRaportKartotekaZajecDodatkowych", "Wydruk kartoteki zajęć dodatkowych", "Raporty", {},
                "Wydruk kartoteki zajęć dodatkowych", R::ur_ZajeciaDodatkowe_Wydruk, "document-print"),
            cmd("actWyslijMaila", "Wyślij maila", "Narzędzia", {},
                "Wysyłka maila do opiekuna lub grupy opiekunów", R::ur_NarzedziaWysylkaMaila, "mail-send"),
            cmd("actKonfiguracjaProgramu", "Konfiguracja programu", "Plik", QKeySequence(Qt::Key_F10),
                "Konfiguracja różnych parametrów pracy programu", std::nullopt, "configure"),
            cmd("actKonfiguracjaCzytnikow", "Konfiguracja czytników kart zbliżeniowych", "Plik", {}, "",
                R::ur_KonfiguracjaCzytnikowKartZbliżeniowych, "network-wired"),
            cmd("actKopiaDanych", "Kopia danych", "Plik", {},
                "Tworzenie kopii zapasowej bazy danych oraz przywracanie danych z kopii zapasowej",
                std::nullopt, "document-save-all"),
            cmd("actKoniec", "Koniec pracy", "Plik", QKeySequence(Qt::CTRL | Qt::Key_Q),
                "Zakończenie pracy programu", std::nullopt, "application-exit"),
            cmd("actPodrecznik", "Podręcznik użytkownika", "Pomoc", {}, "", std::nullopt, "help-contents"),
            cmd("actOProgramie", "O programie", "Pomoc", {}, "Informacje o programie", std::nullopt,
                "help-about"),
            cmd("actInformacjeOSystemie", "Informacje o systemie", "Pomoc", {},
                "Informacje o środowisku pracy programu", std::nullopt, "computer"),
            cmd("actSprawdzDostepnoscAktualizacji", "Sprawdź dostępność aktualizacji", "Pomoc", {},
                "Sprawdź dostępność aktualizacji", std::nullopt, "update-none"),
        };
        // The two card reader rows are written with an empty hint and get their text here, matched
        // by action name. When such an action is renamed, the name has to change here too, or the
        // hint stays empty and the tooltip falls back to the caption.
        for (MainCommand &c : l) {
            if (c.action == QLatin1String("actPobierzZdarzenia"))
                c.hint = readersHint;
            if (c.action == QLatin1String("actKonfiguracjaCzytnikow"))
                c.hint = readersConfigHint;
        }
        return l;
    }();
    return list;
}

// Compares the names exactly, including letter case, and gives null for an unknown one, so the
// caller has to test the result. The pointer leads into the constant list and must not be deleted.
const MainCommand *findMainCommand(const QString &action)
{
    for (const MainCommand &c : mainCommands())
        if (c.action == action)
            return &c;
    return nullptr;
}

// One table serves the whole program. It is made on the first call, so code that runs during
// static initialisation in another source file can already register hooks. There is no locking, so
// filling and reading belong on one thread.
MainWindowHookTable &mainWindowHooks()
{
    static MainWindowHookTable hooks;
    return hooks;
}

// Depends only on its arguments, so any hook table can be passed. For example "actDodajZaliczke"
// has an empty hint: with an opener it is enabled, with the tooltip "Dodaj zaliczkę" and an empty
// status tip; without one it is disabled and both texts say "Funkcja w przygotowaniu".
MainCommandState mainCommandState(const MainCommand &command, const MainWindowHookTable &hooks)
{
    // "Koniec pracy" is the main window's own; every other command needs the window it opens.
    const bool ready = hooks.openers.contains(command.action) || command.action == QLatin1String("actKoniec");
    // Readiness is judged by the presence of the key alone, so an opener registered under a name
    // has to hold a callable function.
    if (!ready)
        return {false, notReadyTooltip(), notReadyTooltip()};
    // Only the tooltip falls back to the caption; the status tip takes the hint as it is, even
    // when empty.
    return {true, command.hint.isEmpty() ? command.caption : command.hint, command.hint};
}
