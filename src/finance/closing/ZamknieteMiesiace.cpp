#include "ZamknieteMiesiace.h"

#include "MonthLock.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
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
    return {};
}

void sprawdzMiesiac(int miesiac)
{
    if (miesiac < 1 || miesiac > 12)
        throw std::invalid_argument("ZamknijMiesiac: month " + std::to_string(miesiac) + " outside 1-12");
}

// Every guardian's row locked in the closing's transaction, as each payment writer locks its
// guardian's (ZablokujOpiekuna) before it checks the month: a payment that passed its check and is
// not yet committed makes the closing wait for nothing and refuses it, and a payment started after
// this waits for nothing either and is refused until the closing is committed, when its check sees
// the month closed. The same holds for a calculation run in a window's transaction, whose
// guardian stays locked until that window commits. A payment can never land in a closed month.
void zablokujWszystkichOpiekunow(fdb::Transaction &tr, int miesiac, int rok)
{
    fdb::Query q(tr, QStringLiteral("SELECT IDOPIEKUNA FROM OPIEKUNOWIE WITH LOCK"));
    try {
        // Each row is locked as it is fetched.
        for (q.execute(); !q.eof(); q.next()) {
        }
    } catch (const fdb::DbError &e) {
        q.close();
        if (e.isLockConflict())
            throw ClosingBlockedError(miesiac, rok);
        throw;
    }
}

// The closed month's row. A month closed already is left as it is (a second workstation closing
// it succeeds without a write that would meet the first one's). Writing the row takes the month as
// a calculation's lock does, so a month being calculated elsewhere is refused at once.
void zapiszZamkniecie(fdb::Transaction &tr, int miesiac, int rok, const Workstation &kto)
{
    tr.startIfNeeded();
    if (miesiacZamkniety(tr, miesiac, rok))
        return;
    const QDate dzien(rok, miesiac, 1);
    markMonthWork(tr, dzien, dzien, MonthWork::Closing, kto);
    if (takeMonth(tr, miesiac, rok, MonthWork::Closing, true))
        zablokujWszystkichOpiekunow(tr, miesiac, rok);
}

} // namespace

bool miesiacZamkniety(fdb::Database &db, int miesiac, int rok)
{
    return fdb::inOwnTransaction(db,
                                 [&](fdb::Transaction &tr) { return miesiacZamkniety(tr, miesiac, rok); });
}

bool miesiacZamkniety(fdb::Database &db, const QDate &data)
{
    return data.isValid() && miesiacZamkniety(db, data.month(), data.year());
}

bool miesiacZamkniety(fdb::Transaction &tr, int miesiac, int rok)
{
    fdb::Query q(tr, sqlTest);
    ustawMiesiac(q, miesiac, rok);
    q.execute();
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

ClosingBlockedError::ClosingBlockedError(int miesiac, int rok)
    : std::runtime_error("closing blocked by a guardian's writer"),
      m_message(
          QStringLiteral("Nie można teraz zamknąć miesiąca ") + tekstMiesiaca(miesiac, rok)
          + QStringLiteral(": na innym stanowisku zapisywane są właśnie rozliczenia opiekuna (wpłata, "
                           "zaliczka lub przeliczenie miesiąca w otwartej kartotece opiekuna). Miesiąc nie "
                           "został zamknięty; spróbuj ponownie za chwilę."))
{ }

MiesiacZamknietyError::MiesiacZamknietyError(LedgerOperation operacja, int miesiac, int rok,
                                             const QString &nazwaOperacji)
    : RecordRefusedError(opisBledu(operacja, miesiac, rok, nazwaOperacji)), m_operacja(operacja),
      m_miesiac(miesiac), m_rok(rok)
{ }

void sprawdzMiesiacOtwarty(fdb::Transaction &tr, LedgerOperation operacja, const QDate &data,
                           const QDate &zapisanaData, const QString &nazwaOperacji)
{
    // The stored date first: moving an entry out of a closed month changes that month as much
    // as moving one into it.
    for (const QDate &d : {zapisanaData, data}) {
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
    return konfiguracja.ZamykanieMiesiaca() && !miesiacZamkniety(db, miesiac, rok);
}

void zamknijMiesiac(fdb::Database &db, int miesiac, int rok, int idOperatora, const Workstation &kto)
{
    sprawdzMiesiac(miesiac);
    // The row and its log entry commit together: a closing is never reported as failed when it
    // stands, nor stands unlogged.
    fdb::inOwnTransaction(db,
                          [&](fdb::Transaction &tr) { zamknijMiesiac(tr, miesiac, rok, idOperatora, kto); });
}

void zamknijMiesiac(fdb::Transaction &tr, int miesiac, int rok, int idOperatora, const Workstation &kto)
{
    sprawdzMiesiac(miesiac);
    zapiszZamkniecie(tr, miesiac, rok, kto);
    ActivityLog::write(ActivityLog::ZamkniecieMiesiaca, tekstMiesiaca(miesiac, rok), tr, idOperatora);
}
