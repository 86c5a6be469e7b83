#include "T_frmSlownikKategoriiOplat.h"

#include "FeePickers.h"
#include "T_frmSlownikKategoriiOplatDodaj.h"
#include "core/Messages.h"
#include "core/db/DbError.h"
#include "core/db/RecordErrors.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "ui/grid/Grid.h"
#include "ui/messages/MessageBoxService.h"

#include <QPushButton>

FeeCategoryTableModel::FeeCategoryTableModel(QObject *parent)
    : RecordTableModel<FeeCategoryRecord>(
        {TGridColumn(QStringLiteral("NAZWAKATEGORII"), QStringLiteral("Nazwa kategorii"),
                     TGridColumnKind::Text, TGridColumnShow::Visible, 320),
         TGridColumn(QStringLiteral("IDKATEGORII"), QStringLiteral("ID"), TGridColumnKind::Integer,
                     TGridColumnShow::Internal)},
        [](const FeeCategoryRecord &r) {
            return QVariantList{r.nazwa, r.idKategorii};
        },
        [](const FeeCategoryRecord &r) { return r.idKategorii; }, parent)
{ }

T_frmSlownikKategoriiOplat::T_frmSlownikKategoriiOplat(FacilitySession &session, QWidget *owner)
    : RecordListWindow(session, owner), m_model(new FeeCategoryTableModel(this))
{
    setObjectName(QStringLiteral("frmSlownikKategoriiOplat"));
    setWindowTitle(QStringLiteral("Kategorie opłat"));

    auto *grid = new TGrid(this);
    grid->setObjectName(QStringLiteral("grdKategorie"));
    grid->setModel(m_model);
    grid->setEmptyText(QStringLiteral("<Nie zdefiniowano kategorii opłat>"));
    grid->setIncrementalSearchColumn(FeeCategoryTableModel::NazwaKategorii);
    SetGrid(grid);

    AddRecordCommands([this] { actDodajExecute(); }, [this] { actEdytujExecute(); },
                      [this] { actUsunExecute(); });

    resize(460, 420);
    Reload();
}

void T_frmSlownikKategoriiOplat::DeclareStoredComponents()
{
    RegisterGrid(Grid());
}

void T_frmSlownikKategoriiOplat::LoadRows()
{
    m_model->setRecords(fdb::inOwnTransaction(
        Session().database(), [](fdb::Transaction &tr) { return FeeCategoryRepository(tr).list(); }));
}

void T_frmSlownikKategoriiOplat::LoadRow(int key)
{
    m_model->putOrRemove(key, fdb::inOwnTransaction(Session().database(), [key](fdb::Transaction &tr) {
                             return FeeCategoryRepository(tr).load(key);
                         }));
}

// The categories need no right of their own.
void T_frmSlownikKategoriiOplat::actDodajExecute()
{
    EditRecord<T_frmSlownikKategoriiOplatDodaj>(0);
}

void T_frmSlownikKategoriiOplat::actEdytujExecute()
{
    if (const int key = CurrentKey(); key > 0)
        EditRecord<T_frmSlownikKategoriiOplatDodaj>(key);
}

void T_frmSlownikKategoriiOplat::actUsunExecute()
{
    const int key = CurrentKey();
    if (key <= 0)
        return;
    const FeeCategoryRecord k = m_model->record(m_model->rowOfKey(key));
    if (Confirm(QStringLiteral("Usuwanie kategorii opłat"),
                QStringLiteral("Kategoria opłat \"%1\" zostanie usunięta.\r\n\r\nNa pewno kontynuować?")
                    .arg(k.nazwa)))
        WriteRecord(key, [key](fdb::Transaction &tr) { FeeCategoryRepository(tr).remove(key); });
}

std::optional<int> pickFeeCategory(QWidget *parent, FacilitySession &session, std::optional<int> current)
{
    T_frmSlownikKategoriiOplat list(session, parent);
    return list.RunPicker(current);
}
