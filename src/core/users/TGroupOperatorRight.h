#pragma once

namespace fdb {
class Transaction;
}

// One group of children as it stands for one operator: assigned (a GRUPYPRAWA row exists,
// GroupRightID > 0) or not.
class TGroupOperatorRight
{
public:
    TGroupOperatorRight() = default;
    TGroupOperatorRight(int userId, int groupId, int groupRightId)
        : fUserID(userId), fGroupID(groupId), fGroupRightID(groupRightId)
    { }

    int UserID() const { return fUserID; }
    void setUserId(int id) { fUserID = id; }
    int GroupID() const { return fGroupID; }
    int GroupRightID() const { return fGroupRightID; }
    bool isAssigned() const { return fGroupRightID > 0; }

    // Inserts the assignment (GRUPYPRAWA row) in the given transaction. Throws fdb::DbError.
    void SetRight(fdb::Transaction &tr);
    // Deletes the assignment when there is one; nothing otherwise. Throws fdb::DbError.
    void RemoveRight(fdb::Transaction &tr);

private:
    int fUserID = 0;
    int fGroupID = 0;
    int fGroupRightID = 0;
};
