/*
 * Reads and writes named text settings in the SYSTEM table, one row per name and scope key. The
 * GetOpcja and SetOpcja forms turn a scope into that key, keep it in fIDUzytkownika and end in
 * GetString or SetString, the two methods that run SQL; typed values pass through SettingValue as
 * text. The key stays chosen after the call, so a direct GetString works in whatever scope was
 * used last. The fIsNull and fIsEmpty flags are overwritten by each read and must be checked
 * before the next one.
 */
#include "TKonfiguracja.h"

#include "ContextUser.h"
#include "SettingValue.h"
#include "WorkstationKey.h"
#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/MainConnection.h"
#include "core/db/Query.h"
#include "core/db/TZapytanie.h"
#include "core/db/Transaction.h"

#include <QDate>
#include <QUuid>
#include <stdexcept>

namespace {

using SettingKeys::Scope::Computer;
using SettingKeys::Scope::Facility;
using SettingKeys::Scope::User;

const QString ReadSql = QStringLiteral(
    "SELECT WARTOSC FROM SYSTEM WHERE NAZWA=:NAZWA AND IDUZYTKOWNIKA=:IDUZYTKOWNIKA");
// One statement, so two workstations writing the same setting at once update one row instead of
// each inserting its own.
const QString WriteSql = QStringLiteral(
    "UPDATE OR INSERT INTO SYSTEM (NAZWA, WARTOSC, IDUZYTKOWNIKA) "
    "VALUES (:NAZWA, :WARTOSC, :IDUZYTKOWNIKA) MATCHING (NAZWA, IDUZYTKOWNIKA)");

} // namespace

// Both pointers are kept as given and not deleted here, so a passed user or connection must
// outlive this object.
TKonfiguracja::TKonfiguracja(qint32 workstationKey, IContextUser *user, fdb::Database *connection)
    : fWorkstationKey(workstationKey), fUser(user), fConnection(connection),
      fFormatSettings(FormatSettings::polish())
{ }

fdb::Database *TKonfiguracja::connected() const
{
    fdb::Database *db = fConnection;
    // The main connection is looked up on each call instead of being stored, so the settings
    // follow whichever facility is open at that moment. A DbError from the lookup counts as not
    // connected.
    if (!db) {
        try {
            db = &fdb::mainDatabase();
        } catch (const fdb::DbError &) {
            return nullptr;
        }
    }
    return db->isOpen() ? db : nullptr;
}

TKonfiguracja::TKonfiguracja() : TKonfiguracja(WorkstationKey::current())
{ }

int TKonfiguracja::scopeKey(int aScope) const
{
    switch (aScope) {
    case User:
        // Without an injected user the operator is asked for on each call, so a change of operator
        // takes effect with the next scoped read or write.
        return fUser ? fUser->getUserId() : contextUser().getUserId();
    case Computer:
        return fWorkstationKey;
    case Facility:
        return 0;
    }
    // The throw leaves fIDUzytkownika as it was, because chooseScope assigns only after this
    // method has returned.
    throw std::invalid_argument("unknown setting scope " + std::to_string(aScope));
}

QString TKonfiguracja::GetString(const QString &aOptionName, const QString &aDefaultValue)
{
    // Set before anything can fail, so a read without a connection reports null and empty instead
    // of the previous read's result.
    fIsNull = true;
    fIsEmpty = true;
    fdb::Database *db = connected();
    if (!db)
        return aDefaultValue;

    QString value;
    try {
        fdb::inOwnTransaction(*db, [&](fdb::Transaction &tr) {
            fdb::Query q(tr, ReadSql);
            q.param(QStringLiteral("NAZWA")).setString(aOptionName);
            q.param(QStringLiteral("IDUZYTKOWNIKA")).setInt(fIDUzytkownika);
            q.execute();
            // This leaves only the lambda: with no row both flags stay true and the default is
            // returned below.
            if (q.eof())
                return;
            fIsEmpty = false;
            const fdb::Field field = q.field(QStringLiteral("WARTOSC"));
            fIsNull = field.isNull();
            if (!fIsNull)
                value = field.asString();
        });
    } catch (const fdb::DbError &e) {
        throw SettingReadError(
            QStringLiteral("Nie można odczytać ustawienia \"%1\": %2").arg(aOptionName, e.message()));
    }
    // A stored empty text is not null, so it is returned as it stands and does not give way to the
    // default.
    return fIsNull ? aDefaultValue : value;
}

