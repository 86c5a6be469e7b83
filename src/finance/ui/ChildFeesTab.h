#pragma once

#include "finance/fees/ChildFeeRepository.h"
#include "records/ui/ChildWindowTabs.h"
#include "ui/grid/RecordTableModel.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class T_frmKartotekaDzieciDodajOplate;

// The child window's "Opłaty" tab: the child's fees, filtered by a month they are in force in
// and by kind, with adding a recurring or a one-time fee, editing and deleting one. Every
// command checks its own/other right; adding asks the child window to save the child first. The
// fees are written in the child window's transaction.
class ChildFeesTab : public ChildWindowTab
{
    Q_OBJECT

public:
    ChildFeesTab(FacilitySession &session, fdb::Transaction &tr, SaveFirst saveFirst,
                 QWidget *parent = nullptr);

    Grid *grid() const override { return m_grid; }
    void reload() override;

    void actDodajCyklicznaExecute();
    void actDodajJednorazowaExecute();
    void actEdytujExecute();
    void actUsunExecute();

protected:
    void loadDefaults() override;

private:
    void add(bool jednorazowa);
    // The fee window on the child's fee `oplata` (key 0: a new one); the row of what it wrote
    // is read again.
    void edit(const ChildFeeRecord &oplata,
              const std::function<void(T_frmKartotekaDzieciDodajOplate &)> &setUp);
    void reloadAndLocate(int key);
    void updateActions();

    RecordTableModel<ChildFeeRecord> *m_model;
    Grid *m_grid;
    QCheckBox *cbOplatyWMiesiacu;
    QComboBox *cbxOplatyMiesiac;
    QSpinBox *seOplatyRok;
    QCheckBox *cbOplatyRodzaj;
    QComboBox *cbxOplatyRodzaj;
    QPushButton *btnDodajOplateCykliczna;
    QPushButton *btnDodajOplateJednorazowa;
    QPushButton *btnEdytujOplate;
    QPushButton *btnUsunOplate;
};

// Registers the tab for the child window (registerFinanceWindows does it).
void registerChildFeesTab();
