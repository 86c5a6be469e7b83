#pragma once

#include "core/Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace fdb {
class Transaction;
}

// A fee type of the facility's price list (TYPYOPLAT). The codes are kept as the table holds
// them; FeeTypes below names them and says which combinations are allowed.
struct FeeTypeRecord
{
    int idTypuOplaty = 0; // 0 until it is saved
    QString symbol; // SYMBOLTYPUOPLATY, seen by the operator only
    QString nazwa; // NAZWATYPUOPLATY, seen by guardians
    QString nazwaZwrotu;
    int rodzaj = 0; // RODZAJOPLATY: 0 fee, 1 meal, 2 refund only
    int dzienPlatnosci = 20;
    bool platneZGory = true;
    int sposobNaliczania = 0; // 0 monthly, 1 daily, 2 hourly
    int sposobZwrotu = 0; // 0-5
    bool zwrotPlatnyZGory = false;
    std::optional<Money> domyslnaKwotaOplaty;
    std::optional<Money> domyslnaKwotaZwrotu;
    std::optional<Money> domyslnyProcentZwrotu;
    bool oplataDomyslna = true;
    QString komentarz;
    int idKategorii = 0; // 0: none chosen
    int idKategoriiZwrotu = 0;
    int idRachunku = 0; // 0: the facility's default account
    bool usuniety = false;
    QString nrKonta; // of the chosen account, as the list shows it (read only)

    // A new type of a kind with the defaults the list gives it: monthly (daily for a meal), paid in
    // advance on the 20th, refunds in the next month, 100 % refund, the facility's default fee.
    static FeeTypeRecord nowy(int rodzaj);

    bool operator==(const FeeTypeRecord &) const = default;
};

namespace FeeTypes {

enum Rodzaj {
    Oplata = 0,
    Posilek = 1,
    Zwrot = 2
};
enum Naliczanie {
    Miesieczny = 0,
    Dzienny = 1,
    Godzinowy = 2
};

// "opłata", "posiłek", "zwrot" (the list's column); empty for an unknown kind.
QString nazwaRodzaju(int rodzaj);
// "Zwykła opłata", "Posiłek", "Zwrot" (the dialog's label).
QString opisRodzaju(int rodzaj);
// "Miesięczny", "Dzienny", "Godzinowy".
QString nazwaNaliczania(int sposobNaliczania);
// The names of the refund methods 0-5 as the list "Sposób zwrotu/dopłaty" shows them.
QString nazwaZwrotu(int sposobZwrotu);
// The read-only explanations under the two lists.
QString objasnienieNaliczania(int sposobNaliczania);
QString objasnienieZwrotu(int sposobZwrotu);

// The charging methods a kind offers (a meal is never hourly) and the refund methods its list
// holds (a meal has no hourly refund).
QList<int> sposobyNaliczania(int rodzaj);
QList<int> sposobyZwrotu(int rodzaj);
// The refund methods valid with a charging method: 0-4 for monthly and daily, 0 and 5 for
// hourly whether it is paid in advance or in arrears.
QList<int> dozwoloneZwroty(int sposobNaliczania);
// The refund default is a percentage for methods 1, 3 and 5, an amount for 2 and 4, none for 0.
bool zwrotProcentowy(int sposobZwrotu);

// The message shown when the refund method does not go with the charging method; none when it
// does.
std::optional<QString> bladZgodnosci(int sposobNaliczania, int sposobZwrotu, bool platneZGory);
// Whether the kind shows the tab "Opłata" (a refund-only type has no charge).
bool maZakladkeOplaty(int rodzaj);
// The categories still missing, each text followed by a line break; empty when there are none.
// The fee category is asked for only when the kind shows the fee tab.
QString brakujaceKategorie(const FeeTypeRecord &typ);

} // namespace FeeTypes

// The fee types in the caller's transaction. Throws fdb::DbError for what the database refuses,
// RecordRefusedError / RecordInUseError (Polish texts) for what the rules refuse; nothing is
// written when it throws.
class FeeTypeRepository
{
public:
    explicit FeeTypeRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // The active types by name, each with its account number.
    QList<FeeTypeRecord> list() const;
    // The active types and, when given, the one assigned now even if it was deleted, ordered by
    // symbol and name (the choice of the fee window).
    QList<FeeTypeRecord> choice(int includeId = 0) const;
    std::optional<FeeTypeRecord> load(int idTypuOplaty) const;
    // Inserts a type without a key (key from the generator, set in `typ`), updates one with a key.
    // Refused: a refund method the charging method does not allow (the compatibility message),
    // a missing category.
    int save(FeeTypeRecord &typ);
    // Deletes a type no child's fee uses; a used one is refused naming what uses it.
    void remove(int idTypuOplaty);
    QStringList usedBy(int idTypuOplaty) const;

private:
    fdb::Transaction &m_tr;
};

// A fee category (TYPYOPLATKATEGORIE).
struct FeeCategoryRecord
{
    int idKategorii = 0;
    QString nazwa;
    int znak = 1; // 1 added to the report's total, -1 subtracted

    bool operator==(const FeeCategoryRecord &) const = default;
};

class FeeCategoryRepository
{
public:
    explicit FeeCategoryRepository(fdb::Transaction &tr) : m_tr(tr) { }

    // All categories by name.
    QList<FeeCategoryRecord> list() const;
    std::optional<FeeCategoryRecord> load(int idKategorii) const;
    // An empty name is refused: "Nazwa kategorii opłat nie może być pusta.".
    int save(FeeCategoryRecord &kategoria);
    // Deletes a category no fee type, activity or ledger entry uses; a used one is refused
    // naming what uses it.
    void remove(int idKategorii);
    QStringList usedBy(int idKategorii) const;

private:
    fdb::Transaction &m_tr;
};
