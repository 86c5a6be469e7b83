#pragma once

#include "TydzienPracy.h"

class IConfiguration;
class TUzytkownik;

namespace fdb {
class Database;
}

// The open facility as one object: its main connection, its settings, the operator working on
// it and its working week. The composition root makes one after the login (the command-line
// program after its own login) and hands it to every window opener and command; nothing under it
// looks for a global. Windows open their own transactions on database(); rule code is handed the
// transaction it works in. Work that runs off the window thread opens an attachment of its own on
// its worker with the connection's parameters (withOwnAttachment(database().params(), ...), core/jobs).
//
// The session refers to objects its maker owns (the data module's connection, the settings, the
// operator) and must not outlive them.
class FacilitySession
{
public:
    FacilitySession(fdb::Database &database, IConfiguration &settings, TUzytkownik &currentOperator,
                    const WorkingWeek &workingWeek);
    // Reads the working week from `settings`.
    FacilitySession(fdb::Database &database, IConfiguration &settings, TUzytkownik &currentOperator);

    fdb::Database &database() const { return m_database; }
    IConfiguration &settings() const { return m_settings; }
    TUzytkownik &currentOperator() const { return m_operator; }

    const WorkingWeek &workingWeek() const { return m_workingWeek; }
    // The settings window after it stored a new working week.
    void setWorkingWeek(const WorkingWeek &week) { m_workingWeek = week; }
    void reloadWorkingWeek();

private:
    fdb::Database &m_database;
    IConfiguration &m_settings;
    TUzytkownik &m_operator;
    WorkingWeek m_workingWeek;
};
