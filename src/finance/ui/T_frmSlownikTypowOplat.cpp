#include "T_frmSlownikTypowOplat.h"

#include "BulkFeeAssignment.h"
#include "FeePickers.h"
#include "T_frmSlownikTypowOplatDodaj.h"
#include "T_frmSlownikTypowOplatWyborTypuOplaty.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "ui/grid/Grid.h"
#include "ui/messages/MessageBoxService.h"

#include <QMenu>
#include <QPushButton>

FeeTypeTableModel::FeeTypeTableModel(QObject *parent)
    : RecordTableModel<FeeTypeRecord>(
        {TGridColumn(QStringLiteral("SYMBOLTYPUOPLATY"), QStringLiteral("Symbol"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 110),
         TGridColumn(QStringLiteral("NAZWATYPUOPLATY"), QStringLiteral("Nazwa opłaty"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 240),
         TGridColumn(QStringLiteral("RODZAJOPLATY"), QStringLiteral("Typ opłaty"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 90),
         TGridColumn(QStringLiteral("DZIENPLATNOSCI"), QStringLiteral("Dzień"), TGridColumnKind::Integer,
                     TGridColumnShow::Visible, 50),
         TGridColumn(QStringLiteral("NAZWAZWROTU"), QStringLiteral("Nazwa zwrotu"), TGridColumnKind::Text,
                     TGridColumnShow::Hidden, 200),
         TGridColumn(QStringLiteral("PLATNEZGORY"), QStringLiteral("Płatne z góry"), TGridColumnKind::Flag,
                     TGridColumnShow::Hidden, 80),
         TGridColumn(QStringLiteral("ZWROTPLATNYZGORY"), QStringLiteral("Zwrot pł. z góry"),
                     TGridColumnKind::Flag, TGridColumnShow::Hidden, 80),
         TGridColumn(QStringLiteral("KOMENTARZ"), QStringLiteral("Komentarz"), TGridColumnKind::Text,
                     TGridColumnShow::Hidden, 200),
         TGridColumn(QStringLiteral("IDTYPUOPLATY"), QStringLiteral("ID"), TGridColumnKind::Integer,
                     TGridColumnShow::Internal)},
        [](const FeeTypeRecord &r) {
            return QVariantList{r.symbol,           r.nazwa,       FeeTypes::nazwaRodzaju(r.rodzaj),
                                r.dzienPlatnosci,   r.nazwaZwrotu, r.platneZGory,
                                r.zwrotPlatnyZGory, r.komentarz,   r.idTypuOplaty};
        },
        [](const FeeTypeRecord &r) { return r.idTypuOplaty; }, parent)
{ }

T_frmSlownikTypowOplat::T_frmSlownikTypowOplat(FacilitySession &session, QWidget *owner)
    : RecordListWindow(session, owner), m_model(new FeeTypeTableModel(this))
{
    setObjectName(QStringLiteral("frmSlownikTypowOplat"));
    setWindowTitle(QStringLiteral("Typy opłat"));

    auto *grid = new TGrid(this);
    grid->setObjectName(QStringLiteral("grdTypyOplat"));
    grid->setModel(m_model);
    grid->setEmptyText(QStringLiteral("<Nie zdefinowano typów opłat>"));
    grid->setIncrementalSearchColumn(FeeTypeTableModel::Nazwa);
    SetGrid(grid);

    AddRecordCommands([this] { actDodajExecute(); }, [this] { actEdytujExecute(); },
                      [this] { actUsunExecute(); });
    AddCommandSpacing();
    auto *eksploatacja = AddCommand(QStringLiteral("btnEksploatacja"), QStringLiteral("Eksploatacja"), {},
                                    [] {});
    auto *menu = new QMenu(eksploatacja);
    m_actDodajOplate = menu->addAction(QStringLiteral("Dodaj wybraną opłatę dziecku lub całej grupie"));
    m_actDodajOplate->setObjectName(QStringLiteral("actDodajOplateDzieckuLubGrupie"));
    connect(m_actDodajOplate, &QAction::triggered, this,
            &T_frmSlownikTypowOplat::actDodajOplateDzieckuLubGrupieExecute);
    eksploatacja->setMenu(menu);

    resize(900, 480);
    Reload();
}

void T_frmSlownikTypowOplat::DeclareStoredComponents()
{
    RegisterGrid(Grid());
}

void T_frmSlownikTypowOplat::AfterUpdateActions()
{
    m_actDodajOplate->setEnabled(CurrentKey() > 0);
}

void T_frmSlownikTypowOplat::LoadRows()
{
    m_model->setRecords(fdb::inOwnTransaction(
        Session().database(), [](fdb::Transaction &tr) { return FeeTypeRepository(tr).list(); }));
}

void T_frmSlownikTypowOplat::LoadRow(int key)
{
    const auto t = fdb::inOwnTransaction(
        Session().database(), [key](fdb::Transaction &tr) { return FeeTypeRepository(tr).load(key); });
    if (t && !t->usuniety)
        m_model->putRecord(*t);
    else
        m_model->removeKey(key);
}

void T_frmSlownikTypowOplat::actDodajExecute()
{
    if (m_wyborRodzaju || !RequireRight(Session().currentOperator(), TRights::ur_TypyOplat_Dodawanie))
        return;
    RodzajOplaty rodzaj = RodzajOplaty::Oplata;
    {
        // The command waits while the kind is being chosen.
        m_wyborRodzaju = true;
        T_frmSlownikTypowOplatWyborTypuOplaty wybor(this);
        const int wynik = wybor.ShowModal();
        m_wyborRodzaju = false;
        if (wynik != QDialog::Accepted)
            return;
        rodzaj = wybor.RodzajOplaty();
    }
    T_frmSlownikTypowOplatDodaj editor(Session(), 0, rodzaj, this);
    if (editor.ShowModal() == QDialog::Accepted)
        RecordSaved(editor.SavedKey());
}

void T_frmSlownikTypowOplat::actEdytujExecute()
{
    const int key = CurrentKey();
    if (key <= 0 || !RequireRight(Session().currentOperator(), TRights::ur_TypyOplat_Edycja))
        return;
    T_frmSlownikTypowOplatDodaj editor(Session(), key, RodzajOplaty::Oplata, this);
    if (editor.ShowModal() == QDialog::Accepted)
        RecordSaved(editor.SavedKey());
}

void T_frmSlownikTypowOplat::actUsunExecute()
{
    const int key = CurrentKey();
    if (key <= 0 || !RequireRight(Session().currentOperator(), TRights::ur_TypyOplat_Usuwanie))
        return;
    const FeeTypeRecord typ = m_model->record(m_model->rowOfKey(key));
    if (Confirm(QStringLiteral("Usuwanie typu opłaty"),
                QStringLiteral(
                    "Typ opłaty \"%1\" zostanie usunięty.\r\n(NIE SPOWODUJE to usunięcia opłaty tego typu "
                    "dzieciom które mają ją przypisaną)\r\n\r\nNa pewno kontynuować?")
                    .arg(typ.nazwa)))
        WriteRecord(key, [key](fdb::Transaction &tr) { FeeTypeRepository(tr).remove(key); });
}

void T_frmSlownikTypowOplat::actDodajOplateDzieckuLubGrupieExecute()
{
    const int key = CurrentKey();
    if (key <= 0
        || !RequireRight(Session().currentOperator(), TRights::ur_TypyOplat_DodawanieOplatyDzieckuLubGrupie))
        return;
    DodajOplateDzieckuLubGrupie(this, Session(), key);
}

std::optional<int> pickFeeType(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    T_frmSlownikTypowOplat list(session, parent);
    return list.RunPicker(current);
}
