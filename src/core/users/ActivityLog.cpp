/*
 * Inserts one audit row per entry, either through fdb::Query, where a failure travels as an
 * exception, or through TZapytanie, where it ends as a false result. Both ways fill the same
 * InsertSql through bind(), and the Database overload of write() runs the Transaction one inside a
 * transaction of its own.
 */
#include "ActivityLog.h"

#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/TZapytanie.h"
#include "core/db/Transaction.h"

namespace ActivityLog {

namespace {

// The parameter lookup comes in as a callable because the two query classes name theirs
// differently: param() and ParamByName().
template<typename SetParam>
void bind(SetParam param, int kind, const QString &description, int operatorId)
{
    param(QStringLiteral("RODZAJ")).setInt(storedKind(kind));
    param(QStringLiteral("UZYTKOWNIK")).setInt(operatorId);
    param(QStringLiteral("CZAS")).setDateTime(now());
    param(QStringLiteral("OPIS")).setString(description);
}

} // namespace

int storedKind(int kind)
{
    // The result stays within 0 to 255: a kind of 257 would be stored as 1.
    return kind & 0xFF;
}

QDateTime now()
{
    return QDateTime::currentDateTime();
}

void write(int kind, const QString &description, fdb::Transaction &work, int operatorId)
{
    work.startIfNeeded();
    fdb::Query q(work, InsertSql);
    bind([&](const QString &n) { return q.param(n); }, kind, description, operatorId);
    q.execute();
}

void write(int kind, const QString &description, fdb::Database &db, int operatorId)
{
    fdb::inOwnTransaction(db, [&](fdb::Transaction &tr) { write(kind, description, tr, operatorId); });
}

bool writeWithWrapper(int kind, const QString &description, fdb::Transaction &tr, int operatorId)
{
    TZapytanie q(InsertSql, &tr);
    try {
        // Binding can throw before Execute() is reached, so this failure is shown and turned into
        // false here.
        bind([&](const QString &n) { return q.ParamByName(n); }, kind, description, operatorId);
    } catch (const fdb::DbError &e) {
        Messages::info(TZapytanie::errorMessage(e.message(), InsertSql));
        return false;
    }
    return q.Execute();
}

bool writeLogout(fdb::Database &db, int operatorId)
{
    // With nobody logged in there is nothing to record, which counts as success.
    if (operatorId <= 0)
        return true;
    try {
        write(ZamkniecieProgramu, QString(), db, operatorId);
    } catch (const fdb::DbError &e) {
        Messages::info(QStringLiteral("Nie udało się zapisać zamknięcia programu w dzienniku aktywności: ")
                       + e.message());
        return false;
    }
    return true;
}

} // namespace ActivityLog
