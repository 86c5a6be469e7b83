#include "ParticipationJournal.h"

#include "attendance/journal/WpisyDziennika.h"
#include "records/participation/ParticipationRepository.h"

void zalozDziennikUczestnictwa(fdb::Transaction &tr, const WorkingWeek &tydzien,
                               const ParticipationRecord &okres)
{
    // The group's own hours: an admission never takes the settings' free hours for them.
    const GroupHours godziny = ParticipationRepository(tr).groupHours(okres.idGrupy);
    JournalEntries w;
    w.idDziecka = okres.idDziecka;
    w.od = okres.uczestniczyOd;
    w.do_ = okres.uczestniczyDo;
    w.przyjscie = godziny.od;
    w.wyjscie = godziny.do_;
    UtworzWpisyDziennika(tr, tydzien, w);
}
