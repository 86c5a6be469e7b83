/*
 * Turns a lock conflict into the refusal text shown to the user. The number of the conflicting
 * transaction is cut out of the error's message, looked up in Firebird's monitoring tables, and
 * the holder's description is put into a fixed Polish sentence. Each failed step only leaves the
 * description shorter or empty; the sentence itself is still returned.
 */
#include "GuardianBusy.h"

#include "core/db/DbError.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/facility/Workstation.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Gives an empty text when the transaction is no longer listed, for instance because it ended in
// the meantime.
QString holder(fdb::Database &db, qint64 transakcja)
{
    // Firebird freezes the monitoring tables at their first reading in a transaction, so a new
    // transaction is needed to see the present state.
    return fdb::inOwnTransaction(db, [transakcja](fdb::Transaction &tr) -> QString {
        fdb::Query a(tr,
                     QStringLiteral("SELECT A.MON$ATTACHMENT_ID, A.MON$REMOTE_HOST, A.MON$REMOTE_PROCESS "
                                    "FROM MON$TRANSACTIONS T JOIN MON$ATTACHMENTS A "
                                    "ON A.MON$ATTACHMENT_ID = T.MON$ATTACHMENT_ID "
                                    "WHERE T.MON$TRANSACTION_ID = :T"));
        a.param(QStringLiteral("T")).setInt(transakcja);
        a.execute();
        if (a.eof())
            return QString();
        const qint64 polaczenie = a.field(0).asInt64();
        const QString komputer = a.field(1).asString().trimmed();
        const QString program = QFileInfo(a.field(2).asString().trimmed()).fileName();
        a.close();
        // A calculation or a closing names its workstation in its month lock's variable.
        fdb::Query v(
            tr,
            QStringLiteral("SELECT C.MON$VARIABLE_VALUE FROM MON$CONTEXT_VARIABLES C "
                           "JOIN MON$TRANSACTIONS T ON T.MON$TRANSACTION_ID = C.MON$TRANSACTION_ID "
                           "WHERE T.MON$ATTACHMENT_ID = :A AND C.MON$VARIABLE_NAME = :NAZWA"));
        v.param(QStringLiteral("A")).setInt(polaczenie);
        v.param(QStringLiteral("NAZWA")).setString(MonthsMark::VariableName);
        v.execute();
        // The search covers every transaction of the attachment, not just the conflicting one.
        // Without a variable, or with one that does not decode, the attachment's host and process
        // are used.
        if (!v.eof()) {
            if (const std::optional<MonthsMark> znak = MonthsMark::decode(v.field(0).asString()))
                return znak->who.describe();
        }
        return Workstation{komputer, program, QString()}.describe();
    });
}

} // namespace

QString guardianBusyMessage(fdb::Database &db, const fdb::DbError &conflict)
{
    QString kto;
    // When the message has no such number, %1 is replaced by nothing.
    static const QRegularExpression numer(QStringLiteral("concurrent transaction number is (\\d+)"));
    const QRegularExpressionMatch m = numer.match(conflict.message());
    if (m.hasMatch()) {
        try {
            kto = holder(db, m.captured(1).toLongLong());
        } catch (const fdb::DbError &) {
            // Who it is only words the refusal; the refusal stands without it.
        }
    }
    return QStringLiteral(
               "Danych opiekuna nie można teraz zapisać: jego rozliczenia są w tej chwili zapisywane na "
               "innym stanowisku%1 (np. trwa przeliczanie miesiąca lub księgowanie wpłaty). Nic nie "
               "zostało zapisane – okno pozostaje otwarte, spróbuj ponownie za chwilę.")
        .arg(kto);
}
