#include "TKonfiguracja.h"

#include "ContextUser.h"
#include "SettingValue.h"
#include "WorkstationKey.h"
#include "core/db/TDM.h"
#include "core/db/TZapytanie.h"

#include <QDate>
#include <QUuid>
#include <stdexcept>

namespace {

using SettingKeys::Scope::Computer;
using SettingKeys::Scope::Facility;
using SettingKeys::Scope::User;

bool facilityConnected()
{
    TDM *dm = TDM::instance();
    return dm && dm->Polaczony();
}

} // namespace

TKonfiguracja::TKonfiguracja(qint32 workstationKey, IContextUser *user)
    : fWorkstationKey(workstationKey), fUser(user), fFormatSettings(TFormatSettings::polish())
{
}

TKonfiguracja::TKonfiguracja()
    : TKonfiguracja(WorkstationKey::current())
{
}

int TKonfiguracja::ScopeKey(int aScope) const
{
    switch (aScope) {
    case User:
        return fUser ? fUser->GetUserID() : ContextUser().GetUserID();
    case Computer:
        return fWorkstationKey;
    case Facility:
        return 0;
    }
    throw std::invalid_argument("unknown setting scope " + std::to_string(aScope));
}

QString TKonfiguracja::GetString(const QString &aOptionName, const QString &aDefaultValue)
{
    fIsNull = true;
    fIsEmpty = true;
    if (!facilityConnected())
        return aDefaultValue;

    TZapytanie q(QStringLiteral(
        "SELECT WARTOSC FROM SYSTEM WHERE NAZWA=:NAZWA AND IDUZYTKOWNIKA=:IDUZYTKOWNIKA"));
    q.ParamByName(QStringLiteral("NAZWA")).setString(aOptionName);
    q.ParamByName(QStringLiteral("IDUZYTKOWNIKA")).setInt(fIDUzytkownika);
    if (!q.Execute() || q.Eof())
        return aDefaultValue;

    fIsEmpty = false;
    const fdb::Field value = q.FieldByName(QStringLiteral("WARTOSC"));
    fIsNull = value.isNull();
    return fIsNull ? aDefaultValue : value.asString();
}

bool TKonfiguracja::SetString(const QString &aOptionName, const QString &aOptionValue)
{
    if (!facilityConnected())
        return false;
    // One statement, so two workstations writing the same setting at once update one row
    // instead of each inserting its own.
    TZapytanie q(QStringLiteral(
        "UPDATE OR INSERT INTO SYSTEM (NAZWA, WARTOSC, IDUZYTKOWNIKA) "
        "VALUES (:NAZWA, :WARTOSC, :IDUZYTKOWNIKA) MATCHING (NAZWA, IDUZYTKOWNIKA)"));
    q.ParamByName(QStringLiteral("NAZWA")).setString(aOptionName);
    q.ParamByName(QStringLiteral("WARTOSC")).setString(aOptionValue);
    q.ParamByName(QStringLiteral("IDUZYTKOWNIKA")).setInt(fIDUzytkownika);
    return q.Execute();
}

bool TKonfiguracja::GetBoolean(const QString &aOptionName, bool aDefaultValue)
{
    return SettingValue::toBool(GetString(aOptionName, SettingValue::fromBool(aDefaultValue)));
}

int TKonfiguracja::GetInteger(const QString &aOptionName, int aDefaultValue)
{
    return SettingValue::toInt(GetString(aOptionName, SettingValue::fromInt(aDefaultValue)));
}

bool TKonfiguracja::SetBoolean(const QString &aOptionName, bool aOptionValue)
{
    return SetString(aOptionName, SettingValue::fromBool(aOptionValue));
}

bool TKonfiguracja::SetInteger(const QString &aOptionName, int aOptionValue)
{
    return SetString(aOptionName, SettingValue::fromInt(aOptionValue));
}

QString TKonfiguracja::GetOpcja(const QString &aOptionName, const QString &aDefaultValue, int aScope)
{
    chooseScope(aScope);
    return GetString(aOptionName, aDefaultValue);
}

bool TKonfiguracja::GetOpcja(const QString &aOptionName, bool aDefaultValue, int aScope)
{
    chooseScope(aScope);
    return GetBoolean(aOptionName, aDefaultValue);
}

int TKonfiguracja::GetOpcja(const QString &aOptionName, int aDefaultValue, int aScope)
{
    chooseScope(aScope);
    return GetInteger(aOptionName, aDefaultValue);
}

