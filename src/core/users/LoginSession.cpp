/*
 * Takes a user from the choice of a facility to being the current operator, and offers the same
 * password check to a caller without a window. A session runs in order: prepareFacilityList(),
 * loadFacilities(), chooseFacility(), accept(), each relying on the file or the members left by
 * the step before. chooseFacility() connects only long enough to copy the operators, so accept()
 * checks the password against that copy and then opens the facility again for work.
 * loginOperator() expects an open connection and uses the same Login functions, but leaves the
 * current operator alone.
 */
#include "LoginSession.h"

#include "PasswordStore.h"
#include "TkxCrypt.h"
#include "core/Messages.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilityChoice.h"
#include "core/facility/FacilityList.h"
#include "core/facility/TDM.h"
#include "core/settings/ContextUser.h"
#include "core/settings/TKonfiguracja.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcLogin, "fedmir.login")

const QString DefaultDatabaseFile = QStringLiteral("FEDMIR.FDB");

} // namespace

// --- rules shared by the window and the command-line program -------------------------------------

namespace Login {

QList<TUzytkownik> loadOperators(fdb::Transaction &tr)
{
    tr.startIfNeeded();
    fdb::Query q(tr, QStringLiteral("SELECT * FROM UZYTKOWNICY WHERE USUNIETY = 0"));
    q.execute();
    // PRAWA may be absent, because chooseFacility() reads the operators before accept() has the
    // data version checked. SELECT * still works on such a database, where naming the column would
    // fail; the operator then keeps the rights a new TUzytkownik starts with.
    const bool hasRights = q.fieldIndex(QStringLiteral("PRAWA")) >= 0;
    QList<TUzytkownik> operators;
    for (; !q.eof(); q.next()) {
        TUzytkownik u;
        u.setUserName(q.field(QStringLiteral("NAZWISKO")).asString());
        u.setUserPassword(q.field(QStringLiteral("HASLO")).asString());
        u.setUserId(q.field(QStringLiteral("IDUZYTKOWNIKA")).asInt());
        if (hasRights)
            u.setRights(q.field(QStringLiteral("PRAWA")).asString());
        operators.append(u);
    }
    return operators;
}

bool passwordFieldEnabled(const TUzytkownik &op)
{
    return !op.UserPassword().isEmpty();
}

PasswordCheck checkPassword(const TUzytkownik &op, const QString &typed)
{
    if (!passwordFieldEnabled(op))
        return PasswordCheck::Accepted;
    switch (PasswordStore::verifyIgnoringCase(op.UserPassword(), typed)) {
    case PasswordStore::Result::Match:
        return PasswordCheck::Accepted;
    case PasswordStore::Result::Mismatch:
        return PasswordCheck::Wrong;
    case PasswordStore::Result::Unreadable:
        // Kept apart from Wrong so that callers can say the stored value is at fault, not the
        // typing.
        break;
    }
    return PasswordCheck::Unreadable;
}

void upgradeStoredPassword(TUzytkownik &op)
{
    const QString old = op.UserPassword();
    // Anything but the old form is left alone, so a later login does not hash a hash.
    if (PasswordStore::formOf(old) != PasswordStore::Form::Legacy)
        return;
    QString plain;
    if (!TkxCrypt().tryDecodeString(old, &plain) || plain.isEmpty())
        return;
    // The deciphered text keeps the letter case it was set with, whatever case was typed now.
    const QString stored = PasswordStore::hash(plain);
    TDM *dm = TDM::instance();
    if (!dm)
        return;
    fdb::Transaction tr(dm->DB());
    tr.start();
    // The old value in the WHERE clause makes the update miss when the password was changed in the
    // meantime: no row is affected and the newer password survives.
    fdb::Query q(tr,
                 QStringLiteral("UPDATE UZYTKOWNICY SET HASLO = :NOWE WHERE IDUZYTKOWNIKA = :IDUZYTKOWNIKA "
                                "AND HASLO = :STARE"));
    q.param(QStringLiteral("NOWE")).setString(stored);
    q.param(QStringLiteral("IDUZYTKOWNIKA")).setInt(op.UserID());
    q.param(QStringLiteral("STARE")).setString(old);
    q.execute();
    const bool changed = q.rowsAffected() > 0;
    q.close();
    tr.commit();
    // The operator takes the new form only after the commit, and only if the row was really
    // changed, so the object does not run ahead of the database.
    if (changed)
        op.setUserPassword(stored);
}

void makeCurrent(const TUzytkownik &op)
{
    TDM *dm = TDM::instance();
    if (!dm || !dm->polaczony())
        throw fdb::DbError(QStringLiteral("Brak połączenia z bazą danych placówki."));
    // The own groups are read first, so a failure leaves the current operator as it was.
    TUzytkownik chosen;
    chosen.Assign(op);
    fdb::Transaction tr(dm->DB());
    chosen.ReadOwnGroups(tr);
    tr.commit();
    // The remembered key is also written only after the group read succeeded, so a failed attempt
    // does not change who is preselected next time.
    Configuration().setOstatnioZalogowanyUzytkownik(op.UserID());
    TUzytkownik &current = currentUser();
    current.Assign(chosen);
    current.setOwnGroups(chosen.OwnGroups());
}

void resetCurrent()
{
    currentUser() = TUzytkownik();
}

} // namespace Login

