#pragma once

#include "records/groups/GroupRepository.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/records/RecordListWindow.h"

class QLineEdit;

// The groups as the list shows them.
class GroupTableModel : public RecordTableModel<GroupRecord>
{
public:
    enum Column {
        NazwaGrupy,
        Wychowawca,
        Sala,
        Od,
        Do,
        IdGrupy,
    };
    explicit GroupTableModel(QObject *parent = nullptr);
};

// "Grupy dzieci": the groups not archived with their teachers, room and hours; adding, editing
// and archiving them; also the group picker (pickGroup). The search box moves to the first group
// whose text in the search column (chosen by a click on a column's header) begins with what is
// typed, in any letter case.
class T_frmKartotekaGrupPrzedszkolnych : public RecordListWindow
{
    Q_OBJECT

public:
    explicit T_frmKartotekaGrupPrzedszkolnych(FacilitySession &session, QWidget *owner = nullptr);

    // The list read again, keeping the current group.
    void ChangeSQL() { Reload(); }
    // The column the search box searches; -1 for none ("Od", "Do").
    int SearchColumn() const { return m_searchColumn; }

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
    void LoadControlsState() override;

private:
    void search(const QString &text);
    void headerClicked(int column);

    GroupTableModel *m_model;
    QLineEdit *m_edSzukaj;
    int m_searchColumn = GroupTableModel::NazwaGrupy;
};
