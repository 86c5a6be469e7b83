#pragma once

#include "core/Money.h"
#include "core/db/RecordErrors.h"
#include "core/users/TRights.h"
#include "finance/calculation/TypOperacji.h"

#include <QDate>
#include <QString>
#include <stdexcept>

class TUzytkownik;

namespace fdb {
class Transaction;
}

// A ledger entry the office types by hand: a payment from the guardian (type 1), a settlement
// of a debt from the guardian's advances (type 9, "Zapłać zaliczką") or a refund of money to the
// guardian (type 10). Such an entry is never read-only and names no child, assignment or
// category.
struct ManualEntry
{
    int idOpiekuna = 0;
    int typOperacji = TypOperacji::WplataOdOpiekuna;
    Money kwota; // as stored: positive for types 1 and 9, negative for a refund (type 10)
    QString opis; // up to 200 characters
    QDate dataOperacji; // DATANALEZNOSCI: the day of the operation
    QDate dataRozliczenia; // DATAKSIEGOWANIA: the settlement date, whose month the entry belongs to
};

// The payment dialog's refusal: the list of its failed checks.
class WpisOdrzuconyError : public RecordRefusedError
{
public:
    using RecordRefusedError::RecordRefusedError;
};

// An operator without the right a change needs; nothing was written. message() is the
// missing-right text of the login rules.
class BrakPrawaError : public RecordRefusedError
{
public:
    explicit BrakPrawaError(TRights right);
    TRights right() const { return m_right; }

private:
    TRights m_right;
};

// Who changes a guardian's ledger or advances: the operator, whose rights a change may need and
// in whose name the activity log is written, and the guardian's main person as the log names it.
struct LedgerAuthor
{
    const TUzytkownik &op;
    QString nazwiskoOpiekuna;
};

// Payments, refunds and hand-made advance settlements: the rules of the payment dialog
// (T_frmWplataDodaj) and the one writer of such an entry.
namespace Wplaty {

// The settlement date a new entry gets: today's day in the settlement month, or that month's last
// day when it has no such day (31 March with February 2024 -> 29 February 2024).
QDate domyslnaDataRozliczenia(const QDate &dzis, int miesiac, int rok);

// A new entry as the windows propose it: dated today, booked on the default settlement date of
// the settlement month `miesiac`/`rok`; `kwota` as stored (a refund negative).
ManualEntry nowyWpis(int idOpiekuna, int typOperacji, const QString &opis, Money kwota, const QDate &dzis,
                     int miesiac, int rok);

// The description of a settlement from advances: " (rozliczenie zaliczki)" appended unless
// already there, cut to 200 characters.
QString opisRozliczenia(const QString &opisZobowiazania);

// The activity-log text of a ledger change: "IDFINANSE, IDOPIEKUNA, od: name, kwota amount".
QString tekstDziennika(int idFinanse, int idOpiekuna, const QString &nazwisko, Money kwota);

// The operation's name in the dialog's messages: "Rozliczenie zaliczki" (type 9), "Zwrot"
// (type 10), "Wpłata" otherwise.
QString nazwaOperacji(int typOperacji);

// The checks of the dialog's OK, each failed one appended in this order with two line breaks:
// the settlement month is closed (read in `tr`); the description is empty; no guardian; no
// amount; above `maxKwota` (when it is above 0). Empty when the entry may be saved.
QString sprawdz(fdb::Transaction &tr, const ManualEntry &w, Money maxKwota = Money());

// Writes a new entry in `tr` (the caller commits) under the guardian's lock (ZablokujOpiekuna):
// the lock first, then the checks above, then the insert. Returns the new IDFINANSE. Throws
// GuardianBusyError while another workstation writes the guardian's account (a calculation of
// its month), WpisOdrzuconyError with the failed checks, fdb::DbError when the database refuses;
// nothing is written then.
int dodaj(fdb::Transaction &tr, const ManualEntry &w, Money maxKwota = Money());
// The same, and the activity-log entry of kind 5 (" (zwrot należności)" appended for a refund).
int dodaj(fdb::Transaction &tr, const ManualEntry &w, Money maxKwota, const LedgerAuthor &kto);

// Changes a hand-made entry (types 1 and 10; a settlement from advances is changed through its
// issues): both its stored and its new settlement month must be open (MiesiacZamknietyError),
// then the dialog's checks (WpisOdrzuconyError); log kind 7. An entry of the calculation, or one
// that is gone, is refused with RecordRefusedError.
void zmien(fdb::Transaction &tr, int idFinanse, const ManualEntry &w, Money maxKwota,
           const LedgerAuthor &kto);

// Deletes a hand-made entry; its month must be open ("Nie można usunąć operacji finansowej w
// zamkniętym miesiącu."). The database gives a settlement's issues back to the advances. Log kind 6.
void usun(fdb::Transaction &tr, int idFinanse, const LedgerAuthor &kto);

// "Zapłać zaliczką": the most a liability (an entry of the calculation with a negative amount)
// may be paid with from the guardian's advances: min(|amount|, unspent advances).
Money maksymalnaZaplataZaliczka(fdb::Transaction &tr, int idFinanseZobowiazania);

// Writes the settlement (type 9) `w` and the issues that pay it, the oldest advances first
// (DATA_PRZYJECIA, then key), all in `tr` under the guardian's lock. The amount must be above 0
// and at most `maxKwota`; the entry equals what was issued (less than asked for only when another
// workstation spent advances meanwhile). Refused (WpisOdrzuconyError) when nothing could be
// issued. Log kind 11. Returns the entry's key.
int zaplacZaliczka(fdb::Transaction &tr, const ManualEntry &w, Money maxKwota, const LedgerAuthor &kto);

// Blocks (BLOKADA 1) or unblocks (null) an entry, so the calculation keeps or replaces it. Needs
// ur_KartotekaOpiekunow_FinanseDodawanieIEdycjaWplat (BrakPrawaError). Log kind 17 / 18.
void zablokuj(fdb::Transaction &tr, int idFinanse, bool blokada, const LedgerAuthor &kto);

} // namespace Wplaty
