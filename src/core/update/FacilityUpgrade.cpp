/*
 * Decides whether a facility database can be used by this program and, for a local one, brings it
 * up to date. SprawdzCzyBazaAktualna() drives the work: it checks the on-disk structure, then the
 * stored data version, and starts the updater process if the data is older or the file is missing.
 * A remote database is only checked, and the user is told to update it on the server. The owner's
 * callbacks release and reopen the main connection and show progress and messages. Problems are
 * reported through info(), and the methods return a plain success or result value.
 */
#include "FacilityUpgrade.h"

#include "DatabaseUpdater.h"
#include "UpdaterProtocol.h"
#include "core/VersionUtil.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/db/services/FbServices.h"
#include "core/db/services/HeaderStatistics.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSaveFile>
#include <QUuid>

namespace {
const QString AppName = QStringLiteral("Fedmir");
} // namespace

FacilityUpgrade::FacilityUpgrade(UpgradeEnvironment environment, UpgradeTarget target)
    : m_env(std::move(environment)), m_target(std::move(target))
{ }

void FacilityUpgrade::status(const QString &text)
{
    if (m_env.feedback.status)
        m_env.feedback.status(text);
}

void FacilityUpgrade::progress(int step, int overall)
{
    if (m_env.feedback.progress)
        m_env.feedback.progress(step, overall);
}

// Lets waiting events through so that a status text just set can be painted before a blocking
// call. Other handlers may run during this call as well.
void FacilityUpgrade::pump()
{
    if (m_env.feedback.processEvents)
        m_env.feedback.processEvents();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void FacilityUpgrade::info(const QString &text)
{
    if (m_env.info)
        m_env.info(text);
}

void FacilityUpgrade::disconnect()
{
    if (m_env.disconnect)
        m_env.disconnect();
}

QString FacilityUpgrade::reconnect()
{
    // With no callback set, the empty string counts as a successful reconnection.
    return m_env.reconnect ? m_env.reconnect() : QString();
}

fdb::ConnectParams FacilityUpgrade::paramsFor(const QString &database) const
{
    fdb::ConnectParams p;
    p.database = database;
    p.user = QStringLiteral("SYSDBA");
    p.password = m_env.adminPassword;
    p.charset = QStringLiteral("UTF8");
    return p;
}

// Begins with a space because callers put it straight after a quoted database name, so the two
// parts read as one sentence.
QString FacilityUpgrade::errorTail(const QString &serverMessage) const
{
    return QStringLiteral(" wystąpił błąd: \r\n\"") + serverMessage
        + QStringLiteral("\"\r\n\r\nSerwer Firebird: ") + m_env.serverVersion;
}

// On success the parsed header replaces fDatabaseInfo; on failure the earlier contents stay, so
// check the result before using DatabaseInfo().
bool FacilityUpgrade::GetDatabaseInformation(const UpgradeTarget &facility, QString *error)
{
    status(QStringLiteral("Proszę czekać. Trwa pobieranie parametrów bazy danych."));
    pump();
    fdb::ServiceTarget target;
    if (m_env.embedded && !facility.remote) {
        target = fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), m_env.adminPassword);
    } else {
        const QString host = facility.serverHost.isEmpty() ? QStringLiteral("127.0.0.1")
                                                           : facility.serverHost;
        target = fdb::ServiceTarget::server(host, facility.serverPort > 0 ? facility.serverPort : DefaultPort,
                                            QStringLiteral("SYSDBA"), m_env.adminPassword);
    }
    QString output;
    try {
        output = fdb::FbServices(target).headerStatistics(facility.filePath);
    } catch (const fdb::DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    // The dump is a by-product: if it can't be written, the check carries on with the text in
    // memory.
    QSaveFile dump(QDir(m_env.tempFolder).filePath(QStringLiteral("DBInfo.txt")));
    if (dump.open(QIODevice::WriteOnly)) {
        dump.write(output.toUtf8());
        dump.commit();
    }
    fDatabaseInfo = fdb::parseHeaderStatistics(output);
    return true;
}

