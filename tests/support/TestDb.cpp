/*
 * Copies a prebuilt template database into a folder of the running test program and runs SQL on
 * the copies. The set-up helpers stack: the overload for a path opens a connection, the one for a
 * connection adds a transaction and commits it, and the one for a transaction binds and executes.
 * Functions that take a path connect on their own, so they see and leave only committed data.
 * freshCopy() goes through workDir(), whose first call also prepares the Firebird environment.
 */
#include "TestDb.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/platform/FirebirdEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace TestDb {

QString templatePath()
{
    return QStringLiteral(FEDMIR_TEST_DATA) + QStringLiteral("/template.fdb");
}

QString workDir()
{
    static QString dir;
    // The empty string marks the first call; later calls leave the folder alone, so copies made
    // earlier in the process survive.
    if (dir.isEmpty()) {
        prepareFirebirdEnvironment();
        // One folder per test program; programs of one executable name themselves (TestMain).
        QString program = qEnvironmentVariable("FEDMIR_TEST_PROGRAM");
        if (program.isEmpty())
            program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        dir = QStringLiteral(FEDMIR_TEST_DATA) + QStringLiteral("/work-") + program;
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
    }
    return dir;
}

QString freshCopy(const QString &name)
{
    const QString target = workDir() + QLatin1Char('/') + name + QStringLiteral(".fdb");
    // QFile::copy does not overwrite, so a copy left under the same name has to go first.
    QFile::remove(target);
    if (!QFile::copy(templatePath(), target))
        qFatal("Cannot copy the template database %s (did the template_database fixture run?)",
               qPrintable(templatePath()));
    // The copy takes over the template's permissions, and a read-only template would give a
    // database no test can write.
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

void open(fdb::Database &db, const QString &path)
{
    fdb::ConnectParams p;
    p.database = path;
    db.open(p);
}

namespace {

void run(fdb::Query &q, const QVariantMap &params)
{
    // Keys are parameter names without the colon: {"W", version} fills :W.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.param(it.key()).setVariant(it.value());
    q.execute();
}

} // namespace

void exec(fdb::Transaction &tr, const QString &sql, const QVariantMap &params)
{
    tr.startIfNeeded();
    fdb::Query q(tr, sql);
    run(q, params);
}

int insertReturning(fdb::Transaction &tr, const QString &sql, const QVariantMap &params)
{
    tr.startIfNeeded();
    fdb::Query q(tr, sql);
    run(q, params);
    // The statement must return a row, as the field is read without asking eof().
    return q.field(0).asInt();
}

void exec(fdb::Database &db, const QString &sql, const QVariantMap &params)
{
    fdb::Transaction tr(db);
    exec(tr, sql, params);
    tr.commit();
}

void execOnFile(const QString &path, const QString &sql, const QVariantMap &params)
{
    fdb::Database db;
    open(db, path);
    exec(db, sql, params);
}

QString dataVersion(const QString &path)
{
    fdb::Database db;
    open(db, path);
    fdb::Transaction tr(db);
    tr.start();
    fdb::Query q(tr, QStringLiteral("SELECT WARTOSC FROM SYSTEM WHERE NAZWA = 'Wersja bazy'"));
    q.execute();
    const QString v = q.eof() ? QStringLiteral("<none>") : q.field(0).asString();
    q.close();
    tr.commit();
    return v;
}

void setDataVersion(const QString &path, const QString &version)
{
    if (version == QLatin1String("<none>"))
        execOnFile(path, QStringLiteral("DELETE FROM SYSTEM WHERE NAZWA = 'Wersja bazy'"));
    else
        execOnFile(path, QStringLiteral("UPDATE SYSTEM SET WARTOSC = :W WHERE NAZWA = 'Wersja bazy'"),
                   {{QStringLiteral("W"), version}});
}

QStringList committedRows(const QString &path, const QString &sql)
{
    fdb::Database other;
    open(other, path);
    fdb::Transaction tr(other);
    fdb::Query q(tr, sql);
    QStringList rows;
    for (q.execute(); !q.eof(); q.next()) {
        QStringList cols;
        for (int i = 0; i < q.fieldCount(); ++i)
            cols << q.field(i).asString();
        rows << cols.join(QLatin1Char('|'));
    }
    q.close();
    tr.commit();
    return rows;
}

} // namespace TestDb
