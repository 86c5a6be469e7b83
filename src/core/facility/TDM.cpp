/*
 * Finds out whether a Firebird server answers, connects the main connection to a facility and
 * passes the data-version checks to a FacilityUpgrade built anew for each call. Opening a facility
 * for work runs connect, check, connect again. fDatabase holds the last facility taken up and
 * survives a disconnect, which is what lets the reconnect after an update find it. The second
 * layer (DBLayer) is configured after each successful open and closed with the main connection.
 * The connecting methods report failure as text; an empty string means success.
 */
#include "TDM.h"

#include "core/Messages.h"
#include "core/VersionUtil.h"
#include "core/db/DBLayer.h"
#include "core/db/MainConnection.h"
#include "core/db/Query.h"
#include "core/db/services/FbServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace {
TDM *g_instance = nullptr;
const QString AppName = QStringLiteral("Fedmir");
} // namespace

TDM::TDM(const QString &serverAddress, const QString &adminPassword)
    : m_serverAddress(serverAddress.trimmed()), m_adminPassword(adminPassword), m_tr(m_db)
{
    g_instance = this;
    fdb::registerMainConnection(&m_db, &m_tr);
    m_programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                   : QDir::currentPath();
    // Until setFolders is called, logs and the test database go to the system's temporary folder.
    m_tempFolder = QDir::tempPath();
    m_logFolder = QDir::tempPath();
    m_databasesFolder = QDir::tempPath();
}