// True means that the structure is no obstacle; false means that the caller must stop. Header
// statistics are needed first, since both the decision and the message for a remote facility use
// the ODS read from them.
bool FacilityUpgrade::ZareagujNaODSBazyDanych()
{
    QString error;
    if (!GetDatabaseInformation(m_target, &error)) {
        info(QStringLiteral("(ODS) Podczas pobierania informacji o bazie danych \"")
             + m_target.connectionString + QLatin1Char('"') + errorTail(error));
        return false;
    }
    const QString ods = fDatabaseInfo.ODSVersion;
    // A header without an ODS version is let through, like one that is not below 11.1.
    if (ods.isEmpty() || compareDottedVersions(ods, lowestStructureOds()) >= 0)
        return true;
    // Backup, restore and swap need the file on this computer, so for a remote facility the user
    // is sent to the server instead.
    if (m_target.remote) {
        info(QStringLiteral(
                 "(ODS) Struktura pliku danych placówki jest nieaktualna. Proszę uruchomić najnowszą wersję "
                 "programu ")
             + AppName
             + QStringLiteral(
                 " na komputerze głównym (serwerze) aby dokonać aktualizacji struktury pliku placówki.")
             + QStringLiteral("\r\n\r\n") + QStringLiteral("Struktura pliku placówki: ") + ods
             + QStringLiteral("\r\n") + QStringLiteral("Struktura obsługiwana: ") + lowestStructureOds());
        return false;
    }
    const QString path = m_target.filePath;
    if (!QFileInfo::exists(path))
        return true;

    // Old structure of a local file: back it up and restore it through the current engine.
    disconnect();
    const QString backupFile = QDir(m_env.tempFolder).filePath(QStringLiteral("FEDMIR.FBK"));
    // Clears an earlier backup, so that the existence test after the backup speaks for this run.
    QFile::remove(backupFile);
    fdb::FbServices services(
        m_env.embedded ? fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), m_env.adminPassword)
                       : fdb::ServiceTarget::server(QStringLiteral("127.0.0.1"), m_target.serverPort,
                                                    QStringLiteral("SYSDBA"), m_env.adminPassword));
    try {
        services.backup(path, backupFile);
    } catch (const fdb::DbError &e) {
        info(QStringLiteral("(ODS) Podczas tworzenia kopii zapasowej bazy danych \"") + path
             + QLatin1Char('"') + errorTail(e.message()));
        return false;
    }
    if (!QFileInfo::exists(backupFile))
        return false;
    // Restore beside the original and swap only when the restore succeeded, so a failed
    // restore never leaves the facility without its database.
    const QString restored = path + QStringLiteral(".restore");
    // A leftover from an interrupted run would otherwise stand where the restore has to write.
    QFile::remove(restored);
    try {
        services.restore(backupFile, restored);
    } catch (const fdb::DbError &e) {
        QFile::remove(restored);
        info(QStringLiteral("(ODS) Podczas odtwarzania z kopii zapasowej bazy danych \"") + path
             + QLatin1Char('"') + errorTail(e.message()));
        return false;
    }
    const QString old = path + QStringLiteral(".old");
    // QFile::rename() does not overwrite an existing file, so the name must be free before the
    // original is moved to it.
    QFile::remove(old);
    // The original steps aside first, then the restored file takes its name. If the second rename
    // fails, the rename below puts the original back; if the first one fails, the original is
    // still in place and that rename finds nothing to move.
    if (!QFile::rename(path, old) || !QFile::rename(restored, path)) {
        QFile::rename(old, path);
        info(QStringLiteral("(ODS) Podczas odtwarzania z kopii zapasowej bazy danych \"") + path
             + QLatin1Char('"') + errorTail(QStringLiteral("Nie można zastąpić pliku bazy danych.")));
        return false;
    }
    // The original is deleted only here, once the restored file stands under its name.
    QFile::remove(old);
    const QString reopened = reconnect();
    if (!reopened.isEmpty()) {
        info(reopened);
        return false;
    }
    return true;
}

// The answer lies in the return value and Wersja together. Against "57", a stored "55" gives true
// with Wersja 55, and "58" gives false with 58. A database error gives true with -1, and a missing
// or non-numeric row gives false with -2. An exact match gives false and leaves Wersja as the
// caller set it.
bool FacilityUpgrade::CzyTrzebaAktualizowac(int &Wersja, const QString &Baza, const QString &WersjaBazy)
{
    fdb::Database db;
    QString text;
    try {
        db.open(paramsFor(Baza));
        fdb::Transaction tr(db);
        fdb::Query q(
            tr, QStringLiteral("SELECT WARTOSC FROM SYSTEM WHERE NAZWA='Wersja bazy' AND IDUZYTKOWNIKA=0"));
        q.execute();
        if (!q.eof())
            text = q.field(0).asString().trimmed();
        q.close();
        tr.commit();
        db.close();
    } catch (const fdb::DbError &) {
        Wersja = -1;
        return true;
    }
    if (text == WersjaBazy)
        return false;
    bool ok = false;
    const int v = text.toInt(&ok);
    // A missing or damaged version row cannot be trusted for an update: report it as unreadable.
    Wersja = ok ? v : -2;
    if (!ok)
        return false;
    return v < WersjaBazy.toInt();
}

