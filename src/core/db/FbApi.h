#pragma once

// Thin access to the Firebird 3 object interface shared by the data layer and the services.
// Only the data layer includes this header; the rest of the program sees fdb:: classes.

#include <firebird/Interface.h>
#include <ibase.h>

#include <QByteArray>
#include <QString>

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

} // namespace fdb::detail
