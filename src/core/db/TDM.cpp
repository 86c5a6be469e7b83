/*
 * Keeps the program's connection to a Firebird facility database and brings that file's structure
 * and data version up to date before work starts. OtworzPlacowkeDoPracy() is the full path:
 * connect unless a local file is missing, check structure and version, run the external updater
 * process if needed, then connect again, because the checks disconnect. These steps share m_db,
 * m_tr and fDatabase; disconnecting leaves fDatabase in place, so the same facility can be
 * reopened from it. Detecting the server is a separate step that asks its service for the version
 * and falls back on creating a trial database.
 */
#include "TDM.h"

#include "DBLayer.h"
#include "Query.h"
#include "core/Messages.h"
#include "core/VersionUtil.h"
#include "core/db/services/FbServices.h"
#include "core/db/services/HeaderStatistics.h"
#include "core/update/DatabaseUpdater.h"
#include "core/update/UpdaterProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace {
// Points at the TDM constructed last. It is not an owner: the object is created and destroyed
// elsewhere.
TDM *g_instance = nullptr;
const QString AppName = QStringLiteral("Fedmir");
} // namespace

// Registers itself as the instance at once. Until setFolders() is called, the temp, log and
// database folders are all the system temp folder, and the program folder is the application's
// own, or the current folder when no QCoreApplication exists yet.
TDM::TDM(const QString &serverAddress, const QString &adminPassword)
    : m_serverAddress(serverAddress.trimmed()), m_adminPassword(adminPassword), m_tr(m_db)
{
    g_instance = this;
    m_programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    m_tempFolder = QDir::tempPath();
    m_logFolder = QDir::tempPath();
    m_databasesFolder = QDir::tempPath();
}

TDM::~TDM()
{
    // Work still pending in the main transaction is committed, not rolled back. Nothing may escape
    // here, since an exception leaving a destructor ends the program.
    try {
        if (m_tr.isActive())
            m_tr.commit();
    } catch (...) {
    }
    m_db.close();
    // If a second TDM was created later, the pointer already refers to that one and must survive
    // the end of this one.
    if (g_instance == this)
        g_instance = nullptr;
}

TDM *TDM::instance()
{
    return g_instance;
}

void TDM::setFolders(const QString &programFolder, const QString &tempFolder, const QString &logFolder,
                     const QString &databasesFolder)
{
    m_programFolder = programFolder;
    m_tempFolder = tempFolder;
    m_logFolder = logFolder;
    m_databasesFolder = databasesFolder;
}

// Like the other feedback hooks, the callback is optional: without one the text is dropped, so
// callers need not test for it.
void TDM::status(const QString &text)
{
    if (m_feedback.status)
        m_feedback.status(text);
}

void TDM::progress(int step, int overall)
{
    if (m_feedback.progress)
        m_feedback.progress(step, overall);
}