bool TKonfiguracja::SetString(const QString &aOptionName, const QString &aOptionValue)
{
    fdb::Database *db = connected();
    if (!db)
        return false;
    try {
        fdb::inOwnTransaction(*db, [&](fdb::Transaction &tr) {
            fdb::Query q(tr, WriteSql);
            q.param(QStringLiteral("NAZWA")).setString(aOptionName);
            q.param(QStringLiteral("WARTOSC")).setString(aOptionValue);
            q.param(QStringLiteral("IDUZYTKOWNIKA")).setInt(fIDUzytkownika);
            q.execute();
        });
        return true;
    } catch (const fdb::TextEncodingError &) {
        throw; // the caller's text, refused before it was sent
    } catch (const fdb::DbError &e) {
        // The settings store reports a refused write as the query wrapper does; nothing is kept.
        Messages::info(TZapytanie::errorMessage(e.message(), WriteSql));
        return false;
    }
}

bool TKonfiguracja::GetBoolean(const QString &aOptionName, bool aDefaultValue)
{
    // The default makes a round trip through its text form, so a missing row takes the same path
    // as a stored one and fromBool must write something toBool accepts.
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
    // Only 0 stands for "not chosen" here; any other stored number is returned as it is.
    return year == 0 ? QDate::currentDate().year() : year;
}

void TKonfiguracja::setBiezacyMiesiac(int aMiesiac)
{
    // The result is dropped: SetString has already told the user about a refused statement, and
    // without a connection nothing is stored.
    SetOpcja(SettingKeys::BiezacyMiesiac, aMiesiac, User);
}

void TKonfiguracja::setBiezacyRok(int aRok)
{
    SetOpcja(SettingKeys::BiezacyRok, aRok, User);
}

bool TKonfiguracja::ZamykanieMiesiaca()
{
    return GetOpcja(SettingKeys::ZamykanieMiesiaca, false, Facility);
}

void TKonfiguracja::setZamykanieMiesiaca(bool aZamykanie)
{
    SetOpcja(SettingKeys::ZamykanieMiesiaca, aZamykanie, Facility);
}

int TKonfiguracja::OstatnioZalogowanyUzytkownik()
{
    return GetOpcja(SettingKeys::OstatnioZalogowanyUzytkownik, 1, Computer);
}

void TKonfiguracja::setOstatnioZalogowanyUzytkownik(int aIdUzytkownika)
{
    SetOpcja(SettingKeys::OstatnioZalogowanyUzytkownik, aIdUzytkownika, Computer);
}

QDateTime TKonfiguracja::PoczatekBiezacegoMiesiaca()
{
    // Year and month are separate settings and each falls back to today's on its own: a stored
    // month 3 with no stored year gives 1 March of the current year.
    const int year = BiezacyRok();
    const int month = BiezacyMiesiac();
    return QDateTime(QDate(year, month, 1), QTime(0, 0));
}

QDateTime TKonfiguracja::KoniecBiezacegoMiesiaca()
{
    const int year = BiezacyRok();
    const int month = BiezacyMiesiac();
    // For February 2024 first is 2024-02-01 with 29 days, so 28 days are added and the result is
    // 2024-02-29 23:59:59.999. Taking the day count from the date covers leap years.
    const QDate first(year, month, 1);
    return QDateTime(first.addDays(first.daysInMonth() - 1), QTime(23, 59, 59, 999));
}

QString TKonfiguracja::ustalUuidPlacowki()
{
    if (!connected())
        return {};
    const QString current = GetOpcja(SettingKeys::UUID, QString(), Facility);
    // A missing row, a null and a stored empty text all arrive here as empty and lead to a new
    // identifier.
    if (!current.isEmpty())
        return current;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The new value is handed out only if it was stored; after a refused write the caller gets an
    // empty text, not an identifier the database does not hold.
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

void setConfiguration(std::unique_ptr<IConfiguration> configuration)
{
    // The old object is destroyed here, so references obtained earlier from Configuration() must
    // not be used afterwards.
    g_configuration = std::move(configuration);
}
