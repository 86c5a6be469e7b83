#pragma once

#include "TUzytkownik.h"
#include "core/facility/TBazaDanych.h"

#include <QList>
#include <QString>
#include <QVector>
#include <functional>

class TDM;

namespace fdb {
class Transaction;
}

// The login's steps without the window: which facilities are offered, which operators a facility
// has, and what OK does. The login window shows them; the command-line program uses
// loginOperator().
//
// The data module's connection is opened to list a facility's operators and closed again; from a
// successful accept() on it stays open on the chosen facility.
class LoginSession
{
public:
    enum class Outcome {
        LoggedIn,
        NoOperator, // nobody chosen
        WrongPassword, // "Podane hasło jest nieprawidłowe"
        UnreadablePassword, // the stored value cannot be read: nobody gets in with it
        FacilityFailed, // the facility could not be opened (message shown or in *message)
    };

    // What later parts of the program plug in.
    struct Hooks
    {
        // The connection wizard, shown when there is no facility list and no default database.
        // Returns true when it left a facility in the list.
        std::function<bool()> connectionWizard;
        // Run after the facility has been opened for work (the working-week settings).
        std::function<void()> facilityOpened;
    };
    static Hooks &hooks();

    LoginSession(TDM &dm, const QString &listFile, const QString &databasesFolder);

    // When the facility list file does not exist: the default database (FEDMIR.FDB in the
    // databases folder) is entered as the default facility when it exists; otherwise the
    // connection wizard runs, or, without one, the default facility is entered and its database
    // created. Returns false when nothing could be offered (the reason has been shown).
    bool prepareFacilityList();
    // Reads the list; the facility used last is preselected, else the first. Throws
    // FacilityListError for a damaged file.
    void loadFacilities();
    const QVector<TBazaDanych> &facilities() const { return m_facilities; }
    int preselectedFacility() const { return m_preselected; }

    // Connects to the facility, reads its operators and disconnects. Returns the data module's
    // error text (empty on success); on failure no operators are offered.
    QString chooseFacility(int index);
    int chosenFacility() const { return m_chosenFacility; }
    // "path" or "host:path" as the login window shows it.
    static QString facilityLocation(const TBazaDanych &facility);

    const QList<TUzytkownik> &operators() const { return m_operators; }
    // The operator logged in last on this computer, when the facility has them; else -1.
    int preselectedOperator() const { return m_preselectedOperator; }

    // OK: the password check, the facility opened for work (data version checked and updated),
    // the facility and operator remembered, the operator made current. Whether a password is
    // asked for follows from the chosen operator itself, never from the state of a control.
    Outcome accept(int operatorIndex, const QString &typed, QString *message);

    static QString wrongPasswordMessage();
    static QString noOperatorMessage();

private:
    TDM &m_dm;
    QString m_listFile;
    QString m_databasesFolder;
    QVector<TBazaDanych> m_facilities;
    int m_preselected = -1;
    int m_chosenFacility = -1;
    QList<TUzytkownik> m_operators;
    int m_preselectedOperator = -1;
};

namespace Login {

// The operators not marked deleted ("SELECT * FROM UZYTKOWNICY WHERE USUNIETY = 0"), each with
// its rights laid over all held when the result has PRAWA. Throws fdb::DbError.
QList<TUzytkownik> loadOperators(fdb::Transaction &tr);

// The password field is offered exactly when the operator has a stored password.
bool passwordFieldEnabled(const TUzytkownik &op);

enum class PasswordCheck {
    Accepted,
    Wrong,
    Unreadable
};
// The login's comparison (letter case ignored). An operator without a password passes whatever
// was typed (the window offers no field for it).
PasswordCheck checkPassword(const TUzytkownik &op, const QString &typed);

// After a successful login: a password still kept in the old enciphered form is stored as a hash
// (and `op` gets the new form). Needs the data module's connection. Throws fdb::DbError.
void upgradeStoredPassword(TUzytkownik &op);

// Makes `op` the current operator: copied into currentUser() with its own groups, named in
// contextUser(), and stored as the operator logged in last on this computer. Needs the data
// module's connection. Throws fdb::DbError.
void makeCurrent(const TUzytkownik &op);

// Back to nobody: key 0, every right, no own groups.
void resetCurrent();

} // namespace Login

// For the command-line program: finds the operator by name among those not deleted (the main
// operator, key 1, when the name is empty), checks the password as the login window does and
// upgrades an old stored form. Returns the error text, empty on success with the operator (and
// its own groups) in *out. Needs the data module connected to the facility. It does not make the
// operator current: call Login::makeCurrent(*out) (and write ActivityLog kind 1 if wanted).
QString loginOperator(const QString &name, const QString &password, TUzytkownik *out);