// Keeps the window alive during long steps. The callback replaces Qt's own event processing; the
// two are not combined.
void TDM::pump()
{
    if (m_feedback.processEvents)
        m_feedback.processEvents();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void TDM::info(const QString &text)
{
    Messages::info(text);
}

// The address has the form host/port, both parts optional. "srv/3051" gives "srv" here and 3051 in
// ServerPort(); "/3051" has an empty host and falls back to the loopback address.
QString TDM::ServerHost() const
{
    const QString host = m_serverAddress.section(QLatin1Char('/'), 0, 0);
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
}

int TDM::ServerPort() const
{
    bool ok = false;
    const int port = m_serverAddress.section(QLatin1Char('/'), 1, 1).toInt(&ok);
    // A missing, non-numeric, zero or negative port gives DomyslnyPort: for plain "srv" the second
    // section is empty, so toInt() reports failure.
    return ok && port > 0 ? port : DomyslnyPort;
}

// Common login for the connections opened here; only the database string differs. The charset is a
// default that a caller may override before opening.
fdb::ConnectParams TDM::paramsFor(const QString &database) const
{
    fdb::ConnectParams p;
    p.database = database;
    p.user = QStringLiteral("SYSDBA");
    p.password = m_adminPassword;
    p.charset = QStringLiteral("UTF8");
    return p;
}

// Ends a sentence that the caller begins with the action and the quoted file name, hence the
// leading space. The server version in it is empty until GetFirebirdInfo() has succeeded.
QString TDM::errorTail(const QString &serverMessage) const
{
    return QStringLiteral(" wystąpił błąd: \r\n\"") + serverMessage + QStringLiteral("\"\r\n\r\nSerwer Firebird: ")
        + fWersjaSerweraFirebird;
}

QString TDM::updateScriptPath() const
{
    return QDir(m_programFolder).filePath(QStringLiteral("update/fedmir.upr"));
}

// --- server ---------------------------------------------------------------------------------

bool TDM::GetFirebirdInfo()
{
    // Earlier results are wiped first, so after a failed query no old version number is left to be
    // taken for the current one.
    fWersjaSerweraFirebird.clear();
    fWersjaSerweraFirebirdMajor = fWersjaSerweraFirebirdMinor = 0;
    fFirebirdInfo = {};
    const fdb::ServiceTarget target = SerwerEmbeded()
        ? fdb::ServiceTarget::local(QStringLiteral("sysdba"), m_adminPassword)
        : fdb::ServiceTarget::server(ServerHost(), ServerPort(), QStringLiteral("sysdba"), m_adminPassword);
    try {
        fFirebirdInfo = fdb::FbServices(target).serverInfo();
    } catch (const fdb::DbError &e) {
        info(e.message());
        return false;
    }
    fWersjaSerweraFirebird = fFirebirdInfo.ServerVersion;
    const ServerVersionNumbers v = parseServerVersion(fWersjaSerweraFirebird);
    fWersjaSerweraFirebirdMajor = v.majorVersion;
    fWersjaSerweraFirebirdMinor = v.minorVersion;
    // An answer without a version string counts as failure too, although no exception was thrown.
    return !fWersjaSerweraFirebird.isEmpty();
}

// Proves that the server works by creating a database and dropping it again. Creation alone
// decides the result; a failed drop only leads to other cleanup.
bool TDM::UdaloSieStworzycBazeTestowa()
{
    progress(10, 0);
    const QString path = QDir(m_databasesFolder).filePath(QStringLiteral("TEST.FDB"));
    // Clears away a file left by an earlier run, so that it does not stand in the way of the new
    // one.
    QFile::remove(path);
    status(QStringLiteral("Proszę czekać. Trwa tworzenie testowej bazy danych."));
    // An embedded engine takes the bare path; a server needs host/port:path, for example
    // "srv/3051:/tmp/TEST.FDB", and resolves the path on its own machine.
    const QString name = SerwerEmbeded()
        ? path
        : ServerHost() + QLatin1Char('/') + QString::number(ServerPort()) + QLatin1Char(':') + path;
    fdb::Database test;
    fdb::ConnectParams p = paramsFor(name);
    p.charset = QStringLiteral("WIN1250");
    test.setParams(p);
    fdb::CreateParams cp;
    cp.pageSize = 1024 * 4; // the smallest page size the engine still offers
    bool created = false;
    int failures = 0;
    // Retries while the server may still be starting: up to 90 failures with a pause of 100 ms
    // after each, so about 9 seconds of waiting plus the time of the attempts themselves.
    while (!created && failures < 90) {
        try {
            test.create(cp);
            created = true;
        } catch (const fdb::DbError &) {
            QThread::msleep(100);
            ++failures;
            progress(11 + failures, 0);
        }
        pump();
    }
    bool result = false;
    if (created) {
        try {
            test.drop();
        } catch (const fdb::DbError &) {
            // The connection is closed before the file is removed, so that this program no longer
            // holds it.
            test.close();
            QFile::remove(path);
        }
        result = true;
    }
    progress(100, 0);
    return result;
}

bool TDM::SprawdzCzyIstniejeSerwerFirebird()
{
    status(QStringLiteral("Proszę czekać. Trwa sprawdzanie połączenia z serwerem."));
    progress(0, 0);
    // The trial database is created only when the service query fails, because || stops at the
    // first success.
    m_serverFound = GetFirebirdInfo() || UdaloSieStworzycBazeTestowa();
    return m_serverFound;
}

// --- connection -----------------------------------------------------------------------------

QString TDM::connectionStringFor(const TBazaDanych &f) const
{
    // The remote case is decided first, then the embedded one; a local file in server mode goes
    // through the loopback address. A remote facility on "srv" with port 3051 and file /data/a.fdb
    // gives "srv/3051:/data/a.fdb", while an embedded engine gets just "/data/a.fdb".
    const int port = f.PortSerwera > 0 ? f.PortSerwera : DomyslnyPort;
    if (f.BazaZdalna)
        return f.IPBazyDanych + QLatin1Char('/') + QString::number(port) + QLatin1Char(':') + f.PelnaNazwaPlikuBazyDanych;
    if (SerwerEmbeded())
        return f.PelnaNazwaPlikuBazyDanych;
    return QStringLiteral("127.0.0.1/") + QString::number(port) + QLatin1Char(':') + f.PelnaNazwaPlikuBazyDanych;
}

// Returns an empty string on success, otherwise the Polish text to show. The first two refusals
// come before the disconnect, so they leave the current connection open.
QString TDM::PolaczZBazaDanych(const TBazaDanych &BazaDanych)
{
    if (!BazaDanych.BazaZdalna && !QFileInfo::exists(BazaDanych.PelnaNazwaPlikuBazyDanych))
        return QStringLiteral("Nie odnaleziono pliku bazy danych: \"") + BazaDanych.PelnaNazwaPlikuBazyDanych
            + QStringLiteral("\".");
    if (BazaDanych.BazaZdalna && SerwerEmbeded()) {
        QString text = QStringLiteral("Program ") + AppName
            + QStringLiteral(" pracuje w wersji jednostanowiskowej (wersja z osadzonym serwerem Firebird) i nie może "
                             "się połączyć z placówką zdalną. ")
            + QStringLiteral("Aby łączyć się z placówkami zdalnymi, zainstaluj wersję wielostanowiskową programu");
        if (!m_webSite.isEmpty())
            text += QStringLiteral(" pobraną ze strony ") + m_webSite;
        return text + QLatin1Char('.');
    }
    OdlaczOdBazyDanych();
    const QString name = connectionStringFor(BazaDanych);
    try {
        m_db.open(paramsFor(name));
    } catch (const fdb::DbError &e) {
        return QStringLiteral("Podczas próby otwarcia bazy danych \"") + name + QLatin1Char('"') + errorTail(e.message());
    }
    // Replaced only after the open succeeded: on failure fDatabase still describes the previous
    // facility, which PrzywrocPolaczenieDoPoprzedniejBazyDanych() can reopen.
    fDatabase = std::make_unique<TBazaDanych>(BazaDanych);
    // Must be set before configureSecondLayer(), which reads it.
    fDatabase->ConnectionString = name;
    configureSecondLayer();
    return {};
}

// On false, a filled error means that a connection attempt failed; an empty one means that the
// structure and version check refused or the update failed.
bool TDM::OtworzPlacowkeDoPracy(const TBazaDanych &facility, QString *error)
{
    const bool missingLocal = !facility.BazaZdalna && !QFileInfo::exists(facility.PelnaNazwaPlikuBazyDanych);
    if (missingLocal) {
        // Nothing to connect to yet: the data-version check has the updater create the file.
        OdlaczOdBazyDanych();
        fDatabase = std::make_unique<TBazaDanych>(facility);
        fDatabase->ConnectionString = connectionStringFor(facility);
    } else {
        // This first connection also sets fDatabase, which the check below works on.
        const QString message = PolaczZBazaDanych(facility);
        if (!message.isEmpty()) {
            if (error)
                *error = message;
            return false;
        }
    }
    if (!SprawdzCzyBazaAktualna()) {
        OdlaczOdBazyDanych();
        if (error)
            error->clear();
        return false;
    }
    // The check closed the connection and the updater may have changed or created the file, so the
    // facility is opened afresh.
    const QString message = PolaczZBazaDanych(facility);
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return false;
    }
    return true;
}

