#pragma once

#include "finance/fees/FeeTypeRepository.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/records/RecordListWindow.h"

// The fee types as the list shows them.
class FeeTypeTableModel : public RecordTableModel<FeeTypeRecord>
{
public:
    enum Column {
        Symbol,
        Nazwa,
        Rodzaj,
        Dzien,
        NazwaZwrotu,
        PlatneZGory,
        ZwrotPlatnyZGory,
        Komentarz,
        IdTypuOplaty,
    };
    explicit FeeTypeTableModel(QObject *parent = nullptr);
};

// "Typy opłat": the facility's price list, with adding (after the kind choice), editing and
// deleting the types no child's fee uses, and giving the current type to a child, a group or
// chosen children at once; also the fee type picker (pickFeeType).
class T_frmSlownikTypowOplat : public RecordListWindow
{
    Q_OBJECT

public:
    explicit T_frmSlownikTypowOplat(FacilitySession &session, QWidget *owner = nullptr);

public Q_SLOTS:
    void actDodajExecute();
    void actEdytujExecute();
    void actUsunExecute();
    void actDodajOplateDzieckuLubGrupieExecute();

protected:
    void LoadRows() override;
    void LoadRow(int key) override;
    int KeyOfRow(int sourceRow) const override { return m_model->keyOfRow(sourceRow); }
    void ActivateRow(int) override { actEdytujExecute(); }
    void DeclareStoredComponents() override;
    void AfterUpdateActions() override;

private:
    FeeTypeTableModel *m_model;
    QAction *m_actDodajOplate;
    bool m_wyborRodzaju = false;
};
