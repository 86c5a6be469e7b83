#pragma once

#include "records/LookupItem.h"

#include <QList>
#include <QString>

namespace fdb {
class Transaction;
}

// The choice lists the participation windows offer, each in one query in the caller's
// transaction. Throw fdb::DbError.
namespace ParticipationLookups {
// Children not in the archive, by surname and name ("Nazwisko Imię").
QList<LookupItem> activeChildren(fdb::Transaction &tr);
// Every group, deleted ones last, by name, with its room.
QList<LookupItem> allGroups(fdb::Transaction &tr);
// Every group but `idGrupy` (a transfer's destinations), deleted ones last, by name.
QList<LookupItem> groupsOtherThan(fdb::Transaction &tr, int idGrupy);
// The groups not deleted, by name (the bulk admission's choice).
QList<LookupItem> activeGroups(fdb::Transaction &tr);
} // namespace ParticipationLookups
