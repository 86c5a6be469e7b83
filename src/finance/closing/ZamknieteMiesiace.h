#pragma once

#include "MonthLock.h"

#include <QDate>
#include <QString>
#include <stdexcept>

class IConfiguration;

namespace fdb {
class Database;
class Transaction;
} // namespace fdb

// Closed settlement months (table ZAMKNIETE_MIESIACE). A month is closed exactly when its row
// exists; rows are only ever added. Closing is for good: nothing reopens a month.

// The closed-month test. On a connection it asks in a short transaction of its own, so only
// committed closings count; with a transaction it asks in that transaction.
// The setting "Zamykanie miesiąca" plays no part: a month closed once stays closed.
bool miesiacZamkniety(fdb::Database &db, int miesiac, int rok);
bool miesiacZamkniety(fdb::Database &db, const QDate &data);
bool miesiacZamkniety(fdb::Transaction &tr, int miesiac, int rok);
bool miesiacZamkniety(fdb::Transaction &tr, const QDate &data);

// "marzec 2024": the month's name and the year, as the closing window and the messages show it.
QString tekstMiesiaca(int miesiac, int rok);

// What a guarded operation was about to do; chooses the words of the refusal.
enum class LedgerOperation {
    Zapis, // adding or changing a ledger entry
    Usuniecie, // deleting a ledger entry
    Przeliczenie // recalculating a month
};

// Refusal of a write into a closed month. Carries the month refused and a Polish message.
class MiesiacZamknietyError : public std::runtime_error
{
public:
    MiesiacZamknietyError(LedgerOperation operacja, int miesiac, int rok, const QString &nazwaOperacji = {});
    LedgerOperation operacja() const { return m_operacja; }
    int miesiac() const { return m_miesiac; }
    int rok() const { return m_rok; }
    // Zapis: nazwaOperacji + "- nie można dodawać ani edytować w zamkniętym miesiącu."; without a
    //        name "Operacja finansowa (" + month text + ") " stands for it
    // Usuniecie: "Nie można usunąć operacji finansowej w zamkniętym miesiącu."
    // Przeliczenie: "Miesiąc " + month text + " jest zamknięty i nie zostanie przeliczony."
    const QString &message() const { return m_message; }

private:
    LedgerOperation m_operacja;
    int m_miesiac;
    int m_rok;
    QString m_message;
};

// The one guard every writer of the ledger calls before it writes, in its own transaction.
// `data`: the settlement date being written (a new entry's, or the new date of a stored entry;
// for a deletion the stored date). `zapisanaData`: when a stored entry is changed, its date as
// stored; both dates are tested, so an entry can neither leave nor enter a closed month.
// Throws MiesiacZamknietyError for the first closed month found; returns when all are open.
void sprawdzMiesiacOtwarty(fdb::Transaction &tr, LedgerOperation operacja, const QDate &data,
                           const QDate &zapisanaData = QDate(), const QString &nazwaOperacji = QString());
// The same for a whole month (the recalculation of `miesiac`/`rok`).
void sprawdzMiesiacOtwarty(fdb::Transaction &tr, LedgerOperation operacja, int miesiac, int rok);

// Whether the main window offers "Zamknij miesiąc": the setting "Zamykanie miesiąca" is true
// and the month is not closed yet.
bool zamknijMiesiacDostepne(fdb::Database &db, IConfiguration &konfiguracja, int miesiac, int rok);

// Closes a month: writes its row (UPDATE OR INSERT ... MATCHING (MIESIAC, ROK), so closing a
// closed month changes nothing and succeeds) in a transaction of its own on `db`, committed at once,
// then writes the activity-log entry of kind 16 with the month text in the name of `idOperatora`.
// Writing the row takes the month's lock (MonthLock): while a calculation of the month runs
// anywhere, the closing is refused with MonthBusyError and nothing is written or logged; `kto` is
// who the other workstations are told of while the row is being written. Throws fdb::DbError when
// the row cannot be written (nothing is logged then), std::invalid_argument for a month outside 1-12.
void zamknijMiesiac(fdb::Database &db, int miesiac, int rok, int idOperatora,
                    const Workstation &kto = Workstation::current());
// The same in a given transaction (the entry and the row commit together with the caller).
void zamknijMiesiac(fdb::Transaction &tr, int miesiac, int rok, int idOperatora,
                    const Workstation &kto = Workstation::current());
