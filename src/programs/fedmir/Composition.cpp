#include "Composition.h"

#include "attendance/calendar/Kalendarz.h"
#include "core/Messages.h"
#include "core/db/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "core/ui/MainWindowCommands.h"
#include "finance/closing/ZamknieteMiesiace.h"
#include "ui/messages/MessageBoxService.h"

#include <QApplication>
#include <QCursor>

void registerMainWindowHooks()
{
    TMainWindowHooks &hooks = MainWindowHooks();

    // After a login: the facility's working week, and the one-time completion of the calendar.
    hooks.afterLogin.append([](QWidget *) {
        try {
            WczytajTydzienPracy();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            UzupelnijKalendarz();
            QApplication::restoreOverrideCursor();
        } catch (const std::exception &e) {
            QApplication::restoreOverrideCursor();
            Messages::info(QString::fromUtf8(e.what()));
        }
    });

    hooks.closeMonthAvailable = [](int month, int year) {
        try {
            return ZamknijMiesiacDostepne(Configuration(), month, year);
        } catch (const std::exception &) {
            return false;
        }
    };
    hooks.closeMonth = [](QWidget *, int month, int year) {
        const QString text = QStringLiteral("Czy zamknąć miesiąc ") + TekstMiesiaca(month, year)
            + QStringLiteral("?\r\nW zamkniętym miesiącu nie można przeliczać należności ani dodawać, zmieniać i "
                             "usuwać wpłat.");
        if (MessageBoxes().ShowMessageDialog(text, TMsgDlgType::mtConfirmation, {mbYes, mbNo}) != mrYes)
            return false;
        try {
            ZamknijMiesiac(month, year);
            return true;
        } catch (const std::exception &e) {
            Messages::info(QString::fromUtf8(e.what()));
            return false;
        }
    };
}
