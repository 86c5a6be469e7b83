#pragma once

#include "core/Money.h"
#include "finance/calculation/TypOperacji.h"

#include <QDate>
#include <QString>
#include <stdexcept>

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
class WpisOdrzuconyError : public std::runtime_error
{
public:
    explicit WpisOdrzuconyError(const QString &komunikat)
        : std::runtime_error(komunikat.toStdString()), m_message(komunikat)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Payments, refunds and hand-made advance settlements: the rules of the payment dialog
// (T_frmWplataDodaj) and the one writer of such an entry.
namespace Wplaty {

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

} // namespace Wplaty
