/*
 * Builds the optional PLAN suffix for statements on FINANSE after checking in the system tables
 * that the index it names can be used.
 */
#include "GuardianLedgerPlan.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

namespace GuardianLedgerPlan {

QString clause(fdb::Database &db)
{
    const QString nazwa = QString::fromLatin1(IndexName);
    const QStringList kolumny = fdb::inOwnTransaction(db, [&](fdb::Transaction &tr) {
        // System tables pad names with blanks, hence the TRIM. Ordering by field position makes
        // the list reflect the column order inside the index.
        fdb::Query q(tr,
                     QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                                    "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                    "WHERE I.RDB$INDEX_NAME = :NAZWA AND I.RDB$RELATION_NAME = 'FINANSE' "
                                    "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
                                    "ORDER BY S.RDB$FIELD_POSITION"));
        q.param(QStringLiteral("NAZWA")).setString(nazwa);
        QStringList wynik;
        for (q.execute(); !q.eof(); q.next())
            wynik.append(q.field(0).asString());
        return wynik;
    });
    // The comparison covers order and length, so swapped or extra columns fail it, as does the
    // empty list of a missing or inactive index. Naming an unusable index in a PLAN would make the
    // statement fail.
    if (kolumny != QStringList{QStringLiteral("IDOPIEKUNA"), QStringLiteral("DATAKSIEGOWANIA")})
        return {};
    return QStringLiteral(" PLAN (FINANSE INDEX (%1))").arg(nazwa);
}

} // namespace GuardianLedgerPlan
