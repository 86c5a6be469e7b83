/*
 * Runs statements through one fdb::Query and turns database errors into flags and a message. The
 * constructor makes sure the transaction is active, Execute and next record failures, and the
 * destructor reads m_anyFailed to choose how the shared transaction ends. A transaction passed in
 * by the caller is left for the caller to finish.
 */
#include "TZapytanie.h"

#include "MainConnection.h"
#include "Transaction.h"
#include "core/Messages.h"

TZapytanie::TZapytanie(const QString &aSQL) : TZapytanie(aSQL, nullptr)
{ }

TZapytanie::TZapytanie(const QString &aSQL, fdb::Transaction *aTr)
    : m_tr(aTr ? aTr : &fdb::mainSharedTransaction()), m_wasTransaction(aTr != nullptr),
      m_query(std::make_unique<fdb::Query>(*m_tr, aSQL))
{
    try {
        // A failed start is recorded but not shown here.
        m_tr->startIfNeeded();
    } catch (const fdb::DbError &e) {
        m_failed = m_anyFailed = true;
        m_error = e.message();
    }
}

TZapytanie::~TZapytanie()
{
    // The statement goes first, so it is not still open when its transaction is committed or
    // rolled back.
    m_query.reset();
    if (!m_wasTransaction && m_tr->isActive()) {
        // A statement that failed is undone, never committed together with it.
        const bool undo = m_anyFailed;
        try {
            if (undo)
                m_tr->rollbackRetaining();
            else
                m_tr->commitRetaining();
        } catch (const fdb::DbError &e) {
            Messages::info(errorMessage(e.message(),
                                        undo ? QStringLiteral("ROLLBACK RETAINING")
                                             : QStringLiteral("COMMIT RETAINING")));
        }
    }
}

QString TZapytanie::errorMessage(const QString &serverMessage, const QString &sql)
{
    return QStringLiteral("TZapytanie.Execute nie powiodło się.Treść błędu : \"") + serverMessage
        + QStringLiteral("\"SQL=\"") + sql + QStringLiteral("\"");
}

bool TZapytanie::Execute()
{
    // Clears the last result but not m_anyFailed: if one Execute fails and a second succeeds,
    // failed() is false, yet the destructor still rolls back the work of both.
    m_failed = false;
    m_error.clear();
    FIsEmpty = true;
    try {
        m_query->execute();
        // Taken once, before any row is passed, so IsEmpty() stays false after next() has run
        // through the rows.
        FIsEmpty = m_query->eof();
        return true;
    } catch (const fdb::DbError &e) {
        m_failed = m_anyFailed = true;
        m_error = e.message();
        Messages::info(errorMessage(e.message(), m_query->sql()));
        return false;
    }
}

void TZapytanie::ChangeSQL(const QString &aSQL)
{
    m_query->setSql(aSQL);
}

fdb::Field TZapytanie::FieldByName(const QString &FieldName) const
{
    return m_query->field(FieldName);
}

fdb::Param TZapytanie::ParamByName(const QString &ParamName)
{
    return m_query->param(ParamName);
}

bool TZapytanie::EOF_() const
{
    return m_query->eof();
}

void TZapytanie::next()
{
    try {
        m_query->next();
    } catch (const fdb::DbError &e) {
        // next() returns nothing, so after a loop failed() tells an error from the end of the
        // rows.
        m_failed = m_anyFailed = true;
        m_error = e.message();
        Messages::info(errorMessage(e.message(), m_query->sql()));
    }
}

bool TZapytanie::Open() const
{
    return m_query->isOpen();
}
