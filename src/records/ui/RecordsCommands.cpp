#include "RecordsCommands.h"

#include "ParticipationGallery.h"
#include "T_frmKartotekaDzieci.h"
#include "T_frmKartotekaDzieciDodaj.h"
#include "T_frmKartotekaGrupPrzedszkolnych.h"
#include "T_frmKartotekaGrupPrzedszkolnychDodaj.h"
#include "T_frmKartotekaWychowawcow.h"
#include "T_frmKartotekaWychowawcowDodaj.h"
#include "T_frmSlownikSal.h"
#include "T_frmSlownikSalDodaj.h"
#include "T_frmWyborZeSlownika.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "records/children/ChildRepository.h"
#include "records/groups/GroupRepository.h"
#include "records/rooms/RoomRepository.h"
#include "records/teachers/TeacherRepository.h"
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
    openers.insert(
        QStringLiteral("actKartotekaGrupPrzedszkolnych"), [](QWidget *main, FacilitySession &session) {
            openModal<T_frmKartotekaGrupPrzedszkolnych>(main, session, TRights::ur_GrupyDzieci_Przegladanie);
        });
    openers.insert(QStringLiteral("actKartotekaWychowawcow"), [](QWidget *main, FacilitySession &session) {
        openModal<T_frmKartotekaWychowawcow>(main, session, TRights::ur_Wychowawcy_Przegladanie);
    });
    openers.insert(QStringLiteral("actRaportKartotekaWychowawcow"),
                   [](QWidget *main, FacilitySession &session) {
                       if (RequireRight(session.currentOperator(), TRights::ur_Wychowawcy_Wydruk))
                           printTeachersRegister(main, session);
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
    const QList<RoomRecord> sale = fdb::inOwnTransaction(
        session.database(), [](fdb::Transaction &tr) { return RoomRepository(tr).list(); });
    windows << galleryWindow(
        new T_frmSlownikSalDodaj(session, sale.isEmpty() ? 0 : sale.first().idSali, parent));

    // Groups and teachers: the group editor on the group with the most teachers.
    windows << galleryWindow(new T_frmKartotekaGrupPrzedszkolnych(session, parent));
    const QList<GroupRecord> grupy = fdb::inOwnTransaction(
        session.database(), [](fdb::Transaction &tr) { return GroupRepository(tr).list(); });
    int grupa = 0;
    qsizetype wychowawcyGrupy = -1;
    for (const GroupRecord &g : grupy) {
        const qsizetype n = g.nazwiskaWychowawcow.count(QLatin1Char(','))
            + (g.nazwiskaWychowawcow.isEmpty() ? 0 : 1);
        if (n > wychowawcyGrupy) {
            wychowawcyGrupy = n;
            grupa = g.idGrupy;
        }
    }
    windows << galleryWindow(new T_frmKartotekaGrupPrzedszkolnychDodaj(session, grupa, parent));
    windows << galleryWindow(new T_frmKartotekaWychowawcow(session, parent));
    const QList<TeacherRecord> wychowawcy = fdb::inOwnTransaction(
        session.database(), [](fdb::Transaction &tr) { return TeacherRepository(tr).list(); });
    // A teacher with a note, when there is one.
    int wychowawca = wychowawcy.isEmpty() ? 0 : wychowawcy.first().idWychowawcy;
    for (const TeacherRecord &w : wychowawcy) {
        if (!w.komentarz.isEmpty()) {
            wychowawca = w.idWychowawcy;
            break;
        }
    }
    windows << galleryWindow(new T_frmKartotekaWychowawcowDodaj(session, wychowawca, parent));
    // The multiple choice over the groups, every other one ticked.
    auto *wybor = galleryWindow(new T_frmWyborZeSlownika(session, parent));
    QStringList zaznaczone;
    for (qsizetype i = 0; i < grupy.size(); i += 2)
        zaznaczone << QString::number(grupy.at(i).idGrupy);
    wybor->UstawWartosci(SlownikiWyboru::grupy(), zaznaczone.join(QLatin1Char(' ')));
    windows << wybor;

    windows << participationGalleryWindows(session, parent);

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
