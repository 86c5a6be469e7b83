#pragma once

#include "core/facility/FacilitySession.h"
#include "core/facility/TBazaDanych.h"
#include "core/users/TUzytkownik.h"

#include <QString>
#include <QStringList>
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

    // Opens a fresh copy named `name` and logs in; the error text, empty when it worked.
    QString open(const QString &name);
    // Logs out and closes the data module.
    void close();

    TDM &dm() { return *m_dm; }
    const TBazaDanych &facility() const { return m_facility; }
    const TUzytkownik &op() const { return m_op; }
    // The session of the open facility, as the main window hands it to windows: the data
    // module's connection, the program's settings, the current operator, the working week read
    // at the login (reloadWorkingWeek() after a test changes the settings).
    FacilitySession &session() { return *m_session; }

    // Runs a statement in the data module's transaction and commits it at once.
    void exec(const QString &sql);
    // Rows as another connection sees them: only what is committed ("a|b|c" per row).
    QStringList committed(const QString &sql) const;

private:
    std::unique_ptr<TDM> m_dm;
    TBazaDanych m_facility;
    TUzytkownik m_op;
    std::unique_ptr<FacilitySession> m_session;
};
