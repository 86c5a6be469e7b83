/*
 * Works out the folders the program uses, creates those it needs and offers them through one
 * shared object. SystemFolders::fromSystem picks the base folders from the environment and the
 * program's location, and TContextAppPaths::setUp derives the subfolders and stores them step by
 * step. appPaths builds that object on first use unless setAppPaths has supplied one; a mutex
 * guards the shared pointer.
 */
#include "ContextAppPaths.h"

#include "core/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <functional>

namespace {

const QString kAppName = QStringLiteral("Fedmir");

QString withSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

bool createFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    // The result of mkpath is not used; what counts is whether a folder stands there afterwards,
    // so a plain file of that name gives false.
    QDir().mkpath(path);
    return QFileInfo(path).isDir();
}

} // namespace

QString TContextAppPathsBase::GetAppName() const
{
    return kAppName;
}

QString TContextAppPathsBase::GetShortAppName() const
{
    return kAppName;
}

QString SystemFolders::programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object (early start, some tests) the running file tells.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // /proc/self/exe is a link, so it is resolved first; its own folder would be /proc/self, not
    // the program's.
    if (self.exists())
        return QFileInfo(self.canonicalFilePath()).absolutePath();
    return QDir::currentPath();
}

SystemFolders SystemFolders::fromSystem()
{
    SystemFolders f;
    f.program = programFolder();

    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);

    // An override is taken as it stands, without the program's name added. With neither an
    // override nor a data folder the field stays empty, and setUp then stops at it.
    const QString userOverride = qEnvironmentVariable("FEDMIR_DATA_HOME");
    if (!userOverride.isEmpty())
        f.userAppData = userOverride;
    else if (!dataHome.isEmpty())
        f.userAppData = dataHome + QLatin1Char('/') + kAppName;

    const QString commonOverride = qEnvironmentVariable("FEDMIR_COMMON_DATA");
    // The closing slash makes the prefix tests match whole folder names: "/usr/bin" counts as
    // installed, "/usrlocal/bin" does not.
    const QString program = QDir::cleanPath(f.program) + QLatin1Char('/');
    if (!commonOverride.isEmpty())
        f.commonAppData = commonOverride;
    else if (program.startsWith(QLatin1String("/usr/")) || program.startsWith(QLatin1String("/opt/")))
        f.commonAppData = QStringLiteral("/var/lib/fedmir");
    else if (!dataHome.isEmpty())
        f.commonAppData = dataHome + QLatin1Char('/') + kAppName + QStringLiteral("/Wspólne");
    return f;
}

TContextAppPaths::TContextAppPaths() : TContextAppPaths(SystemFolders::fromSystem())
{ }

TContextAppPaths::TContextAppPaths(const SystemFolders &folders)
{
    m_complete = setUp(folders);
}

bool TContextAppPaths::setUp(const SystemFolders &folders)
{
    const QString common = withSeparator(folders.commonAppData);
    const QString user = withSeparator(folders.userAppData);
    // An empty base gives an empty path rather than one starting at the root, such as "/name/".
    auto under = [](const QString &base, const char *name) {
        return base.isEmpty() ? QString() : base + QString::fromUtf8(name) + QLatin1Char('/');
    };

    struct Step
    {
        QString path;
        bool create;
        std::function<void(const QString &)> set;
    };
    // The order matters: a failure leaves this folder and every later one unset.
    const Step steps[] = {
        {withSeparator(folders.program), false, [this](const QString &p) { fAppPath = p; }},
        {common, true, [this](const QString &p) { fCommonAppDataPath = p; }},
        {user, true, [this](const QString &p) { fUserAppDataPath = p; }},
        {under(user, LogFolder), true, [this](const QString &p) { fLogPath = p; }},
        {under(user, TempFolder), true, [this](const QString &p) { fTempPath = p; }},
        {under(common, ReportsFolder), false, [this](const QString &p) { fReportsPath = p; }},
        {under(user, ArchiveFolder), true, [this](const QString &p) { fArchivePath = p; }},
        {under(user, DatabasesFolder), true, [this](const QString &p) { fDatabaseDefaultPath = p; }},
        {under(user, UserSettingsFolder), true, [this](const QString &p) { fUserSettingsPath = p; }},
    };

    // If the user folder, third in the list, cannot be made, the program and common paths are
    // already set while the user path and the six after it are not. Steps with create false cannot
    // fail, so the reports path is set whether or not that folder exists.
    for (const Step &step : steps) {
        if (step.create && !createFolder(step.path)) {
            Messages::info(QStringLiteral("Utworzenie folderu \"%1\" nie powiodło się")
                               .arg(QDir::toNativeSeparators(step.path)));
            return false;
        }
        step.set(step.path);
    }
    return true;
}

namespace {
QMutex g_pathsMutex;
std::unique_ptr<IContextAppPaths> g_paths;
} // namespace

IContextAppPaths &appPaths()
{
    {
        QMutexLocker lock(&g_pathsMutex);
        if (g_paths)
            return *g_paths;
    }
    // Set up outside the lock: the set-up may show a message, whose handler may want a folder.
    auto paths = std::make_unique<TContextAppPaths>();
    QMutexLocker lock(&g_pathsMutex);
    // Another thread may have stored its object, or setAppPaths one of its own, while this one was
    // being built. The stored one wins and this one is discarded, so all callers get the same
    // object.
    if (!g_paths)
        g_paths = std::move(paths);
    return *g_paths;
}

void setAppPaths(std::unique_ptr<IContextAppPaths> paths)
{
    QMutexLocker lock(&g_pathsMutex);
    // The previous object is destroyed here, so references obtained from appPaths() before must
    // not be used afterwards. Passing null makes the next appPaths() build the default again.
    g_paths = std::move(paths);
}
