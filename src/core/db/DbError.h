#pragma once

#include <QString>
#include <QVector>
#include <stdexcept>

namespace fdb {

// A failure of the database client or server, carrying the server's message.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, QVector<qintptr> codes = {}, int sqlCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_codes(std::move(codes)),
          m_sqlCode(sqlCode)
    { }
    const QString &message() const { return m_message; }
    // The gds codes of the status vector (isc_... values).
    const QVector<qintptr> &codes() const { return m_codes; }
    bool hasCode(qintptr code) const { return m_codes.contains(code); }
    int sqlCode() const { return m_sqlCode; }
    // True for a unique or primary key violation.
    bool isUniqueViolation() const;
    // True for a lock conflict ("deadlock", "update conflicts with concurrent update").
    bool isLockConflict() const;
    // True when the connection to the database is gone (network, server shut down, attachment
    // closed by the server).
    bool isConnectionLost() const;

private:
    QString m_message;
    QVector<qintptr> m_codes;
    int m_sqlCode;
};

// Text that the WIN1250 columns cannot hold; refused before it reaches the database.
class TextEncodingError : public DbError
{
public:
    using DbError::DbError;
};

// A statement the data layer refuses to run or read as it stands: a mistake of the calling code,
// never guessed around. message() says what is wrong and sql() is the statement; what() has both.
class QueryError : public DbError
{
public:
    QueryError(const QString &message, const QString &sql)
        : DbError(message), m_sql(sql), m_what((message + QStringLiteral("\nSQL: ") + sql).toUtf8())
    { }
    const QString &sql() const { return m_sql; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_sql;
    QByteArray m_what;
};

// execute() with a parameter that was never given a value; setNull() is how NULL is sent.
class UnsetParameterError : public QueryError
{
public:
    UnsetParameterError(const QString &parameter, const QString &sql)
        : QueryError(QStringLiteral("Parametr „%1” nie ma nadanej wartości.").arg(parameter), sql),
          m_parameter(parameter)
    { }
    const QString &parameter() const { return m_parameter; }

private:
    QString m_parameter;
};

// The ":NAME"s of the text and the parameters the server found in the statement differ in number.
class ParameterCountError : public QueryError
{
public:
    ParameterCountError(qsizetype named, unsigned described, const QString &sql)
        : QueryError(QStringLiteral("Zapytanie ma %1 parametrów, a serwer rozpoznał w nim %2.")
                         .arg(named)
                         .arg(described),
                     sql)
    { }
};

// A field read with no current row: before execute(), past the last row, or after a statement
// that gives none.
class NoCurrentRowError : public QueryError
{
public:
    NoCurrentRowError(const QString &field, const QString &sql)
        : QueryError(QStringLiteral("Odczyt pola „%1” bez bieżącego wiersza wyniku.").arg(field), sql),
          m_field(field)
    { }
    const QString &field() const { return m_field; }

private:
    QString m_field;
};

// A floating-point column read as money: a double does not hold every amount exactly.
class MoneyFromDoubleError : public QueryError
{
public:
    MoneyFromDoubleError(const QString &field, const QString &sql)
        : QueryError(QStringLiteral("Pole „%1” jest liczbą zmiennoprzecinkową, nie kwotą.").arg(field), sql)
    { }
};

} // namespace fdb
