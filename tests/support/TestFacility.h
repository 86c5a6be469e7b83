#pragma once

#include "core/facility/FacilitySession.h"
#include "core/facility/TBazaDanych.h"
#include "core/users/TUzytkownik.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class TDM;

// A facility as the windows see it: a fresh copy of the template database opened through the
// data module, with the main operator logged in. Window tests share it instead of each
// repeating the set-up.
class TestFacility
{
public:
    TestFacility();
    ~TestFacility();

    // Who is logged in once the facility is open: the main operator, or nobody (for tests of
    // what works before a login, or that set the current operator themselves).
    enum class LoggedIn {
        MainOperator,
        Nobody
    };

    // Opens a fresh copy named `name` (closing one open before) and logs in; the error text,
    // empty when it worked.
    QString open(const QString &name, LoggedIn login = LoggedIn::MainOperator);
    // Logs out and closes the data module.
    void close();

    TDM &dm() { return *m_dm; }
    const TBazaDanych &facility() const { return m_facility; }
    const TUzytkownik &op() const { return m_op; }
    // The session of the open facility, as the main window hands it to windows: the data
    // module's connection, the program's settings, the current operator, the working week read
    // at the login (reloadWorkingWeek() after a test changes the settings). Only after a login.
    FacilitySession &session() { return *m_session; }
    // The file of the open copy.
    const QString &path() const { return m_facility.PelnaNazwaPlikuBazyDanych; }

    // Runs a statement in a transaction of its own on the data module's connection and commits
    // it at once (TestDb::exec).
    void exec(const QString &sql, const QVariantMap &params = {});
    // Rows as another connection sees them: only what is committed ("a|b|c" per row).
    QStringList committed(const QString &sql) const;

private:
    std::unique_ptr<TDM> m_dm;
    TBazaDanych m_facility;
    TUzytkownik m_op;
    std::unique_ptr<FacilitySession> m_session;
};
