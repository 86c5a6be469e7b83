#pragma once

#include "TRights.h"

#include <QList>
#include <QString>

namespace fdb {
class Transaction;
}

// An operator: name, stored password, key, rights string and own groups.
//
// The rights string holds one character per right, at the right's ordinal (counted from 1):
// "1" held, "0" refused. A right beyond the string's end counts as held. A new object holds
// every right.
class TUzytkownik
{
public:
    TUzytkownik();

    // Copies name, password, key and rights; the own groups stay as they are.
    void Assign(const TUzytkownik &aUser);

    const QString &UserName() const { return fUserName; }
    void setUserName(const QString &name) { fUserName = name; }
    // The stored form of the password (HASLO); empty = no password.
    const QString &UserPassword() const { return fUserPassword; }
    void setUserPassword(const QString &stored) { fUserPassword = stored; }
    int UserID() const { return fUserID; }
    void setUserId(int id) { fUserID = id; }

    const QString &Rights() const { return fRights; }
    // Lays a stored rights string over the object's: "1" and "0" replace the character at their
    // position, any other character leaves it, positions past the object's string are ignored.
    // So a shorter string (written before newer rights existed) leaves those rights held.
    void setRights(const QString &aStored);

    bool HaveRight(TRights aRight) const;
    bool HaveNoRight(TRights aRight) const { return !HaveRight(aRight); }
    // Set the right's character to "1" / "0" when the string reaches it; otherwise nothing.
    void SetRight(TRights aRight);
    void RemoveRight(TRights aRight);

    const QList<int> &OwnGroups() const { return fOwnGroups; }
    void setOwnGroups(const QList<int> &groups) { fOwnGroups = groups; }
    bool IsOwnGroup(int aGroupID) const { return fOwnGroups.contains(aGroupID); }
    bool HaveOwnGroupRight(TRights aRight, int aGroupID) const
    {
        return HaveRight(aRight) && IsOwnGroup(aGroupID);
    }
    // Replaces the own groups with the groups assigned to this operator in GRUPYPRAWA (each once,
    // in the order read). Throws fdb::DbError.
    void ReadOwnGroups(fdb::Transaction &tr);

    // The text of the missing-right message.
    static QString noRightMessage(TRights aRight);
    // Tells the user the right is missing (the information box).
    void ShowNoRightMessage(TRights aRight) const;

private:
    void setCharacter(TRights aRight, QChar c);

    QString fUserName;
    QString fUserPassword;
    int fUserID = 0;
    QString fRights;
    QList<int> fOwnGroups;
};

// The operator working with the program: key 0 with every right until a login succeeds.
TUzytkownik &currentUser();

// The guard every command uses: true when the current operator holds the right; otherwise the
// missing-right message is shown and the result is false.
//
//     if (!requireRight(TRights::ur_Sale_Dodawanie))
//         return;
bool requireRight(TRights aRight);
// The same for the operator a window was handed (the facility session's).
bool requireRight(const TUzytkownik &op, TRights aRight);
