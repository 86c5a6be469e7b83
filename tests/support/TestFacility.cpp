/*
 * Opens a copy of the template through TDM and, when asked, logs an operator in and builds the
 * session on that connection. open() first closes what was open, so one object can serve several
 * tests in turn.
 */
#include "TestFacility.h"

#include "TestDb.h"
#include "core/facility/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/LoginSession.h"

TestFacility::TestFacility() = default;

TestFacility::~TestFacility()
{
    close();
}

QString TestFacility::open(const QString &name, LoggedIn login)
{
    close();
    m_dm = std::make_unique<TDM>();
    m_facility.NazwaBazyDanych = QStringLiteral("Test");
    m_facility.PelnaNazwaPlikuBazyDanych = TestDb::freshCopy(name);
    QString error = m_dm->PolaczZBazaDanych(m_facility);
    if (!error.isEmpty())
        return error;
    if (login == LoggedIn::Nobody)
        return {};
    error = loginOperator(QString(), QString(), &m_op);
    if (error.isEmpty()) {
        // The operator becomes current first, because the session below is given currentUser().
        Login::makeCurrent(m_op);
        m_session = std::make_unique<FacilitySession>(m_dm->DB(), Configuration(), currentUser());
    }
    return error;
}

void TestFacility::close()
{
    if (!m_dm)
        return;
    // The session was built on the connection of m_dm, so it goes before the data module.
    m_session.reset();
    Login::resetCurrent();
    m_op = TUzytkownik();
    m_dm.reset();
}

void TestFacility::exec(const QString &sql, const QVariantMap &params)
{
    TestDb::exec(m_dm->DB(), sql, params);
}

QStringList TestFacility::committed(const QString &sql) const
{
    return TestDb::committedRows(m_facility.PelnaNazwaPlikuBazyDanych, sql);
}
