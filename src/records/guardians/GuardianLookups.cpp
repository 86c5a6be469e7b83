/*
 * Reads key and name pairs for choice lists, and the name of a single account, with one SELECT
 * each in the caller's transaction. Lists go through readLookupItems, so their SELECTs name the
 * key first and the text second.
 */
#include "GuardianLookups.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

namespace GuardianLookups {

QList<LookupItem> opiekunowie(fdb::Transaction &tr)
{
    fdb::Query q(tr,
                 QStringLiteral("SELECT IDOPIEKUNA, NAZWISKOOPIEKUNA FROM OPIEKUNOWIEDOMYSLNI "
                                "ORDER BY NAZWISKOOPIEKUNA"));
    return readLookupItems(q);
}

std::optional<QString> nazwisko(fdb::Transaction &tr, int idOpiekuna)
{
    fdb::Query q(
        tr,
        QStringLiteral("SELECT NAZWISKOOPIEKUNA FROM OPIEKUNOWIEDOMYSLNI WHERE IDOPIEKUNA = :IDOPIEKUNA"));
    q.param(QStringLiteral("IDOPIEKUNA")).setInt(idOpiekuna);
    q.execute();
    // Separates an account that is not found from one whose name is empty.
    if (q.eof())
        return std::nullopt;
    return q.field(0).asString();
}

} // namespace GuardianLookups

namespace GuardianLookups {

// The query is handed over not yet executed, as in opiekunowie().
QList<LookupItem> typyDokumentow(fdb::Transaction &tr)
{
    fdb::Query q(tr,
                 QStringLiteral("SELECT IDTYPUDOKUMENTU, NAZWADOKUMENTU FROM TYPYDOKUMENTOWTOZSAMOSCI "
                                "ORDER BY NAZWADOKUMENTU"));
    return readLookupItems(q);
}

} // namespace GuardianLookups
