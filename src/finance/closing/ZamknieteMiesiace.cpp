/*
 * Answers whether a settlement month is closed, refuses ledger work in closed months and closes
 * months. Each test comes down to one COUNT query inside a transaction; the overloads taking a
 * database open a transaction just for the question. The guards turn a positive answer into an
 * exception whose words depend on the operation. Closing first checks the month number, then marks
 * and takes the month, and logs last; both closing overloads follow this path and differ in whose
 * transaction carries it.
 */
#include "ZamknieteMiesiace.h"

#include "MonthLock.h"
#include "core/db/Database.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/settings/TKonfiguracja.h"
#include "core/settings/TkxLocales.h"
#include "core/users/ActivityLog.h"

#include <QDateTime>

namespace {

const QString sqlTest = QStringLiteral(
    "SELECT COUNT(*) FROM ZAMKNIETE_MIESIACE WHERE MIESIAC = :MIESIAC AND ROK = :ROK");

template<typename Q>
void ustawMiesiac(Q &q, int miesiac, int rok)
{
    q.param(QStringLiteral("MIESIAC")).setInt(miesiac);
    q.param(QStringLiteral("ROK")).setInt(rok);
}

// A name passed in goes straight before the dash, so it has to bring its own trailing space. The
// default does: for March 2024 it gives "Operacja finansowa (marzec 2024) - nie można...".
QString opisZapisu(int miesiac, int rok, const QString &nazwaOperacji)
{
    const QString nazwa = nazwaOperacji.isEmpty()
        ? QStringLiteral("Operacja finansowa (") + tekstMiesiaca(miesiac, rok) + QStringLiteral(") ")
        : nazwaOperacji;
    return nazwa + QStringLiteral("- nie można dodawać ani edytować w zamkniętym miesiącu.");
}

QString opisBledu(LedgerOperation operacja, int miesiac, int rok, const QString &nazwaOperacji)
{
    switch (operacja) {
    case LedgerOperation::Zapis:
        return opisZapisu(miesiac, rok, nazwaOperacji);
    case LedgerOperation::Usuniecie:
        return QStringLiteral("Nie można usunąć operacji finansowej w zamkniętym miesiącu.");
    case LedgerOperation::Przeliczenie:
        return QStringLiteral("Miesiąc ") + tekstMiesiaca(miesiac, rok)
            + QStringLiteral(" jest zamknięty i nie zostanie przeliczony.");
    }
    // Reached only by a value outside the three enumerators; the message is then empty.
    return {};
}

void sprawdzMiesiac(int miesiac)
{
    // Has to run before zapiszZamkniecie builds its QDate: month 13 would give an invalid date
    // there instead of a clear error.
    if (miesiac < 1 || miesiac > 12)
        throw std::invalid_argument("ZamknijMiesiac: month " + std::to_string(miesiac) + " outside 1-12");
}

// The closed month's row (closing a closed month again changes nothing). Writing it takes the
// month as a calculation's lock does, so a month being calculated elsewhere is refused at once.
void zapiszZamkniecie(fdb::Transaction &tr, int miesiac, int rok, const Workstation &kto)
{
    // The first day stands for the whole month and serves as both ends of the range.
    const QDate dzien(rok, miesiac, 1);
    markMonthWork(tr, dzien, dzien, MonthWork::Closing, kto);
    takeMonth(tr, miesiac, rok, MonthWork::Closing, true);
}

} // namespace

bool miesiacZamkniety(fdb::Database &db, int miesiac, int rok)
{
    return fdb::inOwnTransaction(db,
                                 [&](fdb::Transaction &tr) { return miesiacZamkniety(tr, miesiac, rok); });
}

bool miesiacZamkniety(fdb::Database &db, const QDate &data)
{
    // An invalid date counts as open, and the database is not asked.
    return data.isValid() && miesiacZamkniety(db, data.month(), data.year());
}

bool miesiacZamkniety(fdb::Transaction &tr, int miesiac, int rok)
{
    fdb::Query q(tr, sqlTest);
    ustawMiesiac(q, miesiac, rok);
    q.execute();
    // COUNT returns a row even when nothing matches, so the value decides, not the presence of a
    // row.
    return !q.eof() && q.field(0).asInt64() > 0;
}

bool miesiacZamkniety(fdb::Transaction &tr, const QDate &data)
{
    return data.isValid() && miesiacZamkniety(tr, data.month(), data.year());
}

QString tekstMiesiaca(int miesiac, int rok)
{
    return TkxLocales::MonthName(miesiac) + QLatin1Char(' ') + QString::number(rok);
}

// The text is built twice because the base class is initialised before m_message and cannot read
// it: what() gets UTF-8, message() the QString.
MiesiacZamknietyError::MiesiacZamknietyError(LedgerOperation operacja, int miesiac, int rok,
                                             const QString &nazwaOperacji)
    : std::runtime_error(opisBledu(operacja, miesiac, rok, nazwaOperacji).toStdString()),
      m_operacja(operacja), m_miesiac(miesiac), m_rok(rok),
      m_message(opisBledu(operacja, miesiac, rok, nazwaOperacji))
{ }

void sprawdzMiesiacOtwarty(fdb::Transaction &tr, LedgerOperation operacja, const QDate &data,
                           const QDate &zapisanaData, const QString &nazwaOperacji)
{
    // The stored date first: moving an entry out of a closed month changes that month as much
    // as moving one into it.
    for (const QDate &d : {zapisanaData, data}) {
        // A new entry leaves zapisanaData invalid, so only its own date is tested.
        if (d.isValid() && miesiacZamkniety(tr, d))
            throw MiesiacZamknietyError(operacja, d.month(), d.year(), nazwaOperacji);
    }
}

void sprawdzMiesiacOtwarty(fdb::Transaction &tr, LedgerOperation operacja, int miesiac, int rok)
{
    if (miesiacZamkniety(tr, miesiac, rok))
        throw MiesiacZamknietyError(operacja, miesiac, rok);
}

bool zamknijMiesiacDostepne(fdb::Database &db, IConfiguration &konfiguracja, int miesiac, int rok)
{
    // With the setting off, the month is not queried at all.
    return konfiguracja.ZamykanieMiesiaca() && !miesiacZamkniety(db, miesiac, rok);
}

void zamknijMiesiac(fdb::Database &db, int miesiac, int rok, int idOperatora, const Workstation &kto)
{
    sprawdzMiesiac(miesiac);
    fdb::inOwnTransaction(db, [&](fdb::Transaction &tr) { zapiszZamkniecie(tr, miesiac, rok, kto); });
    // The closing stands even if the log entry cannot be written; its failure still reaches
    // the caller.
    ActivityLog::write(ActivityLog::ZamkniecieMiesiaca, tekstMiesiaca(miesiac, rok), db, idOperatora);
}

void zamknijMiesiac(fdb::Transaction &tr, int miesiac, int rok, int idOperatora, const Workstation &kto)
{
    sprawdzMiesiac(miesiac);
    // If the log entry then fails, the row is already written in `tr`; whether the closing stands
    // depends on the caller's commit or rollback.
    zapiszZamkniecie(tr, miesiac, rok, kto);
    ActivityLog::write(ActivityLog::ZamkniecieMiesiaca, tekstMiesiaca(miesiac, rok), tr, idOperatora);
}
