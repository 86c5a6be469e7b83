#pragma once

#include "core/facility/TydzienPracy.h"

struct ParticipationRecord;

namespace fdb {
class Transaction;
}

// The journal of an admitted period: the child present on every working day of the period, from
// the group's start to its end time (00:00 for a group without hours), through the journal
// filler. Entries already there stay as they are, days off are left alone, no refund is marked.
// Works in the caller's transaction; throws fdb::DbError.
void zalozDziennikUczestnictwa(fdb::Transaction &tr, const WorkingWeek &tydzien,
                               const ParticipationRecord &okres);
