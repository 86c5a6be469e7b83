#pragma once

#include <QList>
#include <functional>

class FacilitySession;
class QWidget;
namespace fdb {
class Database;
}

// The login step of the start-up: shows "Weryfikacja dostępu" modally. On OK the chosen facility
// is open for work (data version checked and updated), the operator is the current one (with
// own groups, in contextUser() and remembered as the last logged-in on this computer), the
// facility is remembered as the last used one, and the activity log has the login entry (kind 1).
// The login makes the operator the session is then made of, so it alone (with the main window)
// holds the data module and the current operator.
// Returns false on cancel. `onReady` runs when the window has filled its lists (hide the splash).
bool runLogin(QWidget *parent, const std::function<void()> &onReady = {});

// The closing step: the activity log gets the logout entry (kind 2) when an operator is logged in.
// Returns false when the entry could not be written (the reason has been shown).
bool runLogout(fdb::Database &db);

// The windows of operators and login for the window gallery, built without user input on the
// data module's current facility: the login window and, with a session, the operator window (on a
// sample operator) and the operators page. The caller owns them (they are children of `parent`
// when given). The data module stays connected as it was.
QList<QWidget *> usersGalleryWindows(FacilitySession *session, QWidget *parent = nullptr);
