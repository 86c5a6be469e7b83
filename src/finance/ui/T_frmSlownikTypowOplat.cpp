/*
 * Lists the fee types and serves as the fee type picker, with two commands beyond a plain record
 * list. Adding is overridden so that the kind is chosen before the editor opens, because the
 * editor takes the kind in its constructor and has no control to change it. The "Eksploatacja"
 * button carries a menu that gives the current type to children. Both commands check their right
 * before they do anything, and the menu action also follows the current row through
 * afterUpdateActions.
 */
#include "T_frmSlownikTypowOplat.h"

#include "BulkFeeAssignment.h"
#include "FeePickers.h"
#include "T_frmSlownikTypowOplatDodaj.h"
#include "T_frmSlownikTypowOplatWyborTypuOplaty.h"
#include "core/users/TUzytkownik.h"

#include <QMenu>
#include <QPushButton>

namespace {

// Columns marked Hidden are still declared in full, with name, caption and width. The order and
// the search refer to a column by its name, so renaming NAZWATYPUOPLATY means changing it in three
// places.
RecordListDeclaration<FeeTypeRecord> typy()
{
    return {
        .objectName = QStringLiteral("frmSlownikTypowOplat"),
        .title = QStringLiteral("Typy opłat"),
        .size = {900, 480},
        .gridName = QStringLiteral("grdTypyOplat"),
        .emptyText = QStringLiteral("<Nie zdefinowano typów opłat>"),
        .columns =
            {
                {QStringLiteral("SYMBOLTYPUOPLATY"), QStringLiteral("Symbol"), GridColumnKind::Text, 110,
                 &FeeTypeRecord::symbol},
                {QStringLiteral("NAZWATYPUOPLATY"), QStringLiteral("Nazwa opłaty"), GridColumnKind::Text, 240,
                 &FeeTypeRecord::nazwa},
                {QStringLiteral("RODZAJOPLATY"), QStringLiteral("Typ opłaty"), GridColumnKind::Text, 90,
                 [](const FeeTypeRecord &t) { return FeeTypes::nazwaRodzaju(t.rodzaj); }},
                {QStringLiteral("DZIENPLATNOSCI"), QStringLiteral("Dzień"), GridColumnKind::Integer, 50,
                 &FeeTypeRecord::dzienPlatnosci},
                {QStringLiteral("NAZWAZWROTU"), QStringLiteral("Nazwa zwrotu"), GridColumnKind::Text, 200,
                 &FeeTypeRecord::nazwaZwrotu, GridColumnShow::Hidden},
                {QStringLiteral("PLATNEZGORY"), QStringLiteral("Płatne z góry"), GridColumnKind::Flag, 80,
                 &FeeTypeRecord::platneZGory, GridColumnShow::Hidden},
                {QStringLiteral("ZWROTPLATNYZGORY"), QStringLiteral("Zwrot pł. z góry"), GridColumnKind::Flag,
                 80, &FeeTypeRecord::zwrotPlatnyZGory, GridColumnShow::Hidden},
                {QStringLiteral("KOMENTARZ"), QStringLiteral("Komentarz"), GridColumnKind::Text, 200,
                 &FeeTypeRecord::komentarz, GridColumnShow::Hidden},
            },
        .key = {QStringLiteral("IDTYPUOPLATY"), &FeeTypeRecord::idTypuOplaty},
        .order = {QStringLiteral("NAZWATYPUOPLATY")},
        .searchColumn = QStringLiteral("NAZWATYPUOPLATY"),
        .findPanelVariable = QStringLiteral("FindPanelVisible"),
        .list = [](fdb::Transaction &tr) { return FeeTypeRepository(tr).list(); },
        // A deleted type is no longer listed.
        .load =
            [](fdb::Transaction &tr, int key) {
                std::optional<FeeTypeRecord> t = FeeTypeRepository(tr).load(key);
                // The repository can still return a record flagged usuniety. Turning it into
                // nullopt makes a deleted type look the same to the caller as a key that is not
                // found.
                return t && !t->usuniety ? t : std::nullopt;
            },
        .editor = [](FacilitySession &session, int key,
                     QWidget *owner) -> std::unique_ptr<RecordEditorWindow> {
            // The kind given here does not matter for an existing type, since loadRecord replaces
            // the whole record when the key is above 0. New types of a chosen kind come from
            // actDodajExecute.
            return std::make_unique<T_frmSlownikTypowOplatDodaj>(session, key, RodzajOplaty::Oplata, owner);
        },
        .rights = {TRights::ur_TypyOplat_Przegladanie, TRights::ur_TypyOplat_Dodawanie,
                   TRights::ur_TypyOplat_Edycja, TRights::ur_TypyOplat_Usuwanie},
        .deleteCaption = QStringLiteral("Usuwanie typu opłaty"),
        .deleteQuestion =
            [](const FeeTypeRecord &t) {
                // The text also tells the user that children who already have this fee keep it.
                return QStringLiteral("Typ opłaty \"%1\" zostanie usunięty.\r\n(NIE SPOWODUJE to usunięcia "
                                      "opłaty tego typu "
                                      "dzieciom które mają ją przypisaną)\r\n\r\nNa pewno kontynuować?")
                    .arg(t.nazwa);
            },
        .remove = [](fdb::Transaction &tr, int key) { FeeTypeRepository(tr).remove(key); },
    };
}

} // namespace

