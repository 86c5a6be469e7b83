#include "RecordsCommands.h"

#include "ParticipationGallery.h"
#include "T_frmSlownikSal.h"
#include "T_frmSlownikSalDodaj.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "records/rooms/RoomRepository.h"
#include "ui/commands/MainWindowCommands.h"

namespace {

template<typename Window>
void openModal(QWidget *main, FacilitySession &session, TRights right)
{
    if (!RequireRight(session.currentOperator(), right))
        return;
    Window window(session, main);
    window.ShowModal();
}

// A gallery window: a top-level window, initialised as the windows manager would.
template<typename Window>
Window *galleryWindow(Window *window)
{
    window->setWindowFlag(Qt::Window);
    window->InitializeWindow();
    return window;
}

} // namespace

void registerRecordsWindows()
{
    auto &openers = MainWindowHooks().openers;
    openers.insert(QStringLiteral("actSale"), [](QWidget *main, FacilitySession &session) {
        openModal<T_frmSlownikSal>(main, session, TRights::ur_Sale_Przegladanie);
    });
}

QList<QWidget *> recordsGalleryWindows(FacilitySession &session, QWidget *parent)
{
    QList<QWidget *> windows;
    if (!session.database().isOpen())
        return windows;

    windows << galleryWindow(new T_frmSlownikSal(session, parent));
    const QList<RoomRecord> sale =
        fdb::inOwnTransaction(session.database(), [](fdb::Transaction &tr) { return RoomRepository(tr).list(); });
    windows << galleryWindow(new T_frmSlownikSalDodaj(session, sale.isEmpty() ? 0 : sale.first().idSali, parent));
    windows << participationGalleryWindows(session, parent);
    return windows;
}
