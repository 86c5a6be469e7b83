/*
 * Declares a list window over the fee categories and a picker built on the same window. The
 * anonymous function returns one declaration holding columns, key, order, texts and callbacks, and
 * the constructor only passes it to RecordList. Reads and deletes go through a
 * FeeCategoryRepository made for the transaction each callback receives; editing goes through
 * T_frmSlownikKategoriiOplatDodaj.
 */
#include "T_frmSlownikKategoriiOplat.h"

#include "FeePickers.h"
#include "T_frmSlownikKategoriiOplatDodaj.h"

namespace {

// The categories need no right of their own.
RecordListDeclaration<FeeCategoryRecord> kategorie()
{
    // Designated initialisers have to follow the order in which the struct declares its fields, so
    // new entries cannot be put just anywhere.
    return {
        .objectName = QStringLiteral("frmSlownikKategoriiOplat"),
        .title = QStringLiteral("Kategorie opłat"),
        .size = {460, 420},
        .gridName = QStringLiteral("grdKategorie"),
        .emptyText = QStringLiteral("<Nie zdefiniowano kategorii opłat>"),
        .columns = {{QStringLiteral("NAZWAKATEGORII"), QStringLiteral("Nazwa kategorii"),
                     GridColumnKind::Text, 320, &FeeCategoryRecord::nazwa}},
        .key = {QStringLiteral("IDKATEGORII"), &FeeCategoryRecord::idKategorii},
        .order = {QStringLiteral("NAZWAKATEGORII")},
        .searchColumn = QStringLiteral("NAZWAKATEGORII"),
        .list = [](fdb::Transaction &tr) { return FeeCategoryRepository(tr).list(); },
        .load = [](fdb::Transaction &tr, int key) { return FeeCategoryRepository(tr).load(key); },
        .editor = editorOf<T_frmSlownikKategoriiOplatDodaj>(),
        .rights = {},
        .deleteCaption = QStringLiteral("Usuwanie kategorii opłat"),
        .deleteQuestion =
            [](const FeeCategoryRecord &k) {
                // The name replaces %1: a category "Obiady" gives the question: Kategoria opłat
                // "Obiady" zostanie usunięta.
                return QStringLiteral(
                           "Kategoria opłat \"%1\" zostanie usunięta.\r\n\r\nNa pewno kontynuować?")
                    .arg(k.nazwa);
            },
        .remove = [](fdb::Transaction &tr, int key) { FeeCategoryRepository(tr).remove(key); },
    };
}

} // namespace

T_frmSlownikKategoriiOplat::T_frmSlownikKategoriiOplat(FacilitySession &session, QWidget *owner)
    : RecordList<FeeCategoryRecord>(session, owner, kategorie())
{ }

std::optional<int> pickFeeCategory(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    // The template argument makes the picker use this same window class, so a change to the list
    // shows in both.
    return pickFrom<T_frmSlownikKategoriiOplat>(parent, session, current);
}