// The main connection is released at the start and not reopened here after the checks, so after a
// true result the caller has to connect again.
bool FacilityUpgrade::SprawdzCzyBazaAktualna()
{
    disconnect();
    const QString skrypt = m_env.updateScriptPath;
    const bool local = !m_target.remote;
    const bool fileExists = local && QFileInfo::exists(m_target.filePath);

    // A local facility whose file is missing has no structure to check: the updater creates it.
    if (!local || fileExists) {
        if (!ZareagujNaODSBazyDanych())
            return false;
        // The structure check reconnects after a file swap, so the connection must be released
        // once more before the version check and the updater.
        disconnect();
    }

    int wersja;
    bool potrzebna;
    if (local) {
        // The starting -1 stays when the file is missing, and Aktualizacja() then passes no start
        // step to the updater.
        wersja = -1;
        potrzebna = fileExists
            ? CzyTrzebaAktualizowac(wersja, m_target.connectionString, QString::number(SupportedDataVersion))
            : true;
    } else {
        wersja = 0;
        potrzebna = CzyTrzebaAktualizowac(wersja, m_target.connectionString,
                                          QString::number(SupportedDataVersion));
    }

    // This case and the newer-version case below both arrive with potrzebna false, so they must be
    // caught before that flag is tested; otherwise they would pass as up to date.
    if (wersja == -2) {
        info(QStringLiteral("Nie można odczytać wersji danych placówki \"") + m_target.name
             + QStringLiteral("\". Program ") + AppName
             + QStringLiteral(" nie połączy się z tą placówką, aby nie uszkodzić jej danych."));
        return false;
    }
    if (wersja > SupportedDataVersion) {
        QString text = QStringLiteral("Dane placówki pochodzą z nowszej wersji programu ") + AppName
            + QStringLiteral(". Aby zapobiec utracie lub uszkodzeniu ") + QStringLiteral("danych program ")
            + AppName + QStringLiteral(" nie połączy się z tą placówką.") + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Wersja bazy danych placówki do której próbujesz się połączyć: ")
            + QString::number(wersja) + QStringLiteral("\r\nWersja bazy danych obsługiwana przez program: ")
            + QString::number(SupportedDataVersion)
            + QStringLiteral("\r\n\r\nAby rozwiązać ten problem, zainstaluj najnowszą wersję programu ")
            + AppName;
        if (!m_env.webSite.isEmpty())
            text += QStringLiteral(" pobraną ze strony ") + m_env.webSite;
        info(text);
        return false;
    }
    if (!potrzebna)
        return true;
    // Only the -1 of a failed read is negative at this point, and the message then calls the
    // version unknown.
    if (!local) {
        info(QStringLiteral("Dane placówki \"") + m_target.name
             + QStringLiteral("\" wymagają aktualizacji (wersja danych ")
             + (wersja < 0 ? QStringLiteral("nieznana") : QString::number(wersja))
             + QStringLiteral(", obsługiwana ") + QString::number(SupportedDataVersion)
             + QStringLiteral("). Aktualizację wykonuje program ") + AppName
             + QStringLiteral(
                 " na komputerze głównym (serwerze) placówki; z tego stanowiska nie można się połączyć."));
        return false;
    }
    // In server mode the updater reaches the file through the server too.
    const QString baza = m_env.embedded ? m_target.filePath : m_target.connectionString;
    return Aktualizacja(wersja, baza, skrypt) == 0;
}

