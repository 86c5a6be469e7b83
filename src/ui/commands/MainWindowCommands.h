#pragma once

#include "core/users/TRights.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class FacilitySession;
class QWidget;

// The commands of the main window: what each is called, where it stands, which right it needs.
struct MainCommand
{
    QString action; // "actKartotekaDzieci"
    QString caption; // "Dzieci"
    QString category; // "Kartoteki"
    QKeySequence shortcut;
    QString hint;
    std::optional<TRights> right; // checked before anything happens
    QString icon; // icon theme name
};

// Every command of the main window, in the menu order.
const QList<MainCommand> &mainCommands();
const MainCommand *findMainCommand(const QString &action);

// What the subsystems plug into the main window. A command without an opener is shown disabled
// with the tooltip "Funkcja w przygotowaniu"; each subsystem registers its own when its windows
// exist. The composition root (the program's main) fills this before the main window is made.
// Every hook is handed the open facility's session; the main window runs none before a login.
struct MainWindowHookTable
{
    using Opener = std::function<void(QWidget *mainWindow, FacilitySession &session)>;
    QHash<QString, Opener> openers;
    // Steps after a successful login (the working-day calendar completion, card readers, mail queue).
    QList<std::function<void(QWidget *mainWindow, FacilitySession &session)>> afterLogin;
    // "Zamknij miesiąc": whether the button is offered for a month, and the closing itself
    // (returns true when the month was closed).
    std::function<bool(FacilitySession &session, int month, int year)> closeMonthAvailable;
    std::function<bool(QWidget *mainWindow, FacilitySession &session, int month, int year)> closeMonth;
    // Number of e-mails still waiting to be sent (asked when the program closes).
    std::function<int()> waitingMails;
    // The backup made when the program closes (the facilities' backup registers it). Without it
    // the closing question offers no "Wykonaj kopię zapasową".
    std::function<void(QWidget *mainWindow, FacilitySession &session)> backupAtExit;
};
MainWindowHookTable &mainWindowHooks();

inline QString notReadyTooltip()
{
    return QStringLiteral("Funkcja w przygotowaniu");
}

// How a command is offered, the same in the menus and on the toolbars (they share its action): a
// command whose window is not built yet (no opener) is disabled and says why in its tooltip. A
// missing right does not disable a command: using it shows the missing-right message.
struct MainCommandState
{
    bool enabled = false;
    QString toolTip;
    QString statusTip;
};
MainCommandState mainCommandState(const MainCommand &command, const MainWindowHookTable &hooks);
