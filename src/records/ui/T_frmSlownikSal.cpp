#include "T_frmSlownikSal.h"

#include "Pickers.h"
#include "T_frmSlownikSalDodaj.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "ui/commands/MainWindowCommands.h"
#include "ui/grid/Grid.h"
#include "ui/messages/MessageBoxService.h"

#include <QMenu>
#include <QPushButton>

RoomTableModel::RoomTableModel(QObject *parent)
    : RecordTableModel<RoomRecord>(
        {TGridColumn(QStringLiteral("NAZWASALI"), QStringLiteral("Nazwa sali"), TGridColumnKind::Text,
                     TGridColumnShow::Visible, 320),
         TGridColumn(QStringLiteral("IDSALI"), QStringLiteral("ID"), TGridColumnKind::Integer,
                     TGridColumnShow::Internal)},
        [](const RoomRecord &r) {
            return QVariantList{r.nazwaSali, r.idSali};
        },
        [](const RoomRecord &r) { return r.idSali; }, parent)
{ }

T_frmSlownikSal::T_frmSlownikSal(FacilitySession &session, QWidget *owner)
    : RecordListWindow(session, owner), m_model(new RoomTableModel(this))
{
    setObjectName(QStringLiteral("frmSlownikSal"));
    setWindowTitle(QStringLiteral("Sale"));

    auto *grid = new TGrid(this);
    grid->setObjectName(QStringLiteral("grdSale"));
    grid->setModel(m_model);
    grid->setEmptyText(QStringLiteral("<Nie zdefiniowano sal>"));
    grid->setIncrementalSearchColumn(RoomTableModel::NazwaSali);
    SetGrid(grid);

    AddRecordCommands([this] { actDodajExecute(); }, [this] { actEdytujExecute(); },
                      [this] { actUsunExecute(); });
    AddCommandSpacing();
    // The room occupancy printout comes with the activities' reports.
    auto *wydruki = AddCommand(QStringLiteral("btnWydruki"), QStringLiteral("Wydruki"), {}, [] {});
    auto *menu = new QMenu(wydruki);
    QAction *raport = menu->addAction(QStringLiteral("Drukuj raport obłożenia sal"));
    raport->setObjectName(QStringLiteral("actDrukujRaportOblozeniaSal"));
    raport->setToolTip(QStringLiteral("Wydruk raportu sal wraz z listą zajęć odbywających się w sali"));
    raport->setEnabled(false);
    raport->setText(raport->text() + QStringLiteral(" (") + NotReadyTooltip() + QLatin1Char(')'));
    wydruki->setMenu(menu);

    resize(480, 420);
    Reload();
}

void T_frmSlownikSal::DeclareStoredComponents()
{
    RegisterGrid(Grid());
}

void T_frmSlownikSal::LoadRows()
{
    m_model->setRecords(fdb::inOwnTransaction(
        Session().database(), [](fdb::Transaction &tr) { return RoomRepository(tr).list(); }));
}

void T_frmSlownikSal::LoadRow(int key)
{
    m_model->putOrRemove(key, fdb::inOwnTransaction(Session().database(), [key](fdb::Transaction &tr) {
                             return RoomRepository(tr).load(key);
                         }));
}

void T_frmSlownikSal::actDodajExecute()
{
    if (RequireRight(Session().currentOperator(), TRights::ur_Sale_Dodawanie))
        EditRecord<T_frmSlownikSalDodaj>(0);
}

void T_frmSlownikSal::actEdytujExecute()
{
    const int key = CurrentKey();
    if (key > 0 && RequireRight(Session().currentOperator(), TRights::ur_Sale_Edycja))
        EditRecord<T_frmSlownikSalDodaj>(key);
}

void T_frmSlownikSal::actUsunExecute()
{
    const int key = CurrentKey();
    if (key <= 0 || !RequireRight(Session().currentOperator(), TRights::ur_Sale_Usuwanie))
        return;
    const RoomRecord room = m_model->record(m_model->rowOfKey(key));
    if (Confirm(QStringLiteral("Usuwanie sali"),
                QStringLiteral("Na pewno usunąć salę %1?").arg(room.nazwaSali)))
        WriteRecord(key, [key](fdb::Transaction &tr) { RoomRepository(tr).remove(key); });
}

std::optional<int> pickRoom(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    T_frmSlownikSal list(session, parent);
    return list.RunPicker(current);
}
