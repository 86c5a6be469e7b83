#pragma once

#include "core/facility/TydzienPracy.h"

#include <QDate>
#include <QTime>
#include <optional>

namespace fdb {
class Transaction;
}

// What the journal filler writes: for one child (idDziecka >= 1) or for the children of a group,
// every working day from `od` to `do_`.
struct JournalEntries
{
    int idDziecka = 0;
    int idGrupy = 0;
    bool nieobecny = false;
    QDate od;
    QDate do_;
    // The hours of a present child; none: present without hours.
    std::optional<QTime> przyjscie;
    std::optional<QTime> wyjscie;
    bool zwrot = false; // the refund marks of the day are set (else cleared)
    bool wyczyscDniWolne = false; // entries on days that are not working days are deleted
    bool nadpisz = false; // existing entries get the new mark and hours (notes stay)
};

// The journal filler. On a working day (by the calendar and `tydzien`): a given child gets an
// entry whether or not it attends a group that day; a group's children are those whose
// participation covers the day; archived children never; without `nadpisz` only children without
// an entry that day. Each touched child also gets the refund marks of its fees whose refund works
// by the journal. A day that is not a working day is left alone, or cleared with
// `wyczyscDniWolne`. Works in the caller's transaction; throws fdb::DbError.
void UtworzWpisyDziennika(fdb::Transaction &tr, const WorkingWeek &tydzien, const JournalEntries &w);
