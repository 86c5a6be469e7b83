/*
 * Connects the records windows to the main window and builds filled samples of them for the window
 * gallery. registerRecordsWindows stores an opener under each action name; an opener runs a list
 * modally or prints a register. recordsGalleryWindows reads the demo rows in short transactions,
 * picks the record that shows the most in a window and passes its key on. The helpers above it do
 * the same for the guardians and for the child window's participation tab.
 */
#include "RecordsCommands.h"

#include "ParticipationGallery.h"
#include "T_frmKartotekaDzieci.h"
#include "T_frmKartotekaDzieciDodaj.h"
#include "T_frmKartotekaGrupPrzedszkolnych.h"
#include "T_frmKartotekaGrupPrzedszkolnychDodaj.h"
#include "T_frmKartotekaOpiekunow.h"
#include "T_frmKartotekaOpiekunowDodaj.h"
#include "T_frmKartotekaOpiekunowDodajDetail.h"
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
#include "records/guardians/GuardianRepository.h"
#include "records/participation/ParticipationRepository.h"
#include "records/rooms/RoomRepository.h"
#include "records/teachers/TeacherRepository.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/records/GalleryWindow.h"

#include <QTabWidget>

#include <algorithm>

namespace {

// The list checks its view right itself.
template<typename Window>
void openModal(QWidget *main, FacilitySession &session)
{
    // The window lives on the stack and is destroyed when ShowModal returns, so each opening
    // starts with a new one.
    Window window(session, main);
    window.ShowModal();
}

// A demo child with two periods for the participation tab, or nothing. When no child has two, the
// latest period of a child is split by a transfer in the child window's own transaction, which
// the gallery never commits.
int childWithTwoPeriods(FacilitySession &session)
{
    // The search ends at the first child with two periods. It reads the periods child by child, so
    // its cost grows with the children before that one; 0 means that none was found.
    return fdb::inOwnTransaction(session.database(), [](fdb::Transaction &tr) {
        ParticipationRepository okresy(tr);
        for (const ChildListItem &d : ChildRepository(tr).list(ChildListFilter{}))
            if (okresy.list(d.child.idDziecka).size() >= 2)
                return d.child.idDziecka;
        return 0;
    });
}

QWidget *childWindowOnParticipation(FacilitySession &session, QWidget *parent, int idDziecka,
                                    const QList<GroupRecord> &grupy)
{
    // Shows the child window with its participation tab in front. The given child is loaded first
    // and replaced when another one already has two periods; otherwise its latest period is split
    // in the window's transaction, and the child is set again to show the result.
    auto *okno = new T_frmKartotekaDzieciDodaj(session, parent);
    okno->setIdDziecka(idDziecka);
    if (const int drugie = childWithTwoPeriods(session); drugie > 0) {
        okno->setIdDziecka(drugie);
    } else if (idDziecka > 0 && okno->isLoaded()) {
        try {
            // The window's own transaction is used so that its tab sees the split without a
            // commit. A transaction opened here would hide the change from it or would have to
            // store it.
            ParticipationRepository okresy(okno->Transaction());
            const auto ostatni = okresy.latest(idDziecka);
            // Without a latest period the condition is false for every group, so the search ends
            // at grupy.end() and the transfer below never touches an empty optional.
            const auto inna = std::find_if(grupy.begin(), grupy.end(), [&](const GroupRecord &g) {
                return ostatni && g.idGrupy != ostatni->idGrupy;
            });
            // Example: from 1 September to 30 June of a year without a leap day dni is 302, and
            // half of it, 151, puts the transfer on 30 January. The smallest accepted value, 3,
            // gives 3 / 2 = 1, the day after the start, so the date stays inside the period.
            const qint64 dni = ostatni ? ostatni->uczestniczyOd.daysTo(ostatni->uczestniczyDo) : 0;
            if (inna != grupy.end() && dni > 2)
                okresy.transfer(ostatni->idDzieciGrupy, ostatni->uczestniczyOd.addDays(dni / 2),
                                inna->idGrupy, QStringLiteral("Prośba rodziców"));
        } catch (const std::exception &) {
            // The tab shows the one period then.
        }
        // Set again after the transfer, because the rows read at the first call still show one
        // period.
        okno->setIdDziecka(idDziecka);
    }
    // The tabs are found by object name, so renaming pcDziecko or tabUczestnictwo in the child
    // window would leave its starting tab in front without an error.
    if (auto *zakladki = okno->findChild<QTabWidget *>(QStringLiteral("pcDziecko")))
        zakladki->setCurrentWidget(okno->findChild<QWidget *>(QStringLiteral("tabUczestnictwo")));
    // recordsGalleryWindows adds the same window class on its first tab too, so this one carries a
    // name of its own.
    okno->setProperty("galleryName", QStringLiteral("T_frmKartotekaDzieciDodaj_Uczestnictwo"));
    return galleryWindow(okno);
}

// Guardians: the list, and the account window and person dialog on the account with the most
// persons (a main one, a legal and a non-legal guardian where the demo has one).
QList<QWidget *> guardianGalleryWindows(FacilitySession &session, QWidget *parent)
{
    QList<QWidget *> windows;
    windows << galleryWindow(new T_frmKartotekaOpiekunow(session, parent));
    // Picks the account by a score and returns its key with the key of its first person, both for
    // the dialogs below. The pair stays {0, 0} when no account has a person.
    const auto [opiekun, osoba] = fdb::inOwnTransaction(session.database(), [](fdb::Transaction &tr) {
        GuardianRepository repo(tr);
        std::pair<int, int> wybrany{0, 0};
        qsizetype najwiecej = 0;
        GuardianListFilter f;
        for (const GuardianListItem &o : repo.list(f)) {
            const QList<GuardianPersonRecord> osoby = repo.persons(o.idOpiekuna);
            // The person dialog needs a person's key, so an account without persons is no
            // candidate.
            if (osoby.isEmpty())
                continue;
            // One point for each person, one for having a bank account and one for more than one
            // child. Two persons, an account number and two children give 2 + 1 + 1 = 4.
            const qsizetype n = osoby.size() + (repo.bankAccounts(o.idOpiekuna).isEmpty() ? 0 : 1)
                + (o.liczbaDzieci > 1 ? 1 : 0);
            // The strict comparison keeps the first of equal accounts, so the choice follows the
            // list's order.
            if (n > najwiecej) {
                najwiecej = n;
                wybrany = {o.idOpiekuna, osoby.first().idOpiekunaDetail};
            }
            // A score of 5 is enough, which saves the person and bank account queries for the
            // remaining accounts.
            if (najwiecej >= 5)
                break;
        }
        return wybrany;
    });
    // Only the list is shown then, since the other windows are opened on an existing account.
    if (opiekun <= 0)
        return windows;
    auto *konto = galleryWindow(new T_frmKartotekaOpiekunowDodaj(session, opiekun, parent));
    windows << konto;
    // The finance tab is supplied from outside, so this second account window is added only when
    // its factory is registered.
    if (guardianWindowTabRegistered(QStringLiteral("Finanse"))) {
        auto *finanse = new T_frmKartotekaOpiekunowDodaj(session, opiekun, parent);
        finanse->setProperty("galleryName", QStringLiteral("T_frmKartotekaOpiekunowDodaj_Finanse"));
        finanse->setStartTab(2);
        windows << galleryWindow(finanse);
    }
    windows << galleryWindow(new T_frmKartotekaOpiekunowDodajDetail(session, opiekun, osoba, parent));
    return windows;
}

} // namespace