// Commits pending work before closing. Does nothing when the main connection is not open, so
// callers may use it freely as a first step. fDatabase is kept on purpose for reopening.
void TDM::OdlaczOdBazyDanych()
{
    if (!m_db.isOpen())
        return;
    try {
        if (m_tr.isActive())
            m_tr.commit();
    } catch (const fdb::DbError &) {
        // After a failed commit the transaction object is detached, so that closing the database
        // can still go ahead.
        m_tr.detach();
    }
    m_db.close();
    DBLayer().Close();
}

void TDM::configureSecondLayer()
{
    // The second layer opens the very database the main connection uses (same server, port and
    // path), so a facility on a server port other than 3050 is reached there too.
    DBLayer().Configure(QString(), fDatabase->ConnectionString, m_adminPassword, QStringLiteral("SYSDBA"),
                        QStringLiteral("UTF8"), QStringLiteral("Fedmir_Connection"));
}

// Reopens the facility held in fDatabase by its stored connection string. Returns an empty string
// on success, like PolaczZBazaDanych().
QString TDM::PrzywrocPolaczenieDoPoprzedniejBazyDanych()
{
    if (!fDatabase)
        return QStringLiteral("Brak placówki, z którą można się połączyć ponownie.");
    OdlaczOdBazyDanych();
    try {
        m_db.open(paramsFor(fDatabase->ConnectionString));
    } catch (const fdb::DbError &e) {
        return QStringLiteral("Podczas próby otwarcia bazy danych \"") + fDatabase->ConnectionString + QLatin1Char('"')
            + errorTail(e.message());
    }
    configureSecondLayer();
    return {};
}

