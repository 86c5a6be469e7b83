#pragma once

#include <QString>
#include <stdexcept>

// Refusals of the record repositories. message() is the Polish text the window shows as it
// stands; nothing was written when one is thrown. Windows catch RecordError for both.
class RecordError : public std::runtime_error
{
public:
    explicit RecordError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A record the user wants to delete is still in use: message() says by what.
class RecordInUseError : public RecordError
{
public:
    using RecordError::RecordError;
};

// A record the rules do not accept as it stands (an empty name, an overlapping period).
class RecordRefusedError : public RecordError
{
public:
    using RecordError::RecordError;
};