void registerRecordsWindows()
{
    // The key is the name of the main window's action, and the opener gets the main window as
    // owner and the session at the time of the call. Inserting under the same name again replaces
    // the opener.
    auto &openers = mainWindowHooks().openers;
    openers.insert(QStringLiteral("actSale"), [](QWidget *main, FacilitySession &session) {
        openModal<T_frmSlownikSal>(main, session);
    });
    openers.insert(QStringLiteral("actKartotekaGrupPrzedszkolnych"),
                   [](QWidget *main, FacilitySession &session) {
                       openModal<T_frmKartotekaGrupPrzedszkolnych>(main, session);
                   });
    openers.insert(QStringLiteral("actKartotekaWychowawcow"), [](QWidget *main, FacilitySession &session) {
        openModal<T_frmKartotekaWychowawcow>(main, session);
    });
    openers.insert(QStringLiteral("actRaportKartotekaWychowawcow"),
                   [](QWidget *main, FacilitySession &session) {
                       // This action prints without opening the list, so no window checks the
                       // right and it has to be asked for here.
                       if (requireRight(session.currentOperator(), TRights::ur_Wychowawcy_Wydruk))
                           printTeachersRegister(main, session);
                   });
    openers.insert(QStringLiteral("actKartotekaDzieci"), [](QWidget *main, FacilitySession &session) {
        openModal<T_frmKartotekaDzieci>(main, session);
    });
    openers.insert(QStringLiteral("actKartotekaOpiekunow"), [](QWidget *main, FacilitySession &session) {
        openModal<T_frmKartotekaOpiekunow>(main, session);
    });
}

