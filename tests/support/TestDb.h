#pragma once

#include "core/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace fdb {
class Transaction;
}

// Facility databases for tests: every test works on its own copy of one template database
// that the "template_database" fixture builds once from the creation script.
namespace TestDb {

// Path of the template database.
QString templatePath();
// A new copy of the template in this test program's own folder; `name` keeps copies apart.
QString freshCopy(const QString &name);
// Opens `db` on `path` through the embedded engine.
void open(fdb::Database &db, const QString &path);

// The one way a test runs a set-up statement: in `tr` (started when needed), with its :NAME
// parameters taken from `params`; nothing is committed. A failing statement throws fdb::DbError.
void exec(fdb::Transaction &tr, const QString &sql, const QVariantMap &params = {});
// The same for an INSERT ... RETURNING: the first returned field, the new row's key.
int insertReturning(fdb::Transaction &tr, const QString &sql, const QVariantMap &params = {});
// The same in a transaction of its own on `db`, committed at once.
void exec(fdb::Database &db, const QString &sql, const QVariantMap &params = {});
// The same through a connection of its own to the database file `path` (while nothing else
// has the facility open, or to write behind the back of the connection under test).
void execOnFile(const QString &path, const QString &sql, const QVariantMap &params = {});
// The data version row ('Wersja bazy') of a database as text; "<none>" when the row is missing.
QString dataVersion(const QString &path);
// Sets the data version row's text, or deletes the row for "<none>".
void setDataVersion(const QString &path, const QString &version);
// The rows of a select as a second connection sees them (only what is committed), each row's
// fields as text joined by "|".
QStringList committedRows(const QString &path, const QString &sql);
// A folder for this test program's files, emptied at first use in the process.
QString workDir();

} // namespace TestDb
