/*
 * Carries out one database update described by command-line switches and reports it to a log file,
 * to the caller's local socket and through the returned code. Parsing comes first, but its failure
 * is acted on only after the socket and the log have been opened, so a bad command line can be
 * reported there too. During the update DatabaseUpdater calls back into the lambdas of runUpdater,
 * which pass steps and progress to the socket and text to the log. Both paths end in the same
 * finish message.
 */
#include "UpdaterRun.h"

#include "core/platform/FirebirdEnvironment.h"
#include "core/settings/InstallationSettings.h"
#include "core/update/DatabaseUpdater.h"
#include "core/update/UpdaterProtocol.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTextStream>

// Fills `s` while it reads, so after a failure the switches before the bad one are already set.
// runUpdater depends on this to find the socket and the log folder.
bool parseUpdaterSwitches(const QStringList &args, UpdaterSwitches *s, QString *error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString key = args[i].toLower();
        // Takes the next argument as the value and moves the loop's own `i` past it, so it isn't
        // read as a switch. With "/HWND" as the last argument there is nothing to take and parsing
        // fails.
        auto value = [&](QString *target) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("Brak wartości przełącznika %1").arg(args[i]);
                return false;
            }
            *target = args[++i];
            return true;
        };
        bool ok = true;
        if (key == QLatin1String("/scriptname"))
            ok = value(&s->scriptName);
        else if (key == QLatin1String("/databasename"))
            ok = value(&s->databaseName);
        else if (key == QLatin1String("/stepnamestart"))
            ok = value(&s->stepNameStart);
        else if (key == QLatin1String("/stepnameend"))
            ok = value(&s->stepNameEnd);
        else if (key == QLatin1String("/hwnd"))
            ok = value(&s->hwnd);
        else if (key == QLatin1String("/logpath"))
            ok = value(&s->logPath);
        else if (key == QLatin1String("/libraryname"))
            ok = value(&s->libraryName);
        else if (key == QLatin1String("/autorun"))
            s->autorun = true;
        else if (key == QLatin1String("/silent"))
            s->silent = true;
        else if (key == QLatin1String("/logmax"))
            s->logMax = true;
        else {
            *error = QStringLiteral("Nieznany przełącznik %1").arg(args[i]);
            return false;
        }
        if (!ok)
            return false;
    }
    if (s->scriptName.isEmpty() || s->databaseName.isEmpty()) {
        *error = QStringLiteral("Wymagane są przełączniki /ScriptName i /DatabaseName");
        return false;
    }
    return true;
}

int runUpdater(const QStringList &args)
{
    prepareFirebirdEnvironment();
    UpdaterSwitches sw;
    QString error;

    QLocalSocket socket;
    // Does nothing without a connection, so the update runs the same with nobody listening. No
    // event loop runs here to push the bytes out, hence the flush and the wait of at most one
    // second.
    auto send = [&](const QByteArray &message) {
        if (socket.state() != QLocalSocket::ConnectedState)
            return;
        socket.write(message);
        socket.flush();
        socket.waitForBytesWritten(1000);
    };

    const bool parsed = parseUpdaterSwitches(args, &sw, &error);
    if (!sw.hwnd.isEmpty()) {
        socket.connectToServer(sw.hwnd);
        socket.waitForConnected(3000);
    }

    QFile logFile;
    if (!sw.logPath.isEmpty()) {
        QDir().mkpath(sw.logPath);
        logFile.setFileName(QDir(sw.logPath).filePath(QStringLiteral("fedmir-updater.log")));
        // The log keeps the last runs; /LOGMAX keeps it from growing without bound.
        if (logFile.size() > 1024 * 1024)
            logFile.remove();
        logFile.open(QIODevice::Append | QIODevice::Text);
    }
    auto log = [&](const QString &line) {
        if (logFile.isOpen()) {
            QTextStream(&logFile) << QDateTime::currentDateTime().toString(Qt::ISODate) << ' ' << line
                                  << '\n';
            logFile.flush();
        }
    };

    int code;
    if (!parsed) {
        log(error);
        QTextStream(stderr) << error << Qt::endl;
        code = DatabaseUpdater::CriticalError;
    } else {
        log(QStringLiteral("Start: %1 %2 %3").arg(sw.scriptName, sw.databaseName, sw.stepNameStart));
        DatabaseUpdater updater;
        updater.onStep = [&](const QString &name) { send(UpdaterProtocol::encodeStep(name)); };
        updater.onProgress = [&](int step, int steps, int percent) {
            send(UpdaterProtocol::encodeProgress(step, steps, percent));
            return true;
        };
        updater.onLog = log;
        DatabaseUpdater::Options o;
        o.scriptPath = sw.scriptName;
        o.databaseName = sw.databaseName;
        o.stepStart = sw.stepNameStart;
        o.stepEnd = sw.stepNameEnd;
        o.password = InstallationSettings::current().administratorPassword();
        // The error text is checked apart from the code, so whatever text the updater leaves is
        // logged whichever code it returned.
        code = updater.run(o);
        if (!updater.errorText().isEmpty()) {
            log(updater.errorText());
            QTextStream(stderr) << updater.errorText() << Qt::endl;
        }
        log(QStringLiteral("Wynik: %1").arg(code));
    }
    // Must come before the disconnect, since `send` drops messages once the socket is no longer
    // connected.
    send(UpdaterProtocol::encodeFinish(code));
    socket.disconnectFromServer();
    return code;
}
