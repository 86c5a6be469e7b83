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
    {
    }
    const QString &message() const { return m_message; }
    // The gds codes of the status vector (isc_... values).
    const QVector<qintptr> &codes() const { return m_codes; }
    bool hasCode(qintptr code) const { return m_codes.contains(code); }
    int sqlCode() const { return m_sqlCode; }
    // True for a unique or primary key violation.
    bool isUniqueViolation() const;
    // True for a lock conflict ("deadlock", "update conflicts with concurrent update").
    bool isLockConflict() const;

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

} // namespace fdb
