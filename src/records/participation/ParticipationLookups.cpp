/*
 * Runs the queries behind the child and group choice lists, each starting the caller's transaction
 * if needed and handing its query to readLookupItems with the key as the first column and the name
 * as the second.
 */
#include "ParticipationLookups.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

namespace ParticipationLookups {

QList<LookupItem> activeChildren(fdb::Transaction &tr)
{
    tr.startIfNeeded();
    // A NULL in USUNIETYBEZPOWROTNIE counts as 0; compared without COALESCE it would drop the
    // child from the list.
    fdb::Query q(tr,
                 QStringLiteral("SELECT IDDZIECKA, NAZWISKOIMIE FROM DZIECI WHERE USUNIETY=0 AND "
                                "COALESCE(USUNIETYBEZPOWROTNIE, 0)=0 ORDER BY NAZWISKO, IMIE"));
    return readLookupItems(q);
}

QList<LookupItem> allGroups(fdb::Transaction &tr)
{
    tr.startIfNeeded();
    // The left join keeps a group that has no room.
    fdb::Query q(
        tr,
        QStringLiteral("SELECT G.IDGRUPY, G.NAZWAGRUPY, S.NAZWASALI FROM GRUPY G LEFT JOIN SALE S ON "
                       "S.IDSALI=G.IDSALI ORDER BY G.USUNIETA, G.NAZWAGRUPY"));
    return readLookupItems(q);
}

QList<LookupItem> groupsOtherThan(fdb::Transaction &tr, int idGrupy)
{
    tr.startIfNeeded();
    fdb::Query q(tr,
                 QStringLiteral("SELECT IDGRUPY, NAZWAGRUPY FROM GRUPY WHERE IDGRUPY<>:IDGRUPY ORDER BY "
                                "USUNIETA, NAZWAGRUPY"));
    q.param(QStringLiteral("IDGRUPY")).setInt(idGrupy);
    return readLookupItems(q);
}

QList<LookupItem> activeGroups(fdb::Transaction &tr)
{
    tr.startIfNeeded();
    fdb::Query q(
        tr, QStringLiteral("SELECT IDGRUPY, NAZWAGRUPY FROM GRUPY WHERE USUNIETA=0 ORDER BY NAZWAGRUPY"));
    return readLookupItems(q);
}

} // namespace ParticipationLookups
