#pragma once

#include "core/db/Database.h"
#include "core/db/services/ServerInfo.h"

#include <QString>
#include <functional>

// How long work on a facility's database shows what it is doing. The desktop program points these
// at the splash window; without them the work goes on silently.
struct UpgradeFeedback
{
    std::function<void(const QString &)> status; // the splash status line
    std::function<void(const QString &)> caption; // the splash caption
    std::function<void(int step, int overall)> progress; // shows the splash, moves both bars
    std::function<void()> showSplash;
    std::function<void()> hideSplash;
    std::function<void()> processEvents;
};

// The facility database being checked.
struct UpgradeTarget
{
    QString name; // the facility's name, in messages
    QString filePath; // the database file (on the server's disk for a remote facility)
    bool remote = false; // served by a Firebird server on another computer
    QString serverHost; // of a remote facility
    int serverPort = 3050;
    QString connectionString; // what the program's main connection opens for it
};

// What the checks need from their owner (the data module): the installation's facts, where to
// report, and how to let go of and take back the main connection around a file swap or an update.
struct UpgradeEnvironment
{
    bool embedded = true; // the embedded engine, not a Firebird server
    QString adminPassword;
    QString webSite; // named in some messages; may be empty
    QString programFolder; // where the updater program lies
    QString tempFolder;
    QString logFolder;
    QString updateScriptPath;
    QString serverVersion; // named in error messages
    UpgradeFeedback feedback;
    std::function<void(const QString &)> info; // a message for the user
    std::function<void()> disconnect;
    std::function<QString()> reconnect; // empty when connected again, else the reason
};

// The on-disk structure check of a facility database (backed up and restored through the current
// engine when its ODS is too old), the data-version check and the run of the updater program that
// creates or steps the database to the supported version.
class FacilityUpgrade
{
public:
    static constexpr int SupportedDataVersion = 57;
    static constexpr int DefaultPort = 3050;
    static QString lowestStructureOds() { return QStringLiteral("11.1"); }

    FacilityUpgrade(UpgradeEnvironment environment, UpgradeTarget target);

    // Header statistics of `facility` through the services; the text is also left in the
    // temporary folder as DBInfo.txt.
    bool GetDatabaseInformation(const UpgradeTarget &facility, QString *error = nullptr);
    const DatabaseInfoRecord &DatabaseInfo() const { return fDatabaseInfo; }
    // Brings a local file of too old a structure up to the engine's (backup, restore, swap).
    bool ZareagujNaODSBazyDanych();
    // The structure and data-version checks, and the updater when the data is older.
    bool SprawdzCzyBazaAktualna();
    bool CzyTrzebaAktualizowac(int &Wersja, const QString &Baza, const QString &WersjaBazy);
    // Runs the updater program and waits for it; 0 when the database is current.
    int Aktualizacja(int Wersja, const QString &Baza, const QString &Skrypt);

    // The error tail shared by several messages.
    QString errorTail(const QString &serverMessage) const;

private:
    void status(const QString &text);
    void progress(int step, int overall);
    void pump();
    void info(const QString &text);
    void disconnect();
    QString reconnect();
    fdb::ConnectParams paramsFor(const QString &database) const;

    UpgradeEnvironment m_env;
    UpgradeTarget m_target;
    DatabaseInfoRecord fDatabaseInfo;
};
