/*
 * Reaches the Firebird client library and wraps what it hands out: the status, the parameter block
 * builder and the ending of statements, cursors and blobs. The getters build on master(), and
 * calls report into a Status, whose errors check() turns into a DbError with message, gds codes
 * and SQL code. The predicates at the end classify such an error by searching its codes, so they
 * depend on check() having collected them.
 */
#include "FbApi.h"

#include "DbError.h"

#include <QVector>

using namespace Firebird;

namespace fdb::detail {

// Looked up on the first call and kept in a static, as in the two getters below.
IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    static IUtil *u = master()->getUtilInterface();
    return u;
}

IProvider *provider()
{
    static IProvider *p = master()->getDispatcher();
    return p;
}

QString statusText(IStatus *status)
{
    char buffer[4096];
    const unsigned n = util()->formatStatus(buffer, sizeof buffer, status);
    QString text = QString::fromUtf8(buffer, int(qMin<unsigned>(n, sizeof buffer)));
    return text.trimmed();
}

void check(IStatus *status)
{
    // Warnings alone do not throw; STATE_ERRORS must be set.
    if (!(status->getState() & IStatus::STATE_ERRORS))
        return;
    QVector<qintptr> codes;
    const intptr_t *v = status->getErrors();
    // The vector is a list of (argument kind, value) pairs ending with isc_arg_end.
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds)
            codes.append(v[1]);
        // A counted string takes three entries (kind, length, address); a step of two would land
        // on the address and read it as a kind.
        if (kind == isc_arg_cstring)
            v += 3;
        else
            v += 2;
    }
    // The SQL code the server's vector maps to (-204 unknown table, -902 connection lost ...):
    // shown beside the message when a failure reaches the user.
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(status->getErrors())));
    throw DbError(statusText(status), codes, sqlCode);
}

// m_wrapper is built on m_status, so m_status must stay declared before it.
Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status)
{ }

Status::~Status()
{
    m_status->dispose();
}

bool Status::hasError() const
{
    return m_status->getState() & IStatus::STATE_ERRORS;
}

Xpb::Xpb(unsigned kind, unsigned char t)
{
    Status st;
    m_builder = util()->getXpbBuilder(st.get(), kind, nullptr, 0);
    st.throwIfError();
    // Zero stands for no leading tag.
    if (t)
        tag(t);
}

Xpb::~Xpb()
{
    m_builder->dispose();
}

Xpb &Xpb::tag(unsigned char t)
{
    Status st;
    m_builder->insertTag(st.get(), t);
    st.throwIfError();
    return *this;
}

Xpb &Xpb::integer(unsigned char t, int v)
{
    Status st;
    m_builder->insertInt(st.get(), t, v);
    st.throwIfError();
    return *this;
}

Xpb &Xpb::bigint(unsigned char t, qint64 v)
{
    Status st;
    m_builder->insertBigInt(st.get(), t, v);
    st.throwIfError();
    return *this;
}

Xpb &Xpb::string(unsigned char t, const QByteArray &v)
{
    Status st;
    m_builder->insertBytes(st.get(), t, v.constData(), unsigned(v.size()));
    st.throwIfError();
    return *this;
}

const unsigned char *Xpb::buffer() const
{
    Status st;
    return m_builder->getBuffer(st.get());
}

unsigned Xpb::length() const
{
    Status st;
    return m_builder->getBufferLength(st.get());
}

// A successful free() also gives up the interface; after a failed one the reference is still held
// and release() drops it. The two overloads below follow the same pattern.
void finish(IStatement *p) noexcept
{
    Status st;
    p->free(st.get());
    if (st.hasError())
        p->release();
}

void finish(IResultSet *p) noexcept
{
    Status st;
    p->close(st.get());
    if (st.hasError())
        p->release();
}

void finish(IBlob *p) noexcept
{
    Status st;
    p->cancel(st.get());
    if (st.hasError())
        p->release();
}

} // namespace fdb::detail

namespace fdb {

bool DbError::isUniqueViolation() const
{
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool DbError::isLockConflict() const
{
    return hasCode(isc_deadlock) || hasCode(isc_update_conflict) || hasCode(isc_lock_conflict);
}

// One match is enough, since a single failure can put several codes in the vector.
bool DbError::isConnectionLost() const
{
    for (const qintptr code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
                               isc_lost_db_connection, isc_shutdown, isc_att_shutdown, isc_bad_db_handle})
        if (hasCode(code))
            return true;
    return false;
}

} // namespace fdb
