/*
 * Executes a query whose parameters are already set and turns each row into a LookupItem.
 */
#include "LookupItem.h"

#include "core/db/Query.h"

QList<LookupItem> readLookupItems(fdb::Query &q)
{
    QList<LookupItem> items;
    for (q.execute(); !q.eof(); q.next())
        items.append({q.field(0).asInt(), q.field(1).asString(),
                      q.fieldCount() > 2 ? q.field(2).asString() : QString()});
    return items;
}
