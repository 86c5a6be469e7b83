#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class FacilitySession;
class TGrid;

namespace fdb {
class Transaction;
}

// A tab of the child window that another subsystem supplies (the fees tab comes from the
// finance windows), so the child window needs none of their headers. Like the participation tab
// it works in the child window's transaction and asks the window to save the child first.
class ChildWindowTab : public QWidget
{
    Q_OBJECT

public:
    // Saves the child before a command; false: the command stops. See ChildParticipationTab.
    using SaveFirst = std::function<bool(const QString &sentence)>;
    using QWidget::QWidget;

    // The child shown (0 for one not saved yet), whether it is one of the operator's own children
    // (the Wlasne/Obce rights) and its name for the dialogs.
    virtual void SetChild(int idDziecka, bool ownChild, const QString &displayName) = 0;
    // The tab's grid, for the child window's stored layouts; none by default.
    virtual TGrid *Grid() const { return nullptr; }
};

using ChildWindowTabFactory = std::function<ChildWindowTab *(
    FacilitySession &session, fdb::Transaction &tr, ChildWindowTab::SaveFirst saveFirst, QWidget *parent)>;

// The composition root registers the tabs by their caption ("Opłaty") before a child window opens.
void registerChildWindowTab(const QString &caption, ChildWindowTabFactory factory);
// The registered tab for a caption, or nullptr when no subsystem supplied one (the window then
// shows its own placeholder).
ChildWindowTab *makeChildWindowTab(const QString &caption, FacilitySession &session, fdb::Transaction &tr,
                                   ChildWindowTab::SaveFirst saveFirst, QWidget *parent);
