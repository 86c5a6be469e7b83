#pragma once

#include <QString>
#include <functional>

// How rule code tells the user something without knowing about windows. The desktop
// program installs message boxes, the command-line program writes to standard error,
// tests collect the texts. Plain text only.
namespace Messages {

using Handler = std::function<void(const QString &text)>;

// The information box ("Fedmir - komunikat").
void info(const QString &text);

// Installs a handler and returns the previous one.
Handler setInfoHandler(Handler handler);

// Keeps a handler installed for a scope (tests).
class ScopedHandler
{
public:
    explicit ScopedHandler(Handler h) : m_previous(setInfoHandler(std::move(h))) { }
    ~ScopedHandler() { setInfoHandler(std::move(m_previous)); }

private:
    Handler m_previous;
};

} // namespace Messages
