#pragma once

#include "KodyOplat.h"
#include "core/Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace fdb {
class Transaction;
}

// A fee type of the facility's price list (TYPYOPLAT). Its codes are decoded once, when the row
// is read (KodyOplat); FeeTypes below names them and says which combinations are allowed.
struct FeeTypeRecord
{
    int idTypuOplaty = 0; // 0 until it is saved
    QString symbol; // SYMBOLTYPUOPLATY, seen by the operator only
    QString nazwa; // NAZWATYPUOPLATY, seen by guardians
    QString nazwaZwrotu;
    RodzajOplaty rodzaj = RodzajOplaty::Oplata;
    int dzienPlatnosci = 20;
    bool platneZGory = true;
    SposobNaliczania sposobNaliczania = SposobNaliczania::Miesieczny;
    SposobZwrotu sposobZwrotu = SposobZwrotu::Brak;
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
    static FeeTypeRecord nowy(RodzajOplaty rodzaj);

    bool operator==(const FeeTypeRecord &) const = default;
};

namespace FeeTypes {

// "opłata", "posiłek", "zwrot" (the list's column).
QString nazwaRodzaju(RodzajOplaty rodzaj);
// "Zwykła opłata", "Posiłek", "Zwrot" (the dialog's label).
QString opisRodzaju(RodzajOplaty rodzaj);
// "Miesięczny", "Dzienny", "Godzinowy".
QString nazwaNaliczania(SposobNaliczania sposob);
// The names of the refund methods as the list "Sposób zwrotu/dopłaty" shows them.
QString nazwaZwrotu(SposobZwrotu sposob);
// The read-only explanations under the two lists.
QString objasnienieNaliczania(SposobNaliczania sposob);
QString objasnienieZwrotu(SposobZwrotu sposob);

// The charging methods a kind offers (a meal is never hourly) and the refund methods its list
// holds (a meal has no hourly refund).
QList<SposobNaliczania> sposobyNaliczania(RodzajOplaty rodzaj);
QList<SposobZwrotu> sposobyZwrotu(RodzajOplaty rodzaj);
// The refund methods valid with a charging method: all but the hourly one for monthly and daily,
// none and the hourly one for hourly, whether it is paid in advance or in arrears.
QList<SposobZwrotu> dozwoloneZwroty(SposobNaliczania sposob);
// The refund default is a percentage for methods 1, 3 and 5, an amount for 2 and 4, none for 0.
bool zwrotProcentowy(SposobZwrotu sposob);

// The message shown when the refund method does not go with the charging method; none when it
// does.
std::optional<QString> bladZgodnosci(SposobNaliczania naliczanie, SposobZwrotu zwrot, bool platneZGory);
// Whether the kind shows the tab "Opłata" (a refund-only type has no charge).
bool maZakladkeOplaty(RodzajOplaty rodzaj);
// The categories still missing, each text followed by a line break; empty when there are none.
// The fee category is asked for only when the kind shows the fee tab.
QString brakujaceKategorie(const FeeTypeRecord &typ);

} // namespace FeeTypes

// The fee types in the caller's transaction. Throws fdb::DbError for what the database refuses,
// RecordRefusedError (Polish text) for what the rules refuse and NieznanyKodError for a row with
// a code the program does not know; nothing is written when it throws.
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
    // Deletes a type as the list does: it is marked (USUNIETY = 1) and leaves the lists and
    // pickers; the children's fees of the type stay and the calculation goes on charging them.
    void remove(int idTypuOplaty);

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
