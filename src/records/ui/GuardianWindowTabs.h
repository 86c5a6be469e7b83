#pragma once

#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>

class FacilitySession;
class Grid;

namespace fdb {
class Transaction;
}

// What the guardian account window shares with the tabs other subsystems supply (the finance and
// advances tabs come from the finance windows), so the account window needs none of their headers.
struct GuardianWindowContext
{
    // Persons, children and the account row.
    fdb::Transaction &accountTransaction;
    // Ledger, advances and bank accounts: a transaction of its own, started when the window opens
    // and committed with the account's on "Zapisz".
    fdb::Transaction &ledgerTransaction;
    // Posts what the window holds and commits both transactions, keeping the window open (before a
    // command that must see committed data). False: nothing was committed, the message was shown.
    std::function<bool()> commitAll;
    // The main person's name, for the activity-log texts ("od: ...").
    std::function<QString()> mainPersonName;
};

// A tab of the guardian account window. The window gives it the account it shows (setGuardian on
// opening and after the list drew a new key); the tab reads its rows at once.
class GuardianWindowTab : public QWidget
{
    Q_OBJECT

public:
    GuardianWindowTab(FacilitySession &session, const GuardianWindowContext &context, QWidget *parent);

    void setGuardian(int idOpiekuna);
    int idOpiekuna() const { return m_idOpiekuna; }
    // The account's rows read again, keeping the current one.
    virtual void reload() = 0;
    // The range the account window was given (SetDateRange); tabs with a date filter use it and do
    // not store it as their remembered range.
    virtual void setDateRange(const QDate &from, const QDate &to) { Q_UNUSED(from) Q_UNUSED(to) }
    // The tab's grid, for the window's stored layouts; none by default.
    virtual Grid *grid() const { return nullptr; }
    // Presses the tab's command button `objectName` (the guardians list runs "Dodaj wpłatę" of a
    // window it does not show); false when the tab has no such button or it is disabled.
    bool runCommand(const QString &objectName);

Q_SIGNALS:
    // Ledger or advances changed: the window refreshes what shows them (the caption, the other tab).
    void changed();

protected:
    FacilitySession &session() const { return m_session; }
    const GuardianWindowContext &context() const { return m_context; }

private:
    FacilitySession &m_session;
    GuardianWindowContext m_context;
    int m_idOpiekuna = 0;
};

using GuardianWindowTabFactory =
    std::function<GuardianWindowTab *(FacilitySession &session, const GuardianWindowContext &context, QWidget *parent)>;

// The composition root registers the tabs by their caption ("Finanse", "Zaliczki") before an
// account window opens.
void registerGuardianWindowTab(const QString &caption, GuardianWindowTabFactory factory);
// Whether a subsystem supplied the tab `caption`.
bool guardianWindowTabRegistered(const QString &caption);
// The registered tab for a caption, or nullptr when no subsystem supplied one.
GuardianWindowTab *makeGuardianWindowTab(const QString &caption, FacilitySession &session,
                                         const GuardianWindowContext &context, QWidget *parent);
