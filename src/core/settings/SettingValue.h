#pragma once

#include <QDateTime>
#include <QString>
#include <stdexcept>

// A stored setting that cannot be read as the asked type.
class SettingConversionError : public std::runtime_error
{
public:
    explicit SettingConversionError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// How setting values are written as text in the SYSTEM table, and read back.
namespace SettingValue {

// "-1" for true, "0" for false.
QString fromBool(bool value);
// "0" is false, any other integer true; "True"/"False" in any case are understood (older
// versions wrote them). Anything else throws SettingConversionError.
bool toBool(const QString &text);

QString fromInt(qint64 value);
// Decimal; surrounding spaces are allowed. Throws SettingConversionError otherwise.
int toInt(const QString &text);
qint64 toInt64(const QString &text);

// Whole seconds since 1970-01-01 00:00 of the date-time's own wall-clock reading, with no
// time-zone conversion: what is written as 2024-03-31 02:30 reads back as 02:30 on that day
// in any zone and across daylight-saving changes. A null date-time is written as empty text.
QString fromDateTime(const QDateTime &value);
// The same wall-clock date and time as local time; empty text gives a null date-time.
// Note: a wall-clock time that the local zone skips (the hour of the spring change) keeps its
// date() and time() but Qt marks such a local date-time invalid.
QDateTime toDateTime(const QString &text);

} // namespace SettingValue

// A setting that could not be read from the facility database (the connection or the statement
// failed). Never answered with the default, which would hide the failure.
class SettingReadError : public std::runtime_error
{
public:
    explicit SettingReadError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
