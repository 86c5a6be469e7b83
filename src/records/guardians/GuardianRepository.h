#pragma once

#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TUzytkownik;

namespace fdb {
class Transaction;
}

// A person of a guardian account (OPIEKUNOWIEDETAIL): a parent, or someone only authorised to
// bring and collect the children (not a legal guardian).
struct GuardianPersonRecord
{
    int idOpiekunaDetail = 0; // 0 until it is saved
    int idOpiekuna = 0;
    QString nazwisko;
    QString imie;
    QString nazwiskoImie; // derived by the database; read only
    QString telefon;
    QString mail;
    bool opiekunDomyslny = false;
    bool opiekunPrawny = true;
    QString ulica;
    QString kodPocztowy;
    QString poczta;
    int typDowodu = 0; // TYPYDOKUMENTOWTOZSAMOSCI; 0: none
    QString seriaDowodu;
    QString numerDowodu;
    QString zwrotGrzecznosciowy;
    QString uwagi;

    bool operator==(const GuardianPersonRecord &) const = default;
};

// Which balance the list's sign filter looks at.
enum class GuardianBalanceKind {
    BiezacyMiesiac, // the ledger of the settlement month
    Ogolne, // the whole history (or the range), carry-overs included
    OgolneBezPrzeniesien, // the same without the month carry-overs
};

enum class GuardianBalanceSign {
    Ujemne,
    Dodatnie,
    Niezerowe,
    Zerowe,
};

struct GuardianListFilter
{
    bool archiwum = false; // the archive (not removed for good) instead of the active accounts
    // Only the accounts whose balance of this kind has this sign.
    std::optional<std::pair<GuardianBalanceKind, GuardianBalanceSign>> saldo;
    // The settlement month, for the "Saldo" column.
    QDate odDaty;
    QDate doDaty;
    // The range of the general balances; invalid dates: the whole history.
    QDate odDatySalda;
    QDate doDatySalda;
    int idOpiekuna = 0; // above 0: this account only
};

// One row of the guardians list: the account with its main person and balances.
struct GuardianListItem
{
    int idOpiekuna = 0;
    bool usuniety = false;
    QString notatka;
    QString nazwisko; // of the main person
    QString imie;
    QString nazwiskoOpiekuna; // the main person's surname and first name
    QString inniOpiekunowie;
    QString wszyscyOpiekunowie;
    QString uwagi;
    QString mail;
    QString rachunkiBankowe;
    Money saldo; // the settlement month
    Money pozostaleZaliczki;
    Money saldoOgolne;
    Money saldoOgolneBezPrzeniesien;
    int liczbaDzieci = 0;
    QString dzieci;
};

// A child of the account as its children tab lists it, with the group and teachers of today.
struct GuardianChildItem
{
    int idDziecka = 0;
    QString nazwiskoImie;
    QString nazwaGrupy;
    QString nazwiskaWychowawcow;
};

// A bank account number of a guardian (RACHUNKI).
struct GuardianBankAccount
{
    int idRachunku = 0;
    int idOpiekuna = 0;
    QString nrRachunku;
    QString rawIban; // normalised by the database
};

// Guardian accounts, their persons, children and bank numbers, in the caller's transaction.
// Throws fdb::DbError for what the database refuses and RecordRefusedError (Polish text) for what
// the rules refuse; nothing is written when it throws.
//
// Every account has exactly one main person once it has any person: marking a person main clears
// the mark on the others, and deleting or unmarking the main person makes another one main (a legal
// guardian first), or is refused when no other person is left.
class GuardianRepository
{
public:
    explicit GuardianRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // The accounts of the list, one row each (also when its data hold two main persons), ordered by
    // the main person's name.
    QList<GuardianListItem> list(const GuardianListFilter &filter) const;

    // A new active account; its key.
    int createAccount(const QString &notatka = {});
    bool exists(int idOpiekuna) const;
    QString notatka(int idOpiekuna) const;
    // Writes the short note (up to 80 characters) only when it differs from the stored one, so an
    // unchanged account's row is never written (and never waits on another workstation's lock).
    void setNotatka(int idOpiekuna, const QString &notatka);
    // To the archive: its children lose the guardian.
    void archive(int idOpiekuna);
    // Back from the archive; the children are not given back.
    void restore(int idOpiekuna);
    // Removed for good: the row stays, marked, and is never listed again.
    void removePermanently(int idOpiekuna);

    // --- persons ---
    // The account's persons, the main one first, then by name.
    QList<GuardianPersonRecord> persons(int idOpiekuna) const;
    std::optional<GuardianPersonRecord> person(int idOpiekunaDetail) const;
    // Inserts (no key) or updates a person and keeps one main person per account: the first person
    // of an account is its main one whatever was asked. Refuses a person without surname and name.
    int savePerson(GuardianPersonRecord &person);
    void removePerson(int idOpiekunaDetail);

    // --- children ---
    QList<GuardianChildItem> children(int idOpiekuna, const QDate &day) const;
    void assignChild(int idOpiekuna, int idDziecka);
    // The child stays in the records without a guardian; needs
    // ur_KartotekaOpiekunow_DzieciDodawanieIEdycja of `op`.
    void detachChild(int idDziecka, const TUzytkownik &op);

    // --- bank account numbers ---
    QList<GuardianBankAccount> bankAccounts(int idOpiekuna) const;
    // False (nothing written) when the number, normalised, is already stored for any guardian.
    bool addBankAccount(int idOpiekuna, const QString &nrRachunku);
    // False (nothing written) when the new number is another stored number; the same number
    // (normalised) is accepted.
    bool updateBankAccount(int idRachunku, int idOpiekuna, const QString &nrRachunku);
    void removeBankAccount(int idRachunku);

private:
    void ensureMainPerson(int idOpiekuna, int except);
    int accountOfPerson(int idOpiekunaDetail) const;

    fdb::Transaction &m_tr;
};

// Guardian account numbers: the normalised form and the uniqueness over every guardian.
namespace GuardianBankNumbers {
// Longer input is cut to this before it is stored or tested.
constexpr int MaxLength = 40;
// Every "-", every space and every "PL" (any letter case) removed from the first 40 characters.
QString normalized(const QString &number);
// No stored number has the same normalised form.
bool isFree(fdb::Transaction &tr, const QString &number);
} // namespace GuardianBankNumbers
