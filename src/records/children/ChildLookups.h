#pragma once

#include "records/LookupItem.h"

#include <QList>
#include <QString>

namespace fdb {
class Transaction;
}

// A guardian account as the child window offers it: its main person and how many children it has.
struct GuardianLookupItem
{
    int idOpiekuna = 0;
    QString nazwisko;
    int ileDzieci = 0;
    bool operator==(const GuardianLookupItem &) const = default;
};

// A group for the children list's group filter.
struct GroupLookupItem
{
    int idGrupy = 0;
    QString nazwaGrupy;
    bool usunieta = false;
    bool operator==(const GroupLookupItem &) const = default;
};

// The lists the children windows choose from, read in the caller's transaction (fdb::DbError).
namespace ChildLookups {

// Kinds of locality (TYPYMIEJSCOWOSCI), provinces, the districts of a province and the communes of
// a district, by name. A province or district of 0 gives nothing.
QList<LookupItem> typyMiejscowosci(fdb::Transaction &tr);
QList<LookupItem> wojewodztwa(fdb::Transaction &tr);
QList<LookupItem> powiaty(fdb::Transaction &tr, int idWojewodztwa);
QList<LookupItem> gminy(fdb::Transaction &tr, int idPowiatu);

// The guardian accounts that are not archived, with their main person, by surname; the account
// `obecny` (the child's own) is listed even when it is archived, so the child keeps showing it.
QList<GuardianLookupItem> opiekunowie(fdb::Transaction &tr, int obecny = 0);

// Every group, the deleted ones last, each part by name.
QList<GroupLookupItem> grupy(fdb::Transaction &tr);

} // namespace ChildLookups
