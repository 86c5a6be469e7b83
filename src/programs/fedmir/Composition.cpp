#include "Composition.h"

#include "attendance/calendar/Kalendarz.h"
#include "attendance/ui/AttendanceCommands.h"
#include "finance/ui/FinanceCommands.h"
#include "reports/ui/ReportCommands.h"
#include "core/Messages.h"
#include "core/db/TDM.h"
#include "core/ui/MainSequence.h"
#include "core/ui/MainWindowCommands.h"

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

    // The calendar window, the month closing window and the month calculation.
    registerAttendanceWindows();
    registerFinanceWindows();
    // The report windows: the operators' activity report.
    registerReportWindows();

    galleryProviders().append([] { return attendanceGalleryWindows(); });
    galleryProviders().append([] { return financeGalleryWindows(); });
    galleryProviders().append([] { return reportGalleryWindows(); });
}
