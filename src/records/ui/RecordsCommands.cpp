#include "RecordsCommands.h"

#include "T_frmKartotekaDzieci.h"
#include "T_frmKartotekaDzieciDodaj.h"
#include "T_frmSlownikSal.h"
#include "T_frmSlownikSalDodaj.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "records/children/ChildRepository.h"
#include "records/rooms/RoomRepository.h"
#include "ui/commands/MainWindowCommands.h"

#include <algorithm>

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
    openers.insert(QStringLiteral("actKartotekaDzieci"), [](QWidget *main, FacilitySession &session) {
        openModal<T_frmKartotekaDzieci>(main, session, TRights::ur_KartotekaDzieci_Przegladanie);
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

    // Children: the list, and the child window on a child who attends a group.
    windows << galleryWindow(new T_frmKartotekaDzieci(session, parent));
    const QList<ChildListItem> dzieci = fdb::inOwnTransaction(
        session.database(), [](fdb::Transaction &tr) { return ChildRepository(tr).list(ChildListFilter{}); });
    const auto wGrupie = std::find_if(dzieci.begin(), dzieci.end(),
                                      [](const ChildListItem &d) { return d.idGrupy > 0; });
    auto *dziecko = new T_frmKartotekaDzieciDodaj(session, parent);
    dziecko->SetIdDziecka(wGrupie != dzieci.end() ? wGrupie->child.idDziecka : 0);
    windows << galleryWindow(dziecko);
    return windows;
}
