/*
 * Reads and writes operators and their group assignments, and holds the rules for editing and
 * deleting them. The repository's statements run in the transaction m_tr, started when needed, and
 * are not committed here, so the caller decides when changes take effect. A new record gets its
 * key from append(), its content from OperatorEdit::apply() and reaches the table through
 * insert(); an existing one comes from list() or read() and goes back through update(). The
 * OperatorsPage functions answer what the given operator may do; the repository does not consult
 * them, so callers ask first.
 */
#include "OperatorRepository.h"

#include "PasswordStore.h"
#include "core/db/Query.h"
#include "core/db/Transaction.h"

namespace {

// The query must stand on a row and have all five columns in its result.
OperatorRecord readRow(const fdb::Query &q)
{
    OperatorRecord r;
    r.IDUZYTKOWNIKA = q.field(QStringLiteral("IDUZYTKOWNIKA")).asInt();
    r.NAZWISKO = q.field(QStringLiteral("NAZWISKO")).asString();
    r.HASLO = q.field(QStringLiteral("HASLO")).asString();
    r.PRAWA = q.field(QStringLiteral("PRAWA")).asString();
    r.USUNIETY = q.field(QStringLiteral("USUNIETY")).asInt();
    return r;
}

} // namespace

// USUNIETY is not carried over, so the resulting user does not tell whether the operator is marked
// deleted.
TUzytkownik OperatorRecord::toUser() const
{
    TUzytkownik u;
    u.setUserName(NAZWISKO);
    u.setUserPassword(HASLO);
    u.setUserId(IDUZYTKOWNIKA);
    u.setRights(PRAWA);
    return u;
}

QList<OperatorRecord> OperatorRepository::list()
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr, ListSql);
    QList<OperatorRecord> rows;
    for (q.execute(); !q.eof(); q.next())
        rows.append(readRow(q));
    return rows;
}

bool OperatorRepository::read(int id, OperatorRecord *out)
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr,
                 QStringLiteral("SELECT U.IDUZYTKOWNIKA, U.NAZWISKO, U.HASLO, U.PRAWA, U.USUNIETY "
                                "FROM UZYTKOWNICY U WHERE U.IDUZYTKOWNIKA = :IDUZYTKOWNIKA"));
    q.param(QStringLiteral("IDUZYTKOWNIKA")).setInt(id);
    q.execute();
    // False means that no row has this key. An operator marked deleted is still found, since the
    // query does not filter on USUNIETY.
    if (q.eof())
        return false;
    if (out)
        *out = readRow(q);
    return true;
}

// Prepares a record in memory only; nothing is in the table until insert() is called. Generator
// values are not rolled back, so a record that is given up leaves a gap in the keys.
OperatorRecord OperatorRepository::append(const QString &rights)
{
    m_tr.startIfNeeded();
    fdb::Query next(m_tr, QStringLiteral("SELECT NEXT VALUE FOR GEN_UZYTKOWNICY_ID FROM RDB$DATABASE"));
    fdb::Query taken(m_tr,
                     QStringLiteral("SELECT COUNT(*) FROM UZYTKOWNICY WHERE IDUZYTKOWNIKA = :IDUZYTKOWNIKA"));
    OperatorRecord r;
    // The generator can lag behind keys already in the table. If it gives 7 and a row 7 exists,
    // the count is 1 and the loop asks for another value. Both queries are closed on each pass so
    // they can be executed again.
    for (;;) {
        next.execute();
        r.IDUZYTKOWNIKA = next.field(0).asInt();
        next.close();
        taken.param(QStringLiteral("IDUZYTKOWNIKA")).setInt(r.IDUZYTKOWNIKA);
        taken.execute();
        const bool used = taken.field(0).asInt() > 0;
        taken.close();
        if (!used)
            break;
    }
    r.PRAWA = rights;
    r.USUNIETY = 0;
    return r;
}

