#pragma once

#include "ChildWindowTabs.h"
#include "core/users/TRights.h"
#include "records/participation/ParticipationRepository.h"
#include "ui/grid/RecordTableModel.h"

#include <QWidget>
#include <functional>
#include <optional>

class FacilitySession;
class QCheckBox;
class QDateEdit;
class QPushButton;
class TGrid;

namespace fdb {
class Transaction;
}

// A child's periods as the participation tab shows them.
class ParticipationTableModel : public RecordTableModel<ParticipationRecord>
{
public:
    enum Column {
        Grupa,
        UczestniczyOd,
        UczestniczyDo,
        KwalifikacjaGodzin,
        KwalifikacjaSniadanie,
        KwalifikacjaObiad,
        KwalifikacjaPodwieczorek,
        IdDzieciGrupy,
    };
    explicit ParticipationTableModel(QObject *parent = nullptr);
};

// The child window's group participation tab: the child's periods with admission, editing,
// transfer, discharge and removal. It works in the child window's transaction; every command
// first asks the child window to save the child (SaveFirst, with the command's sentence) and
// stops when that is refused.
class ChildParticipationTab : public ChildWindowTab
{
    Q_OBJECT

public:
    // SaveFirst: `sentence` opens the message when the child's data are incomplete; false: the
    // command stops. When it returns true for a child that had no key yet, the child window has
    // given the tab the new key (SetChild) before returning.

    ChildParticipationTab(FacilitySession &session, fdb::Transaction &tr, SaveFirst saveFirst,
                          QWidget *parent = nullptr);

    // The child shown (0 for a child not saved yet), whether it is one of the operator's own
    // children (decides the Wlasne/Obce right of every command), and its name for the dialogs
    // (the surname being edited).
    void SetChild(int idDziecka, bool ownChild, const QString &displayName) override;
    void Reload();

    // The commands (the buttons' and the grid's double click).
    void actPrzyjmijExecute();
    void actEdytujExecute();
    void actPrzeniesExecute();
    void actWypiszExecute();
    void actUsunExecute();

    // The grid, for the child window's stored layouts.
    TGrid *Grid() const override { return m_grid; }

Q_SIGNALS:
    // After an admission filled the journal (the journal tab reloads).
    void journalChanged();

private:
    bool prepare(TRights wlasne, TRights obce, const QString &sentence);
    // Transfer (false) or discharge (true) of the current period through the transfer dialog.
    void endPeriod(bool wypisanie);
    // The record of the current row, read again (nothing without a current row).
    std::optional<ParticipationRecord> currentRecord();
    void reloadAndLocate(int key);
    void updateActions();
    QString childName() const;

    FacilitySession &m_session;
    fdb::Transaction &m_tr;
    SaveFirst m_saveFirst;
    int m_idDziecka = 0;
    bool m_own = false;
    QString m_displayName;

    ParticipationTableModel *m_model;
    TGrid *m_grid;
    QCheckBox *cbPokazTylkoGrupe;
    QDateEdit *deNaDzien;
    QPushButton *btnPrzyjmij;
    QPushButton *btnEdytuj;
    QPushButton *btnPrzenies;
    QPushButton *btnWypisz;
    QPushButton *btnUsun;
};
