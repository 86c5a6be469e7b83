/*
 * Reads the installation's INI file into a value object and keeps one shared copy of it behind a
 * mutex. The first call of current() loads that copy, later calls return copies of it, and
 * reload() swaps in a freshly read one. The host and port are not stored: they are cut out of the
 * server address on each call.
 */
#include "InstallationSettings.h"

#include "ContextAppPaths.h"

#include <QMutex>
#include <QSettings>
#include <memory>

InstallationSettings InstallationSettings::fromFile(const QString &file)
{
    InstallationSettings s;
    const QSettings ini(file, QSettings::IniFormat);
    // A key that is present but empty still replaces the default; only an absent key leaves it.
    auto read = [&ini](const char *key, QString &target) {
        const QString name = QString::fromLatin1(key);
        if (ini.contains(name))
            target = ini.value(name).toString();
    };
    read("AdministratorPassword", s.m_administratorPassword);
    read("CipherKey", s.m_cipherKey);
    read("BackupArchivePassword", s.m_backupArchivePassword);
    read("ServerAddress", s.m_serverAddress);
    read("WebSiteAddress", s.m_webSiteAddress);
    read("FirebirdDownloadAddress", s.m_firebirdDownloadAddress);
    s.m_serverAddress = s.m_serverAddress.trimmed();
    return s;
}

QString InstallationSettings::defaultFilePath()
{
    const QString named = qEnvironmentVariable("FEDMIR_CONFIG");
    if (!named.isEmpty())
        return named;
    return appPaths().CommonAppDataPath() + FileName;
}

namespace {
QMutex g_installationMutex;
std::unique_ptr<InstallationSettings> g_installation;
} // namespace

InstallationSettings InstallationSettings::current()
{
    {
        QMutexLocker lock(&g_installationMutex);
        if (g_installation)
            return *g_installation;
    }
    // The file is read without holding the mutex, so two threads may both load it on first use.
    // The check below keeps whichever copy was stored first.
    auto loaded = std::make_unique<InstallationSettings>(fromFile(defaultFilePath()));
    QMutexLocker lock(&g_installationMutex);
    if (!g_installation)
        g_installation = std::move(loaded);
    return *g_installation;
}

void InstallationSettings::reload()
{
    auto fresh = std::make_unique<InstallationSettings>(fromFile(defaultFilePath()));
    QMutexLocker lock(&g_installationMutex);
    g_installation = std::move(fresh);
}

QString InstallationSettings::serverHost() const
{
    return m_serverAddress.section(QLatin1Char('/'), 0, 0).trimmed();
}

int InstallationSettings::serverPort() const
{
    bool ok = false;
    const int port = m_serverAddress.section(QLatin1Char('/'), 1, 1).trimmed().toInt(&ok);
    // "db1/3051" gives 3051; "db1", "db1/x" and "db1/70000" all fall back to 3050.
    return ok && port > 0 && port <= 65535 ? port : DefaultServerPort;
}

QString InstallationSettings::manualPageAddress(const QString &page) const
{
    QString base = m_webSiteAddress.trimmed();
    if (base.isEmpty())
        return {};
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("pomoc/") + page;
}