// Returns -1 for every failure alike: no connection, no row, text that is not a number, or a
// database error.
int TDM::WersjaBazy()
{
    if (!m_db.isOpen())
        return -1;
    try {
        // A transaction of its own leaves m_tr and any work pending in it untouched.
        fdb::Transaction tr(m_db);
        fdb::Query q(tr, QStringLiteral("SELECT WARTOSC FROM SYSTEM WHERE NAZWA='Wersja bazy' AND IDUZYTKOWNIKA=0"));
        q.execute();
        if (q.eof())
            return -1;
        bool ok = false;
        const int v = q.field(0).asString().trimmed().toInt(&ok);
        return ok ? v : -1;
    } catch (const fdb::DbError &) {
        return -1;
    }
}

// --- structure and data version -------------------------------------------------------------

bool TDM::GetDatabaseInformation(const TBazaDanych &facility, QString *error)
{
    status(QStringLiteral("Proszę czekać. Trwa pobieranie parametrów bazy danych."));
    pump();
    fdb::ServiceTarget target;
    // A remote facility is always asked through a server, even in embedded mode; a facility
    // without an address is taken to be on this machine.
    if (SerwerEmbeded() && !facility.BazaZdalna) {
        target = fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), m_adminPassword);
    } else {
        const QString host = facility.IPBazyDanych.isEmpty() ? QStringLiteral("127.0.0.1") : facility.IPBazyDanych;
        target = fdb::ServiceTarget::server(host, facility.PortSerwera > 0 ? facility.PortSerwera : DomyslnyPort,
                                            QStringLiteral("SYSDBA"), m_adminPassword);
    }
    QString output;
    try {
        output = fdb::FbServices(target).headerStatistics(facility.PelnaNazwaPlikuBazyDanych);
    } catch (const fdb::DbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    // The dump is only a copy on disk: failing to write it does not fail the method. QSaveFile
    // puts the new file in place on commit(), so a half-written dump never replaces the old one.
    QSaveFile dump(QDir(m_tempFolder).filePath(QStringLiteral("DBInfo.txt")));
    if (dump.open(QIODevice::WriteOnly)) {
        dump.write(output.toUtf8());
        dump.commit();
    }
    fDatabaseInfo = fdb::parseHeaderStatistics(output);
    return true;
}

