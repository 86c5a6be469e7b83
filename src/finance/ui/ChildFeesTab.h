#pragma once

#include "core/users/TRights.h"
#include "finance/fees/ChildFeeRepository.h"
#include "records/ui/ChildWindowTabs.h"
#include "ui/grid/RecordTableModel.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

// A child's fees as the fees tab shows them.
class ChildFeeTableModel : public RecordTableModel<ChildFeeRecord>
{
public:
    enum Column {
        Symbol,
        Od,
        Do,
        Oplata,
        Zwrot,
        PlacZaliczkami,
        IdDzieciOplaty,
    };
    explicit ChildFeeTableModel(QObject *parent = nullptr);
};

// The child window's "Opłaty" tab: the child's fees, filtered by a month they are in force in
// and by kind, with adding a recurring or a one-time fee, editing and deleting one. Every
// command checks its own/other right and asks the child window to save the child first; the
// fees are written in the child window's transaction.
class ChildFeesTab : public ChildWindowTab
{
    Q_OBJECT

public:
    ChildFeesTab(FacilitySession &session, fdb::Transaction &tr, SaveFirst saveFirst,
                 QWidget *parent = nullptr);

    void SetChild(int idDziecka, bool ownChild, const QString &displayName) override;
    TGrid *Grid() const override { return m_grid; }
    void Reload();

    void actDodajCyklicznaExecute();
    void actDodajJednorazowaExecute();
    void actEdytujExecute();
    void actUsunExecute();

private:
    bool prepare(TRights wlasne, TRights obce, bool saveFirst = true);
    void add(bool jednorazowa);
    // Writes a fee under a savepoint of the child window's transaction.
    void zapisz(ChildFeeRecord &r);
    void reloadAndLocate(int key);
    void updateActions();

    FacilitySession &m_session;
    fdb::Transaction &m_tr;
    SaveFirst m_saveFirst;
    int m_idDziecka = 0;
    bool m_own = false;

    ChildFeeTableModel *m_model;
    TGrid *m_grid;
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
