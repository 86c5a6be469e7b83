/*
 * Builds the participation windows shown in the gallery, filled from the first active child. The
 * data are read in one transaction into DaneGalerii, and the windows are created after it has
 * ended, from those values alone. Each window goes through galleryWindow before it joins the
 * returned list.
 */
#include "ParticipationGallery.h"

#include "T_frmKartotekaDzieciGrupa.h"
#include "T_frmKartotekaDzieciZmianaGrupy.h"
#include "T_frmZbioroweDodawanieUczestnictwaWGrupie.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "records/participation/ParticipationLookups.h"
#include "records/participation/ParticipationRepository.h"
#include "ui/records/GalleryWindow.h"

namespace {

// How many children the bulk admission shows.
constexpr int DzieciWZbiorowym = 25;

struct DaneGalerii
{
    QList<LookupItem> dzieci;
    std::optional<ParticipationRecord> ostatnie;
    ParticipationRecord nastepne;
};

} // namespace

QList<QWidget *> participationGalleryWindows(FacilitySession &session, QWidget *parent)
{
    QList<QWidget *> windows;
    DaneGalerii d;
    try {
        const TWybranyZakresDat rokSzkolny = rokSzkolnyMiesiacaRozliczeniowego(session.settings());
        d = fdb::inOwnTransaction(session.database(), [&](fdb::Transaction &tr) {
            DaneGalerii dane;
            dane.dzieci = ParticipationLookups::activeChildren(tr);
            // Without children the rest keeps its defaults: no latest period and an empty
            // proposal. The windows are still built.
            if (dane.dzieci.isEmpty())
                return dane;
            const int id = dane.dzieci.first().key;
            ParticipationRepository repo(tr);
            dane.ostatnie = repo.latest(id);
            // The proposal starts from the group of the latest period; 0 is passed when the child
            // has had none.
            dane.nastepne = repo.admissionDefaults(id, dane.ostatnie ? dane.ostatnie->idGrupy : 0,
                                                   rokSzkolny);
            return dane;
        });
    } catch (const fdb::DbError &) {
        // A database error gives an empty list, since no window has been created yet.
        return windows;
    }

    windows << galleryWindow(new T_frmKartotekaDzieciGrupa(session, d.nastepne, parent));

    auto *zmiana = new T_frmKartotekaDzieciZmianaGrupy(session, parent);
    zmiana->setIdBiezacejGrupy(d.ostatnie ? d.ostatnie->idGrupy : 0);
    // The transfer date is limited to the period being split, so the limits are set only when
    // there is one.
    if (d.ostatnie) {
        zmiana->setMinimalnaData(d.ostatnie->uczestniczyOd);
        zmiana->setMaksymalnaData(d.ostatnie->uczestniczyDo);
    }
    windows << galleryWindow(zmiana);

    auto *zbiorowe = new T_frmZbioroweDodawanieUczestnictwaWGrupie(session, parent);
    // Stops at whichever comes first: with 8 children 8 are added, with 40 the first 25. ShowData
    // follows once the children are in.
    for (int i = 0; i < d.dzieci.size() && i < DzieciWZbiorowym; ++i)
        zbiorowe->AddChild(d.dzieci.at(i).key);
    zbiorowe->ShowData();
    windows << galleryWindow(zbiorowe);
    return windows;
}
