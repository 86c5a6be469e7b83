/*
 * Reads the facility's accounts for a choice list and builds the one-line text of an entry.
 */
#include "FeeLookups.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

#include <QStringList>

QString FacilityAccountItem::tekst() const
{
    QStringList czesci{nrKonta, symbol, nazwa};
    // Empty parts go before joining, so no doubled separator appears: a number and a name without
    // a symbol give "number  name".
    czesci.removeAll(QString());
    return czesci.join(QStringLiteral("  "));
}

namespace FeeLookups {

QList<FacilityAccountItem> rachunkiPlacowki(fdb::Transaction &tr, int obecny)
{
    fdb::Query q(tr,
                 QStringLiteral("SELECT IDRACHUNKU, NRKONTA, SYMBOL_RACHUNKU, NAZWA_RACHUNKU FROM "
                                "RACHUNKI_FIRMOWE WHERE USUNIETY = 0 OR IDRACHUNKU = :ID "
                                "ORDER BY DOMYSLNY, SYMBOL_RACHUNKU, NAZWA_RACHUNKU"));
    // Keeps the account already in use on the list even after it was marked as deleted.
    q.param(QStringLiteral("ID")).setInt(obecny);
    QList<FacilityAccountItem> items;
    for (q.execute(); !q.eof(); q.next())
        items.append(
            {q.field(0).asInt(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()});
    return items;
}

} // namespace FeeLookups
