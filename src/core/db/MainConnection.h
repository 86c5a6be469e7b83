#pragma once

namespace fdb {

class Database;
class Transaction;

// The program's main connection and its shared transaction, as the data module registers them
// while it lives. The query wrapper without a transaction of its own and the factory's default
// connection work there; everything else is handed the connection or transaction it works in.
void registerMainConnection(Database *database, Transaction *sharedTransaction);
// Forgets the registration when it is still this database's.
void unregisterMainConnection(const Database *database);

// Throw DbError when no data module has registered its connection.
Database &mainDatabase();
Transaction &mainSharedTransaction();

} // namespace fdb
