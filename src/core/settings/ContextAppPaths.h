#pragma once

#include <QString>
#include <memory>

// The program's folders. Every path ends with "/" (an unset folder is an empty text).
class IContextAppPaths
{
public:
    virtual ~IContextAppPaths() = default;

    virtual QString AppPath() const = 0; // folder of the program file
    virtual void setAppPath(const QString &path) = 0;
    virtual QString CommonAppDataPath() const = 0; // shared by every user of the machine
    virtual void setCommonAppDataPath(const QString &path) = 0;
    virtual QString UserAppDataPath() const = 0; // this user's program data
    virtual void setUserAppDataPath(const QString &path) = 0;
    virtual QString TempPath() const = 0;
    virtual void setTempPath(const QString &path) = 0;
    virtual QString ArchivePath() const = 0; // backups
    virtual void setArchivePath(const QString &path) = 0;
    virtual QString DatabaseDefaultPath() const = 0; // local facility databases
    virtual void setDatabaseDefaultPath(const QString &path) = 0;
    virtual QString LogPath() const = 0;
    virtual void setLogPath(const QString &path) = 0;
    virtual QString UserSettingsPath() const = 0; // window layouts of the operators
    virtual void setUserSettingsPath(const QString &path) = 0;
    virtual QString reportsPath() const = 0; // report templates (not created)
    virtual void setReportsPath(const QString &path) = 0;

    virtual QString GetAppName() const = 0;
    virtual QString GetShortAppName() const = 0;
};

// Holds the paths; knows nothing about where they come from.
class TContextAppPathsBase : public IContextAppPaths
{
public:
    QString AppPath() const override { return fAppPath; }
    void setAppPath(const QString &path) override { fAppPath = path; }
    QString CommonAppDataPath() const override { return fCommonAppDataPath; }
    void setCommonAppDataPath(const QString &path) override { fCommonAppDataPath = path; }
    QString UserAppDataPath() const override { return fUserAppDataPath; }
    void setUserAppDataPath(const QString &path) override { fUserAppDataPath = path; }
    QString TempPath() const override { return fTempPath; }
    void setTempPath(const QString &path) override { fTempPath = path; }
    QString ArchivePath() const override { return fArchivePath; }
    void setArchivePath(const QString &path) override { fArchivePath = path; }
    QString DatabaseDefaultPath() const override { return fDatabaseDefaultPath; }
    void setDatabaseDefaultPath(const QString &path) override { fDatabaseDefaultPath = path; }
    QString LogPath() const override { return fLogPath; }
    void setLogPath(const QString &path) override { fLogPath = path; }
    QString UserSettingsPath() const override { return fUserSettingsPath; }
    void setUserSettingsPath(const QString &path) override { fUserSettingsPath = path; }
    QString reportsPath() const override { return fReportsPath; }
    void setReportsPath(const QString &path) override { fReportsPath = path; }

    QString GetAppName() const override;
    QString GetShortAppName() const override;

protected:
    QString fAppPath;
    QString fCommonAppDataPath;
    QString fUserAppDataPath;
    QString fTempPath;
    QString fArchivePath;
    QString fDatabaseDefaultPath;
    QString fLogPath;
    QString fUserSettingsPath;
    QString fReportsPath;
};

// The three folders the others are formed from.
struct SystemFolders
{
    QString program; // folder of the program file
    QString commonAppData; // the common program-data folder itself (already ends in the program's name)
    QString userAppData; // the user program-data folder itself

    // From the system, with the overrides FEDMIR_DATA_HOME (user program-data folder) and
    // FEDMIR_COMMON_DATA (common program-data folder) that let tests and scripts isolate
    // themselves. Without them: user = XDG data home + "/Fedmir"; common = /var/lib/fedmir
    // for an installed program (program folder under /usr or /opt), otherwise
    // XDG data home + "/Fedmir/Wspólne" so a build tree never needs /var/lib.
    static SystemFolders fromSystem();
    static QString programFolder();
};

// Forms the folders and creates them in order. A folder that cannot be created is reported
// with "Utworzenie folderu "..." nie powiodło się"; it and the folders after it stay unset.
class TContextAppPaths : public TContextAppPathsBase
{
public:
    TContextAppPaths(); // from SystemFolders::fromSystem()
    explicit TContextAppPaths(const SystemFolders &folders);

    // True when every folder was set up.
    bool isComplete() const { return m_complete; }

    static constexpr const char *LogFolder = "Log";
    static constexpr const char *TempFolder = "Temp";
    static constexpr const char *ReportsFolder = "Raporty";
    static constexpr const char *ArchiveFolder = "Kopie zapasowe";
    static constexpr const char *DatabasesFolder = "Bazy danych";
    static constexpr const char *UserSettingsFolder = "Ustawienia użytkownika";

private:
    bool setUp(const SystemFolders &folders);
    bool m_complete = false;
};

// The program's folders, set up on first use. Safe to call from any thread.
IContextAppPaths &appPaths();
// Replaces the program's folders object (tests, command-line program); null makes the next
// appPaths() set the folders up again.
void setAppPaths(std::unique_ptr<IContextAppPaths> paths);