QList<QWidget *> recordsGalleryWindows(FacilitySession &session, QWidget *parent)
{
    QList<QWidget *> windows;
    // The steps below read rows at once, so a session without an open database gets an empty list.
    if (!session.database().isOpen())
        return windows;

    windows << galleryWindow(new T_frmSlownikSal(session, parent));
    const QList<RoomRecord> sale = fdb::inOwnTransaction(
        session.database(), [](fdb::Transaction &tr) { return RoomRepository(tr).list(); });
    // An empty room table passes 0, which is no row's key, instead of reading first() of an empty
    // list.
    windows << galleryWindow(
        new T_frmSlownikSalDodaj(session, sale.isEmpty() ? 0 : sale.first().idSali, parent));

    // Groups and teachers: the group editor on the group with the most teachers.
    windows << galleryWindow(new T_frmKartotekaGrupPrzedszkolnych(session, parent));
    const QList<GroupRecord> grupy = fdb::inOwnTransaction(
        session.database(), [](fdb::Transaction &tr) { return GroupRepository(tr).list(); });
    int grupa = 0;
    // Starting at -1 lets a group without teachers, which counts 0, win over no group at all. The
    // key stays 0 only when there are no groups.
    qsizetype wychowawcyGrupy = -1;
    for (const GroupRecord &g : grupy) {
        // The teachers are counted from the joined names: "A, B, C" has two commas and gives 2 + 1
        // = 3, an empty text gives 0.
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
    // The first teacher is the fallback set above, and the first one with a note replaces it.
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
    // With five groups the indexes 0, 2 and 4 are ticked. The keys are then joined with spaces
    // into the one text that UstawWartosci receives.
    for (qsizetype i = 0; i < grupy.size(); i += 2)
        zaznaczone << QString::number(grupy.at(i).idGrupy);
    wybor->UstawWartosci(SlownikiWyboru::grupy(), zaznaczone.join(QLatin1Char(' ')));
    windows << wybor;

    windows << participationGalleryWindows(session, parent);

    // Children: the list, and the child window on a child who attends a group.
    windows << galleryWindow(new T_frmKartotekaDzieci(session, parent));
    const QList<ChildListItem> dzieci = fdb::inOwnTransaction(
        session.database(), [](fdb::Transaction &tr) { return ChildRepository(tr).list(ChildListFilter{}); });
    // A group key above 0 marks a child who attends one. When nobody does, 0 goes to both child
    // windows below, and the participation window then has no child of its own to split.
    const auto wGrupie = std::find_if(dzieci.begin(), dzieci.end(),
                                      [](const ChildListItem &d) { return d.idGrupy > 0; });
    const int wGrupieId = wGrupie != dzieci.end() ? wGrupie->child.idDziecka : 0;
    auto *dziecko = new T_frmKartotekaDzieciDodaj(session, parent);
    dziecko->setIdDziecka(wGrupieId);
    windows << galleryWindow(dziecko);
    windows << childWindowOnParticipation(session, parent, wGrupieId, grupy);
    windows << guardianGalleryWindows(session, parent);
    return windows;
}
