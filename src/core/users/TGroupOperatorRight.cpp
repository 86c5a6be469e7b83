/*
 * Adds or deletes one operator's group assignment as a GRUPYPRAWA row, leaving commit or rollback
 * to the caller.
 */
#include "TGroupOperatorRight.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

// The new row's key is not read back, so isAssigned() does not change and RemoveRight() on this
// object cannot delete that row.
void TGroupOperatorRight::SetRight(fdb::Transaction &tr)
{
    tr.startIfNeeded();
    fdb::Query q(
        tr,
        QStringLiteral("INSERT INTO GRUPYPRAWA (IDGRUPY, IDUZYTKOWNIKA) VALUES (:IDGRUPY, :IDUZYTKOWNIKA)"));
    q.param(QStringLiteral("IDGRUPY")).setInt(fGroupID);
    q.param(QStringLiteral("IDUZYTKOWNIKA")).setInt(fUserID);
    q.execute();
}

void TGroupOperatorRight::RemoveRight(fdb::Transaction &tr)
{
    if (fGroupRightID <= 0)
        return;
    tr.startIfNeeded();
    fdb::Query q(tr, QStringLiteral("DELETE FROM GRUPYPRAWA WHERE IDGRUPYPRAWA = :IDGRUPYPRAWA"));
    q.param(QStringLiteral("IDGRUPYPRAWA")).setInt(fGroupRightID);
    q.execute();
}