// Blocks the caller in a local event loop until the updater reports its result or exits, while the
// status and progress callbacks keep being served. The result is 0 for success, otherwise a
// DatabaseUpdater code or the exit code of the process, already shown to the user.
int FacilityUpgrade::Aktualizacja(int Wersja, const QString &Baza, const QString &Skrypt)
{
    if (m_env.feedback.caption)
        m_env.feedback.caption(QStringLiteral("Trwa aktualizacja danych. Proszę czekać."));
    status(QStringLiteral("Trwa przygotowywanie do stworzenia/aktualizacji bazy danych"));
    progress(0, 0);
    if (m_env.feedback.showSplash)
        m_env.feedback.showSplash();
    disconnect();

    // Hides the splash from its destructor, so each return below does it, including the early one
    // when the process can't be started.
    struct HideSplash
    {
        FacilityUpgrade *dm;
        ~HideSplash()
        {
            if (dm->m_env.feedback.hideSplash)
                dm->m_env.feedback.hideSplash();
        }
    } hide{this};

    // The updater reports back over a local socket named on its command line.
    QLocalServer server;
    const QString socketName = QStringLiteral("fedmir-updater-%1-%2")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    // Listening starts before the process does, so that the updater finds the socket when it
    // connects. The process id and the random part keep the names of parallel runs apart.
    server.listen(socketName);

    QStringList args;
    args << QStringLiteral("/ScriptName") << Skrypt << QStringLiteral("/DatabaseName") << Baza
         << QStringLiteral("/autorun") << QStringLiteral("/Silent") << QStringLiteral("/HWND") << socketName
         << QStringLiteral("/LOGPATH") << QDir::toNativeSeparators(QDir(m_env.logFolder).absolutePath());
    // The start step is the stored version in brackets, as the step list writes it: 55 becomes
    // "[55]".
    if (Wersja != -1)
        args << QStringLiteral("/StepNameStart") << QStringLiteral("[%1]").arg(Wersja);
    args << QStringLiteral("/LOGMAX") << QStringLiteral("/LibraryName") << QStringLiteral("libfbclient.so.2");

    // -1 means that no result has arrived yet; the finish message or the end of the process
    // replaces it.
    int result = -1;
    QEventLoop loop;
    QLocalSocket *client = nullptr;
    QByteArray pending;
    auto handleLine = [&](const QByteArray &line) {
        const UpdaterProtocol::Message m = UpdaterProtocol::decode(line);
        switch (m.kind) {
        case UpdaterProtocol::Message::Step:
            status(UpdaterProtocol::stepStatusLine(m.text));
            break;
        case UpdaterProtocol::Message::Progress:
            if (const auto overall = UpdaterProtocol::overallProgress(m.wParam, m.lParam))
                progress(m.lParam, *overall);
            break;
        case UpdaterProtocol::Message::Finish:
            result = m.lParam;
            loop.quit();
            break;
        case UpdaterProtocol::Message::Invalid:
            break;
        }
    };
    auto readAll = [&]() {
        if (!client)
            return;
        // A read may end in the middle of a message, so bytes collect in pending and only parts
        // closed by a newline are decoded. The rest waits for the next read.
        pending += client->readAll();
        int nl;
        while ((nl = int(pending.indexOf('\n'))) >= 0) {
            handleLine(pending.left(nl + 1));
            pending.remove(0, nl + 1);
        }
    };
    QObject::connect(&server, &QLocalServer::newConnection, &loop, [&]() {
        QLocalSocket *s = server.nextPendingConnection();
        // Only the first connection is used; later ones are dropped. The accepted socket is a
        // child of the server and is deleted with it.
        if (!s || client) {
            if (s)
                s->deleteLater();
            return;
        }
        client = s;
        QObject::connect(client, &QLocalSocket::readyRead, &loop, readAll);
        // Data may have arrived before readyRead was connected, and no further signal would
        // announce it.
        readAll();
    });

    QProcess process;
    process.setWorkingDirectory(m_env.programFolder);
    process.setProgram(QDir(m_env.programFolder).filePath(QStringLiteral("fedmir-updater")));
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bool exitedWithoutFinish = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&](int exitCode, QProcess::ExitStatus st) {
        // Read what is still buffered; a process that ended without its finish message
        // still ends the wait, with its exit code as the result.
        if (client)
            client->waitForReadyRead(200);
        readAll();
        // A result from the finish message takes precedence over the exit code. The exit code
        // counts only after a normal exit; a crash becomes CriticalError.
        if (result == -1) {
            exitedWithoutFinish = true;
            result = st == QProcess::NormalExit ? exitCode : DatabaseUpdater::CriticalError;
        }
        loop.quit();
    });
    process.start();
    if (!process.waitForStarted(10000)) {
        info(QStringLiteral("Uruchomienie skryptu aktualizacyjnego nie powiodło się"));
        return DatabaseUpdater::CriticalError;
    }
    if (m_env.feedback.showSplash)
        m_env.feedback.showSplash();
    // Events handled before this point may already have delivered the result. Their quit() has no
    // effect on a loop that isn't running yet, so entering it then could wait without end.
    if (result == -1)
        loop.exec();
    // The finish message can come before the process has ended, so it gets up to 30 seconds to
    // exit.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(30000);
    Q_UNUSED(exitedWithoutFinish);

    if (result == 0 || result == DatabaseUpdater::NothingToDo)
        return 0;
    QString text = DatabaseUpdater::resultMessage(result);
    // Codes that DatabaseUpdater has no text for, such as 9, are shown by number.
    if (text.isEmpty())
        text =
            QStringLiteral("Aktualizacja danych nie powiodła się (kod wyniku %1). Kończę pracę.").arg(result);
    info(text);
    return result;
}
