/*
 * Connects the days-off calendar to the main window and builds sample windows for the gallery. The
 * main window gets a function under the action's name, which checks the user's right before it
 * creates the window. The gallery function creates its windows on the heap and returns them
 * without showing them itself.
 */
#include "AttendanceCommands.h"

#include "T_frmKalendarzDniWolnych.h"
#include "T_frmKalendarzDniWolnychDodaj.h"
#include "core/db/Database.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "ui/commands/MainWindowCommands.h"

void registerAttendanceWindows()
{
    mainWindowHooks().openers.insert(QStringLiteral("actKalendarzDniWolnych"),
                                     [](QWidget *main, FacilitySession &session) {
                                         if (!requireRight(TRights::ur_KalendarzDniWolnych_Przegladanie))
                                             return;
                                         T_frmKalendarzDniWolnych window(session, main);
                                         window.ShowModal();
                                     });
}

QList<QWidget *> attendanceGalleryWindows(FacilitySession &session, QWidget *parent)
{
    QList<QWidget *> windows;
    // The calendar window reads its list while being built, so without an open database no window
    // is created.
    if (!session.database().isOpen())
        return windows;

    auto *kalendarz = new T_frmKalendarzDniWolnych(session, parent);
    kalendarz->setWindowFlag(Qt::Window);
    kalendarz->initializeWindow();
    windows << kalendarz;

    auto *dodaj = new T_frmKalendarzDniWolnychDodaj(parent);
    dodaj->setWindowFlag(Qt::Window);
    DayOffInput zapis;
    zapis.data = QDate(QDate::currentDate().year(), 11, 11);
    zapis.opis = QStringLiteral("Narodowe Święto Niepodległości");
    dodaj->setZapis(zapis);
    dodaj->initializeWindow();
    windows << dodaj;
    return windows;
}
