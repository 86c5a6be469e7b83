/*
 * Lets the user choose a guardian from a combo box or through the registered picker window. The
 * combo box holds the choice itself: item data is the guardian's id and item text the name, and
 * guardian, name and setGuardian work on its current item. fill has to come first, as an id can be
 * selected only once it is in the list.
 */
#include "GuardianChoice.h"

#include "GuardianPicker.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "records/guardians/GuardianLookups.h"
#include "ui/records/UserWrite.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

GuardianChoice::GuardianChoice(FacilitySession &session, QWidget *parent)
    : QWidget(parent), m_session(session)
{
    cbxOpiekun = new QComboBox(this);
    cbxOpiekun->setObjectName(QStringLiteral("cbxOpiekun"));
    cbxOpiekun->setMinimumWidth(260);
    btnWybierzOpiekuna = new QPushButton(QStringLiteral("..."), this);
    btnWybierzOpiekuna->setObjectName(QStringLiteral("btnWybierzOpiekuna"));
    btnWybierzOpiekuna->setToolTip(QStringLiteral("Wybierz opiekuna z kartoteki opiekunów"));
    btnWybierzOpiekuna->setVisible(bool(guardianPicker()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cbxOpiekun, 1);
    layout->addWidget(btnWybierzOpiekuna);
    connect(btnWybierzOpiekuna, &QPushButton::clicked, this, &GuardianChoice::pick);
}

void GuardianChoice::fill(fdb::Transaction &tr)
{
    // Kept as a pointer, so the transaction must live as long as pick can still be called.
    m_tr = &tr;
    // The choice is read before clear drops it. The blocker keeps listeners from seeing the list
    // emptied and refilled; an account no longer listed gives -1, thus no choice.
    const int wybrany = guardian();
    const QSignalBlocker cisza(cbxOpiekun);
    cbxOpiekun->clear();
    for (const LookupItem &o : GuardianLookups::opiekunowie(tr))
        cbxOpiekun->addItem(o.text, o.key);
    cbxOpiekun->setCurrentIndex(cbxOpiekun->findData(wybrany));
}

void GuardianChoice::setGuardian(int idOpiekuna, bool fixed)
{
    cbxOpiekun->setCurrentIndex(idOpiekuna > 0 ? cbxOpiekun->findData(idOpiekuna) : -1);
    // fixed without a guardian leaves the choice open, otherwise nobody could be chosen.
    const bool wolny = !(fixed && idOpiekuna > 0);
    cbxOpiekun->setEnabled(wolny);
    btnWybierzOpiekuna->setEnabled(wolny);
}

int GuardianChoice::guardian() const
{
    return cbxOpiekun->currentIndex() >= 0 ? cbxOpiekun->currentData().toInt() : 0;
}

QString GuardianChoice::name() const
{
    return cbxOpiekun->currentIndex() >= 0 ? cbxOpiekun->currentText() : QString();
}

void GuardianChoice::pick()
{
    if (!guardianPicker()
        || !requireRight(m_session.currentOperator(), TRights::ur_KartotekaOpiekunow_Przegladanie))
        return;
    const int biezacy = guardian();
    const std::optional<int> wybrany = guardianPicker()(
        window(), m_session, biezacy > 0 ? std::optional<int>(biezacy) : std::nullopt);
    if (!wybrany)
        return;
    // Read again: the picker may have added the guardian.
    if (m_tr)
        readShowingFailure(QStringLiteral("Nie udało się odczytać listy opiekunów."),
                           [this] { fill(*m_tr); });
    cbxOpiekun->setCurrentIndex(cbxOpiekun->findData(*wybrany));
}
