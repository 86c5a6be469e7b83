/*
 * Connects the finance windows to the main window and builds the same windows for the gallery.
 * registerFinanceWindows fills the shared hook table, where each action name leads to a function
 * that opens its window. Payments and advances are prefilled from the settings and the last
 * choices before their editor runs, while closing a month asks first and then reports refusals as
 * messages. The gallery functions read sample records in short transactions and return windows
 * that have been prepared but not run modally.
 */
#include "FinanceCommands.h"

#include "ChildFeesTab.h"
#include "GuardianFinanceTab.h"
#include "T_frmCloseMonth.h"
#include "T_frmKartotekaDzieciDodajOplate.h"
#include "T_frmPrzeliczanieMiesiaca.h"
#include "T_frmSlownikKategoriiOplat.h"
#include "T_frmSlownikKategoriiOplatDodaj.h"
#include "T_frmSlownikTypowOplat.h"
#include "T_frmSlownikTypowOplatDodaj.h"
#include "T_frmSlownikTypowOplatWyborTypuOplaty.h"
#include "T_frmTypyWplat.h"
#include "T_frmWplataDodaj.h"
#include "T_frmZaliczkaDodaj.h"
#include "T_frmZuzyteZaliczki.h"
#include "T_frmZwrotZaliczki.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "finance/fees/ChildFeeRepository.h"
#include "finance/payments/LedgerRepository.h"
#include "finance/payments/OstatnieWybory.h"
#include "finance/payments/Zaliczki.h"
#include "records/ui/T_frmKartotekaDzieciDodaj.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/messages/MessageBoxService.h"
#include "ui/records/GalleryWindow.h"

#include <QTabWidget>

// The string keys are the action names under which the openers are looked up, so they must match
// the main window's actions exactly.
void registerFinanceWindows()
{
    MainWindowHookTable &hooks = mainWindowHooks();
    registerChildFeesTab();
    registerGuardianFinanceTabs();
    hooks.openers.insert(QStringLiteral("actDodajWplate"), &addPaymentInteractive);
    hooks.openers.insert(QStringLiteral("actDodajZaliczke"), &addAdvanceInteractive);
    hooks.openers.insert(QStringLiteral("actTypyWplat"), [](QWidget *main, FacilitySession &session) {
        if (!requireRight(session.currentOperator(), TRights::ur_TypyWplat_Przegladanie))
            return;
        T_frmTypyWplat window(session, main);
        window.ShowModal();
    });
    hooks.openers.insert(QStringLiteral("actPrzeliczMiesiac"), [](QWidget *main, FacilitySession &session) {
        if (!requireRight(session.currentOperator(),
                          TRights::ur_KartotekaOpiekunow_FinansePrzeliczanieMiesiaca))
            return;
        T_frmPrzeliczanieMiesiaca window(session, main);
        // Guardian 0 means none is preselected; the next call lets the operator choose one.
        window.setIdOpiekuna(0);
        window.setMoznaZmienicOpiekuna(true);
        window.ShowModal();
    });
    hooks.openers.insert(QStringLiteral("actTypyOplat"), [](QWidget *main, FacilitySession &session) {
        if (!requireRight(session.currentOperator(), TRights::ur_TypyOplat_Przegladanie))
            return;
        T_frmSlownikTypowOplat window(session, main);
        window.ShowModal();
    });
    hooks.openers.insert(QStringLiteral("actKategorieOplat"), [](QWidget *main, FacilitySession &session) {
        T_frmSlownikKategoriiOplat window(session, main);
        window.ShowModal();
    });
    // Answers whether closing this month can be offered. A database error counts as no, without a
    // message, so asking for availability never interrupts the operator with a database failure.
    hooks.closeMonthAvailable = [](FacilitySession &session, int month, int year) {
        try {
            return zamknijMiesiacDostepne(session.database(), session.settings(), month, year);
        } catch (const fdb::DbError &) {
            return false;
        }
    };
    hooks.closeMonth = &closeMonthInteractive;
}

// Opens the payment editor on a new entry. The right is checked before any window is built, and a
// window that cannot load its lists ends the command.
void addPaymentInteractive(QWidget *mainWindow, FacilitySession &session)
{
    if (!requireRight(session.currentOperator(), TRights::ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat))
        return;
    IConfiguration &ustawienia = session.settings();
    T_frmWplataDodaj window(session, mainWindow);
    if (!window.Load())
        return;
    // The proposal has no guardian (0) and no amount. It carries the payment type chosen last,
    // today's date, and the settlement month and year from the settings, which may differ from the
    // calendar month of today.
    window.setWpis(Wplaty::nowyWpis(0, TypOperacji::WplataOdOpiekuna,
                                    OstatnieWybory::odczytaj(ustawienia, OstatnieWybory::Rodzaj::TypWplaty),
                                    Money(), QDate::currentDate(), ustawienia.BiezacyMiesiac(),
                                    ustawienia.BiezacyRok()));
    runEditor(window);
}

