#include "AttendanceCommands.h"

#include "T_frmKalendarzDniWolnych.h"
#include "T_frmKalendarzDniWolnychDodaj.h"
#include "core/db/TDM.h"
#include "core/ui/MainWindowCommands.h"
#include "core/users/TUzytkownik.h"

void registerAttendanceWindows()
{
    MainWindowHooks().openers.insert(QStringLiteral("actKalendarzDniWolnych"), [](QWidget *main) {
        if (!RequireRight(TRights::ur_KalendarzDniWolnych_Przegladanie) || !TDM::instance())
            return;
        T_frmKalendarzDniWolnych window(TDM::instance()->DB(), main);
        window.ShowModal();
    });
}

QList<QWidget *> attendanceGalleryWindows(QWidget *parent)
{
    QList<QWidget *> windows;
    TDM *dm = TDM::instance();
    if (!dm || !dm->Polaczony())
        return windows;

    auto *kalendarz = new T_frmKalendarzDniWolnych(dm->DB(), parent);
    kalendarz->setWindowFlag(Qt::Window);
    kalendarz->InitializeWindow();
    windows << kalendarz;

    auto *dodaj = new T_frmKalendarzDniWolnychDodaj(parent);
    dodaj->setWindowFlag(Qt::Window);
    TZapisDniaWolnego zapis;
    zapis.data = QDate(QDate::currentDate().year(), 11, 11);
    zapis.opis = QStringLiteral("Narodowe Święto Niepodległości");
    dodaj->SetZapis(zapis);
    dodaj->InitializeWindow();
    windows << dodaj;
    return windows;
}
