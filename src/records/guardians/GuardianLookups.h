#pragma once

#include "records/LookupItem.h"

#include <QList>
#include <QString>
#include <optional>

namespace fdb {
class Transaction;
}

// The guardian accounts as the windows that choose one offer them, read in the caller's
// transaction (fdb::DbError). An account is named by its main person (OPIEKUNOWIEDOMYSLNI).
namespace GuardianLookups {

// Every account by its main person's name: key and name.
QList<LookupItem> opiekunowie(fdb::Transaction &tr);
// The main person's name of one account; none when there is no such account.
std::optional<QString> nazwisko(fdb::Transaction &tr, int idOpiekuna);

} // namespace GuardianLookups

namespace GuardianLookups {
// The identity document types (TYPYDOKUMENTOWTOZSAMOSCI) by name: key and name.
QList<LookupItem> typyDokumentow(fdb::Transaction &tr);
} // namespace GuardianLookups