void addAdvanceInteractive(QWidget *mainWindow, FacilitySession &session)
{
    if (!requireRight(session.currentOperator(), TRights::ur_KartotekaOpiekunow_ZaliczkiDodawanieIEdycja))
        return;
    IConfiguration &ustawienia = session.settings();
    // ParentID stays 0, which leaves the guardian to be chosen in the dialog; the amounts stay at
    // their defaults for a new advance.
    TZaliczka z;
    z.Purpose = OstatnieWybory::odczytaj(ustawienia, OstatnieWybory::Rodzaj::CelZaliczki);
    // The proposed date is worked out from today and the settlement month. IncomeDate is a
    // QDateTime, so the date is stored as the start of that day.
    z.IncomeDate = Wplaty::domyslnaDataRozliczenia(QDate::currentDate(), ustawienia.BiezacyMiesiac(),
                                                   ustawienia.BiezacyRok())
                       .startOfDay();
    T_frmZaliczkaDodaj window(session, mainWindow);
    if (!window.Load())
        return;
    // Set after Load(), so the values arrive in a window whose lists are already filled.
    window.SetZaliczka(z);
    runEditor(window);
}

// Gives true when zamknijMiesiac has returned without an exception; cancelling and every failure
// caught here give false.
bool closeMonthInteractive(QWidget *mainWindow, FacilitySession &session, int month, int year)
{
    T_frmCloseMonth window(mainWindow);
    window.setMonthName(tekstMiesiaca(month, year));
    if (window.ShowModal() != QDialog::Accepted)
        return false;
    try {
        // The closing records who did it and from which workstation, both taken from the current
        // operator.
        zamknijMiesiac(session.database(), month, year, session.currentOperator().UserID(),
                       Workstation::current(session.currentOperator().UserName()));
    } catch (const MonthBusyError &e) {
        ShowInformation(e.message());
        return false;
    } catch (const ClosingBlockedError &e) {
        ShowInformation(e.message());
        return false;
    } catch (const fdb::DbError &e) {
        // The busy and blocked refusals above are shown in their own words. A plain database error
        // gets a first line naming the month, because its text alone would not say which operation
        // failed.
        ShowInformation(QStringLiteral("Nie udało się zamknąć miesiąca ") + tekstMiesiaca(month, year)
                        + QStringLiteral(".\n") + e.message());
        return false;
    }
    return true;
}

namespace {

// The payment windows on demo content: a payment and an advance of the facility, the issues of an
// advance that was returned, the return dialog and the payment titles.
QList<QWidget *> paymentGalleryWindows(FacilitySession &session, QWidget *parent)
{
    // Both stay empty when the facility has no such record, and each window below then opens
    // without content instead of being left out.
    std::optional<LedgerRow> wplata;
    std::optional<AdvanceRecord> zaliczka;
    try {
        // The records are copied out, so the transaction is over before any window is built. A
        // failed read is ignored for the same reason as a missing record: the gallery still gets
        // its windows.
        fdb::inOwnTransaction(session.database(), [&](fdb::Transaction &tr) {
            wplata = LedgerRepository(tr).firstManual(TypOperacji::WplataOdOpiekuna);
            zaliczka = AdvanceRepository(tr).firstWithIssues();
        });
    } catch (const fdb::DbError &) {
    }
    QList<QWidget *> windows;
    auto *okno = galleryWindow(new T_frmWplataDodaj(session, parent));
    if (wplata) {
        okno->setWpis(wplata->wpis(), wplata->idFinanse);
    }
    windows << okno;
    auto *zaliczkaOkno = galleryWindow(new T_frmZaliczkaDodaj(session, parent));
    if (zaliczka)
        zaliczkaOkno->SetZaliczka(zaliczka->zaliczka(), zaliczka->idZaliczki);
    windows << zaliczkaOkno;
    auto *wydania = galleryWindow(new T_frmZuzyteZaliczki(session, parent));
    // The advance was picked for having issues, so this list of uses has something to show.
    if (zaliczka)
        wydania->SetIdZaliczki(zaliczka->idZaliczki, zaliczka->cel, zaliczka->dataPrzyjecia);
    windows << wydania;
    windows << galleryWindow(new T_frmZwrotZaliczki(parent));
    auto *typy = new T_frmTypyWplat(session, parent);
    typy->Load();
    windows << galleryWindow(typy);
    return windows;
}

} // namespace