T_frmSlownikTypowOplat::T_frmSlownikTypowOplat(FacilitySession &session, QWidget *owner)
    : RecordList<FeeTypeRecord>(session, owner, typy())
{
    addCommandSpacing();
    // The handler is empty because the button's work is to open the menu set on it below.
    auto *eksploatacja = addCommand(QStringLiteral("btnEksploatacja"), QStringLiteral("Eksploatacja"), {},
                                    [] {});
    // setMenu does not take ownership, so the button is made the menu's parent to have it deleted
    // with the button.
    auto *menu = new QMenu(eksploatacja);
    m_actDodajOplate = menu->addAction(QStringLiteral("Dodaj wybraną opłatę dziecku lub całej grupie"));
    m_actDodajOplate->setObjectName(QStringLiteral("actDodajOplateDzieckuLubGrupie"));
    connect(m_actDodajOplate, &QAction::triggered, this,
            &T_frmSlownikTypowOplat::actDodajOplateDzieckuLubGrupieExecute);
    eksploatacja->setMenu(menu);
}

void T_frmSlownikTypowOplat::afterUpdateActions()
{
    // Without a current row the key is not above 0 and the action is greyed out.
    m_actDodajOplate->setEnabled(currentKey() > 0);
}

void T_frmSlownikTypowOplat::actDodajExecute()
{
    // ShowModal runs its own event loop, so this command could be triggered again while the choice
    // is open; the flag turns such a second call away.
    if (m_wyborRodzaju || !mayRun(declaration().rights.add))
        return;
    RodzajOplaty rodzaj = RodzajOplaty::Oplata;
    {
        // The command waits while the kind is being chosen.
        m_wyborRodzaju = true;
        T_frmSlownikTypowOplatWyborTypuOplaty wybor(this);
        const int wynik = wybor.ShowModal();
        // Cleared before the result is looked at, so that cancelling does not leave the command
        // blocked.
        m_wyborRodzaju = false;
        if (wynik != QDialog::Accepted)
            return;
        // Read inside the block, because the choice window is destroyed at its end, before the
        // editor is opened.
        rodzaj = wybor.RodzajOplaty();
    }
    T_frmSlownikTypowOplatDodaj editor(session(), 0, rodzaj, this);
    openEditor(editor, 0);
}

void T_frmSlownikTypowOplat::actDodajOplateDzieckuLubGrupieExecute()
{
    // The key is tested again here because the method is public and can be called without going
    // through the action.
    const int key = currentKey();
    if (key > 0 && mayRun(TRights::ur_TypyOplat_DodawanieOplatyDzieckuLubGrupie))
        dodajOplateDzieckuLubGrupie(this, session(), key);
}

std::optional<int> pickFeeType(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    return pickFrom<T_frmSlownikTypowOplat>(parent, session, current);
}
