/*
 * Holds plain pointers to the main connection and its shared transaction, neither owned here, and
 * turns a lookup before registration into a DbError.
 */
#include "MainConnection.h"

#include "DbError.h"

#include <QString>

namespace fdb {

namespace {
Database *g_database = nullptr;
Transaction *g_shared = nullptr;

[[noreturn]] void notCreated()
{
    throw DbError(QStringLiteral("Moduł danych nie został utworzony."));
}
} // namespace

void registerMainConnection(Database *database, Transaction *sharedTransaction)
{
    g_database = database;
    g_shared = sharedTransaction;
}

void unregisterMainConnection(const Database *database)
{
    // A module that goes after a newer one has registered must not clear the newer registration.
    if (g_database == database) {
        g_database = nullptr;
        g_shared = nullptr;
    }
}

Database &mainDatabase()
{
    if (!g_database)
        notCreated();
    return *g_database;
}

Transaction &mainSharedTransaction()
{
    if (!g_shared)
        notCreated();
    return *g_shared;
}

} // namespace fdb
