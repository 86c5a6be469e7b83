#pragma once

#include <QWidget>
#include <functional>

class FacilitySession;

namespace fdb {
class Transaction;
}

// The child window's group participation tab: the child's periods with admission, editing,
// transfer, discharge and removal. It works in the child window's transaction; every command
// first asks the child window to save the child (SaveFirst, with the command's sentence) and
// stops when that is refused.
class ChildParticipationTab : public QWidget
{
    Q_OBJECT

public:
    // Saves the child before a command; `sentence` opens the message when the child's data are
    // incomplete. False: the command stops.
    using SaveFirst = std::function<bool(const QString &sentence)>;

    ChildParticipationTab(FacilitySession &session, fdb::Transaction &tr, SaveFirst saveFirst,
                          QWidget *parent = nullptr);

    // The child shown (0 for a child not saved yet), whether it is one of the operator's own
    // children (decides the Wlasne/Obce right of every command), and its name for the dialogs
    // (the surname being edited).
    void SetChild(int idDziecka, bool ownChild, const QString &displayName);
    void Reload();

Q_SIGNALS:
    // After an admission filled the journal (the journal tab reloads).
    void journalChanged();

private:
    FacilitySession &m_session;
    fdb::Transaction &m_tr;
    SaveFirst m_saveFirst;
    int m_idDziecka = 0;
    bool m_own = false;
    QString m_displayName;
};
