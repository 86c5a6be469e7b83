#pragma once

#include <QString>
#include <stdexcept>

// A programming error in the use of the window-state storage (a storer registered twice, a
// control without a storer, a value of a type the file cannot hold). Damaged settings files
// never raise it: they read as an empty or partial store.
class FormStorageError : public std::runtime_error
{
public:
    explicit FormStorageError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