TDM::~TDM()
{
    // An exception leaving a destructor would end the program, so a failed commit is dropped and
    // closing goes on.
    try {
        if (m_tr.isActive())
            m_tr.commit();
    } catch (...) {
    }
    m_db.close();
    fdb::unregisterMainConnection(&m_db);
    // A module made later has already put itself here and must stay reachable.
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

QString TDM::serverHost() const
{
    // "srv/3051" gives "srv". An empty address, the embedded mode, gives the local host.
    const QString host = m_serverAddress.section(QLatin1Char('/'), 0, 0);
    return host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
}

int TDM::serverPort() const
{
    bool ok = false;
    // "srv/3051" gives 3051; "srv", "srv/abc" and "srv/0" all fall back to DomyslnyPort.
    const int port = m_serverAddress.section(QLatin1Char('/'), 1, 1).toInt(&ok);
    return ok && port > 0 ? port : DomyslnyPort;
}

fdb::ConnectParams TDM::paramsFor(const QString &database) const
{
    fdb::ConnectParams p;
    p.database = database;
    p.user = QStringLiteral("SYSDBA");
    p.password = m_adminPassword;
    p.charset = QStringLiteral("UTF8");
    return p;
}

QString TDM::errorTail(const QString &serverMessage) const
{
    return QStringLiteral(" wystąpił błąd: \r\n\"") + serverMessage
        + QStringLiteral("\"\r\n\r\nSerwer Firebird: ") + fWersjaSerweraFirebird;
}

QString TDM::updateScriptPath() const
{
    return QDir(m_programFolder).filePath(QStringLiteral("update/fedmir.upr"));
}

// --- server ---------------------------------------------------------------------------------

bool TDM::GetFirebirdInfo()
{
    // Cleared first, so that a failed query does not leave the facts of an earlier one behind.
    fWersjaSerweraFirebird.clear();
    fWersjaSerweraFirebirdMajor = fWersjaSerweraFirebirdMinor = 0;
    fFirebirdInfo = {};
    const fdb::ServiceTarget target = SerwerEmbeded()
        ? fdb::ServiceTarget::local(QStringLiteral("sysdba"), m_adminPassword)
        : fdb::ServiceTarget::server(serverHost(), serverPort(), QStringLiteral("sysdba"), m_adminPassword);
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
    // An answer without a version text counts as a failure too, which sends
    // SprawdzCzyIstniejeSerwerFirebird on to the test database.
    return !fWersjaSerweraFirebird.isEmpty();
}

// Proves that the server works by creating a database on it. Only the creation decides the result;
// trouble with removing the test database afterwards does not change it.
bool TDM::UdaloSieStworzycBazeTestowa()
{
    progress(10, 0);
    const QString path = QDir(m_databasesFolder).filePath(QStringLiteral("TEST.FDB"));
    // A file left by an earlier run must not stand in the way of the new one.
    QFile::remove(path);
    status(QStringLiteral("Proszę czekać. Trwa tworzenie testowej bazy danych."));
    const QString name = SerwerEmbeded()
        ? path
        : serverHost() + QLatin1Char('/') + QString::number(serverPort()) + QLatin1Char(':') + path;
    fdb::Database test;
    fdb::ConnectParams p = paramsFor(name);
    p.charset = QStringLiteral("WIN1250");
    test.setParams(p);
    fdb::CreateParams cp;
    cp.pageSize = 1024 * 4; // the smallest page size the engine still offers
    bool created = false;
    int failures = 0;
    // A server that is still starting gets time to come up: 90 failures with a pause of 100 ms
    // each make at least nine seconds before giving up. The window is kept alive by pump() after
    // each try.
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
            // When the server cannot drop the database, the connection is closed first and the
            // file is then deleted directly.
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
    // The test database is tried only when the service query gave no version, because the right
    // side of || is skipped otherwise.
    m_serverFound = GetFirebirdInfo() || UdaloSieStworzycBazeTestowa();
    return m_serverFound;
}

// --- connection -----------------------------------------------------------------------------

QString TDM::connectionStringFor(const TBazaDanych &f) const
{
    // A port of 0 or less counts as not set. A remote facility on host "biuro" with port 0 and
    // path "D:/a.fdb" becomes "biuro/3050:D:/a.fdb" with the default port 3050 of the list.
    const int port = f.PortSerwera > 0 ? f.PortSerwera : DomyslnyPort;
    if (f.BazaZdalna)
        return f.IPBazyDanych + QLatin1Char('/') + QString::number(port) + QLatin1Char(':')
            + f.PelnaNazwaPlikuBazyDanych;
    // The embedded engine opens the file itself, so the name is the bare path without host and
    // port.
    if (SerwerEmbeded())
        return f.PelnaNazwaPlikuBazyDanych;
    return QStringLiteral("127.0.0.1/") + QString::number(port) + QLatin1Char(':')
        + f.PelnaNazwaPlikuBazyDanych;
}

// Both refusals come before the disconnect, so a missing local file or a remote facility in
// embedded mode leaves the present connection as it was. When the open itself fails, the old
// connection is already closed but fDatabase still names the previous facility, and
// PrzywrocPolaczenieDoPoprzedniejBazyDanych can return to it.
QString TDM::PolaczZBazaDanych(const TBazaDanych &BazaDanych)
{
    if (!BazaDanych.BazaZdalna && !QFileInfo::exists(BazaDanych.PelnaNazwaPlikuBazyDanych))
        return QStringLiteral("Nie odnaleziono pliku bazy danych: \"") + BazaDanych.PelnaNazwaPlikuBazyDanych
            + QStringLiteral("\".");
    if (BazaDanych.BazaZdalna && SerwerEmbeded()) {
        QString text =
            QStringLiteral("Program ") + AppName
            + QStringLiteral(
                " pracuje w wersji jednostanowiskowej (wersja z osadzonym serwerem Firebird) i nie może "
                "się połączyć z placówką zdalną. ")
            + QStringLiteral(
                "Aby łączyć się z placówkami zdalnymi, zainstaluj wersję wielostanowiskową programu");
        if (!m_webSite.isEmpty())
            text += QStringLiteral(" pobraną ze strony ") + m_webSite;
        return text + QLatin1Char('.');
    }
    OdlaczOdBazyDanych();
    const QString name = connectionStringFor(BazaDanych);
    try {
        m_db.open(paramsFor(name));
    } catch (const fdb::DbError &e) {
        return QStringLiteral("Podczas próby otwarcia bazy danych \"") + name + QLatin1Char('"')
            + errorTail(e.message());
    }
    // The copy is complete before the old record is freed, so the argument may be the current
    // facility itself. It must not be read after this line.
    fDatabase = std::make_unique<TBazaDanych>(BazaDanych);
    fDatabase->ConnectionString = name;
    configureSecondLayer();
    return {};
}

bool TDM::otworzPlacowkeDoPracy(const TBazaDanych &facility, QString *error)
{
    const bool missingLocal = !facility.BazaZdalna && !QFileInfo::exists(facility.PelnaNazwaPlikuBazyDanych);
    if (missingLocal) {
        // Nothing to connect to yet: the data-version check has the updater create the file.
        OdlaczOdBazyDanych();
        // The check below works on fDatabase, so the facility has to be set here even though
        // nothing is connected.
        fDatabase = std::make_unique<TBazaDanych>(facility);
        fDatabase->ConnectionString = connectionStringFor(facility);
    } else {
        const QString message = PolaczZBazaDanych(facility);
        if (!message.isEmpty()) {
            if (error)
                *error = message;
            return false;
        }
    }
    if (!SprawdzCzyBazaAktualna()) {
        OdlaczOdBazyDanych();
        // An empty text with a false result tells the caller that there is nothing further to
        // show.
        if (error)
            error->clear();
        return false;
    }
    // The check is given hooks that close and reopen the connection, so its state afterwards is
    // not relied on. For a database that was missing at the start this is the first connection,
    // and it fails with a message if the file still does not exist.
    const QString message = PolaczZBazaDanych(facility);
    if (!message.isEmpty()) {
        if (error)
            *error = message;
        return false;
    }
    return true;
}

void TDM::OdlaczOdBazyDanych()
{
    // With the main connection closed nothing is done, so repeated calls do no harm; the second
    // layer is then left alone as well.
    if (!m_db.isOpen())
        return;
    try {
        if (m_tr.isActive())
            m_tr.commit();
    } catch (const fdb::DbError &) {
        // A transaction that could not be committed is let go here, so that the closing below can
        // go ahead.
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

QString TDM::PrzywrocPolaczenieDoPoprzedniejBazyDanych()
{
    if (!fDatabase)
        return QStringLiteral("Brak placówki, z którą można się połączyć ponownie.");
    OdlaczOdBazyDanych();
    try {
        // Uses the stored name rather than building it again, so the same server, port and path
        // are reached as before.
        m_db.open(paramsFor(fDatabase->ConnectionString));
    } catch (const fdb::DbError &e) {
        return QStringLiteral("Podczas próby otwarcia bazy danych \"") + fDatabase->ConnectionString
            + QLatin1Char('"') + errorTail(e.message());
    }
    configureSecondLayer();
    return {};
}

// Gives -1 when there is no connection, no such row, a value that is not a number or a database
// error. It reads in a transaction of its own and so leaves the shared one untouched.
int TDM::WersjaBazy()
{
    if (!m_db.isOpen())
        return -1;
    try {
        fdb::Transaction tr(m_db);
        fdb::Query q(
            tr, QStringLiteral("SELECT WARTOSC FROM SYSTEM WHERE NAZWA='Wersja bazy' AND IDUZYTKOWNIKA=0"));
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

// --- structure and data version -------------------------------------------------------------

UpgradeTarget TDM::upgradeTarget(const TBazaDanych &facility) const
{
    UpgradeTarget t;
    t.name = facility.NazwaBazyDanych;
    t.filePath = facility.PelnaNazwaPlikuBazyDanych;
    t.remote = facility.BazaZdalna;
    t.serverHost = facility.IPBazyDanych;
    t.serverPort = facility.PortSerwera;
    // The current facility carries the name it was connected with; an entry straight from the list
    // has none and gets one worked out.
    t.connectionString = facility.ConnectionString.isEmpty() ? connectionStringFor(facility)
                                                             : facility.ConnectionString;
    return t;
}

FacilityUpgrade TDM::upgrade(const TBazaDanych &facility)
{
    UpgradeEnvironment env;
    env.embedded = SerwerEmbeded();
    env.adminPassword = m_adminPassword;
    env.webSite = m_webSite;
    env.programFolder = m_programFolder;
    env.tempFolder = m_tempFolder;
    env.logFolder = m_logFolder;
    env.updateScriptPath = updateScriptPath();
    env.serverVersion = fWersjaSerweraFirebird;
    env.feedback = m_feedback;
    // These functions hold a pointer to this module, so the returned object must not outlive it.
    // The updater uses them to free the database and to take it back.
    env.info = [this](const QString &text) { info(text); };
    env.disconnect = [this] { OdlaczOdBazyDanych(); };
    env.reconnect = [this] { return PrzywrocPolaczenieDoPoprzedniejBazyDanych(); };
    return FacilityUpgrade(std::move(env), upgradeTarget(facility));
}

bool TDM::GetDatabaseInformation(const TBazaDanych &facility, QString *error)
{
    FacilityUpgrade u = upgrade(facility);
    const bool ok = u.GetDatabaseInformation(upgradeTarget(facility), error);
    // The earlier facts stay when reading fails, unlike in the two checks below, which store what
    // they found whatever the result.
    if (ok)
        fDatabaseInfo = u.DatabaseInfo();
    return ok;
}

bool TDM::ZareagujNaODSBazyDanych()
{
    if (!fDatabase)
        return false;
    FacilityUpgrade u = upgrade(*fDatabase);
    const bool ok = u.ZareagujNaODSBazyDanych();
    fDatabaseInfo = u.DatabaseInfo();
    return ok;
}

bool TDM::CzyTrzebaAktualizowac(int &Wersja, const QString &Baza, const QString &WersjaBazy)
{
    // Without a current facility the check runs on an empty record, so the caller's arguments have
    // to say what is meant.
    return upgrade(fDatabase ? *fDatabase : TBazaDanych()).CzyTrzebaAktualizowac(Wersja, Baza, WersjaBazy);
}

bool TDM::SprawdzCzyBazaAktualna()
{
    if (!fDatabase)
        return false;
    FacilityUpgrade u = upgrade(*fDatabase);
    const bool ok = u.SprawdzCzyBazaAktualna();
    fDatabaseInfo = u.DatabaseInfo();
    return ok;
}

int TDM::Aktualizacja(int Wersja, const QString &Baza, const QString &Skrypt)
{
    return upgrade(fDatabase ? *fDatabase : TBazaDanych()).Aktualizacja(Wersja, Baza, Skrypt);
}
