/*
 * Base of the child window's tabs and the registry that builds them by caption. setChild stores
 * the child, reads the filter defaults ahead of the first load and reloads the rows; a command
 * then passes prepare, which checks the right and has the window save the child. Factories
 * registered under a caption are looked up by that same caption in makeChildWindowTab.
 */
#include "ChildWindowTabs.h"

#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"

#include <QHash>
#include <QPushButton>

namespace {
QHash<QString, ChildWindowTabFactory> &factories()
{
    // Created on the first call, so a registration cannot run before the map exists.
    static QHash<QString, ChildWindowTabFactory> f;
    return f;
}
} // namespace

ChildWindowTab::ChildWindowTab(FacilitySession &session, fdb::Transaction &tr, SaveFirst saveFirst,
                               QWidget *parent)
    : QWidget(parent), m_session(session), m_tr(tr), m_saveFirst(std::move(saveFirst))
{ }

void ChildWindowTab::setChild(int idDziecka, bool ownChild, const QString &displayName)
{
    m_idDziecka = idDziecka;
    m_own = ownChild;
    m_displayName = displayName;
    if (!m_defaultsRead) {
        m_defaultsRead = true;
        loadDefaults();
    }
    reload();
}

QString ChildWindowTab::childName() const
{
    return m_displayName.trimmed().isEmpty() ? QStringLiteral("(aktualnie dodawane/edytowane dziecko)")
                                             : m_displayName;
}

bool ChildWindowTab::prepare(TRights wlasne, TRights obce, const QString &sentence)
{
    // The pair is resolved by m_own from the last setChild, so a stale flag would test the wrong
    // right.
    if (!requireRight(m_session.currentOperator(), m_own ? wlasne : obce))
        return false;
    // Saving a new child calls setChild and changes m_idDziecka from 0 to its key, so the key is
    // tested after this step. Without a sentence nothing is saved, and a new child ends in false.
    if (!sentence.isEmpty() && m_saveFirst && !m_saveFirst(sentence))
        return false;
    return m_idDziecka > 0;
}

QPushButton *ChildWindowTab::commandButton(const QString &objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    // In a dialog an auto-default button could be pressed by Enter in a field.
    b->setAutoDefault(false);
    return b;
}

void registerChildWindowTab(const QString &caption, ChildWindowTabFactory factory)
{
    factories().insert(caption, std::move(factory));
}

ChildWindowTab *makeChildWindowTab(const QString &caption, FacilitySession &session, fdb::Transaction &tr,
                                   ChildWindowTab::SaveFirst saveFirst, QWidget *parent)
{
    const auto f = factories().constFind(caption);
    // Calling an empty std::function would throw, so it counts as not registered.
    if (f == factories().cend() || !*f)
        return nullptr;
    return (*f)(session, tr, std::move(saveFirst), parent);
}