void OperatorRepository::insert(const OperatorRecord &row)
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr,
                 QStringLiteral("INSERT INTO UZYTKOWNICY (IDUZYTKOWNIKA, NAZWISKO, HASLO, PRAWA, USUNIETY) "
                                "VALUES (:IDUZYTKOWNIKA, :NAZWISKO, :HASLO, :PRAWA, :USUNIETY)"));
    q.param(QStringLiteral("IDUZYTKOWNIKA")).setInt(row.IDUZYTKOWNIKA);
    q.param(QStringLiteral("NAZWISKO")).setString(row.NAZWISKO);
    q.param(QStringLiteral("HASLO")).setString(row.HASLO);
    q.param(QStringLiteral("PRAWA")).setString(row.PRAWA);
    q.param(QStringLiteral("USUNIETY")).setInt(row.USUNIETY);
    q.execute();
}

// USUNIETY is left out, so saving an edited record neither deletes nor restores an operator. HASLO
// is written as it stands in the record, which must therefore hold the stored form, not typed
// text.
void OperatorRepository::update(const OperatorRecord &row)
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr,
                 QStringLiteral("UPDATE UZYTKOWNICY SET NAZWISKO = :NAZWISKO, HASLO = :HASLO, PRAWA = :PRAWA "
                                "WHERE IDUZYTKOWNIKA = :IDUZYTKOWNIKA"));
    q.param(QStringLiteral("IDUZYTKOWNIKA")).setInt(row.IDUZYTKOWNIKA);
    q.param(QStringLiteral("NAZWISKO")).setString(row.NAZWISKO);
    q.param(QStringLiteral("HASLO")).setString(row.HASLO);
    q.param(QStringLiteral("PRAWA")).setString(row.PRAWA);
    q.execute();
}

// The row stays and only its flag changes; Login::loadOperators() filters on that flag, so the
// operator is no longer offered at login.
void OperatorRepository::markDeleted(int id)
{
    m_tr.startIfNeeded();
    fdb::Query q(m_tr,
                 QStringLiteral("UPDATE UZYTKOWNICY SET USUNIETY = 1 WHERE IDUZYTKOWNIKA = :IDUZYTKOWNIKA"));
    q.param(QStringLiteral("IDUZYTKOWNIKA")).setInt(id);
    q.execute();
}

QList<GroupChoice> OperatorRepository::groups(int userId, bool archived)
{
    m_tr.startIfNeeded();
    // The operator's key belongs in the ON clause: in WHERE it would drop the groups the operator
    // is not assigned to, and these must be listed unchecked.
    fdb::Query q(
        m_tr,
        QStringLiteral(
            "SELECT G.NAZWAGRUPY, G.IDGRUPY, GP.IDGRUPYPRAWA FROM GRUPY G LEFT JOIN GRUPYPRAWA GP "
            "ON G.IDGRUPY = GP.IDGRUPY AND GP.IDUZYTKOWNIKA = :IDUZYTKOWNIKA WHERE G.USUNIETA = :USUNIETA "
            "ORDER BY G.NAZWAGRUPY"));
    q.param(QStringLiteral("IDUZYTKOWNIKA")).setInt(userId);
    q.param(QStringLiteral("USUNIETA")).setInt(archived ? 1 : 0);
    QList<GroupChoice> groups;
    for (q.execute(); !q.eof(); q.next()) {
        GroupChoice g;
        g.NAZWAGRUPY = q.field(QStringLiteral("NAZWAGRUPY")).asString();
        const int rightId = q.field(QStringLiteral("IDGRUPYPRAWA")).asInt();
        g.Right = TGroupOperatorRight(userId, q.field(QStringLiteral("IDGRUPY")).asInt(), rightId);
        // A group counts as assigned when its right has a key above 0: key 12 gives a checked
        // entry, key 0 an unchecked one.
        g.Checked = rightId > 0;
        groups.append(g);
    }
    return groups;
}

