/*
 * Answers whether an operator may do something, and keeps the one operator the program works with.
 * Rights live in a string whose length is set at construction; later changes replace single
 * characters or, in Assign, copy another operator's whole string. The requireRight guards go
 * through HaveRight and show the message on refusal, while contextUser offers the same operator
 * through an interface unless a replacement has been installed.
 */
#include "TUzytkownik.h"

#include "core/Messages.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/settings/ContextUser.h"

TUzytkownik::TUzytkownik() : fRights(Rights::Count, QLatin1Char('1'))
{ }

void TUzytkownik::Assign(const TUzytkownik &aUser)
{
    fUserName = aUser.fUserName;
    fUserPassword = aUser.fUserPassword;
    fUserID = aUser.fUserID;
    fRights = aUser.fRights;
}

void TUzytkownik::setRights(const QString &aStored)
{
    // With a stored "10" only the first two rights are touched. The rest keep what this object
    // held before, which is "held" only if the object is new.
    const qsizetype n = qMin(aStored.size(), fRights.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = aStored.at(i);
        if (c == QLatin1Char('1') || c == QLatin1Char('0'))
            fRights[i] = c;
    }
}

bool TUzytkownik::HaveRight(TRights aRight) const
{
    const int n = Rights::ordinal(aRight);
    if (n < 1)
        return true;
    return fRights.size() < n || fRights.at(n - 1) == QLatin1Char('1');
}

void TUzytkownik::setCharacter(TRights aRight, QChar c)
{
    const int n = Rights::ordinal(aRight);
    if (n >= 1 && n <= fRights.size())
        fRights[n - 1] = c;
}

void TUzytkownik::SetRight(TRights aRight)
{
    setCharacter(aRight, QLatin1Char('1'));
}

void TUzytkownik::RemoveRight(TRights aRight)
{
    setCharacter(aRight, QLatin1Char('0'));
}

void TUzytkownik::ReadOwnGroups(fdb::Transaction &tr)
{
    // Emptied before the query runs, so if it throws the list is left empty or partly filled, not
    // with the earlier groups.
    fOwnGroups.clear();
    tr.startIfNeeded();
    fdb::Query q(tr, QStringLiteral("SELECT IDGRUPY FROM GRUPYPRAWA WHERE IDUZYTKOWNIKA = :fUserID"));
    q.param(QStringLiteral("fUserID")).setInt(fUserID);
    for (q.execute(); !q.eof(); q.next()) {
        const fdb::Field f = q.field(0);
        if (f.isNull())
            continue;
        const int group = f.asInt();
        if (!fOwnGroups.contains(group))
            fOwnGroups.append(group);
    }
}

QString TUzytkownik::noRightMessage(TRights aRight)
{
    return QStringLiteral("Nie posiadasz prawa \"") + Rights::displayName(aRight)
        + QStringLiteral("\". Jeśli uważasz, że prawo to jest Ci potrzebne, skontaktuj się z administratorem "
                         "programu.");
}

void TUzytkownik::ShowNoRightMessage(TRights aRight) const
{
    Messages::info(noRightMessage(aRight));
}

TUzytkownik &currentUser()
{
    static TUzytkownik user;
    return user;
}

bool requireRight(TRights aRight)
{
    return requireRight(currentUser(), aRight);
}

bool requireRight(const TUzytkownik &op, TRights aRight)
{
    if (op.HaveRight(aRight))
        return true;
    op.ShowNoRightMessage(aRight);
    return false;
}

namespace {

// contextUser() as a view of the one operator object.
class CurrentUserContext : public IContextUser
{
public:
    int getUserId() const override { return currentUser().UserID(); }
    void setUserId(int id) override { currentUser().setUserId(id); }
    QString GetUserName() const override { return currentUser().UserName(); }
    void setUserName(const QString &name) override { currentUser().setUserName(name); }
};

std::unique_ptr<IContextUser> g_contextUser;

} // namespace

IContextUser &contextUser()
{
    static CurrentUserContext view;
    // The view holds no data of its own, so it follows each change to currentUser().
    if (g_contextUser)
        return *g_contextUser;
    return view;
}

void setContextUser(std::unique_ptr<IContextUser> user)
{
    // Destroys the previous replacement, so references to it from contextUser() must not be kept
    // across this call. Null brings back the view of currentUser().
    g_contextUser = std::move(user);
}
