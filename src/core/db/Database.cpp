/*
 * Keeps one Firebird attachment and builds the parameter blocks that open or create it. open() and
 * create() first let go of the current attachment and store the new one after the status check, so
 * a failed call leaves the object closed. The info readers and drop() work on that same pointer,
 * and the destructor detaches it.
 */
#include "Database.h"

#include "FbApi.h"

using namespace Firebird;
using namespace fdb::detail;

namespace fdb {

namespace {

// An empty user, password or role is left out of the block rather than sent as an empty text.
void addCommonDpb(Xpb &dpb, const ConnectParams &p)
{
    if (!p.user.isEmpty())
        dpb.string(isc_dpb_user_name, p.user.toUtf8());
    if (!p.password.isEmpty())
        dpb.string(isc_dpb_password, p.password.toUtf8());
    dpb.string(isc_dpb_lc_ctype, p.charset.toUtf8());
    if (!p.role.isEmpty())
        dpb.string(isc_dpb_sql_role_name, p.role.toUtf8());
    // File names and other texts in the parameter block are UTF-8.
    dpb.tag(isc_dpb_utf8_filename);
}

// The reply is the item byte, a 2-byte length and the value, low byte first: item, 4 0, 12 0 0 0
// gives l = 4 and the result 12. A different item in front gives 0.
int infoInt(IAttachment *att, unsigned char item, int index)
{
    unsigned char items[] = {item, isc_info_end};
    unsigned char buffer[64] = {};
    Status st;
    att->getInfo(st.get(), sizeof items, items, sizeof buffer, buffer);
    st.throwIfError();
    if (buffer[0] != item)
        return 0;
    Q_UNUSED(index);
    const short l = short(isc_vax_integer(reinterpret_cast<const char *>(buffer + 1), 2));
    return int(isc_vax_integer(reinterpret_cast<const char *>(buffer + 3), l));
}

} // namespace

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::open()
{
    close();
    Xpb dpb(IXpbBuilder::DPB);
    addCommonDpb(dpb, m_params);
    Status st;
    const QByteArray name = m_params.database.toUtf8();
    IAttachment *att = provider()->attachDatabase(st.get(), name.constData(), dpb.length(), dpb.buffer());
    st.throwIfError();
    m_attachment = att;
}

void Database::create(const CreateParams &create)
{
    close();
    Xpb dpb(IXpbBuilder::DPB);
    addCommonDpb(dpb, m_params);
    dpb.integer(isc_dpb_page_size, create.pageSize);
    // The default charset of the new database's columns; the connection's own charset was set by
    // addCommonDpb().
    dpb.string(isc_dpb_set_db_charset, create.defaultCharset.toUtf8());
    dpb.integer(isc_dpb_sql_dialect, create.dialect);
    Status st;
    const QByteArray name = m_params.database.toUtf8();
    IAttachment *att = provider()->createDatabase(st.get(), name.constData(), dpb.length(), dpb.buffer());
    st.throwIfError();
    m_attachment = att;
}

void Database::close() noexcept
{
    if (!m_attachment)
        return;
    Status st;
    m_attachment->detach(st.get());
    if (st.hasError())
        m_attachment->release(); // the server side is gone already; free our side
    m_attachment = nullptr;
}

void Database::drop()
{
    if (!m_attachment)
        return;
    Status st;
    m_attachment->dropDatabase(st.get());
    // A failed drop throws with the pointer kept, so close() can still detach.
    st.throwIfError();
    m_attachment = nullptr;
}

int Database::odsMajor()
{
    return infoInt(m_attachment, isc_info_ods_version, 0);
}

int Database::odsMinor()
{
    return infoInt(m_attachment, isc_info_ods_minor_version, 0);
}

QString Database::serverVersion()
{
    unsigned char items[] = {isc_info_firebird_version, isc_info_end};
    unsigned char buffer[512] = {};
    Status st;
    m_attachment->getInfo(st.get(), sizeof items, items, sizeof buffer, buffer);
    st.throwIfError();
    if (buffer[0] != isc_info_firebird_version)
        return {};
    // item, 2-byte length, count, then (length byte, text) for each version line
    const int len = buffer[4];
    // The length is a single byte, so at most 255 characters follow the 5 header bytes, which fits
    // the 512-byte buffer.
    return QString::fromLatin1(reinterpret_cast<const char *>(buffer + 5), len);
}

} // namespace fdb
