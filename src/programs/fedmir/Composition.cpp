#include "Composition.h"

#include "attendance/calendar/Kalendarz.h"
#include "attendance/ui/AttendanceCommands.h"
#include "core/Messages.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "finance/ui/FinanceCommands.h"
#include "finance/ui/GuardianPicker.h"
#include "records/ui/RecordsCommands.h"
#include "records/ui/T_frmKartotekaOpiekunow.h"
#include "reports/ui/ReportCommands.h"
#include "shell/MainSequence.h"
#include "ui/commands/MainWindowCommands.h"

#include <QApplication>
#include <QCursor>

void registerMainWindowHooks()
{
    MainWindowHookTable &hooks = mainWindowHooks();

    // After a login: the facility's working week, and the one-time completion of the calendar.
    hooks.afterLogin.append([](QWidget *, FacilitySession &session) {
        try {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            fdb::inOwnTransaction(session.database(), [&](fdb::Transaction &tr) {
                UzupelnijKalendarz(tr, session.workingWeek());
            });
            QApplication::restoreOverrideCursor();
        } catch (const std::exception &e) {
            QApplication::restoreOverrideCursor();
            Messages::info(QString::fromUtf8(e.what()));
        }
    });

    // The calendar window, the month closing window and the month calculation.
    registerAttendanceWindows();
    registerFinanceWindows();
    // The records: children, groups, teachers, rooms.
    registerRecordsWindows();
    // The payment, advance and calculation windows choose a guardian through the guardians list.
    registerGuardianPicker([](QWidget *parent, FacilitySession &session, std::optional<int> current) {
        return pickGuardian(parent, session, current);
    });
    // The report windows: the operators' activity report.
    registerReportWindows();

    galleryProviders().append([](FacilitySession &s) { return recordsGalleryWindows(s); });
    galleryProviders().append([](FacilitySession &s) { return attendanceGalleryWindows(s); });
    galleryProviders().append([](FacilitySession &s) { return financeGalleryWindows(s); });
    galleryProviders().append([](FacilitySession &s) { return reportGalleryWindows(s); });
}
