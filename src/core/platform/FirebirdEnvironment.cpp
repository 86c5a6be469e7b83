#include "FirebirdEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Processes that open one facility together coordinate through the files of the lock folder,
// so every program of one user must pick the same folder whatever started it (the desktop
// session, cron, the desktop program starting the updater): it depends on the user only.
QString privateLockFolder()
{
    const QByteArray dir = "/tmp/fedmir-firebird-" + QByteArray::number(::geteuid());
    ::mkdir(dir.constData(), 0700);
    struct stat st
    { };
    // Somebody else's folder under that name (or a link) is never used.
    if (::lstat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 077) == 0)
        return QFile::decodeName(dir);
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/fedmir-") + qEnvironmentVariable("USER");
    return base + QStringLiteral("/firebird");
}

void prepareLockFolder()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    // The engine's default lock folder belongs to whoever created it first; when it is not ours,
    // keep the locks in a private folder.
    const QFileInfo standard(QStringLiteral("/tmp/firebird"));
    if (!standard.exists() || standard.isWritable())
        return;
    const QString dir = privateLockFolder();
    QDir().mkpath(dir);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(dir));
}

// The engine's folder as the Debian packages lay it out: firebird/3.0 beside the client library,
// holding the engine plugin. Empty when the client library is laid out otherwise.
QString systemEngineFolder()
{
    void *entry = ::dlsym(RTLD_DEFAULT, "fb_get_master_interface");
    Dl_info info{};
    if (!entry || !::dladdr(entry, &info) || !info.dli_fname)
        return {};
    const QFileInfo library(QFile::decodeName(info.dli_fname));
    const QString folder = QFileInfo(library.canonicalFilePath()).absolutePath()
        + QStringLiteral("/firebird/3.0");
    if (!QFileInfo(folder + QStringLiteral("/plugins/libEngine12.so")).isFile())
        return {};
    return folder;
}

// Writes the file only when its content differs, through a temporary file, so that programs
// starting together never read half of it.
bool writeIfChanged(const QString &path, const QByteArray &content, QFileDevice::Permissions permissions = {})
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    current.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return false;
    return permissions == QFileDevice::Permissions() || QFile::setPermissions(path, permissions);
}

bool linkTo(const QString &link, const QString &target)
{
    const auto pointsThere = [&]() {
        const QFileInfo info(link);
        return info.isSymLink() && info.symLinkTarget() == target;
    };
    if (pointsThere())
        return true;
    QFile::remove(link);
    // Another of our programs starting at the same moment may have made the same link first.
    return QFile::link(target, link) || pointsThere();
}

bool copyIfChanged(const QString &to, const QString &from)
{
    QFile source(from);
    return source.open(QIODevice::ReadOnly) && writeIfChanged(to, source.readAll(), source.permissions());
}

// The engine reads its configuration from the folder FIREBIRD names. Ours differs from the
// system's in one setting only: SuperClassic lets several processes open one database through
// the embedded engine (the default mode locks it to the first process). The system's file is
// included after it; the first value of a setting is the one the engine takes.
bool prepareEngineFolder(const QString &dir, const QString &system)
{
    if (!QDir().mkpath(dir + QStringLiteral("/intl")))
        return false;
    const auto entries = [](const QString &folder) {
        return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                          | QDir::System);
    };
    // Everything else comes from the system's folder through links, except the character-set
    // modules, which are copied: the engine refuses a module whose path goes through a link.
    for (const QFileInfo &entry : entries(system)) {
        const QString name = entry.fileName();
        if (name == QLatin1String("firebird.conf") || name == QLatin1String("intl"))
            continue;
        if (!linkTo(dir + QLatin1Char('/') + name, entry.absoluteFilePath()))
            return false;
    }
    for (const QFileInfo &entry : entries(system + QStringLiteral("/intl"))) {
        const QString target = dir + QStringLiteral("/intl/") + entry.fileName();
        const bool ok = entry.suffix() == QLatin1String("so")
            ? copyIfChanged(target, entry.absoluteFilePath())
            : linkTo(target, entry.absoluteFilePath());
        if (!ok)
            return false;
    }
    QByteArray conf = "# Written by Fedmir at every start of its programs; changes here are lost.\n"
                      "ServerMode = SuperClassic\n";
    const QString systemConf = system + QStringLiteral("/firebird.conf");
    if (QFileInfo::exists(systemConf))
        conf += "include " + QFile::encodeName(systemConf) + '\n';
    // Each attachment has a page cache of its own in this mode; keep the size the combined cache
    // had (the engine takes the first value it meets, so an administrator's setting above wins).
    conf += "DefaultDbCachePages = 2048\n";
    return writeIfChanged(dir + QStringLiteral("/firebird.conf"), conf);
}

void prepareEngineConfiguration()
{
    // The user's own engine folder (or the one a program of ours passed to the updater it
    // started) is used as it is.
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return;
    const QString system = systemEngineFolder();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (system.isEmpty() || cache.isEmpty())
        return;
    const QString dir = cache + QStringLiteral("/fedmir/firebird");
    // Without a folder of our own the engine keeps the system's configuration: one process per
    // facility, as before.
    if (prepareEngineFolder(dir, system))
        qputenv("FIREBIRD", QFile::encodeName(dir));
}

} // namespace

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
    prepareLockFolder();
    prepareEngineConfiguration();
}
