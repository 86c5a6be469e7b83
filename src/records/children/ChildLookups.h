#pragma once

#include "records/LookupItem.h"

#include <QDate>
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

// A group for the children list's group filter and the fee window's group list.
struct GroupLookupItem
{
    int idGrupy = 0;
    QString nazwaGrupy;
    bool usunieta = false;
    // The name as a choice list shows it: an archived group is marked " (usunięta)" once (its
    // archiving put the mark into the name already).
    QString nazwaNaLiscie() const;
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

// The active children by name, each with the name of the group it attends on `dzien` in `detail`
// (empty when none; the latest period when two cover the day).
QList<LookupItem> dzieciZGrupa(fdb::Transaction &tr, const QDate &dzien);

} // namespace ChildLookups
