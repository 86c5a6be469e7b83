#pragma once

#include "FormatSettings.h"
#include "SettingKeys.h"

#include <QDateTime>
#include <QString>
#include <memory>

class IContextUser;

namespace fdb {
class Database;
}

// The program's settings in the SYSTEM table of the facility database. A setting is a named
// text in one of three scopes (SettingKeys::Scope): the logged-in operator, this computer
// or the facility. Without a connected facility database every read gives its default and
// every write does nothing. A stored text that is not of the asked type throws
// SettingConversionError; a read the database refuses throws SettingReadError.
class IConfiguration
{
public:
    virtual ~IConfiguration() = default;

    virtual int BiezacyMiesiac() = 0;
    virtual int BiezacyRok() = 0;
    virtual QString GetOpcja(const QString &aOptionName, const QString &aDefaultValue, int aScope) = 0;
    virtual bool GetOpcja(const QString &aOptionName, bool aDefaultValue, int aScope) = 0;
    virtual int GetOpcja(const QString &aOptionName, int aDefaultValue, int aScope) = 0;
    virtual qint64 GetOpcja(const QString &aOptionName, qint64 aDefaultValue, int aScope) = 0;
    virtual QDateTime GetOpcja(const QString &aOptionName, int aScope, const QDateTime &aDefaultValue) = 0;
    virtual bool ZamykanieMiesiaca() = 0;
    virtual FormatSettings GetFormatSettings() const = 0;
    virtual int OstatnioZalogowanyUzytkownik() = 0;
    virtual void setBiezacyMiesiac(int aMiesiac) = 0;
    virtual void setBiezacyRok(int aRok) = 0;
    // Each write returns false when nothing was stored (not connected, or the statement failed
    // and the query wrapper has told the user).
    virtual bool SetOpcja(const QString &aOptionName, const QString &aOptionValue, int aScope) = 0;
    virtual bool SetOpcja(const QString &aOptionName, bool aOptionValue, int aScope) = 0;
    virtual bool SetOpcja(const QString &aOptionName, int aOptionValue, int aScope) = 0;
    virtual bool SetOpcja(const QString &aOptionName, qint64 aOptionValue, int aScope) = 0;
    virtual bool SetOpcja(const QString &aOptionName, int aScope, const QDateTime &aOptionValue) = 0;
    virtual void setOstatnioZalogowanyUzytkownik(int aIdUzytkownika) = 0;
    virtual void setZamykanieMiesiaca(bool aZamykanie) = 0;

    // The same with the scope key already chosen in IDUzytkownika.
    virtual QString GetString(const QString &aOptionName, const QString &aDefaultValue) = 0;
    virtual bool SetString(const QString &aOptionName, const QString &aOptionValue) = 0;
    virtual bool GetBoolean(const QString &aOptionName, bool aDefaultValue) = 0;
    virtual int GetInteger(const QString &aOptionName, int aDefaultValue) = 0;
    virtual bool SetBoolean(const QString &aOptionName, bool aOptionValue) = 0;
    virtual bool SetInteger(const QString &aOptionName, int aOptionValue) = 0;

    // The first moment (00:00 of the 1st) and the last (23:59:59.999 of the last day) of the
    // current settlement month.
    virtual QDateTime PoczatekBiezacegoMiesiaca() = 0;
    virtual QDateTime KoniecBiezacegoMiesiaca() = 0;

    // The facility's identifier ("UUID", facility scope); a missing one is made (a GUID
    // without braces) and stored. Empty when no facility database is connected.
    virtual QString ustalUuidPlacowki() = 0;

    virtual int IDUzytkownika() const = 0;
    virtual void setIdUzytkownika(int aId) = 0;
    // The last read found no row or a null value.
    virtual bool IsNull() const = 0;
    // The last read found no row.
    virtual bool IsEmpty() const = 0;

    // A string literal would otherwise pick the boolean form.
    QString GetOpcja(const QString &aOptionName, const char *aDefaultValue, int aScope)
    {
        return GetOpcja(aOptionName, QString::fromUtf8(aDefaultValue), aScope);
    }
    QString GetOpcja(const QString &aOptionName, const char16_t *aDefaultValue, int aScope)
    {
        return GetOpcja(aOptionName, QString::fromUtf16(aDefaultValue), aScope);
    }
    bool SetOpcja(const QString &aOptionName, const char *aOptionValue, int aScope)
    {
        return SetOpcja(aOptionName, QString::fromUtf8(aOptionValue), aScope);
    }
    bool SetOpcja(const QString &aOptionName, const char16_t *aOptionValue, int aScope)
    {
        return SetOpcja(aOptionName, QString::fromUtf16(aOptionValue), aScope);
    }
};

