#pragma once

#include "ChildWindowTabs.h"
#include "records/participation/ParticipationRepository.h"
#include "ui/grid/RecordTableModel.h"

#include <optional>

class QCheckBox;
class QDateEdit;
class QPushButton;

// The child window's group participation tab ("Rejestr i wykaz uczęszczania"): the child's
// periods with admission, editing, transfer, discharge and removal. It works in the child
// window's transaction; every command first checks its own/other right and asks the child
// window to save the child (with the command's sentence), and stops when that is refused.
class ChildParticipationTab : public ChildWindowTab
{
    Q_OBJECT

public:
    ChildParticipationTab(FacilitySession &session, fdb::Transaction &tr, SaveFirst saveFirst,
                          QWidget *parent = nullptr);

    void reload() override;
    Grid *grid() const override { return m_grid; }

    // The commands (the buttons' and the grid's double click).
    void actPrzyjmijExecute();
    void actEdytujExecute();
    void actPrzeniesExecute();
    void actWypiszExecute();
    void actUsunExecute();

Q_SIGNALS:
    // After an admission filled the journal (the journal tab reloads).
    void journalChanged();

protected:
    void loadDefaults() override;

private:
    // Transfer (false) or discharge (true) of the current period through the transfer dialog.
    void endPeriod(bool wypisanie);
    // The record of the current row, read again (nothing without a current row).
    std::optional<ParticipationRecord> currentRecord();
    void reloadAndLocate(int key);
    void updateActions();

    RecordTableModel<ParticipationRecord> *m_model;
    Grid *m_grid;
    QCheckBox *cbPokazTylkoGrupe;
    QDateEdit *deNaDzien;
    QPushButton *btnPrzyjmij;
    QPushButton *btnEdytuj;
    QPushButton *btnPrzenies;
    QPushButton *btnWypisz;
    QPushButton *btnUsun;
};
