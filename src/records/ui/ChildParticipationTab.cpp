#include "ChildParticipationTab.h"

// Being built: the tab's list and commands.
ChildParticipationTab::ChildParticipationTab(FacilitySession &session, fdb::Transaction &tr, SaveFirst saveFirst,
                                             QWidget *parent)
    : QWidget(parent), m_session(session), m_tr(tr), m_saveFirst(std::move(saveFirst))
{
    setObjectName(QStringLiteral("tabUczestnictwo"));
}

void ChildParticipationTab::SetChild(int idDziecka, bool ownChild, const QString &displayName)
{
    m_idDziecka = idDziecka;
    m_own = ownChild;
    m_displayName = displayName;
}

void ChildParticipationTab::Reload() { }