class TKonfiguracja : public IConfiguration
{
public:
    // `workstationKey` tells this computer's rows; `user` gives the operator's key for the
    // user scope (null: the process-wide contextUser()). `connection` is the facility database
    // the settings live in (null: the program's main connection, whichever facility it has open).
    // Each read and each write runs in a short transaction of its own on that connection.
    explicit TKonfiguracja(qint32 workstationKey, IContextUser *user = nullptr,
                           fdb::Database *connection = nullptr);
    TKonfiguracja(); // this computer, the process-wide operator, the main connection

    using IConfiguration::GetOpcja;
    using IConfiguration::SetOpcja;

    int BiezacyMiesiac() override;
    int BiezacyRok() override;
    QString GetOpcja(const QString &aOptionName, const QString &aDefaultValue, int aScope) override;
    bool GetOpcja(const QString &aOptionName, bool aDefaultValue, int aScope) override;
    int GetOpcja(const QString &aOptionName, int aDefaultValue, int aScope) override;
    qint64 GetOpcja(const QString &aOptionName, qint64 aDefaultValue, int aScope) override;
    QDateTime GetOpcja(const QString &aOptionName, int aScope, const QDateTime &aDefaultValue) override;
    bool ZamykanieMiesiaca() override;
    FormatSettings GetFormatSettings() const override { return fFormatSettings; }
    int OstatnioZalogowanyUzytkownik() override;
    void setBiezacyMiesiac(int aMiesiac) override;
    void setBiezacyRok(int aRok) override;
    bool SetOpcja(const QString &aOptionName, const QString &aOptionValue, int aScope) override;
    bool SetOpcja(const QString &aOptionName, bool aOptionValue, int aScope) override;
    bool SetOpcja(const QString &aOptionName, int aOptionValue, int aScope) override;
    bool SetOpcja(const QString &aOptionName, qint64 aOptionValue, int aScope) override;
    bool SetOpcja(const QString &aOptionName, int aScope, const QDateTime &aOptionValue) override;
    void setOstatnioZalogowanyUzytkownik(int aIdUzytkownika) override;
    void setZamykanieMiesiaca(bool aZamykanie) override;

    QString GetString(const QString &aOptionName, const QString &aDefaultValue) override;
    bool SetString(const QString &aOptionName, const QString &aOptionValue) override;
    bool GetBoolean(const QString &aOptionName, bool aDefaultValue) override;
    int GetInteger(const QString &aOptionName, int aDefaultValue) override;
    bool SetBoolean(const QString &aOptionName, bool aOptionValue) override;
    bool SetInteger(const QString &aOptionName, int aOptionValue) override;

    QDateTime PoczatekBiezacegoMiesiaca() override;
    QDateTime KoniecBiezacegoMiesiaca() override;
    QString ustalUuidPlacowki() override;

    int IDUzytkownika() const override { return fIDUzytkownika; }
    void setIdUzytkownika(int aId) override { fIDUzytkownika = aId; }
    bool IsNull() const override { return fIsNull; }
    bool IsEmpty() const override { return fIsEmpty; }

    // The IDUZYTKOWNIKA stored for a scope; throws std::invalid_argument for an unknown scope.
    int scopeKey(int aScope) const;
    qint32 workstationKey() const { return fWorkstationKey; }

private:
    void chooseScope(int aScope) { fIDUzytkownika = scopeKey(aScope); }
    // The connection when it is open, else null (no facility: defaults, no writes).
    fdb::Database *connected() const;

    qint32 fWorkstationKey;
    IContextUser *fUser;
    fdb::Database *fConnection;
    int fIDUzytkownika = 0;
    bool fIsNull = true;
    bool fIsEmpty = true;
    FormatSettings fFormatSettings;
};

// The program's settings object, created on first use.
IConfiguration &Configuration();
// Replaces it (tests); null makes the next Configuration() create the standard one.
void setConfiguration(std::unique_ptr<IConfiguration> configuration);
