#pragma once

#include "TBazaDanych.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/db/services/ServerInfo.h"
#include "core/update/FacilityUpgrade.h"

#include <QString>
#include <functional>
#include <memory>

// How the data module shows what it is doing (the splash window in the desktop program).
using DataModuleFeedback = UpgradeFeedback;

// The data module: the program's one main connection `DB` with its shared transaction `Tr`,
// the server facts and the current facility. The structure and data-version checks and the
// updater run are FacilityUpgrade's; the module hands it the current facility.
// Lives from start-up to exit; every call is made on the user-interface thread.
class TDM
{
public:
    static constexpr int WersjaBazyObslugiwana = FacilityUpgrade::SupportedDataVersion;
    static constexpr int DomyslnyPort = FacilityUpgrade::DefaultPort;
    static QString najnizszaStrukturaOds() { return FacilityUpgrade::lowestStructureOds(); }

    // serverAddress: empty for the embedded engine, otherwise "host" or "host/port" of the
    // Firebird server that serves this installation. adminPassword: the SYSDBA password.
    TDM(const QString &serverAddress = {}, const QString &adminPassword = QStringLiteral("quillbark"));
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // The global instance (null before start-up creates it).
    static TDM *instance();

    void setFeedback(const DataModuleFeedback &feedback) { m_feedback = feedback; }
    // The maker's web site, named in some messages (an installation setting; may be empty).
    void setWebSiteAddress(const QString &address) { m_webSite = address; }
    // Folders the module uses: the program folder (updater and its script), temporary and log
    // folders, and the facility-databases folder (the test database).
    void setFolders(const QString &programFolder, const QString &tempFolder, const QString &logFolder,
                    const QString &databasesFolder);

    fdb::Database &DB() { return m_db; }
    fdb::Transaction &Tr() { return m_tr; }
    bool polaczony() const { return m_db.isOpen(); }
    const QString &adminPassword() const { return m_adminPassword; }

    // Server.
    bool SerwerEmbeded() const { return m_serverAddress.isEmpty(); }
    QString serverHost() const;
    int serverPort() const;
    bool GetFirebirdInfo();
    bool SprawdzCzyIstniejeSerwerFirebird();
    bool UdaloSieStworzycBazeTestowa();
    const FirebirdInfoRecord &FirebirdInfo() const { return fFirebirdInfo; }
    const QString &WersjaSerweraFirebird() const { return fWersjaSerweraFirebird; }
    int WersjaSerweraFirebirdMajor() const { return fWersjaSerweraFirebirdMajor; }
    int WersjaSerweraFirebirdMinor() const { return fWersjaSerweraFirebirdMinor; }
    bool serverFound() const { return m_serverFound; }

    // Facility connection.
    QString PolaczZBazaDanych(const TBazaDanych &BazaDanych);
    // Opens a facility for work as the login does on OK: connects, checks the structure and the
    // data version (creating a missing local database or updating an older one through the
    // updater), and connects again. Returns false when the facility cannot be used; the reason
    // has been shown (Messages::info) or is in *error.
    bool otworzPlacowkeDoPracy(const TBazaDanych &facility, QString *error);
    void OdlaczOdBazyDanych();
    QString PrzywrocPolaczenieDoPoprzedniejBazyDanych();
    const TBazaDanych *Database() const { return fDatabase.get(); }
    // The name the main connection uses for a facility in the current mode.
    QString connectionStringFor(const TBazaDanych &facility) const;

    // Checks.
    bool GetDatabaseInformation(const TBazaDanych &facility, QString *error = nullptr);
    const DatabaseInfoRecord &DatabaseInfo() const { return fDatabaseInfo; }
    bool ZareagujNaODSBazyDanych();
    bool SprawdzCzyBazaAktualna();
    bool CzyTrzebaAktualizowac(int &Wersja, const QString &Baza, const QString &WersjaBazy);
    int Aktualizacja(int Wersja, const QString &Baza, const QString &Skrypt);
    int WersjaBazy();

    // The error tail shared by several messages.
    QString errorTail(const QString &serverMessage) const;
    QString updateScriptPath() const;

private:
    void status(const QString &text);
    void progress(int step, int overall);
    void pump();
    void info(const QString &text);
    fdb::ConnectParams paramsFor(const QString &database) const;
    void configureSecondLayer();
    UpgradeTarget upgradeTarget(const TBazaDanych &facility) const;
    FacilityUpgrade upgrade(const TBazaDanych &facility);

    QString m_serverAddress;
    QString m_adminPassword;
    QString m_webSite;
    QString m_programFolder, m_tempFolder, m_logFolder, m_databasesFolder;
    DataModuleFeedback m_feedback;

    fdb::Database m_db;
    fdb::Transaction m_tr;
    std::unique_ptr<TBazaDanych> fDatabase;
    FirebirdInfoRecord fFirebirdInfo;
    DatabaseInfoRecord fDatabaseInfo;
    QString fWersjaSerweraFirebird;
    int fWersjaSerweraFirebirdMajor = 0;
    int fWersjaSerweraFirebirdMinor = 0;
    bool m_serverFound = false;
};
