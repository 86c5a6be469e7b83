#pragma once

#include "records/rooms/RoomRepository.h"
#include "ui/records/RecordListWindow.h"

// "Sale": the facility's rooms, with adding, editing and deleting them; also the room picker
// (pickRoom).
class T_frmSlownikSal : public RecordList<RoomRecord>
{
    Q_OBJECT

public:
    explicit T_frmSlownikSal(FacilitySession &session, QWidget *owner = nullptr);
};