// Database errors raised while listing operators or reading groups become the returned text
// instead of leaving as exceptions. *out is written last, so on an error the caller's object stays
// untouched.
QString loginOperator(const QString &name, const QString &password, TUzytkownik *out)
{
    TDM *dm = TDM::instance();
    if (!dm || !dm->polaczony())
        return QStringLiteral("Brak połączenia z bazą danych placówki.");
    try {
        QList<TUzytkownik> operators;
        {
            fdb::Transaction tr(dm->DB());
            operators = Login::loadOperators(tr);
            tr.commit();
        }
        const TUzytkownik *found = nullptr;
        for (const TUzytkownik &u : std::as_const(operators)) {
            // A name must match exactly, letter case included, and the first match wins.
            if (name.isEmpty() ? u.UserID() == 1 : u.UserName() == name) {
                found = &u;
                break;
            }
        }
        if (!found)
            return name.isEmpty() ? QStringLiteral("Placówka nie ma operatora głównego.")
                                  : QStringLiteral("Nie ma operatora \"") + name + QStringLiteral("\".");
        TUzytkownik op = *found;
        switch (Login::checkPassword(op, password)) {
        case Login::PasswordCheck::Accepted:
            break;
        case Login::PasswordCheck::Wrong:
            return LoginSession::wrongPasswordMessage();
        case Login::PasswordCheck::Unreadable:
            return PasswordStore::unreadableMessage(op.UserName());
        }
        // A failure here is only logged: the password has already been accepted, and keeping the
        // old form does not stop the login.
        try {
            Login::upgradeStoredPassword(op);
        } catch (const fdb::DbError &e) {
            qCWarning(lcLogin) << "the stored password stays in the old form:" << e.message();
        }
        fdb::Transaction tr(dm->DB());
        op.ReadOwnGroups(tr);
        tr.commit();
        if (out)
            *out = op;
        return {};
    } catch (const fdb::DbError &e) {
        return e.message();
    }
}

// --- the login window's steps -----------------------------------------------------------------------

LoginSession::Hooks &LoginSession::hooks()
{
    // One set serves the whole process. A hook has to be assigned before prepareFacilityList() or
    // accept() reaches it; an empty one is skipped.
    static Hooks h;
    return h;
}

// Only a reference to the data module is kept, so it must outlive the session.
LoginSession::LoginSession(TDM &dm, const QString &listFile, const QString &databasesFolder)
    : m_dm(dm), m_listFile(listFile), m_databasesFolder(databasesFolder)
{ }

QString LoginSession::wrongPasswordMessage()
{
    return QStringLiteral("Podane hasło jest nieprawidłowe");
}

QString LoginSession::noOperatorMessage()
{
    return QStringLiteral("Nie wybrano operatora. Wybierz operatora z listy.");
}

bool LoginSession::prepareFacilityList()
{
    if (QFileInfo::exists(m_listFile))
        return true;
    try {
        if (QFileInfo::exists(QDir(m_databasesFolder).filePath(DefaultDatabaseFile))) {
            FacilityChoice::ensureDefaultFacility(m_listFile, m_databasesFolder);
            return true;
        }
        if (hooks().connectionWizard)
            return hooks().connectionWizard();
        // No wizard in this build: enter the default facility and let the data-version check
        // create its database, as a new installation's first start does.
        FacilityChoice::ensureDefaultFacility(m_listFile, m_databasesFolder);
        const auto facility = FacilityChoice::facilityToOpen(m_listFile);
        if (!facility)
            return false;
        // The facility is opened here just to get its database created. The connection is closed
        // whatever the result, since chooseFacility() makes its own.
        QString error;
        const bool opened = m_dm.otworzPlacowkeDoPracy(*facility, &error);
        m_dm.OdlaczOdBazyDanych();
        if (!opened && !error.isEmpty())
            Messages::info(error);
        return opened;
    } catch (const FacilityListError &e) {
        Messages::info(e.message());
        return false;
    }
}

