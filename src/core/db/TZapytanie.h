#pragma once

#include "Query.h"

#include <QString>
#include <memory>

namespace fdb {
class Transaction;
}

// The one-off query wrapper. Without a transaction it works in the data module's shared
// transaction Tr and commits it with retaining when destroyed; when one of its statements failed
// it rolls back with retaining instead, so a failure never commits anything. A failing statement is shown
// to the user ("TZapytanie.Execute nie powiodło się.Treść błędu : ...") and reported to the
// caller through the result of Execute() and failed(), so no failure passes as success.
class TZapytanie
{
public:
    explicit TZapytanie(const QString &aSQL);
    TZapytanie(const QString &aSQL, fdb::Transaction *aTr);
    ~TZapytanie();
    TZapytanie(const TZapytanie &) = delete;
    TZapytanie &operator=(const TZapytanie &) = delete;

    // Returns false (after showing the message) when the statement failed.
    bool Execute();
    void ChangeSQL(const QString &aSQL);

    fdb::Field FieldByName(const QString &FieldName) const;
    fdb::Param ParamByName(const QString &ParamName);
    bool EOF_() const;
    bool eof() const { return EOF_(); }
    void next();
    bool Open() const;
    bool IsEmpty() const { return FIsEmpty; }

    bool failed() const { return m_failed; }
    const QString &errorText() const { return m_error; }
    bool WasTransaction() const { return m_wasTransaction; }
    fdb::Transaction &Tr() const { return *m_tr; }
    fdb::Query &Query() { return *m_query; }
    const QString &SQL() const { return m_query->sql(); }

    // The text shown for a failed statement.
    static QString errorMessage(const QString &serverMessage, const QString &sql);

private:
    fdb::Transaction *m_tr;
    bool m_wasTransaction;
    std::unique_ptr<fdb::Query> m_query;
    bool FIsEmpty = true;
    bool m_failed = false;
    bool m_anyFailed = false; // sticky: some statement of this wrapper failed
    QString m_error;
};
