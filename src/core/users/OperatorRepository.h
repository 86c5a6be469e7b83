#pragma once

#include "TGroupOperatorRight.h"
#include "TUzytkownik.h"

#include <QList>
#include <QString>

namespace fdb {
class Transaction;
}

// One row of UZYTKOWNICY as the operators page edits it.
struct OperatorRecord
{
    int IDUZYTKOWNIKA = 0;
    QString NAZWISKO;
    QString HASLO;
    QString PRAWA;
    int USUNIETY = 0;

    // The operator object of the row (name, stored password, key, rights laid over all held).
    TUzytkownik toUser() const;
    bool operator==(const OperatorRecord &) const = default;
};

// One group of children in the operator window's lists.
struct GroupChoice
{
    QString NAZWAGRUPY;
    TGroupOperatorRight Right;
    bool Checked = false;
};

// The operators and their group assignments, read and written in one transaction that the
// caller (the settings window) commits or rolls back. Every method throws fdb::DbError.
// Operators are never deleted physically, only marked.
class OperatorRepository
{
public:
    explicit OperatorRepository(fdb::Transaction &tr) : m_tr(tr) { }

    static inline const QString ListSql = QStringLiteral(
        "SELECT U.IDUZYTKOWNIKA, U.NAZWISKO, U.HASLO, U.PRAWA, U.USUNIETY FROM UZYTKOWNICY U "
        "WHERE U.USUNIETY = 0");

    // The operators not marked deleted, in the order the database gives them.
    QList<OperatorRecord> list();
    // One row by key, deleted or not; false when there is none.
    bool read(int id, OperatorRecord *out);
    // A new row, not yet stored: its key is drawn from the generator now, so group assignments
    // made before the row is stored already refer to it; it starts with the given rights string.
    // A key some row already has (a generator left behind) is never handed out.
    OperatorRecord append(const QString &rights);
    // Stores a row made by append(); an existing key fails instead of overwriting that operator.
    void insert(const OperatorRecord &row);
    // Stores the name, password and rights of an existing row.
    void update(const OperatorRecord &row);
    // Marks the operator deleted (USUNIETY = 1).
    void markDeleted(int id);

    // The groups with USUNIETA = 0 (archived = false) or 1, by name, each checked when assigned
    // to the operator.
    QList<GroupChoice> groups(int userId, bool archived);
    // For each choice: an assignment that exists and is now unchecked is deleted, one that does not
    // exist and is now checked is inserted.
    void saveGroups(const QList<GroupChoice> &choices);

    fdb::Transaction &Transaction() const { return m_tr; }

private:
    fdb::Transaction &m_tr;
};

// What the operator window asks on OK.
struct OperatorEditInput
{
    QString Name;
    bool ChangePassword = false;
    QString NewPassword;
    QString RepeatPassword;
    QString CurrentPassword; // "dotychczasowe hasło"
};

namespace OperatorEdit {

// The first message that keeps the operator window open, or empty when the change can be stored.
// `storedPassword` is the row's HASLO as it was read; `current` is the logged-in operator.
QString Validate(const OperatorEditInput &input, const QString &storedPassword, const TUzytkownik &current);

// Writes name, password (when changed; an empty new password removes it) and rights into the row.
void apply(OperatorRecord &row, const OperatorEditInput &input, const QString &rights);

QString emptyNameMessage();
QString passwordsDifferMessage();
QString currentPasswordMessage(const QString &operatorName);

} // namespace OperatorEdit

// The operators page's rules.
namespace OperatorsPage {

bool canAdd(const TUzytkownik &current);
// `row` null: no current row.
bool canEdit(const OperatorRecord *row, const TUzytkownik &current);
bool canDelete(const OperatorRecord *row, int rowCount, const TUzytkownik &current);

QString onlyOperatorMessage();
QString deleteQuestion(const QString &operatorName);
QString deleteCaption();

} // namespace OperatorsPage
