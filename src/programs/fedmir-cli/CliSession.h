#pragma once

#include "CliApplication.h"

#include "core/facility/FacilitySession.h"
#include "core/facility/TBazaDanych.h"
#include "core/users/TRights.h"

#include <memory>
#include <optional>

class TDM;

// What a command that works on a facility needs: the data module on the facility named by
// --database (or the one used last), messages going to standard error.
class CliSession
{
public:
    explicit CliSession(CliApplication::Context &ctx);
    ~CliSession();

    // Connects only (for commands that read and change nothing).
    bool connect();
    // Connects as the program does for work: structure and data-version checks, creating or
    // updating a local facility's database when needed.
    bool openForWork();

    // Logs in the --operator (password from FEDMIR_PASSWORD), makes them the current operator
    // and checks the command's right; false after saying why on standard error. On success the
    // facility session exists.
    bool loginWithRight(TRights right);
    // The same for a command that needs no right of its own (as a main-window command offered
    // to every operator).
    bool login();
    // The open facility as the desktop program's windows get it (after loginWithRight).
    FacilitySession &facilitySession() { return *m_session; }

    TDM &dm() { return *m_dm; }
    const TBazaDanych &facility() const { return m_facility; }

private:
    bool resolveFacility();
    bool loginAs(std::optional<TRights> right);
    CliApplication::Context &m_ctx;
    TBazaDanych m_facility;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<FacilitySession> m_session;
};
