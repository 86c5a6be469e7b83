#include "TestFacility.h"

#include "TestDb.h"
#include "core/db/Query.h"
#include "core/facility/TDM.h"
#include "core/settings/TKonfiguracja.h"
#include "core/users/LoginSession.h"

TestFacility::TestFacility() = default;

TestFacility::~TestFacility()
{
    close();
}

QString TestFacility::open(const QString &name)
{
    m_dm = std::make_unique<TDM>();
    m_facility.NazwaBazyDanych = QStringLiteral("Test");
    m_facility.PelnaNazwaPlikuBazyDanych = TestDb::freshCopy(name);
    QString error = m_dm->PolaczZBazaDanych(m_facility);
    if (!error.isEmpty())
        return error;
    error = loginOperator(QString(), QString(), &m_op);
    if (error.isEmpty()) {
        Login::MakeCurrent(m_op);
        m_session = std::make_unique<FacilitySession>(m_dm->DB(), Configuration(), CurrentUser());
    }
    return error;
}

void TestFacility::close()
{
    if (!m_dm)
        return;
    m_session.reset();
    Login::ResetCurrent();
    m_dm.reset();
}

void TestFacility::exec(const QString &sql)
{
    fdb::Query q(m_dm->Tr(), sql);
    q.execute();
    m_dm->Tr().commitRetaining();
}

QStringList TestFacility::committed(const QString &sql) const
{
    return TestDb::committedRows(m_facility.PelnaNazwaPlikuBazyDanych, sql);
}
