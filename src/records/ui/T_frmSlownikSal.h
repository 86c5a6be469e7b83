#pragma once

#include "records/rooms/RoomRepository.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/records/RecordListWindow.h"

class QPushButton;

// The rooms as the list shows them.
class RoomTableModel : public RecordTableModel<RoomRecord>
{
public:
    enum Column {
        NazwaSali,
        IdSali,
    };
    explicit RoomTableModel(QObject *parent = nullptr);
};

// "Sale": the facility's rooms, with adding, editing and deleting them; also the room picker
// (pickRoom).
class T_frmSlownikSal : public RecordListWindow
{
    Q_OBJECT

public:
    explicit T_frmSlownikSal(FacilitySession &session, QWidget *owner = nullptr);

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
    RoomTableModel *m_model;
};
