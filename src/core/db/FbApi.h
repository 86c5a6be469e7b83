#pragma once

// Thin access to the Firebird 3 object interface shared by the data layer and the services.
// Only the data layer includes this header; the rest of the program sees fdb:: classes.

#include <firebird/Interface.h>
#include <ibase.h>

#include <QByteArray>
#include <QString>
#include <utility>

namespace fdb::detail {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

// Formats the error vector of a status as the server's message text (lines joined by "\n").
QString statusText(Firebird::IStatus *status);

// Throws fdb::DbError when the status carries an error.
void check(Firebird::IStatus *status);

// A status for the templated interface calls (CheckStatusWrapper); released on destruction.
// Pass get() to the calls, then throwIfError().
class Status
{
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::CheckStatusWrapper *get() { return &m_wrapper; }
    bool hasError() const;
    void throwIfError() { check(m_status); }
    void reset() { m_wrapper.init(); }

private:
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Builds a parameter block (DPB, TPB, SPB) through IXpbBuilder.
class Xpb
{
public:
    explicit Xpb(unsigned kind, unsigned char tag = 0);
    ~Xpb();
    Xpb(const Xpb &) = delete;
    Xpb &operator=(const Xpb &) = delete;
    Xpb &tag(unsigned char t);
    Xpb &integer(unsigned char t, int v);
    Xpb &bigint(unsigned char t, qint64 v);
    Xpb &string(unsigned char t, const QByteArray &v);
    const unsigned char *buffer() const;
    unsigned length() const;

private:
    Firebird::IXpbBuilder *m_builder;
};

// Ends an interface the client library handed out the way its kind is ended (a statement is
// freed, a cursor closed, a blob cancelled, anything else released), and only releases it when
// that fails. Never throws: it runs on error paths.
inline void finish(Firebird::IReferenceCounted *p) noexcept
{
    p->release();
}
void finish(Firebird::IStatement *p) noexcept;
void finish(Firebird::IResultSet *p) noexcept;
void finish(Firebird::IBlob *p) noexcept;

// Owns one interface handed out by the client library and ends it when it goes, whichever way
// the scope is left.
template<class T>
class Ref
{
public:
    Ref() = default;
    explicit Ref(T *p) noexcept : m_p(p) { }
    ~Ref() { reset(); }
    Ref(Ref &&o) noexcept : m_p(o.take()) { }
    Ref &operator=(Ref &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_p = o.take();
        }
        return *this;
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;

    T *get() const noexcept { return m_p; }
    T *operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    // Gives the interface up without ending it: after a call that ended it (close, free, commit).
    T *take() noexcept { return std::exchange(m_p, nullptr); }
    void reset(T *p = nullptr) noexcept
    {
        if (m_p)
            finish(m_p);
        m_p = p;
    }

private:
    T *m_p = nullptr;
};

} // namespace fdb::detail