// Returns true when the work may go on: the structure is recent enough, its version is unknown, or
// the file was rebuilt. After a rebuild the connection is open again, which is why
// SprawdzCzyBazaAktualna() disconnects once more.
bool TDM::ZareagujNaODSBazyDanych()
{
    if (!fDatabase)
        return false;
    QString error;
    if (!GetDatabaseInformation(*fDatabase, &error)) {
        info(QStringLiteral("(ODS) Podczas pobierania informacji o bazie danych \"") + fDatabase->ConnectionString
             + QLatin1Char('"') + errorTail(error));
        return false;
    }
    const QString ods = fDatabaseInfo.ODSVersion;
    if (ods.isEmpty() || compareDottedVersions(ods, NajnizszaStrukturaODS()) >= 0)
        return true;
    // Rebuilding means replacing the file on disk, which is possible only on the machine that
    // holds it, so a remote user is told to do it there.
    if (fDatabase->BazaZdalna) {
        info(QStringLiteral("(ODS) Struktura pliku danych placówki jest nieaktualna. Proszę uruchomić najnowszą wersję "
                            "programu ")
             + AppName
             + QStringLiteral(" na komputerze głównym (serwerze) aby dokonać aktualizacji struktury pliku placówki.")
             + QStringLiteral("\r\n\r\n") + QStringLiteral("Struktura pliku placówki: ") + ods + QStringLiteral("\r\n")
             + QStringLiteral("Struktura obsługiwana: ") + NajnizszaStrukturaODS());
        return false;
    }
    const QString path = fDatabase->PelnaNazwaPlikuBazyDanych;
    if (!QFileInfo::exists(path))
        return true;

    // Old structure of a local file: back it up and restore it through the current engine.
    OdlaczOdBazyDanych();
    const QString backupFile = QDir(m_tempFolder).filePath(QStringLiteral("FEDMIR.FBK"));
    // An old backup must go first; otherwise the existence test after the backup could accept it
    // as the new one.
    QFile::remove(backupFile);
    fdb::FbServices services(SerwerEmbeded()
                                 ? fdb::ServiceTarget::local(QStringLiteral("SYSDBA"), m_adminPassword)
                                 : fdb::ServiceTarget::server(QStringLiteral("127.0.0.1"), fDatabase->PortSerwera,
                                                              QStringLiteral("SYSDBA"), m_adminPassword));
    try {
        services.backup(path, backupFile);
    } catch (const fdb::DbError &e) {
        info(QStringLiteral("(ODS) Podczas tworzenia kopii zapasowej bazy danych \"") + path + QLatin1Char('"')
             + errorTail(e.message()));
        return false;
    }
    if (!QFileInfo::exists(backupFile))
        return false;
    // Restore beside the original and swap only when the restore succeeded, so a failed
    // restore never leaves the facility without its database.
    const QString restored = path + QStringLiteral(".restore");
    QFile::remove(restored);
    try {
        services.restore(backupFile, restored);
    } catch (const fdb::DbError &e) {
        QFile::remove(restored);
        info(QStringLiteral("(ODS) Podczas odtwarzania z kopii zapasowej bazy danych \"") + path + QLatin1Char('"')
             + errorTail(e.message()));
        return false;
    }
    const QString old = path + QStringLiteral(".old");
    // QFile::rename() does not overwrite, so the target name has to be free.
    QFile::remove(old);
    // For a.fdb the order is a.fdb to a.fdb.old, then a.fdb.restore to a.fdb. If the second rename
    // fails, the original is moved back from a.fdb.old.
    if (!QFile::rename(path, old) || !QFile::rename(restored, path)) {
        QFile::rename(old, path);
        info(QStringLiteral("(ODS) Podczas odtwarzania z kopii zapasowej bazy danych \"") + path + QLatin1Char('"')
             + errorTail(QStringLiteral("Nie można zastąpić pliku bazy danych.")));
        return false;
    }
    // The original is given up only now, with the restored file already under its name.
    QFile::remove(old);
    const QString reopened = PrzywrocPolaczenieDoPoprzedniejBazyDanych();
    if (!reopened.isEmpty()) {
        info(reopened);
        return false;
    }
    return true;
}

