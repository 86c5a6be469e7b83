/*
 * Carries a command from its global options to an open facility and a logged-in operator. The
 * facility is resolved once, creating the data module, after which the database is either
 * connected plainly or opened for work; logging in then builds the facility session on that
 * module's database. Failures are reported on the context's error stream and returned as false.
 * While the object lives, it also receives the program's information messages.
 */
#include "CliSession.h"

#include "core/Messages.h"
#include "core/facility/FacilityChoice.h"
#include "core/facility/FacilityList.h"
#include "core/facility/TDM.h"
#include "core/settings/ContextAppPaths.h"
#include "core/settings/InstallationSettings.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/LoginSession.h"
#include "core/users/TUzytkownik.h"

CliSession::CliSession(CliApplication::Context &ctx) : m_ctx(ctx)
{
    // The handler captures this object, so the destructor has to remove it. Line ends are reduced
    // to a bare LF for the terminal.
    Messages::setInfoHandler([this](const QString &text) {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        *m_ctx.err << t << "\n";
        m_ctx.err->flush();
    });
}

CliSession::~CliSession()
{
    // The session was built on the data module's database, so it goes first. The handler is
    // removed last, so messages raised during the teardown are still printed.
    m_session.reset();
    m_dm.reset();
    Messages::setInfoHandler({});
}

bool CliSession::resolveFacility()
{
    if (!m_ctx.database.isEmpty()) {
        m_facility = FacilityChoice::fromArgument(m_ctx.database);
    } else {
        try {
            // The default facility is ensured before the list is asked which one to open; the list
            // may still yield none, which ends in the message below.
            FacilityChoice::ensureDefaultFacility(FacilityList::defaultFilePath(),
                                                  appPaths().DatabaseDefaultPath());
            const auto chosen = FacilityChoice::facilityToOpen(FacilityList::defaultFilePath());
            if (!chosen) {
                *m_ctx.err << "Nie wskazano placówki (--database), a lista placówek jest pusta.\n";
                return false;
            }
            m_facility = *chosen;
        } catch (const FacilityListError &e) {
            *m_ctx.err << e.message() << "\n";
            return false;
        }
    }
    const InstallationSettings settings = InstallationSettings::current();
    // A facility named on a server switches this run to the server.
    QString server = settings.serverAddress();
    // A server address in the installation settings takes precedence. Otherwise a remote facility
    // supplies host/port, for example "host/3050".
    if (m_facility.BazaZdalna && server.isEmpty())
        server = m_facility.IPBazyDanych + QLatin1Char('/') + QString::number(m_facility.PortSerwera);
    m_dm = std::make_unique<TDM>(server, settings.administratorPassword());
    m_dm->setWebSiteAddress(settings.webSiteAddress());
    const IContextAppPaths &paths = appPaths();
    m_dm->setFolders(paths.AppPath(), paths.TempPath(), paths.LogPath(), paths.DatabaseDefaultPath());
    return true;
}

bool CliSession::connect()
{
    // The data module doubles as the sign that the facility is resolved: it stays null when
    // resolving fails, so a later call tries again.
    if (!m_dm && !resolveFacility())
        return false;
    const QString error = m_dm->PolaczZBazaDanych(m_facility);
    if (!error.isEmpty()) {
        QString t = error;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        *m_ctx.err << t << "\n";
        return false;
    }
    return true;
}

bool CliSession::loginWithRight(TRights right)
{
    return loginAs(right);
}

bool CliSession::login()
{
    return loginAs(std::nullopt);
}

bool CliSession::loginAs(std::optional<TRights> right)
{
    TUzytkownik op;
    const QString error = loginOperator(m_ctx.operatorName, qEnvironmentVariable("FEDMIR_PASSWORD"), &op);
    if (!error.isEmpty()) {
        *m_ctx.err << error << "\n";
        return false;
    }
    // The operator is made current before the session is created, because currentUser() is passed
    // to it below.
    Login::makeCurrent(op);
    if (right && op.HaveNoRight(*right)) {
        *m_ctx.err << TUzytkownik::noRightMessage(*right) << "\n";
        return false;
    }
    try {
        // This dereferences the data module, so connect() or openForWork() must have succeeded
        // before any login.
        m_session = std::make_unique<FacilitySession>(m_dm->DB(), Configuration(), currentUser());
    } catch (const std::exception &e) {
        *m_ctx.err << QString::fromUtf8(e.what()) << "\n";
        return false;
    }
    return true;
}

bool CliSession::openForWork()
{
    if (!m_dm && !resolveFacility())
        return false;
    QString error;
    // A refusal can come without a text; then nothing is printed here and only the false result
    // tells the caller.
    if (!m_dm->otworzPlacowkeDoPracy(m_facility, &error)) {
        if (!error.isEmpty()) {
            error.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            *m_ctx.err << error << "\n";
        }
        return false;
    }
    return true;
}