// Builds the windows in the order they are returned. Each is made with the given parent, gets its
// content and is then initialized. The caller receives plain pointers and the parent, when there
// is one, deletes the windows as its children.
QList<QWidget *> financeGalleryWindows(FacilitySession &session, QWidget *parent)
{
    QList<QWidget *> windows;
    IConfiguration &konfiguracja = session.settings();

    auto *zamkniecie = new T_frmCloseMonth(parent);
    // Qt::Window makes it a separate top-level window although it has a parent; without it a child
    // widget could be drawn inside the parent.
    zamkniecie->setWindowFlag(Qt::Window);
    // The stored month is clamped to 1 to 12 before it is turned into text, so a setting of 0 is
    // shown as January.
    zamkniecie->setMonthName(
        tekstMiesiaca(qBound(1, konfiguracja.BiezacyMiesiac(), 12), konfiguracja.BiezacyRok()));
    zamkniecie->initializeWindow();
    windows << zamkniecie;

    // The closing dialog needs no data; everything after this point takes the session or stands
    // after windows that do, so a closed database gives a list of one.
    if (!session.database().isOpen())
        return windows;
    auto *przeliczanie = new T_frmPrzeliczanieMiesiaca(session, parent);
    przeliczanie->setWindowFlag(Qt::Window);
    przeliczanie->setMoznaZmienicOpiekuna(true);
    przeliczanie->initializeWindow();
    windows << przeliczanie;

    auto *typy = new T_frmSlownikTypowOplat(session, parent);
    typy->setWindowFlag(Qt::Window);
    typy->initializeWindow();
    windows << typy;
    auto *rodzaj = new T_frmSlownikTypowOplatWyborTypuOplaty(parent);
    rodzaj->setWindowFlag(Qt::Window);
    rodzaj->initializeWindow();
    windows << rodzaj;
    // The edit dialog on its refund tab's sibling: a type of the demo facility with refunds, or
    // a new regular fee.
    int idTypu = 0;
    try {
        // Takes the first listed type that has a refund method. With none, or after a failed read,
        // idTypu stays 0 and the dialog opens as a new fee.
        idTypu = fdb::inOwnTransaction(session.database(), [](fdb::Transaction &tr) {
            for (const FeeTypeRecord &t : FeeTypeRepository(tr).list())
                if (t.sposobZwrotu != SposobZwrotu::Brak)
                    return t.idTypuOplaty;
            return 0;
        });
    } catch (const fdb::DbError &) {
    }
    auto *typ = new T_frmSlownikTypowOplatDodaj(session, idTypu, RodzajOplaty::Oplata, parent);
    typ->setWindowFlag(Qt::Window);
    // Load() comes before initializeWindow(), so the window is initialized with its data in place.
    typ->Load();
    typ->initializeWindow();
    windows << typ;
    auto *kategorie = new T_frmSlownikKategoriiOplat(session, parent);
    kategorie->setWindowFlag(Qt::Window);
    kategorie->initializeWindow();
    windows << kategorie;
    auto *kategoria = new T_frmSlownikKategoriiOplatDodaj(session, 0, parent);
    kategoria->setWindowFlag(Qt::Window);
    kategoria->Load();
    kategoria->initializeWindow();
    windows << kategoria;
    // The fee window reads its lists in a transaction of the opener; here one that lives as long
    // as the window.
    auto *tr = new fdb::Transaction(session.database());
    tr->start();
    auto *oplata = new T_frmKartotekaDzieciDodajOplate(session, *tr, parent);
    // The window holds a reference to the transaction, so the transaction must outlive it. Qt
    // emits destroyed from the base class destructor, after the window's own destructor has run,
    // which makes this the point where it can be deleted.
    QObject::connect(oplata, &QObject::destroyed, [tr] { delete tr; });
    oplata->setWindowFlag(Qt::Window);
    oplata->Load();
    // Without a type found above, the window keeps its own initial choice.
    if (idTypu > 0)
        oplata->setIdTypuOplaty(idTypu);
    oplata->initializeWindow();
    windows << oplata;

    // The child window on its fees tab: a child who has fees, if the facility has one.
    int idDziecka = 0;
    try {
        // Key 0 stands for no child with fees; the child window is then given 0 and still joins
        // the gallery.
        idDziecka = fdb::inOwnTransaction(session.database(), [](fdb::Transaction &t) {
            return ChildFeeRepository(t).firstChildWithFees().value_or(0);
        });
    } catch (const fdb::DbError &) {
    }
    auto *dziecko = new T_frmKartotekaDzieciDodaj(session, parent);
    dziecko->setWindowFlag(Qt::Window);
    dziecko->setIdDziecka(idDziecka);
    // Both lookups go by object name: the page control of the child window and the page name set
    // in the ChildFeesTab constructor. If either is not found, the window stays on the page it
    // opened with.
    if (auto *zakladki = dziecko->findChild<QTabWidget *>(QStringLiteral("pcDziecko"))) {
        if (auto *oplaty = zakladki->findChild<QWidget *>(QStringLiteral("tsOplaty")))
            zakladki->setCurrentWidget(oplaty);
    }
    dziecko->setProperty("galleryName", QStringLiteral("T_frmKartotekaDzieciDodaj_Oplaty"));
    dziecko->initializeWindow();
    windows << dziecko;
    // The payment windows come last and read their own samples, so a failure there does not affect
    // the windows already collected.
    windows << paymentGalleryWindows(session, parent);
    return windows;
}