qint64 TKonfiguracja::GetOpcja(const QString &aOptionName, qint64 aDefaultValue, int aScope)
{
    chooseScope(aScope);
    return SettingValue::toInt64(GetString(aOptionName, SettingValue::fromInt(aDefaultValue)));
}

QDateTime TKonfiguracja::GetOpcja(const QString &aOptionName, int aScope, const QDateTime &aDefaultValue)
{
    chooseScope(aScope);
    return SettingValue::toDateTime(GetString(aOptionName, SettingValue::fromDateTime(aDefaultValue)));
}

bool TKonfiguracja::SetOpcja(const QString &aOptionName, const QString &aOptionValue, int aScope)
{
    chooseScope(aScope);
    return SetString(aOptionName, aOptionValue);
}

bool TKonfiguracja::SetOpcja(const QString &aOptionName, bool aOptionValue, int aScope)
{
    chooseScope(aScope);
    return SetBoolean(aOptionName, aOptionValue);
}

bool TKonfiguracja::SetOpcja(const QString &aOptionName, int aOptionValue, int aScope)
{
    chooseScope(aScope);
    return SetInteger(aOptionName, aOptionValue);
}

bool TKonfiguracja::SetOpcja(const QString &aOptionName, qint64 aOptionValue, int aScope)
{
    chooseScope(aScope);
    return SetString(aOptionName, SettingValue::fromInt(aOptionValue));
}

bool TKonfiguracja::SetOpcja(const QString &aOptionName, int aScope, const QDateTime &aOptionValue)
{
    chooseScope(aScope);
    return SetString(aOptionName, SettingValue::fromDateTime(aOptionValue));
}

int TKonfiguracja::BiezacyMiesiac()
{
    const int month = GetOpcja(SettingKeys::BiezacyMiesiac, 0, User);
    // 0 means "not chosen yet"; a value that is no month is treated the same, so the month
    // range below is always a real one.
    if (month < 1 || month > 12)
        return QDate::currentDate().month();
    return month;
}

int TKonfiguracja::BiezacyRok()
{
    const int year = GetOpcja(SettingKeys::BiezacyRok, 0, User);
    return year == 0 ? QDate::currentDate().year() : year;
}

void TKonfiguracja::SetBiezacyMiesiac(int aMiesiac)
{
    SetOpcja(SettingKeys::BiezacyMiesiac, aMiesiac, User);
}

void TKonfiguracja::SetBiezacyRok(int aRok)
{
    SetOpcja(SettingKeys::BiezacyRok, aRok, User);
}

bool TKonfiguracja::ZamykanieMiesiaca()
{
    return GetOpcja(SettingKeys::ZamykanieMiesiaca, false, Facility);
}

void TKonfiguracja::SetZamykanieMiesiaca(bool aZamykanie)
{
    SetOpcja(SettingKeys::ZamykanieMiesiaca, aZamykanie, Facility);
}

int TKonfiguracja::OstatnioZalogowanyUzytkownik()
{
    return GetOpcja(SettingKeys::OstatnioZalogowanyUzytkownik, 1, Computer);
}

void TKonfiguracja::SetOstatnioZalogowanyUzytkownik(int aIdUzytkownika)
{
    SetOpcja(SettingKeys::OstatnioZalogowanyUzytkownik, aIdUzytkownika, Computer);
}

QDateTime TKonfiguracja::PoczatekBiezacegoMiesiaca()
{
    const int year = BiezacyRok();
    const int month = BiezacyMiesiac();
    return QDateTime(QDate(year, month, 1), QTime(0, 0));
}

QDateTime TKonfiguracja::KoniecBiezacegoMiesiaca()
{
    const int year = BiezacyRok();
    const int month = BiezacyMiesiac();
    const QDate first(year, month, 1);
    return QDateTime(first.addDays(first.daysInMonth() - 1), QTime(23, 59, 59, 999));
}

QString TKonfiguracja::UstalUUIDPlacowki()
{
    if (!facilityConnected())
        return {};
    const QString current = GetOpcja(SettingKeys::UUID, QString(), Facility);
    if (!current.isEmpty())
        return current;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return SetOpcja(SettingKeys::UUID, made, Facility) ? made : QString();
}

namespace {
std::unique_ptr<IConfiguration> g_configuration;
} // namespace

IConfiguration &Configuration()
{
    if (!g_configuration)
        g_configuration = std::make_unique<TKonfiguracja>();
    return *g_configuration;
}

void SetConfiguration(std::unique_ptr<IConfiguration> configuration)
{
    g_configuration = std::move(configuration);
}
