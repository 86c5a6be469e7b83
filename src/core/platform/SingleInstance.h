#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;

// One running copy of the program per user: a lock file in the runtime folder, held for the whole
// run. A lock left by a copy that crashed is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &lockFilePath);
    ~SingleInstance();

    // True when this process now holds the lock; false when another copy holds it.
    bool acquire();
    bool isHeld() const;

    // True when "/NOMUTEX" stands anywhere among the arguments (any letter case).
    static bool switchedOff(const QStringList &arguments);

    // The lock file of the program for this user ("Fedmir 1.x.lock" in the runtime folder).
    static QString defaultLockFilePath(const QString &fallbackFolder);

private:
    std::unique_ptr<QLockFile> m_lock;
};
