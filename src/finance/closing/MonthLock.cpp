/*
 * Reserves months for a calculation or a closing through rows of ZAMKNIETE_MIESIACE and explains a
 * refusal. lock() first marks its transaction with the months and the workstation, then calls
 * takeMonth() for each month. When the key is taken, takeMonth() tells a closed month from a busy
 * one, and for a busy one findMonthHolder() searches the marks of other transactions so that
 * MonthBusyError can name the holder.
 */
#include "MonthLock.h"

#include "ZamknieteMiesiace.h"
#include "core/db/Database.h"
#include "core/db/Query.h"

#include <QStringList>

namespace {

int indeks(int month, int year)
{
    // Consecutive months get consecutive numbers across a year's end: December 2023 is 24287 and
    // January 2024 is 24288. This lets ranges be compared and looped over as plain integers.
    return year * 12 + month - 1;
}

int indeks(const QDate &d)
{
    return indeks(d.month(), d.year());
}


QString opisPracy(const std::optional<MonthHolder> &holder)
{
    if (!holder)
        return QStringLiteral("przeliczany lub zamykany");
    return holder->work == MonthWork::Closing ? QStringLiteral("zamykany") : QStringLiteral("przeliczany");
}

QString komunikat(int month, int year, MonthWork refused, const std::optional<MonthHolder> &holder)
{
    QString t = QStringLiteral("Miesiąc ") + tekstMiesiaca(month, year) + QStringLiteral(" jest właśnie ")
        + opisPracy(holder) + QStringLiteral(" na innym stanowisku")
        + (holder ? holder->who.describe() : QString()) + QStringLiteral(".");
    t += refused == MonthWork::Closing ? QStringLiteral(" Miesiąc nie został zamknięty")
                                       : QStringLiteral(" Przeliczanie nie zostało rozpoczęte");
    return t + QStringLiteral("; spróbuj ponownie, gdy tamto stanowisko skończy pracę z tym miesiącem.");
}

qint64 biezacaTransakcja(fdb::Transaction &tr)
{
    fdb::Query q(tr, QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
    q.execute();
    return q.field(0).asInt64();
}

} // namespace

// The base class is built first, while `holder` is still intact. The member text must then use
// m_holder, because the parameter has been moved from by that point; m_holder is declared before
// m_message for this to work.
MonthBusyError::MonthBusyError(int month, int year, MonthWork refused, std::optional<MonthHolder> holder)
    : std::runtime_error(komunikat(month, year, refused, holder).toStdString()), m_month(month), m_year(year),
      m_refused(refused), m_holder(std::move(holder)), m_message(komunikat(month, year, refused, m_holder))
{ }

void markMonthWork(fdb::Transaction &tr, const QDate &from, const QDate &to, MonthWork work,
                   const Workstation &who)
{
    const MonthsMark znak{indeks(from), indeks(to), work == MonthWork::Closing, who};
    tr.startIfNeeded();
    fdb::Query q(tr,
                 QStringLiteral("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', :NAZWA, :WARTOSC) "
                                "FROM RDB$DATABASE"));
    // A USER_TRANSACTION variable lives only as long as its transaction, so the mark disappears
    // with the commit or rollback and needs no clearing.
    q.param(QStringLiteral("NAZWA")).setString(MonthsMark::VariableName);
    q.param(QStringLiteral("WARTOSC")).setString(znak.encode());
    q.execute();
}

bool takeMonth(fdb::Transaction &tr, int month, int year, MonthWork refused, bool closing)
{
    tr.startIfNeeded();
    fdb::Query q(tr,
                 closing ? QStringLiteral("UPDATE OR INSERT INTO ZAMKNIETE_MIESIACE (MIESIAC, ROK) "
                                          "VALUES (:MIESIAC, :ROK) MATCHING (MIESIAC, ROK)")
                         : QStringLiteral("INSERT INTO ZAMKNIETE_MIESIACE (MIESIAC, ROK) "
                                          "VALUES (:MIESIAC, :ROK)"));
    q.param(QStringLiteral("MIESIAC")).setInt(month);
    q.param(QStringLiteral("ROK")).setInt(year);
    try {
        q.execute();
        return true;
    } catch (const fdb::DbError &e) {
        // Only a duplicate key says something about the month; other database errors go to the
        // caller unchanged.
        if (!e.isUniqueViolation())
            throw;
    }
    // The key is taken: by a closing that stands (read committed sees it), or by a transaction
    // still running, whose row nobody else can see.
    if (miesiacZamkniety(tr, month, year))
        return false;
    // This transaction was marked for the same months before it came here, so its own number is
    // excluded; otherwise the search could name the refused workstation as the holder.
    throw MonthBusyError(month, year, refused,
                         findMonthHolder(tr.database(), month, year, biezacaTransakcja(tr)));
}

std::optional<MonthHolder> findMonthHolder(fdb::Database &db, int month, int year, qint64 except)
{
    const int szukany = indeks(month, year);
    try {
        // Firebird keeps the monitoring tables' snapshot until the transaction ends, so a new
        // transaction is needed to see the marks as they are now.
        return fdb::inOwnTransaction(db, [&](fdb::Transaction &tr) -> std::optional<MonthHolder> {
            fdb::Query q(tr,
                         QStringLiteral("SELECT MON$VARIABLE_VALUE FROM MON$CONTEXT_VARIABLES "
                                        "WHERE MON$VARIABLE_NAME = :NAZWA AND MON$TRANSACTION_ID <> :POMIN"));
            q.param(QStringLiteral("NAZWA")).setString(MonthsMark::VariableName);
            q.param(QStringLiteral("POMIN")).setInt(except);
            for (q.execute(); !q.eof(); q.next()) {
                const std::optional<MonthsMark> znak = MonthsMark::decode(q.field(0).asString());
                // Values that cannot be decoded are passed over, as are marks for other months. A
                // mark from 24288 to 24290 matches January to March 2024, and the first match is
                // returned.
                if (!znak || szukany < znak->first || szukany > znak->last)
                    continue;
                MonthHolder h;
                h.work = znak->closing ? MonthWork::Closing : MonthWork::Calculation;
                h.who = znak->who;
                return h;
            }
            return std::nullopt;
        });
    } catch (const fdb::DbError &) {
        // Who it is only words the refusal; the refusal stands without it.
        return std::nullopt;
    }
}

MonthLock::MonthLock(fdb::Database &db) : m_tr(db)
{ }

MonthLock::~MonthLock()
{
    release();
}

void MonthLock::lock(const QDate &from, const QDate &to, MonthWork work, const Workstation &who)
{
    release();
    m_tr.start();
    try {
        // The mark goes in before the rows, so that whoever is refused because of a row can
        // already find out who holds it.
        markMonthWork(m_tr, from, to, work, who);
        for (int i = indeks(from); i <= indeks(to); ++i)
            takeMonth(m_tr, i % 12 + 1, i / 12, work, false);
    } catch (...) {
        // The rollback also gives up the months already taken in this loop, so a refusal partway
        // leaves no part of the range held.
        release();
        throw;
    }
    // Set only once the whole range has been taken; until then the empty range left by release()
    // applies.
    m_first = indeks(from);
    m_last = indeks(to);
}

void MonthLock::release() noexcept
{
    if (m_tr.isActive()) {
        try {
            // Never committed: the rows would close the months.
            m_tr.rollback();
        } catch (const fdb::DbError &) {
            // A broken attachment took the transaction with it.
        }
    }
    // The range 0 to -1 contains no index, so covers() finds no month in it.
    m_first = 0;
    m_last = -1;
}

bool MonthLock::covers(const QDate &date) const
{
    return isHeld() && date.isValid() && indeks(date) >= m_first && indeks(date) <= m_last;
}
