#pragma once

#include <QDate>
#include <QList>

namespace fdb {
class Transaction;
}

// Rules about one child that several windows share.
class TChild
{
public:
    // Whether the child attends one of `aOwnGroups` on `aBelongDate`: such a child is the
    // operator's own ("Wlasne" rights), any other is "Obce". An empty list means "not mine"
    // without a query. Runs in the caller's transaction; throws fdb::DbError.
    static bool ChildBelongToMyGroups(fdb::Transaction &tr, int aChildID, const QList<int> &aOwnGroups,
                                      const QDate &aBelongDate);
};
