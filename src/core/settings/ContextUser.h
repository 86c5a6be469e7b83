#pragma once

#include <QString>
#include <memory>

// The operator logged in on this run. Key 0 and an empty name until the login fills them.
// TContextUser holds a key and a name of its own: an operator for settings read on its behalf.
class IContextUser
{
public:
    virtual ~IContextUser() = default;
    virtual int getUserId() const = 0;
    virtual void setUserId(int id) = 0;
    virtual QString GetUserName() const = 0;
    virtual void setUserName(const QString &name) = 0;
};

class TContextUser : public IContextUser
{
public:
    int getUserId() const override { return fUserID; }
    void setUserId(int id) override { fUserID = id; }
    QString GetUserName() const override { return fUserName; }
    void setUserName(const QString &name) override { fUserName = name; }

private:
    int fUserID = 0;
    QString fUserName;
};

// The process-wide current operator: a view of currentUser() (core/users), so the program holds
// the logged-in operator in one place only. Defined with currentUser().
IContextUser &contextUser();
// Puts another operator in its place (tests); null brings back the view of currentUser().
void setContextUser(std::unique_ptr<IContextUser> user);
