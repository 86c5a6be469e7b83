/*
 * Lets one process at a time hold a lock file, so that a second copy can tell it is not alone.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

SingleInstance::SingleInstance(const QString &lockFilePath)
    : m_lock(std::make_unique<QLockFile>(lockFilePath))
{
    // A lock is stale only when its process is gone; a long run never loses it.
    m_lock->setStaleLockTime(0);
}

// Defined here, where QLockFile is a complete type, as unique_ptr needs to delete it.
SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    // Asking again while holding the lock gives true; the timeout of 0 makes a refusal immediate.
    return m_lock->isLocked() || m_lock->tryLock(0);
}

bool SingleInstance::isHeld() const
{
    return m_lock->isLocked();
}

QString SingleInstance::defaultLockFilePath(const QString &fallbackFolder)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = fallbackFolder;
    return QDir(runtime).filePath(QStringLiteral("Fedmir 1.x.lock"));
}

bool SingleInstance::switchedOff(const QStringList &arguments)
{
    for (const QString &a : arguments)
        if (a.compare(QLatin1String("/NOMUTEX"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
