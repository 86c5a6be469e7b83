/*
 * Holds the calling thread at a named point for as long as a file of that name exists.
 */
#include "TestPause.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace {

const QString &folder()
{
    static const QString f = qEnvironmentVariable("FEDMIR_TEST_PAUSE_DIR");
    return f;
}

} // namespace

namespace TestPause {

bool enabled()
{
    return !folder().isEmpty();
}

void at(const QString &point)
{
    if (!enabled())
        return;
    const QDir dir(folder());
    if (!QFile::exists(dir.filePath(point)))
        return;
    // The marker is created before the waiting starts, since the test removes the point's file
    // only after seeing it.
    QFile znak(dir.filePath(point + QStringLiteral(".wstrzymane")));
    if (znak.open(QIODevice::WriteOnly))
        znak.close();
    while (QFile::exists(dir.filePath(point)))
        QThread::msleep(10);
}

} // namespace TestPause