void OperatorRepository::saveGroups(const QList<GroupChoice> &choices)
{
    // Only differences are written: an assigned group now unchecked loses its right, an unassigned
    // one now checked gains it. The loop works on copies, so the caller's list keeps its old
    // assignments and should be read again with groups() before another save.
    for (GroupChoice c : choices) {
        if (c.Right.isAssigned() && !c.Checked)
            c.Right.RemoveRight(m_tr);
        else if (!c.Right.isAssigned() && c.Checked)
            c.Right.SetRight(m_tr);
    }
}

// --- the operator window's OK --------------------------------------------------------------------

namespace OperatorEdit {

QString emptyNameMessage()
{
    return QStringLiteral("Nazwa operatora nie może być pusta");
}

QString passwordsDifferMessage()
{
    return QStringLiteral(
        "Nowe hasło i powtórzenie nowego hasła są różne. Popraw nowe hasło i uważnie wpisz jego "
        "powtórzenie.");
}

QString currentPasswordMessage(const QString &operatorName)
{
    return QStringLiteral("Aby zapamiętać zmiany musisz podać obecne hasło operatora \"") + operatorName
        + QLatin1Char('"');
}

// Returns the first problem found, or an empty text when the input can be saved. Holders of the
// right named below skip the current password; for the others the comparison is exact, unlike at
// login, where letter case is ignored.
QString Validate(const OperatorEditInput &input, const QString &storedPassword, const TUzytkownik &current)
{
    if (input.Name.trimmed().isEmpty())
        return emptyNameMessage();
    if (input.ChangePassword && input.NewPassword != input.RepeatPassword)
        return passwordsDifferMessage();
    // Every change of an operator needs that operator's current password, typed exactly; a
    // stored value that cannot be read never matches.
    if (current.HaveNoRight(TRights::ur_ZmianaDanychUzytkownikaBezZnajomosciPoprzedniegoHasla)
        && PasswordStore::verifyExact(storedPassword, input.CurrentPassword) != PasswordStore::Result::Match)
        return currentPasswordMessage(input.Name);
    return {};
}

// Expects input that has passed Validate(), as the two new passwords are not compared again.
// Without ChangePassword the stored value stays as it was.
void apply(OperatorRecord &row, const OperatorEditInput &input, const QString &rights)
{
    row.NAZWISKO = input.Name;
    if (input.ChangePassword)
        row.HASLO = PasswordStore::hash(input.NewPassword);
    row.PRAWA = rights;
}

} // namespace OperatorEdit

// --- the operators page ----------------------------------------------------------------------------

namespace OperatorsPage {

bool canAdd(const TUzytkownik &current)
{
    return current.HaveRight(TRights::ur_DodawanieUzytkownikow);
}

// A null row means there is nothing to edit. Without the right to add operators, only one's own
// row can be edited.
bool canEdit(const OperatorRecord *row, const TUzytkownik &current)
{
    return row
        && (current.HaveRight(TRights::ur_DodawanieUzytkownikow) || row->IDUZYTKOWNIKA == current.UserID());
}

// The operator with key 1 can never be deleted, because loginOperator() falls back on it when no
// name is given. The last remaining row is also kept: a rowCount of 1 gives false whatever the
// rights.
bool canDelete(const OperatorRecord *row, int rowCount, const TUzytkownik &current)
{
    return row && row->IDUZYTKOWNIKA != 1 && current.HaveRight(TRights::ur_UsuwanieUzytkownikow)
        && rowCount > 1;
}

QString onlyOperatorMessage()
{
    return QStringLiteral("Jedynego operatora nie można usunąć");
}

QString deleteQuestion(const QString &operatorName)
{
    return QStringLiteral("Na pewno usunąć operatora \"") + operatorName + QStringLiteral("\"?");
}

QString deleteCaption()
{
    return QStringLiteral("Usuwanie operatora");
}

} // namespace OperatorsPage
