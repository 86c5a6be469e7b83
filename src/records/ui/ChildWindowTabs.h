#pragma once

#include "core/users/TRights.h"

#include <QString>
#include <QWidget>
#include <functional>

class FacilitySession;
class QPushButton;
class Grid;

namespace fdb {
class Transaction;
}

// A tab of the child window: the participation tab, and those other subsystems supply (the fees
// tab comes from the finance windows), so the child window needs none of their headers. A tab
// works in the child window's transaction and asks the window to save the child first.
//
// The child window gives every tab the child it shows (SetChild: on opening, previous/next and
// after a save that gave a new child its key), and the tab reads the child's rows at once, so it
// never shows another child's.
class ChildWindowTab : public QWidget
{
    Q_OBJECT

public:
    // Saves the child before a command: `sentence` opens the message when the child's data are
    // incomplete; false: the command stops. When it returns true for a child that had no key yet,
    // the child window has given the tab the new key (SetChild) before returning.
    using SaveFirst = std::function<bool(const QString &sentence)>;

    ChildWindowTab(FacilitySession &session, fdb::Transaction &tr, SaveFirst saveFirst, QWidget *parent);

    // The child shown (0 for one not saved yet), whether it is one of the operator's own children
    // (the Wlasne/Obce rights) and its name for the dialogs; the tab reads its rows again. The
    // first call reads the tab's own defaults (the settlement month of its filters) before.
    void setChild(int idDziecka, bool ownChild, const QString &displayName);
    int IdDziecka() const { return m_idDziecka; }
    // The child's rows read again in the child window's transaction, keeping the current one.
    virtual void reload() = 0;
    // The tab's grid, for the child window's stored layouts; none by default.
    virtual Grid *grid() const { return nullptr; }

protected:
    // Once, before the first child is read: the filters' defaults from the settings.
    virtual void loadDefaults() { }

    FacilitySession &session() const { return m_session; }
    fdb::Transaction &Transaction() const { return m_tr; }
    bool ownChild() const { return m_own; }
    // The name the tab's dialogs show (the surname being edited, or a placeholder).
    QString childName() const;
    // A command's first steps: the right of the pair for this child (the no-right message when it
    // is missing), then with a `sentence` the save-first step. False: the command stops.
    bool prepare(TRights wlasne, TRights obce, const QString &sentence = {});
    // A command button of the tab.
    QPushButton *commandButton(const QString &objectName, const QString &caption);

private:
    FacilitySession &m_session;
    fdb::Transaction &m_tr;
    SaveFirst m_saveFirst;
    int m_idDziecka = 0;
    bool m_own = false;
    bool m_defaultsRead = false;
    QString m_displayName;
};

using ChildWindowTabFactory = std::function<ChildWindowTab *(
    FacilitySession &session, fdb::Transaction &tr, ChildWindowTab::SaveFirst saveFirst, QWidget *parent)>;

// The composition root registers the tabs by their caption ("Opłaty") before a child window opens.
void registerChildWindowTab(const QString &caption, ChildWindowTabFactory factory);
// The registered tab for a caption, or nullptr when no subsystem supplied one (the window then
// shows its own placeholder).
ChildWindowTab *makeChildWindowTab(const QString &caption, FacilitySession &session, fdb::Transaction &tr,
                                   ChildWindowTab::SaveFirst saveFirst, QWidget *parent);
