#include "FinanceCommands.h"

#include "T_frmCloseMonth.h"
#include "T_frmPrzeliczanieMiesiaca.h"
#include "core/db/DbError.h"
#include "core/db/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "core/ui/MainWindowCommands.h"
#include "core/users/TUzytkownik.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "ui/messages/MessageBoxService.h"

void registerFinanceWindows()
{
    TMainWindowHooks &hooks = MainWindowHooks();
    hooks.openers.insert(QStringLiteral("actPrzeliczMiesiac"), [](QWidget *main) {
        if (!RequireRight(TRights::ur_KartotekaOpiekunow_FinansePrzeliczanieMiesiaca) || !TDM::instance())
            return;
        T_frmPrzeliczanieMiesiaca window(TDM::instance()->DB(), main);
        window.SetIdOpiekuna(0);
        window.SetMoznaZmienicOpiekuna(true);
        window.ShowModal();
    });
    hooks.closeMonthAvailable = [](int month, int year) {
        try {
            return ZamknijMiesiacDostepne(Configuration(), month, year);
        } catch (const fdb::DbError &) {
            return false;
        }
    };
    hooks.closeMonth = &closeMonthInteractive;
}

bool closeMonthInteractive(QWidget *mainWindow, int month, int year)
{
    T_frmCloseMonth window(mainWindow);
    window.SetMonthName(TekstMiesiaca(month, year));
    if (window.ShowModal() != QDialog::Accepted)
        return false;
    try {
        ZamknijMiesiac(month, year);
    } catch (const fdb::DbError &e) {
        ShowInformation(QStringLiteral("Nie udało się zamknąć miesiąca ") + TekstMiesiaca(month, year)
                        + QStringLiteral(".\n") + e.message());
        return false;
    }
    return true;
}

QList<QWidget *> financeGalleryWindows(QWidget *parent)
{
    QList<QWidget *> windows;
    IConfiguration &konfiguracja = Configuration();

    auto *zamkniecie = new T_frmCloseMonth(parent);
    zamkniecie->setWindowFlag(Qt::Window);
    zamkniecie->SetMonthName(
        TekstMiesiaca(qBound(1, konfiguracja.BiezacyMiesiac(), 12), konfiguracja.BiezacyRok()));
    zamkniecie->InitializeWindow();
    windows << zamkniecie;

    TDM *dm = TDM::instance();
    if (!dm || !dm->Polaczony())
        return windows;
    auto *przeliczanie = new T_frmPrzeliczanieMiesiaca(dm->DB(), parent);
    przeliczanie->setWindowFlag(Qt::Window);
    przeliczanie->SetMoznaZmienicOpiekuna(true);
    przeliczanie->InitializeWindow();
    windows << przeliczanie;
    return windows;
}
