/*
 * Answers whether a child attends one of the given groups on a day by counting its matching
 * membership rows.
 */
#include "TChild.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

#include <QStringList>

bool TChild::ChildBelongToMyGroups(fdb::Transaction &tr, int aChildID, const QList<int> &aOwnGroups,
                                   const QDate &aBelongDate)
{
    if (aOwnGroups.isEmpty())
        return false;
    // The child AND (one of the groups): without the parentheses another child's row in the
    // second group would count.
    QStringList grupy;
    // Groups 3 and 7 become "G.IDGRUPY = 3 OR G.IDGRUPY = 7".
    for (const int id : aOwnGroups)
        grupy << QStringLiteral("G.IDGRUPY = ") + QString::number(id);
    // The transaction has to be running before the query, so the caller need not have started it.
    tr.startIfNeeded();
    fdb::Query q(
        tr,
        QStringLiteral("SELECT COUNT(*) FROM DZIECI D LEFT JOIN DZIECIGRUPY DG ON DG.IDDZIECKA = "
                       "D.IDDZIECKA AND UCZESTNICZYOD<=:DATAUCZESTNICTWA AND "
                       "UCZESTNICZYDO>=:DATAUCZESTNICTWA LEFT JOIN GRUPY G ON DG.IDGRUPY = G.IDGRUPY "
                       "WHERE D.IDDZIECKA = :IDDZIECKA AND (")
            + grupy.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    q.param(QStringLiteral("DATAUCZESTNICTWA")).setDate(aBelongDate);
    q.param(QStringLiteral("IDDZIECKA")).setInt(aChildID);
    q.execute();
    // Overlapping periods can count one child more than once, hence "at least 1".
    return !q.eof() && q.field(0).asInt64() >= 1;
}
