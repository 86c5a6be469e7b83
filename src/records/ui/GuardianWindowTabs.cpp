/*
 * Base of the guardian account window's tabs and their registry by caption. setGuardian stores the
 * account and reloads at once, and makeGuardianWindowTab passes the session and the shared context
 * to the registered factory.
 */
#include "GuardianWindowTabs.h"

#include <QHash>
#include <QPushButton>

namespace {
QHash<QString, GuardianWindowTabFactory> &factories()
{
    static QHash<QString, GuardianWindowTabFactory> f;
    return f;
}
} // namespace

GuardianWindowTab::GuardianWindowTab(FacilitySession &session, const GuardianWindowContext &context,
                                     QWidget *parent)
    : QWidget(parent), m_session(session), m_context(context)
{ }

void GuardianWindowTab::setGuardian(int idOpiekuna)
{
    m_idOpiekuna = idOpiekuna;
    reload();
}

bool GuardianWindowTab::runCommand(const QString &objectName)
{
    auto *button = findChild<QPushButton *>(objectName);
    // click() does nothing on a disabled button, so without this test the caller would be told
    // that the command ran.
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

void registerGuardianWindowTab(const QString &caption, GuardianWindowTabFactory factory)
{
    // A second registration under the same caption replaces the first.
    factories().insert(caption, std::move(factory));
}

bool guardianWindowTabRegistered(const QString &caption)
{
    const auto f = factories().constFind(caption);
    // The same test as in makeGuardianWindowTab, so true means that a factory will be called
    // there.
    return f != factories().cend() && *f;
}

GuardianWindowTab *makeGuardianWindowTab(const QString &caption, FacilitySession &session,
                                         const GuardianWindowContext &context, QWidget *parent)
{
    const auto f = factories().constFind(caption);
    if (f == factories().cend() || !*f)
        return nullptr;
    return (*f)(session, context, parent);
}
