/*
 * Appends warnings and worse to a log file while passing each message on to the handler that was
 * installed before. install opens the file and hooks handler into Qt, handler writes the entries,
 * and uninstall undoes both. They share one LogState, whose mutex guards the file.
 */
#include "ProgramLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

constexpr qint64 LargestLog = 4 * 1024 * 1024;

struct LogState
{
    QMutex mutex;
    QFile file;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

LogState &state()
{
    static LogState s;
    return s;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "WARNING";
    case QtCriticalMsg:
        return "CRITICAL";
    case QtFatalMsg:
        return "FATAL";
    }
    return "?";
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogState &s = state();
    // The levels are compared by name because QtInfoMsg has a higher number than QtFatalMsg, so a
    // "less than" test would not follow severity.
    if (type != QtDebugMsg && type != QtInfoMsg) {
        const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
            + QLatin1Char(' ') + QLatin1String(levelName(type)) + QLatin1Char(' ')
            + QLatin1String(context.category ? context.category : "default") + QStringLiteral(": ") + message
            + QLatin1Char('\n');
        QMutexLocker lock(&s.mutex);
        if (s.file.isOpen()) {
            s.file.write(entry.toUtf8());
            // Flushed per entry so that it is already with the system if the program ends
            // abruptly, as it does after a fatal message.
            s.file.flush();
        }
    }
    if (s.previous)
        s.previous(type, context, message);
}

} // namespace

bool ProgramLog::install(const QString &folder, const QString &fileName)
{
    LogState &s = state();
    {
        QMutexLocker lock(&s.mutex);
        s.file.close();
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(fileName);
        // A missing file has size 0 and is left alone. The old ".1" must go first, since
        // QFile::rename does not overwrite; one earlier log is kept.
        if (QFileInfo(path).size() > LargestLog) {
            QFile::remove(path + QStringLiteral(".1"));
            QFile::rename(path, path + QStringLiteral(".1"));
        }
        s.file.setFileName(path);
        s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }
    // A repeated install only switches the file. Hooking in again would store handler as its own
    // predecessor and make it call itself without end.
    if (!s.installed) {
        s.previous = qInstallMessageHandler(handler);
        s.installed = true;
    }
    return s.file.isOpen();
}

void ProgramLog::uninstall()
{
    LogState &s = state();
    if (s.installed) {
        qInstallMessageHandler(s.previous);
        s.previous = nullptr;
        s.installed = false;
    }
    QMutexLocker lock(&s.mutex);
    s.file.close();
}

QString ProgramLog::filePath()
{
    LogState &s = state();
    QMutexLocker lock(&s.mutex);
    return s.file.isOpen() ? s.file.fileName() : QString();
}
