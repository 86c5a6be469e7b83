#pragma once

#include <QList>
#include <QString>

namespace fdb {
class Transaction;
}

// A facility bank account (RACHUNKI_FIRMOWE) as the fee type dialog offers it.
struct FacilityAccountItem
{
    int idRachunku = 0;
    QString nrKonta;
    QString symbol;
    QString nazwa;

    // "Nr konta  Symbol  Nazwa", the parts that are given.
    QString tekst() const;
    bool operator==(const FacilityAccountItem &) const = default;
};

// The lists the fee windows choose from, read in the caller's transaction (fdb::DbError).
namespace FeeLookups {

// The facility's accounts not deleted, by DOMYSLNY, symbol and name; the account `obecny` (the type's own) is listed even when it was deleted, so the type keeps showing it.
QList<FacilityAccountItem> rachunkiPlacowki(fdb::Transaction &tr, int obecny = 0);

} // namespace FeeLookups
