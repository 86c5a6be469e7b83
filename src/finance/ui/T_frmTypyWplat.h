#pragma once

#include "finance/payments/PaymentTypeRepository.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/windows/TfrmBaseForm.h"

#include <memory>

class FacilitySession;
class Grid;
class QPushButton;

namespace fdb {
class Transaction;
}

// "Słownik typów wpłat": the payment titles, edited in one transaction of the window's own:
// "&OK" commits what was added, changed and deleted, "&Anuluj" keeps none of it.
class T_frmTypyWplat : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmTypyWplat(FacilitySession &session, QWidget *owner = nullptr);
    ~T_frmTypyWplat() override;

    // Reads the titles (the transaction begins); false when the read failed (shown).
    bool Load();
    int ShowModal() override;

    void actDodajExecute();
    void actEdytujExecute();
    void actUsunExecute();

public Q_SLOTS:
    void accept() override;
    void reject() override;

private:
    void reload(int key);
    void edit(int key);
    void updateActions();

    FacilitySession &m_session;
    std::unique_ptr<fdb::Transaction> m_tr;
    RecordTableModel<PaymentTypeRecord> *m_model;
    Grid *m_grid;
    QPushButton *btnDodaj;
    QPushButton *btnEdytuj;
    QPushButton *btnUsun;
};
