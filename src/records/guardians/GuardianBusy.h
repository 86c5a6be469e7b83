#pragma once

#include <QString>

namespace fdb {
class Database;
class DbError;
} // namespace fdb

// The message for a write of a guardian account refused because another workstation holds the
// account (a payment, a calculation of its month): "Danych opiekuna nie można teraz zapisać: …
// na innym stanowisku (komputer: …, program: …, operator: …) …", naming the holder of the
// conflicting transaction as far as the monitoring tables tell (the computer or program of its
// attachment, and the month lock's computer, program and operator when that attachment runs a
// calculation or closing). `conflict` is the database's lock conflict.
QString guardianBusyMessage(fdb::Database &db, const fdb::DbError &conflict);