// Gives its answer through both the result and Wersja. Suppose 120 is supported: a stored "118"
// gives 118 and true, "125" gives 125 and false, and text that is no number gives -2 and false. A
// stored "120" gives false and leaves Wersja as the caller set it.
bool TDM::CzyTrzebaAktualizowac(int &Wersja, const QString &Baza, const QString &WersjaBazy)
{
    fdb::Database db;
    QString text;
    try {
        db.open(paramsFor(Baza));
        fdb::Transaction tr(db);
        fdb::Query q(tr, QStringLiteral("SELECT WARTOSC FROM SYSTEM WHERE NAZWA='Wersja bazy' AND IDUZYTKOWNIKA=0"));
        q.execute();
        if (!q.eof())
            text = q.field(0).asString().trimmed();
        // The query is closed before its transaction ends, and the transaction before the
        // connection closes.
        q.close();
        tr.commit();
        db.close();
    } catch (const fdb::DbError &) {
        // A database that cannot be opened or queried counts as needing an update from an unknown
        // version. The caller runs the updater for a local facility and refuses a remote one.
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

// Returns true when the data version suits the program, if need be after a successful update. The
// connection is closed on that return, so the caller must connect again.
bool TDM::SprawdzCzyBazaAktualna()
{
    if (!fDatabase)
        return false;
    OdlaczOdBazyDanych();
    const QString skrypt = updateScriptPath();
    const bool local = !fDatabase->BazaZdalna;
    const bool fileExists = local && QFileInfo::exists(fDatabase->PelnaNazwaPlikuBazyDanych);

    // A local facility whose file is missing has no structure to check: the updater creates it.
    if (!local || fileExists) {
        if (!ZareagujNaODSBazyDanych())
            return false;
        OdlaczOdBazyDanych();
    }

    int wersja;
    bool potrzebna;
    if (local) {
        // Start value for a missing file: Aktualizacja() reads -1 as "no known version" and passes
        // no starting step.
        wersja = -1;
        potrzebna = fileExists
            ? CzyTrzebaAktualizowac(wersja, connectionStringFor(*fDatabase), QString::number(WersjaBazyObslugiwana))
            : true;
    } else {
        wersja = 0;
        potrzebna = CzyTrzebaAktualizowac(wersja, fDatabase->ConnectionString, QString::number(WersjaBazyObslugiwana));
    }

    // Has to come before the test of potrzebna: -2 arrives together with false and would otherwise
    // pass as up to date.
    if (wersja == -2) {
        info(QStringLiteral("Nie można odczytać wersji danych placówki \"") + fDatabase->NazwaBazyDanych
             + QStringLiteral("\". Program ") + AppName
             + QStringLiteral(" nie połączy się z tą placówką, aby nie uszkodzić jej danych."));
        return false;
    }
    // Newer data also arrives with potrzebna false, so it must be refused before that test.
    if (wersja > WersjaBazyObslugiwana) {
        QString text = QStringLiteral("Dane placówki pochodzą z nowszej wersji programu ") + AppName
            + QStringLiteral(". Aby zapobiec utracie lub uszkodzeniu ") + QStringLiteral("danych program ") + AppName
            + QStringLiteral(" nie połączy się z tą placówką.") + QStringLiteral("\r\n\r\n")
            + QStringLiteral("Wersja bazy danych placówki do której próbujesz się połączyć: ") + QString::number(wersja)
            + QStringLiteral("\r\nWersja bazy danych obsługiwana przez program: ") + QString::number(WersjaBazyObslugiwana)
            + QStringLiteral("\r\n\r\nAby rozwiązać ten problem, zainstaluj najnowszą wersję programu ") + AppName;
        if (!m_webSite.isEmpty())
            text += QStringLiteral(" pobraną ze strony ") + m_webSite;
        info(text);
        return false;
    }
    if (!potrzebna)
        return true;
    // Only the main computer of the facility updates its data; a remote station stops here.
    if (!local) {
        info(QStringLiteral("Dane placówki \"") + fDatabase->NazwaBazyDanych
             + QStringLiteral("\" wymagają aktualizacji (wersja danych ")
             + (wersja < 0 ? QStringLiteral("nieznana") : QString::number(wersja))
             + QStringLiteral(", obsługiwana ") + QString::number(WersjaBazyObslugiwana)
             + QStringLiteral("). Aktualizację wykonuje program ") + AppName
             + QStringLiteral(" na komputerze głównym (serwerze) placówki; z tego stanowiska nie można się połączyć."));
        return false;
    }
    // In server mode the updater reaches the file through the server too.
    const QString baza = SerwerEmbeded() ? fDatabase->PelnaNazwaPlikuBazyDanych : connectionStringFor(*fDatabase);
    return Aktualizacja(wersja, baza, skrypt) == 0;
}

// Runs the updater as a separate process and waits for it in a local event loop, so the window
// stays responsive. Returns 0 on success or when there was nothing to do; any other result has
// already been shown to the user.
int TDM::Aktualizacja(int Wersja, const QString &Baza, const QString &Skrypt)
{
    if (m_feedback.caption)
        m_feedback.caption(QStringLiteral("Trwa aktualizacja danych. Proszę czekać."));
    status(QStringLiteral("Trwa przygotowywanie do stworzenia/aktualizacji bazy danych"));
    progress(0, 0);
    if (m_feedback.showSplash)
        m_feedback.showSplash();
    // The updater needs the database to itself, so this program lets go of it first.
    OdlaczOdBazyDanych();

    // Hides the splash on every way out, including the early return when the process does not
    // start.
    struct HideSplash
    {
        TDM *dm;
        ~HideSplash()
        {
            if (dm->m_feedback.hideSplash)
                dm->m_feedback.hideSplash();
        }
    } hide{this};

    // The updater reports back over a local socket named on its command line.
    QLocalServer server;
    // The process id and 12 hex digits of a fresh UUID keep the name unique, so two runs at once
    // do not share a socket.
    const QString socketName = QStringLiteral("fedmir-updater-%1-%2")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    // Listening starts before the process does, so the socket already exists when the updater
    // tries to connect.
    server.listen(socketName);

    QStringList args;
    args << QStringLiteral("/ScriptName") << Skrypt << QStringLiteral("/DatabaseName") << Baza
         << QStringLiteral("/autorun") << QStringLiteral("/Silent") << QStringLiteral("/HWND") << socketName
         << QStringLiteral("/LOGPATH") << QDir::toNativeSeparators(QDir(m_logFolder).absolutePath());
    // With Wersja 118 the updater is told to start at step "[118]"; with -1 the argument is left
    // out.
    if (Wersja != -1)
        args << QStringLiteral("/StepNameStart") << QStringLiteral("[%1]").arg(Wersja);
    args << QStringLiteral("/LOGMAX") << QStringLiteral("/LibraryName") << QStringLiteral("libfbclient.so.2");

    // Here -1 means "no result yet"; the finish message or the end of the process replaces it.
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
            // The progress is passed on only when an overall value can be worked out from the two
            // numbers.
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
        // No client exists until the updater connects, and the handler for the end of the process
        // calls this even if it never did.
        if (!client)
            return;
        pending += client->readAll();
        int nl;
        // Data arrives in arbitrary pieces, so only complete lines are handled. If pending holds
        // "ab\ncd", then "ab\n" is decoded and "cd" waits for the rest.
        while ((nl = int(pending.indexOf('\n'))) >= 0) {
            handleLine(pending.left(nl + 1));
            pending.remove(0, nl + 1);
        }
    };
    QObject::connect(&server, &QLocalServer::newConnection, &loop, [&]() {
        QLocalSocket *s = server.nextPendingConnection();
        // Only the first connection is used; later ones are discarded.
        if (!s || client) {
            if (s)
                s->deleteLater();
            return;
        }
        client = s;
        QObject::connect(client, &QLocalSocket::readyRead, &loop, readAll);
        // Data may have arrived before readyRead was connected, and no signal would follow for it.
        readAll();
    });

    QProcess process;
    process.setWorkingDirectory(m_programFolder);
    process.setProgram(QDir(m_programFolder).filePath(QStringLiteral("fedmir-updater")));
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bool exitedWithoutFinish = false;
    QObject::connect(&process, &QProcess::finished, &loop, [&](int exitCode, QProcess::ExitStatus st) {
        // Read what is still buffered; a process that ended without its finish message
        // still ends the wait, with its exit code as the result.
        if (client)
            client->waitForReadyRead(200);
        readAll();
        // A result from the finish message wins over the exit code. A process that crashed has no
        // useful exit code and counts as a critical error.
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
    if (m_feedback.showSplash)
        m_feedback.showSplash();
    // The result may already have arrived during the calls above. A quit() made before exec() has
    // no effect, so entering the loop then could wait forever.
    if (result == -1)
        loop.exec();
    // The finish message can come before the process has ended. It gets up to 30 seconds to exit
    // by itself, as the QProcess destructor kills one that is still running.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(30000);
    Q_UNUSED(exitedWithoutFinish);

    if (result == 0 || result == DatabaseUpdater::NothingToDo)
        return 0;
    // Codes without a text of their own get a general message with the number in it.
    QString text = DatabaseUpdater::resultMessage(result);
    if (text.isEmpty())
        text = QStringLiteral("Aktualizacja danych nie powiodła się (kod wyniku %1). Kończę pracę.").arg(result);
    info(text);
    return result;
}
