#include "FirebirdEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

void prepareFirebirdEnvironment()
{
    // On some failures (a damaged backup being restored) the embedded engine asks on standard
    // input for the next volume and would wait forever on a terminal; it never gets an answer.
    static bool stdinClosed = false;
    if (!stdinClosed) {
        stdinClosed = true;
        if (!std::freopen("/dev/null", "r", stdin))
            std::clearerr(stdin);
    }
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    // The engine's default lock folder belongs to whoever created it first; when it is not ours,
    // keep the locks in a private folder. Every program of one user picks the same folder, so the
    // desktop program, the command-line program and the updater see each other's locks.
    const QFileInfo standard(QStringLiteral("/tmp/firebird"));
    if (!standard.exists() || standard.isWritable())
        return;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/fedmir-") + qEnvironmentVariable("USER");
    const QString dir = base + QStringLiteral("/firebird");
    QDir().mkpath(dir);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
}