void LoginSession::loadFacilities()
{
    m_facilities = FacilityList::load(m_listFile);
    m_preselected = FacilityList::find(m_facilities, FacilityList::lastUsed(m_listFile));
    // A negative index means the facility used last is not in the list. With an empty list it
    // stays negative, so callers must expect that.
    if (m_preselected < 0 && !m_facilities.isEmpty())
        m_preselected = 0;
}

QString LoginSession::facilityLocation(const TBazaDanych &facility)
{
    if (facility.BazaZdalna)
        return facility.IPBazyDanych + QLatin1Char(':') + facility.PelnaNazwaPlikuBazyDanych;
    return facility.PelnaNazwaPlikuBazyDanych;
}

QString LoginSession::chooseFacility(int index)
{
    // Cleared before anything can fail, so operators of a facility chosen earlier cannot be
    // accepted for this one.
    m_operators.clear();
    m_preselectedOperator = -1;
    m_chosenFacility = -1;
    // An index out of range is not an error: the returned text is empty, as on success, but no
    // facility is chosen and no operators are offered.
    if (index < 0 || index >= m_facilities.size())
        return {};
    m_chosenFacility = index;
    const QString error = m_dm.PolaczZBazaDanych(m_facilities.at(index));
    if (!error.isEmpty())
        return error;
    try {
        fdb::Transaction tr(m_dm.DB());
        m_operators = Login::loadOperators(tr);
        tr.commit();
    } catch (const fdb::DbError &e) {
        m_dm.OdlaczOdBazyDanych();
        m_operators.clear();
        return QStringLiteral("Nie można odczytać listy operatorów placówki: ") + e.message();
    }
    const int last = Configuration().OstatnioZalogowanyUzytkownik();
    for (int i = 0; i < m_operators.size(); ++i)
        if (m_operators.at(i).UserID() == last)
            m_preselectedOperator = i;
    m_dm.OdlaczOdBazyDanych();
    return {};
}

// The order matters. The checks that need no connection come first, so a wrong password never
// opens the facility; the password upgrade and the group read come after the opening because both
// use its connection.
LoginSession::Outcome LoginSession::accept(int operatorIndex, const QString &typed, QString *message)
{
    auto say = [message](const QString &text) {
        if (message)
            *message = text;
    };
    say(QString());
    if (operatorIndex < 0 || operatorIndex >= m_operators.size()) {
        say(noOperatorMessage());
        return Outcome::NoOperator;
    }
    TUzytkownik chosen = m_operators.at(operatorIndex);
    switch (Login::checkPassword(chosen, typed)) {
    case Login::PasswordCheck::Accepted:
        break;
    case Login::PasswordCheck::Wrong:
        say(wrongPasswordMessage());
        return Outcome::WrongPassword;
    case Login::PasswordCheck::Unreadable:
        say(PasswordStore::unreadableMessage(chosen.UserName()));
        return Outcome::UnreadablePassword;
    }
    if (m_chosenFacility < 0 || m_chosenFacility >= m_facilities.size())
        return Outcome::FacilityFailed;
    const TBazaDanych facility = m_facilities.at(m_chosenFacility);

    // The data version is checked (and a local database updated) before the connection opens
    // for work; the data module tells the user why when it refuses.
    QString error;
    if (!m_dm.otworzPlacowkeDoPracy(facility, &error)) {
        say(error);
        return Outcome::FacilityFailed;
    }
    // Remembering the facility and upgrading the password are not needed for the login itself, so
    // a failure of either is logged and the login goes on.
    try {
        FacilityList::setLastUsed(m_listFile, facility.UUID);
    } catch (const FacilityListError &e) {
        qCWarning(lcLogin) << "the facility used last is not remembered:" << e.message();
    }
    try {
        Login::upgradeStoredPassword(chosen);
    } catch (const fdb::DbError &e) {
        qCWarning(lcLogin) << "the stored password stays in the old form:" << e.message();
    }
    // Runs with the facility open but before makeCurrent(), so a hook that reads currentUser()
    // does not see the new operator yet.
    if (hooks().facilityOpened)
        hooks().facilityOpened();
    try {
        Login::makeCurrent(chosen);
    } catch (const fdb::DbError &e) {
        // The facility is already open for work at this point and must be closed again, or a
        // failed login would leave its connection behind.
        m_dm.OdlaczOdBazyDanych();
        say(e.message());
        return Outcome::FacilityFailed;
    }
    return Outcome::LoggedIn;
}
