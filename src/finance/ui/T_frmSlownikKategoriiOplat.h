#pragma once

#include "finance/fees/FeeTypeRepository.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/records/RecordListWindow.h"

// The fee categories as the list shows them.
class FeeCategoryTableModel : public RecordTableModel<FeeCategoryRecord>
{
public:
    enum Column {
        NazwaKategorii,
        IdKategorii,
    };
    explicit FeeCategoryTableModel(QObject *parent = nullptr);
};

// "Kategorie opłat": the categories the category report sums by, with adding, editing and
// deleting those nothing uses; also the category picker (pickFeeCategory).
class T_frmSlownikKategoriiOplat : public RecordListWindow
{
    Q_OBJECT

public:
    explicit T_frmSlownikKategoriiOplat(FacilitySession &session, QWidget *owner = nullptr);

public Q_SLOTS:
    void actDodajExecute();
    void actEdytujExecute();
    void actUsunExecute();

protected:
    void LoadRows() override;
    void LoadRow(int key) override;
    int KeyOfRow(int sourceRow) const override { return m_model->keyOfRow(sourceRow); }
    void ActivateRow(int) override { actEdytujExecute(); }
    void DeclareStoredComponents() override;

private:

    FeeCategoryTableModel *m_model;
};
