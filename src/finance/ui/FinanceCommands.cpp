#include "FinanceCommands.h"

#include "T_frmCloseMonth.h"
#include "T_frmPrzeliczanieMiesiaca.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/TUzytkownik.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/messages/MessageBoxService.h"

void registerFinanceWindows()
{
    TMainWindowHooks &hooks = MainWindowHooks();
    hooks.openers.insert(QStringLiteral("actPrzeliczMiesiac"), [](QWidget *main, FacilitySession &session) {
        if (!RequireRight(TRights::ur_KartotekaOpiekunow_FinansePrzeliczanieMiesiaca))
            return;
        T_frmPrzeliczanieMiesiaca window(session, main);
        window.SetIdOpiekuna(0);
        window.SetMoznaZmienicOpiekuna(true);
        window.ShowModal();
    });
    hooks.closeMonthAvailable = [](FacilitySession &session, int month, int year) {
        try {
            return ZamknijMiesiacDostepne(session.database(), session.settings(), month, year);
        } catch (const fdb::DbError &) {
            return false;
        }
    };
    hooks.closeMonth = &closeMonthInteractive;
}

bool closeMonthInteractive(QWidget *mainWindow, FacilitySession &session, int month, int year)
{
    T_frmCloseMonth window(mainWindow);
    window.SetMonthName(TekstMiesiaca(month, year));
    if (window.ShowModal() != QDialog::Accepted)
        return false;
    try {
        ZamknijMiesiac(session.database(), month, year,
                       Workstation::current(session.currentOperator().UserName()));
    } catch (const MonthBusyError &e) {
        ShowInformation(e.message());
        return false;
    } catch (const fdb::DbError &e) {
        ShowInformation(QStringLiteral("Nie udało się zamknąć miesiąca ") + TekstMiesiaca(month, year)
                        + QStringLiteral(".\n") + e.message());
        return false;
    }
    return true;
}

QList<QWidget *> financeGalleryWindows(FacilitySession &session, QWidget *parent)
{
    QList<QWidget *> windows;
    IConfiguration &konfiguracja = session.settings();

    auto *zamkniecie = new T_frmCloseMonth(parent);
    zamkniecie->setWindowFlag(Qt::Window);
    zamkniecie->SetMonthName(
        TekstMiesiaca(qBound(1, konfiguracja.BiezacyMiesiac(), 12), konfiguracja.BiezacyRok()));
    zamkniecie->InitializeWindow();
    windows << zamkniecie;

    if (!session.database().isOpen())
        return windows;
    auto *przeliczanie = new T_frmPrzeliczanieMiesiaca(session, parent);
    przeliczanie->setWindowFlag(Qt::Window);
    przeliczanie->SetMoznaZmienicOpiekuna(true);
    przeliczanie->InitializeWindow();
    windows << przeliczanie;
    return windows;
}
