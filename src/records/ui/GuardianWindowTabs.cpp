#include "GuardianWindowTabs.h"

#include <QHash>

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

void registerGuardianWindowTab(const QString &caption, GuardianWindowTabFactory factory)
{
    factories().insert(caption, std::move(factory));
}

GuardianWindowTab *makeGuardianWindowTab(const QString &caption, FacilitySession &session,
                                         const GuardianWindowContext &context, QWidget *parent)
{
    const auto f = factories().constFind(caption);
    if (f == factories().cend() || !*f)
        return nullptr;
    return (*f)(session, context, parent);
}
