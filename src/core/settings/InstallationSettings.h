#pragma once

#include <QString>

// Settings of the whole installation, read from the INI file "fedmir.conf" in the common
// program-data folder (or the file named by FEDMIR_CONFIG). Every workstation of a facility
// must use the same cipher key. The passwords are secrets: never write them to a log.
//
//   AdministratorPassword   SYSDBA password of the database server and of the embedded engine
//   CipherKey               32 hexadecimal digits, the key of the stored operator passwords
//   BackupArchivePassword   password of the backup archives
//   ServerAddress           empty: the embedded engine; "host" or "host/port": a Firebird
//                           server, through which local facilities are opened as well
//   WebSiteAddress          the program's web site, used in messages
//   FirebirdDownloadAddress where to get the database server, used in messages
class InstallationSettings
{
public:
    static inline const QString FileName = QStringLiteral("fedmir.conf");
    static inline const QString DefaultAdministratorPassword = QStringLiteral("quillbark");
    static inline const QString DefaultCipherKey = QStringLiteral("7AE1D04C96B2F83E0D5A71C4B9E6208F");
    static inline const QString DefaultBackupArchivePassword = QStringLiteral("Wolpi4Tun7xaGodrifby");
    static constexpr int DefaultServerPort = 3050;

    // The defaults.
    InstallationSettings() = default;
    // Reads the file; keys that are missing (or a missing file) keep their defaults.
    static InstallationSettings fromFile(const QString &file);
    // FEDMIR_CONFIG, else "fedmir.conf" in the common program-data folder.
    static QString defaultFilePath();

    // The installation's settings, read once (a copy: reload() may replace them).
    static InstallationSettings current();
    // Reads the file again (after the settings window or a test changed it).
    static void reload();

    const QString &administratorPassword() const { return m_administratorPassword; }
    const QString &cipherKey() const { return m_cipherKey; }
    const QString &backupArchivePassword() const { return m_backupArchivePassword; }
    const QString &serverAddress() const { return m_serverAddress; }
    const QString &webSiteAddress() const { return m_webSiteAddress; }
    const QString &firebirdDownloadAddress() const { return m_firebirdDownloadAddress; }
    // A page of the manual on the program's web site ("<site>/pomoc/<page>"); empty when the
    // installation names no web site.
    QString manualPageAddress(const QString &page) const;

    // True when a database server is named; the embedded engine is used otherwise.
    bool usesServer() const { return !serverHost().isEmpty(); }
    // The host of ServerAddress ("" for the embedded engine).
    QString serverHost() const;
    // The port of ServerAddress, 3050 when none is given or it is not a number.
    int serverPort() const;

private:
    QString m_administratorPassword = DefaultAdministratorPassword;
    QString m_cipherKey = DefaultCipherKey;
    QString m_backupArchivePassword = DefaultBackupArchivePassword;
    QString m_serverAddress;
    QString m_webSiteAddress;
    QString m_firebirdDownloadAddress;
};
